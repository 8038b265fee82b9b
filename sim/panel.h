// The presenter's control window (Qt): per device its status bits and values, its faults, the
// link faults for a chosen time, the transformers' loads, the scenarios and the log.
#pragma once

#include <signal.h>

#include <functional>

class QWidget;

namespace norvex_sim {

class Controller;

// Builds the window over `control`; the caller shows it. `clock` gives the controller's time.
QWidget* make_panel(Controller& control, std::function<double()> clock);

// Runs the window until it is closed or a signal of `stop_signals` (blocked in every thread)
// arrives; `tick` runs every 100 ms on the window's thread. Returns the exit status.
int run_panel(int argc, char** argv, Controller& control, const std::function<void()>& tick,
              sigset_t stop_signals);

}  // namespace norvex_sim
