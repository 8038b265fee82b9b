/*
 * Runs the simulator as a child process and talks Modbus to it through libmodbus. Starting it puts
 * the child's output and error streams on pipes, waits for its first output line and takes the
 * serial path and gateway port from that line; a client is then opened on one of these. The pid
 * ties the rest together: it is positive while a child is still to be reaped, and once the child
 * has been waited for it becomes -1, which turns later stops into no-ops.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>

extern char** environ;

namespace norvex_sim_test {

std::string simulator_path() {
    return NORVEX_SIM_PATH;
}

double monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

SimProcess::~SimProcess() {
    // Stopping also waits for the exit, so a test that ends half way leaves neither a running
    // simulator nor a zombie.
    if (pid_ > 0) stop(SIGKILL);
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
}

bool SimProcess::start(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag set by pipe2, so of the pipe ends the
    // child keeps just descriptors 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> all{simulator_path()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed next: while one stayed open, the reads below would not
    // see end of output when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (rc != 0) {
        pid_ = -1;
        error_ = "cannot start " + all[0];
        return false;
    }
    // The ready line, or end of output when the simulator gives up.
    const double deadline = monotonic_now() + 10;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        // The time left is worked out anew each round, so output arriving in pieces cannot stretch
        // the wait past 10 s.
        int left = static_cast<int>((deadline - monotonic_now()) * 1000);
        pollfd p{out_fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0) {
            error_ = "no ready line within 10 s";
            return false;
        }
        char buf[256];
        ssize_t n = ::read(out_fd_, buf, sizeof buf);
        if (n <= 0) {
            error_ = "simulator ended: " + stderr_text();
            return false;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ready_ = text.substr(0, text.find('\n'));
    std::istringstream words(ready_);
    std::string w;
    while (words >> w) {
        if (w.rfind("rtu=", 0) == 0) rtu_ = w.substr(4);
        if (w.rfind("tcp=127.0.0.1:", 0) == 0) tcp_port_ = std::atoi(w.c_str() + 14);
    }
    return true;
}

int SimProcess::stop(int signal_number) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal_number);
    return wait_exit();
}

int SimProcess::wait_exit() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const double deadline = monotonic_now() + 10;
    for (;;) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (monotonic_now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 5);  // polling the child's end, not an assertion
    }
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by signal is told apart from an exit status in the shell's way: SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

std::string SimProcess::stderr_text() {
    std::string text;
    char buf[512];
    pollfd p{err_fd_, POLLIN, 0};
    // Ends at end of stream or after 200 ms without output. What is read is consumed, so a second
    // call returns only newer text.
    while (err_fd_ >= 0 && ::poll(&p, 1, 200) > 0) {
        ssize_t n = ::read(err_fd_, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

namespace {

modbus_t* prepare(modbus_t* ctx, int timeout_ms) {
    if (!ctx) return nullptr;
    // libmodbus takes seconds and microseconds: 1500 ms becomes 1 and 500000.
    modbus_set_response_timeout(ctx, timeout_ms / 1000, (timeout_ms % 1000) * 1000);
    if (modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return nullptr;
    }
    return ctx;
}

int result(int rc) {
    return rc < 0 ? errno : 0;
}

}  // namespace

Client Client::rtu(const std::string& path, int timeout_ms) {
    return Client(prepare(modbus_new_rtu(path.c_str(), 57600, 'N', 8, 2), timeout_ms));
}

Client Client::tcp(int port, int timeout_ms) {
    return Client(prepare(modbus_new_tcp("127.0.0.1", port), timeout_ms));
}

Client::~Client() {
    if (ctx_) {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
}

int Client::read(int unit, int reg, int count, std::vector<std::uint16_t>& out) {
    out.assign(static_cast<std::size_t>(count), 0);
    modbus_set_slave(ctx_, unit);
    int rc = modbus_read_registers(ctx_, reg, count, out.data());
    return rc == count ? 0 : result(rc < 0 ? rc : -1);
}

int Client::write(int unit, int reg, std::uint16_t value) {
    modbus_set_slave(ctx_, unit);
    return result(modbus_write_register(ctx_, reg, value));
}

int Client::write_many(int unit, int reg, const std::vector<std::uint16_t>& values) {
    modbus_set_slave(ctx_, unit);
    return result(modbus_write_registers(ctx_, reg, static_cast<int>(values.size()), values.data()));
}

}  // namespace norvex_sim_test
