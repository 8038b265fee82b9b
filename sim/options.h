// Command line of the simulator.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "case_model.h"

namespace norvex_sim {

struct Options {
    bool help = false;
    bool rtu = true;
    std::string link;
    int tcp_port = -1;  // -1: no gateway; 0: a free port
    std::string journal;
    std::string table;    // empty: the built-in table
    int drift_ms = 1000;  // 0: values stay where they are
    unsigned seed = 1;
    std::vector<std::tuple<int, int, int>> sets;  // unit, register, value
    Faults faults;
    int fault_period_ms = 0;   // 0: the faults stay as given
    int fault_delay_ms = 300;  // longest delay a fault schedule picks
};

// False with a message for a bad command line.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
// Every unit named in the options must be a device of the case.
bool check_units(const Options& o, const std::vector<Device>& devices, std::string& error);

extern const char* const kUsage;

}  // namespace norvex_sim
