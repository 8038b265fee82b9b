// norvex_sim: the demonstration case without the case. Serves the eleven devices on a Modbus RTU
// pseudo-terminal and, optionally, through a Modbus TCP gateway on 127.0.0.1.
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "case_model.h"
#include "control.h"
#include "gateway.h"
#include "journal.h"
#include "options.h"
#include "panel.h"
#include "rtu_server.h"

using namespace norvex_sim;

namespace {

// Returns the exit status, so main can report an error and leave in one return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "norvex_sim: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), opt, error))
        return fail(error + " (see --help)");
    if (opt.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    std::vector<Device> devices;
    // The built-in table and a file go through the same parser, and an exception from it ends the
    // start with its message.
    try {
        if (opt.table.empty()) {
            devices = parse_device_table(builtin_device_table());
        } else {
            std::ifstream in(opt.table);
            if (!in) return fail("cannot read " + opt.table);
            std::stringstream text;
            text << in.rdbuf();
            devices = parse_device_table(text.str());
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Has to wait for the table, since the units named in the options are looked up in it.
    if (!check_units(opt, devices, error)) return fail(error);

    // Signals are taken by the main thread alone, with sigtimedwait; the servers never see them,
    // nor the threads of the window's display connection (blocked before any of them starts).
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the peer has closed must fail with EPIPE; by default the signal
    // would end the whole process.
    signal(SIGPIPE, SIG_IGN);
    // Declared before the case and the servers, so it is destroyed after them. QApplication keeps
    // a reference to argc, which main's own parameter outlives.
    std::unique_ptr<PanelApplication> panel_app;
    if (opt.panel) panel_app = std::make_unique<PanelApplication>(argc, argv);

    const std::vector<Device> table = devices;  // what the fault schedule picks from
    // Moves the devices away, so the copy above has to be taken first.
    Case the_case(std::move(devices), opt.faults);
    // check_units has already accepted the unit, so a refusal here concerns the register. The
    // parser limits values to 0 to 65535, so the cast loses nothing.
    for (const auto& [unit, reg, value] : opt.sets)
        if (!the_case.set(unit, reg, static_cast<std::uint16_t>(value)))
            return fail("unit " + std::to_string(unit) + " has no register " + std::to_string(reg));

    Journal journal;
    if (!opt.journal.empty() && !journal.open(opt.journal)) return fail("cannot write " + opt.journal);

    // Shared by both servers as their stop signal; main writes to it once, on the way out.
    int stop_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop_fd < 0) return fail("eventfd failed");

    RtuServer rtu(the_case, journal, stop_fd);
    Gateway gateway(the_case, journal, stop_fd);
    // Both links are opened before any thread starts, so a failure can still end main with a plain
    // return and the ready line is printed only once they are up.
    if (opt.rtu && !rtu.open(opt.link, error)) return fail(error);
    if (opt.tcp_port >= 0 && !gateway.listen(opt.tcp_port, error)) return fail(error);

    // The presenter's controls: commands from the command line, a control file and the window.
    std::unique_ptr<Controller> control;
    ControlFile control_file;
    std::FILE* control_log = nullptr;
    if (opt.controlled()) {
        if (!opt.control_log.empty() && !(control_log = std::fopen(opt.control_log.c_str(), "a")))
            return fail("cannot write " + opt.control_log);
        if (!opt.control.empty() && !control_file.open(opt.control)) return fail("cannot read " + opt.control);
        control = std::make_unique<Controller>(the_case, opt.faults, monotonic_seconds(), opt.physics,
                                               opt.time_factor);
        // Installed before the --do commands run, so their log lines are caught too. The FILE
        // pointer is captured by value and must therefore be opened above.
        control->on_log([&journal, control_log](const std::string& line) {
            JournalEntry e;
            e.link = "sim";
            e.reply = "control: " + line;
            journal.record(e);
            if (control_log) {
                std::fprintf(control_log, "%s\n", line.c_str());
                std::fflush(control_log);
            }
        });
        // A refused --do command ends the start, whereas control_tick ignores the result of
        // commands read from the control file.
        for (const auto& c : opt.commands)
            if (!control->apply(c, monotonic_seconds(), error)) return fail("--do \"" + c + "\": " + error);
    }
    // Needs a controller: opt.panel implies controlled(), and the loop below calls this only when
    // control is set. File commands run before the tick, so that tick already works with their
    // effect.
    auto control_tick = [&] {
        const double now = monotonic_seconds();
        for (const auto& line : control_file.poll()) control->apply(line, now);
        control->tick(now);
    };

    std::vector<std::thread> threads;
    // The threads use rtu and gateway by reference, so they must be joined before main's locals
    // are destroyed.
    if (opt.rtu) threads.emplace_back([&] { rtu.run(); });
    if (opt.tcp_port >= 0) threads.emplace_back([&] { gateway.run(); });

    std::string ready = "norvex_sim ready";
    if (opt.rtu) ready += " rtu=" + rtu.path();
    if (!opt.link.empty()) ready += " link=" + opt.link;
    // Asks the gateway for its port because --tcp-port 0 leaves the choice to the system.
    if (opt.tcp_port >= 0) ready += " tcp=127.0.0.1:" + std::to_string(gateway.port());
    std::printf("%s\n", ready.c_str());
    // Standard output is fully buffered when piped; without the flush, a program waiting for the
    // ready line would not see it.
    std::fflush(stdout);

    if (opt.panel) {
        // Qt's event loop takes the place of the loop below and runs control_tick from a timer;
        // drift steps belong to that loop and do not happen here.
        const int rc = run_panel(*control, control_tick, stop_signals);
        std::uint64_t one = 1;
        if (::write(stop_fd, &one, sizeof one) < 0) return fail("cannot stop the servers");
        for (auto& t : threads) t.join();
        ::close(stop_fd);
        if (control_log) std::fclose(control_log);
        return rc;
    }

    // Drift, fault schedule and the controls share the main thread: it sleeps until the next of them is due.
    std::mt19937 rng(opt.seed);
    // A generator of its own keeps the fault sequence for a given seed the same whatever the
    // number of drift steps.
    std::mt19937 fault_rng(opt.seed + 1);
    const double start = monotonic_seconds();
    // A negative due time means the job is off. Drift first comes one period after the start, the
    // fault schedule at once.
    double next_drift = opt.drift_ms > 0 ? start + opt.drift_ms / 1000.0 : -1;
    double next_faults = opt.fault_period_ms > 0 ? start : -1;
    constexpr double kControlPeriod = 0.1;
    double next_control = control ? start : -1;
    for (;;) {
        // A pass does at most one due job and then reads the clock again, with the controls served
        // first.
        double now = monotonic_seconds();
        if (next_control >= 0 && now >= next_control) {
            control_tick();
            // Late ticks are not made up in a burst: due at 5.0 and run at 5.03 gives 5.1, but run
            // at 5.4 gives 5.4, a single catch-up tick.
            next_control = std::max(next_control + kControlPeriod, now);
            continue;
        }
        if (next_faults >= 0 && now >= next_faults) {
            Faults f = random_faults(table, fault_rng, opt.fault_delay_ms);
            JournalEntry e;
            e.link = "sim";
            // Described before the move below empties f.
            e.reply = "faults: " + describe_faults(f);
            the_case.set_faults(std::move(f));
            journal.record(e);
            next_faults += opt.fault_period_ms / 1000.0;
            continue;
        }
        if (next_drift >= 0 && now >= next_drift) {
            the_case.drift(rng);
            next_drift += opt.drift_ms / 1000.0;
            continue;
        }
        int sig;
        double due = -1;
        for (double t : {next_drift, next_faults, next_control})
            if (t >= 0 && (due < 0 || t < due)) due = t;
        if (due >= 0) {
            const double left = std::max(0.0, due - now);
            // Splits seconds into whole seconds and nanoseconds: 2.25 becomes 2 and 250000000.
            timespec wait{static_cast<time_t>(left),
                          static_cast<long>((left - static_cast<time_t>(left)) * 1e9)};
            sig = sigtimedwait(&stop_signals, nullptr, &wait);
            // A timeout or an interrupted wait goes round again to run what is due; only a stop
            // signal reaches the break. With nothing scheduled, sigwait below blocks without a
            // limit.
            if (sig < 0) continue;
        } else if (sigwait(&stop_signals, &sig) != 0) {
            continue;
        }
        break;
    }

    std::uint64_t one = 1;
    // An eventfd takes writes of 8 bytes, hence the 64-bit integer. The threads are joined before
    // the descriptor is closed, so they never poll a closed or reused number.
    if (::write(stop_fd, &one, sizeof one) < 0) return fail("cannot stop the servers");
    for (auto& t : threads) t.join();
    ::close(stop_fd);
    if (control_log) std::fclose(control_log);
    return 0;
}
