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
    bool physics = false;      // the plant model drives the measured values
    double time_factor = 60;   // model seconds per real second of the plant
    std::string control;       // control file: commands appended to it are run
    std::string control_log;   // the control log, one line per command done or refused
    std::vector<std::string> commands;  // --do: run at start, in order
    bool panel = false;        // the control window
    // Whether anything needs the controller's tick.
    bool controlled() const { return physics || panel || !control.empty() || !commands.empty(); }
};

// False with a message for a bad command line.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
// Every unit named in the options must be a device of the case.
bool check_units(const Options& o, const std::vector<Device>& devices, std::string& error);

extern const char* const kUsage;

}  // namespace norvex_sim
