// The presenter's controls over the simulated case: register values and status bits, device and
// link faults (some for a chosen time), the transformers' loads and the scenarios, each a short
// scripted sequence of the same commands. One command a line, from the command line (--do), a
// control file (--control) or the control window; every command done or refused is logged.
//
// Commands (DEV: a unit number or a device name of the table; REG: a register number or name):
//   set DEV REG=VALUE | set UNIT:REG=VALUE     a register's value
//   bit DEV REG BIT on|off                     one status bit (BIT: number or the table's bit name)
//   silencioso DEV on|off                      the device answers nothing
//   65535 DEV [REG] on|off                     the device (or one register) reads 65535
//   exceção DEV [REG] on|off                   requests to the device (or register) get exception 4
//   lento DEV on|off [MS]                      the device answers MS ms late (default 150)
//   comutador-preso DEV on|off                 tap commands are accepted, the tap does not move
//   linha-morta SECONDS                        no device answers for SECONDS (0 ends it)
//   gateway-fora SECONDS                       the gateway answers nothing for SECONDS (0 ends it)
//   carga TR1|TR2 PERCENT                      the transformer's load (starts the plant)
//   fisica on|off                              the plant model drives the measured values
//   fator-tempo N                              model seconds per real second of the plant
//   ritmo N                                    scenarios run N times faster
//   cenario NAME | cenario parar               starts (or stops) a scenario by its name
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "case_model.h"
#include "physics.h"

namespace norvex_sim {

struct Scenario {
    std::string name;
    std::string shows;  // what the program shows, for the control window
    struct Step {
        double at;            // seconds from the start, at pace 1
        std::string command;  // "{N}" in it is a duration of N seconds at pace 1
    };
    std::vector<Step> steps;
};
const std::vector<Scenario>& scenarios();

class Controller {
  public:
    // `start` is the time (seconds on the caller's clock) the log counts from.
    Controller(Case& c, Faults base, double start, bool physics = false, double time_factor = 60.0);

    // Runs one command. False with the reason in `error`; both outcomes are logged.
    bool apply(const std::string& line, double now, std::string& error);
    bool apply(const std::string& line, double now) {
        std::string e;
        return apply(line, now, e);
    }
    // Ends timed faults, runs due scenario steps and moves the plant to `now`.
    void tick(double now);

    // Log lines from `from` on ("  12.3 s  silencioso Quelt on").
    std::vector<std::string> log(std::size_t from = 0) const;
    std::size_t log_size() const;
    // Called with every new log line (outside the controller's lock).
    void on_log(std::function<void(const std::string&)> sink);

    std::string running_scenario() const;
    bool physics_on() const;
    double load_percent(int transformer) const;
    double time_factor() const;
    // Faults in force for the window's toggles.
    bool silent(int unit) const;
    bool reads_65535(int unit) const;
    bool exception(int unit) const;
    bool slow(int unit) const;
    bool stuck_tap(int unit) const;
    double line_dead_left(double now) const;     // seconds, 0 when not
    double gateway_down_left(double now) const;  // seconds, 0 when not

    Case& the_case() { return case_; }

  private:
    bool apply_locked(const std::string& line, double now, std::string& error, std::vector<std::string>& out);
    void compose_faults();
    void run_due_steps(double now, std::vector<std::string>& out);
    void say(double now, const std::string& text, std::vector<std::string>& out);
    void flush(const std::vector<std::string>& lines);

    Case& case_;
    const std::vector<Device> table_;
    const Faults base_;
    const double start_;
    mutable std::mutex mutex_;
    std::unique_ptr<Physics> physics_;
    bool physics_on_ = false;
    double factor_;
    double last_tick_;
    double pace_ = 1.0;

    std::set<int> silent_, all_65535_, all_exception_, stuck_;
    std::set<std::pair<int, int>> reg_65535_, reg_exception_;
    std::map<int, int> slow_;
    double line_dead_until_ = -1, gateway_down_until_ = -1;

    const Scenario* scenario_ = nullptr;
    double scenario_start_ = 0;
    std::size_t next_step_ = 0;

    std::vector<std::string> log_;
    std::function<void(const std::string&)> sink_;
};

// Reads the lines appended to a control file since the last poll (whole lines only).
class ControlFile {
  public:
    bool open(const std::string& path);  // creates the file when absent; false when it cannot
    std::vector<std::string> poll();

  private:
    std::string path_;
    long offset_ = 0;
    std::string partial_;
};

}  // namespace norvex_sim
