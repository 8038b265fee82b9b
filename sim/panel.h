// The presenter's control window (Qt): per device its status bits and values, its faults, the
// link faults for a chosen time, the transformers' loads, the scenarios and the log.
#pragma once

#include <signal.h>

#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace norvex_sim {

class Controller;

// Builds the window over `control`; the caller shows it. `clock` gives the controller's time.
QWidget* make_panel(Controller& control, std::function<double()> clock);

// The window's application, made before the simulator serves anything, so that a missing display
// ends the program before its ready line.
class PanelApplication {
  public:
    PanelApplication(int& argc, char** argv);
    ~PanelApplication();

  private:
    std::unique_ptr<QApplication> app_;
};

// Runs the window (a PanelApplication must exist) until it is closed or a signal of `stop_signals` (blocked in every thread)
// arrives; `tick` runs every 100 ms on the window's thread. Returns the exit status.
int run_panel(Controller& control, const std::function<void()>& tick,
              sigset_t stop_signals);

}  // namespace norvex_sim
