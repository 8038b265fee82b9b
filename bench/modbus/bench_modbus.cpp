// Modbus client throughput and latency:
//  - TCP on 127.0.0.1 against one libmodbus server: this client and a libmodbus client, printed
//    as a ratio (transactions per second);
//  - one-register read over a pty pair paced at 57600 bit/s against the wire time of the exchange
//    (8 + 7 characters of 11 bits), for this client, a libmodbus client and a bare termios client
//    that only writes the request and reads the 7 bytes back. The bare client is the floor the
//    bridge and the server set; each client's overhead is read against it.
//
// The figures swing a lot between runs on a small machine, so each case runs in several rounds,
// the clients interleaved (order alternating per round), and the report gives medians. The
// servers and the pty bridges run in child processes: the CPU column is then the client's own
// (listener thread included) and nothing but the scheduler is shared with the client.
//
// Usage: bench_modbus [--rounds=N] [--round_time=SECONDS] [Google Benchmark flags]   (default 7 rounds)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modbusCliente.h"
#include "modbusTestPeers.h"

using namespace modbus_test;

namespace {

// A peer living in a child process. `body` builds it, hands back one line of text (a port, pty
// names) through `report`, and keeps it alive until `waitForEnd` returns, i.e. until the parent
// drops the handle or dies.
class PeerProcess {
  public:
    using Report = std::function<void(const std::string&)>;
    using Body = std::function<void(const Report& report, const std::function<void()>& waitForEnd)>;

    explicit PeerProcess(const Body& body) {
        int info[2], control[2];
        if (::pipe(info) != 0 || ::pipe(control) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The other peers' ends must not stay open here, or they would never see the parent go.
            for (int fd : openControls()) ::close(fd);
            ::close(info[0]);
            ::close(control[1]);
            body(
                [&](const std::string& line) {
                    writeAll(info[1], Bytes(line.begin(), line.end()));
                    ::close(info[1]);
                },
                [&] {
                    char c;
                    while (::read(control[0], &c, 1) != 0) {
                    }
                });
            ::_exit(0);
        }
        ::close(info[1]);
        ::close(control[0]);
        control_ = control[1];
        openControls().push_back(control_);
        char buffer[512];
        ssize_t n;
        while ((n = ::read(info[0], buffer, sizeof buffer)) > 0)
            line_.append(buffer, static_cast<std::size_t>(n));
        ::close(info[0]);
    }
    ~PeerProcess() {
        auto& open = openControls();
        open.erase(std::remove(open.begin(), open.end(), control_), open.end());
        ::close(control_);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& line() const { return line_; }

  private:
    static std::vector<int>& openControls() {
        static std::vector<int> fds;
        return fds;
    }
    pid_t pid_ = -1;
    int control_ = -1;
    std::string line_;
};

constexpr int kBaud = 57600;
// Request 8 characters + reply 7 characters, 11 bits each (start, 8 data, 2 stop).
constexpr double kWireSeconds = 15.0 * 11.0 / kBaud;

struct TcpRig {
    std::unique_ptr<PeerProcess> process;
    int port = 0;
};

// A pty bridge (paced at `baudrate`, or not at all for 0) with a libmodbus RTU server on its far end.
struct RtuRig {
    std::unique_ptr<PeerProcess> process;
    std::string port;
};

TcpRig tcpRig;
std::map<int, RtuRig> rtuRigs;

void startPeers() {
    tcpRig.process = std::make_unique<PeerProcess>([](const auto& report, const auto& waitForEnd) {
        LibmodbusTcpServer server;
        report(std::to_string(server.port()));
        waitForEnd();
    });
    tcpRig.port = std::stoi(tcpRig.process->line());
    for (int baud : {kBaud, 0}) {
        auto& rig = rtuRigs[baud];
        rig.process = std::make_unique<PeerProcess>([baud](const auto& report, const auto& waitForEnd) {
            PtyBridge bridge(baud);
            LibmodbusRtuServer server(bridge.nameB(), kBaud);
            report(bridge.nameA());
            waitForEnd();
        });
        rig.port = rig.process->line();
    }
}

void stopPeers() {
    tcpRig.process.reset();
    rtuRigs.clear();
}

// ---- TCP ----

void tcpReadNorvex(benchmark::State& state, int) {
    ModbusClient client("127.0.0.1", tcpRig.port);
    client.connect();
    for (auto _ : state) benchmark::DoNotOptimize(client.read_holdingregisters(0, 100));
    client.close();
}

void tcpReadLibmodbus(benchmark::State& state, int) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", tcpRig.port);
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    std::uint16_t values[100];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 100, values) != 100) state.SkipWithError("libmodbus read failed");
        benchmark::DoNotOptimize(values);
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

void tcpWriteNorvex(benchmark::State& state, int) {
    ModbusClient client("127.0.0.1", tcpRig.port);
    client.connect();
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(client.write_single_register(10, ++value & 0x7FFF));
    client.close();
}

void tcpWriteLibmodbus(benchmark::State& state, int) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", tcpRig.port);
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    int value = 0;
    for (auto _ : state)
        if (modbus_write_register(ctx, 10, ++value & 0x7FFF) != 1)
            state.SkipWithError("libmodbus write failed");
    modbus_close(ctx);
    modbus_free(ctx);
}

// ---- RTU ----

void rtuReadNorvex(benchmark::State& state, int baud) {
    ModbusClient client(rtuRigs[baud].port);
    client.baudrate(kBaud);
    client.parity(Parity::none);
    client.stopbits(Stopbits::two);
    client.timeout(1.0);
    client.connect();
    for (auto _ : state) benchmark::DoNotOptimize(client.read_holdingregisters(0, 1));
}

void rtuReadLibmodbus(benchmark::State& state, int baud) {
    modbus_t* ctx = modbus_new_rtu(rtuRigs[baud].port.c_str(), kBaud, 'N', 8, 2);
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    std::uint16_t value;
    for (auto _ : state)
        if (modbus_read_registers(ctx, 0, 1, &value) != 1) state.SkipWithError("libmodbus read failed");
    modbus_close(ctx);
    modbus_free(ctx);
}

// Bare termios client: one write, one blocking read that returns when all 7 bytes are in.
void rtuReadBare(benchmark::State& state, int baud) {
    const int fd = ::open(rtuRigs[baud].port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("open failed");
        return;
    }
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD | CSTOPB;
    tio.c_cc[VMIN] = 7;
    tio.c_cc[VTIME] = 10;
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIFLUSH);
    const Bytes request = withCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    std::uint8_t reply[7];
    for (auto _ : state) {
        writeAll(fd, request);
        std::size_t got = 0;
        while (got < sizeof reply) {
            const ssize_t n = ::read(fd, reply + got, sizeof reply - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got != sizeof reply) state.SkipWithError("bare read failed");
    }
    ::close(fd);
}

// ---- rounds and report ----

struct Case {
    std::string group;  // what is compared
    std::string client;
    void (*run)(benchmark::State&, int baud);
    int arg = -1;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Console output plus the comparisons the figures are read for.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
            // Names are group/client/round:N.
            const std::string name = run.benchmark_name();
            const auto cut = name.rfind("/round:");
            if (cut == std::string::npos) continue;
            const int round = std::atoi(name.c_str() + cut + 7);
            const std::string key = name.substr(0, cut);
            seconds_[key][round] = run.real_accumulated_time / static_cast<double>(run.iterations);
            cpu_[key][round] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedians over rounds (client order alternating per round):\n");
        ratio("TCP read_holdingregisters(0, 100)", "Tcp_ReadHolding100");
        ratio("TCP write_single_register", "Tcp_WriteSingle");
        wire(kBaud);
        wire(0);
    }

  private:
    using PerRound = std::map<int, double>;

    static std::vector<double> values(const PerRound& m) {
        std::vector<double> v;
        for (const auto& [round, s] : m) v.push_back(s);
        return v;
    }
    void ratio(const char* what, const std::string& group) {
        const auto& ours = seconds_[group + "/Norvex"];
        const auto& theirs = seconds_[group + "/Libmodbus"];
        std::vector<double> ratios;
        for (const auto& [round, s] : ours)
            if (theirs.count(round)) ratios.push_back(theirs.at(round) / s);
        if (ratios.empty()) return;
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf(
            "%s: %.0f/s this client (%.1f us CPU each), %.0f/s libmodbus (%.1f us CPU each), ratio %.2f "
            "(rounds %.2f-%.2f, n=%zu)\n",
            what, 1.0 / median(values(ours)), median(values(cpu_[group + "/Norvex"])) * 1e6,
            1.0 / median(values(theirs)), median(values(cpu_[group + "/Libmodbus"])) * 1e6, median(ratios),
            *lo, *hi, ratios.size());
    }
    void wire(int baud) {
        const std::string group = "Rtu_ReadOne/" + std::to_string(baud);
        const double bare = median(values(seconds_[group + "/Bare"]));
        if (bare <= 0) return;
        if (baud)
            std::printf(
                "RTU one-register read at %d bit/s: wire time %.3f ms, bare termios client %.3f ms "
                "(+%.1f%%)\n",
                baud, kWireSeconds * 1e3, bare * 1e3, (bare / kWireSeconds - 1.0) * 100.0);
        else
            std::printf("RTU one-register read on an unpaced pty: bare termios client %.1f us\n", bare * 1e6);
        for (const char* who : {"Norvex", "Libmodbus"}) {
            const auto& m = seconds_[group + "/" + who];
            if (m.empty()) continue;
            const double rtt = median(values(m));
            std::vector<double> over;
            for (const auto& [round, s] : m)
                if (seconds_[group + "/Bare"].count(round))
                    over.push_back(s - seconds_[group + "/Bare"][round]);
            const char* label = std::strcmp(who, "Norvex") == 0 ? "this client" : "libmodbus";
            if (baud)
                std::printf(
                    "  %-11s %.3f ms round trip (+%.1f%% over wire time), %+.0f us over the bare client, "
                    "%.1f us CPU\n",
                    label, rtt * 1e3, (rtt / kWireSeconds - 1.0) * 100.0, median(over) * 1e6,
                    median(values(cpu_[group + "/" + who])) * 1e6);
            else
                std::printf("  %-11s %.1f us round trip, %+.1f us over the bare client, %.1f us CPU\n", label,
                            rtt * 1e6, median(over) * 1e6, median(values(cpu_[group + "/" + who])) * 1e6);
        }
    }
    std::map<std::string, PerRound> seconds_;
    std::map<std::string, PerRound> cpu_;
};

// Seconds each case runs per round; 0 keeps the defaults. Short rounds, many of them, ride out a
// machine that others are using too.
double roundTime = 0.0;

int takeRounds(int& argc, char** argv) {
    int rounds = 7;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--round_time=", 13) == 0)
            roundTime = std::max(0.0, std::atof(argv[i] + 13));
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return rounds;
}

void registerRounds(int rounds) {
    const std::vector<std::vector<Case>> groups = {
        {{"Tcp_ReadHolding100", "Norvex", tcpReadNorvex},
         {"Tcp_ReadHolding100", "Libmodbus", tcpReadLibmodbus}},
        {{"Tcp_WriteSingle", "Norvex", tcpWriteNorvex}, {"Tcp_WriteSingle", "Libmodbus", tcpWriteLibmodbus}},
        {{"Rtu_ReadOne/57600", "Bare", rtuReadBare, kBaud},
         {"Rtu_ReadOne/57600", "Norvex", rtuReadNorvex, kBaud},
         {"Rtu_ReadOne/57600", "Libmodbus", rtuReadLibmodbus, kBaud}},
        {{"Rtu_ReadOne/0", "Bare", rtuReadBare, 0},
         {"Rtu_ReadOne/0", "Norvex", rtuReadNorvex, 0},
         {"Rtu_ReadOne/0", "Libmodbus", rtuReadLibmodbus, 0}},
    };
    for (const auto& cases : groups) {
        for (int round = 1; round <= rounds; ++round) {
            // Rotate the order each round so that neither client always runs first or last.
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Case& c = cases[(k + static_cast<std::size_t>(round)) % cases.size()];
                const std::string name = c.group + "/" + c.client + "/round:" + std::to_string(round);
                auto* b = benchmark::RegisterBenchmark(name.c_str(), c.run, c.arg);
                const bool rtu = c.group.rfind("Rtu", 0) == 0;
                b->UseRealTime()->MeasureProcessCPUTime();
                if (rtu) {
                    b->MinTime(roundTime > 0 ? roundTime
                               : c.arg > 0   ? 0.6
                                             : 0.3)
                        ->Unit(benchmark::kMicrosecond);
                } else {
                    b->MinTime(roundTime > 0 ? roundTime : 0.5);
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that the peers fork from a quiet process.
    startPeers();
    const int rounds = takeRounds(argc, argv);
    registerRounds(rounds);
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    stopPeers();
    return 0;
}
