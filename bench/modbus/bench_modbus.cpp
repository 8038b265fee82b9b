// Modbus client throughput and latency:
//  - TCP on 127.0.0.1 against one libmodbus server: this client and a libmodbus client, printed
//    as a ratio (transactions per second);
//  - one-register read over a pty pair paced at 57600 bit/s against the wire time of the exchange
//    (8 + 7 characters of 11 bits).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "modbusCliente.h"
#include "modbusTestPeers.h"

using namespace modbus_test;

namespace {

LibmodbusTcpServer& tcpServer() {
    static LibmodbusTcpServer server;
    return server;
}

void BM_Tcp_ReadHolding100_Norvex(benchmark::State& state) {
    ModbusClient client("127.0.0.1", tcpServer().port());
    client.connect();
    for (auto _ : state) benchmark::DoNotOptimize(client.read_holdingregisters(0, 100));
    state.SetItemsProcessed(state.iterations());
    client.close();
}

void BM_Tcp_ReadHolding100_Libmodbus(benchmark::State& state) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", tcpServer().port());
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    std::uint16_t values[100];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 100, values) != 100) state.SkipWithError("libmodbus read failed");
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations());
    modbus_close(ctx);
    modbus_free(ctx);
}

void BM_Tcp_WriteSingle_Norvex(benchmark::State& state) {
    ModbusClient client("127.0.0.1", tcpServer().port());
    client.connect();
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(client.write_single_register(10, ++value & 0x7FFF));
    state.SetItemsProcessed(state.iterations());
    client.close();
}

void BM_Tcp_WriteSingle_Libmodbus(benchmark::State& state) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", tcpServer().port());
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    int value = 0;
    for (auto _ : state)
        if (modbus_write_register(ctx, 10, ++value & 0x7FFF) != 1)
            state.SkipWithError("libmodbus write failed");
    state.SetItemsProcessed(state.iterations());
    modbus_close(ctx);
    modbus_free(ctx);
}

constexpr int kBaud = 57600;
// Request 8 characters + reply 7 characters, 11 bits each (start, 8 data, 2 stop).
constexpr double kWireSeconds = 15.0 * 11.0 / kBaud;

void BM_Rtu_ReadOne_Norvex(benchmark::State& state) {
    PtyBridge bridge(static_cast<int>(state.range(0)));
    LibmodbusRtuServer server(bridge.nameB(), kBaud);
    ModbusClient client(bridge.nameA());
    client.baudrate(kBaud);
    client.parity(Parity::none);
    client.stopbits(Stopbits::two);
    client.timeout(1.0);
    client.connect();
    for (auto _ : state) benchmark::DoNotOptimize(client.read_holdingregisters(0, 1));
    state.counters["wire_ms"] = state.range(0) ? kWireSeconds * 1000.0 : 0.0;
    state.SetItemsProcessed(state.iterations());
}

void BM_Rtu_ReadOne_Libmodbus(benchmark::State& state) {
    PtyBridge bridge(static_cast<int>(state.range(0)));
    LibmodbusRtuServer server(bridge.nameB(), kBaud);
    modbus_t* ctx = modbus_new_rtu(bridge.nameA().c_str(), kBaud, 'N', 8, 2);
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) state.SkipWithError("libmodbus connect failed");
    std::uint16_t value;
    for (auto _ : state)
        if (modbus_read_registers(ctx, 0, 1, &value) != 1) state.SkipWithError("libmodbus read failed");
    state.counters["wire_ms"] = state.range(0) ? kWireSeconds * 1000.0 : 0.0;
    state.SetItemsProcessed(state.iterations());
    modbus_close(ctx);
    modbus_free(ctx);
}

BENCHMARK(BM_Tcp_ReadHolding100_Norvex)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Tcp_ReadHolding100_Libmodbus)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Tcp_WriteSingle_Norvex)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Tcp_WriteSingle_Libmodbus)->UseRealTime()->MinTime(2.0);
// Argument: line speed the bridge paces at (0: unpaced pty, software overhead only).
BENCHMARK(BM_Rtu_ReadOne_Norvex)
    ->Arg(kBaud)
    ->Arg(0)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rtu_ReadOne_Libmodbus)
    ->Arg(kBaud)
    ->Arg(0)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

// Console output plus the comparisons the figures are read for.
class ComparingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() * timeFactor(run.time_unit);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("TCP read_holdingregisters(0, 100)", "BM_Tcp_ReadHolding100_Norvex/min_time:2.000/real_time",
              "BM_Tcp_ReadHolding100_Libmodbus/min_time:2.000/real_time");
        ratio("TCP write_single_register", "BM_Tcp_WriteSingle_Norvex/min_time:2.000/real_time",
              "BM_Tcp_WriteSingle_Libmodbus/min_time:2.000/real_time");
        wire("this client", "BM_Rtu_ReadOne_Norvex/57600/min_time:2.000/real_time");
        wire("libmodbus client", "BM_Rtu_ReadOne_Libmodbus/57600/min_time:2.000/real_time");
    }

  private:
    static double timeFactor(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            default:
                return 1.0;
        }
    }
    // With --benchmark_repetitions the median is taken.
    std::string pick(const std::string& name) {
        return seconds_.count(name + "_median") ? name + "_median" : name;
    }
    void ratio(const char* what, std::string ours, std::string theirs) {
        ours = pick(ours);
        theirs = pick(theirs);
        if (!seconds_.count(ours) || !seconds_.count(theirs)) return;
        std::printf("%s: %.0f/s this client, %.0f/s libmodbus, ratio %.2f\n", what, 1.0 / seconds_[ours],
                    1.0 / seconds_[theirs], seconds_[theirs] / seconds_[ours]);
    }
    void wire(const char* who, std::string name) {
        name = pick(name);
        if (!seconds_.count(name)) return;
        const double rtt = seconds_[name];
        std::printf(
            "RTU one-register read at %d bit/s, %s: %.3f ms round trip, wire time %.3f ms (+%.1f%%)\n", kBaud,
            who, rtt * 1e3, kWireSeconds * 1e3, (rtt / kWireSeconds - 1.0) * 100.0);
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
