// The simulator as a separate process, spoken to by libmodbus over its pseudo-terminal and its gateway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "case_model.h"
#include "rtu_frame.h"
#include "sim_process.h"

using namespace norvex_sim_test;
using norvex_sim::Device;

namespace {

// Parsed anew on each call from the built-in table, so the tests take their expected values from
// the table and not from copied numbers.
std::vector<Device> table() {
    return norvex_sim::parse_device_table(norvex_sim::builtin_device_table());
}

// The process id keeps test processes that run side by side apart; within one process the same
// word gives the same path.
std::string temp_path(const char* what) {
    return "/tmp/norvex_sim_test_" + std::to_string(::getpid()) + "_" + what;
}

// One simulator per test. A test calls launch first, because the clients, the journal and the
// teardown all work on the process it creates.
class Sim : public ::testing::Test {
  protected:
    void launch(std::vector<std::string> args) {
        sim_.emplace(std::move(args));
        ASSERT_TRUE(sim_->ok()) << sim_->erro();
        ASSERT_FALSE(sim_->pty().empty()) << sim_->linha_pronto();
        ASSERT_GT(sim_->porta_tcp(), 0) << sim_->linha_pronto();
    }
    // A clean exit on SIGTERM is part of every passing test. After a fatal failure the check is
    // skipped, so the report shows the first cause alone.
    void TearDown() override {
        if (sim_ && !HasFatalFailure()) {
            EXPECT_EQ(sim_->Para(SIGTERM), 0);
        }
    }
    // Every line of the journal, each one a JSON object.
    std::vector<QJsonObject> journal_lines() {
        std::vector<std::string> mal_formadas;
        // Malformed lines come back separately and each one fails the test without stopping it, so
        // the good lines can still be checked.
        std::vector<QJsonObject> out = read_journal(sim_->caminho_journal(), &mal_formadas);
        for (const std::string& l : mal_formadas) ADD_FAILURE() << "not a JSON object: " << l;
        return out;
    }

    std::optional<Simulador> sim_;
};

// Both links are compared with the same table: the serial line register by register, the gateway
// through its image. Agreement of the two follows from each agreeing with the table.
TEST_F(Sim, EveryDeviceRegisterOverRtuAndTheGatewayAgree) {
    launch({});
    Client rtu = Client::rtu(sim_->pty());
    Client tcp = Client::tcp(sim_->porta_tcp());
    ASSERT_TRUE(rtu.ok());
    ASSERT_TRUE(tcp.ok());

    // The gateway image in the two block reads the supervisory makes.
    const int image_size = norvex_sim::gateway_slots(table());
    // The second read asks for image_size - 100 registers, which has to be a positive count. The
    // image is read in two parts because one Modbus read carries at most 125 registers.
    ASSERT_GT(image_size, 100);
    std::vector<std::uint16_t> low, high;
    ASSERT_EQ(tcp.read(1, 0, 100, low), 0);
    ASSERT_EQ(tcp.read(1, 100, image_size - 100, high), 0);
    // Once joined, an index into low is the slot number itself, which the comparison below depends
    // on.
    low.insert(low.end(), high.begin(), high.end());
    ASSERT_EQ(static_cast<int>(low.size()), image_size);

    for (const Device& dev : table()) {
        for (const auto& [reg, cell] : dev.registers) {
            std::vector<std::uint16_t> v;
            ASSERT_EQ(rtu.read(dev.unit, reg, 1, v), 0) << dev.name << " register " << reg;
            EXPECT_EQ(v[0], cell.value) << dev.name << " register " << reg;
        }
        // Slot first_slot + k shows the register named by the device's k-th image entry, so
        // neighbouring slots need not come from neighbouring registers. The at calls throw if the
        // table names a slot or register that does not exist.
        for (std::size_t k = 0; k < dev.image_slots.size(); ++k)
            EXPECT_EQ(low.at(dev.first_slot + k), dev.registers.at(dev.image_slots[k].read_register).value)
                << dev.name << " slot " << dev.first_slot + k;
    }
    // A block read of contiguous registers, as a device answers it.
    std::vector<std::uint16_t> relays;
    ASSERT_EQ(rtu.read(4, 884, 14, relays), 0);
    EXPECT_EQ(relays, std::vector<std::uint16_t>(14, 0));
    EXPECT_EQ(rtu.read(3, 46, 3, relays), EMBXILADD);  // 46 is no register of the Kalder
}

TEST_F(Sim, LineIsA57600Baud8N2PseudoTerminal) {
    launch({});
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    int fd = ::open(sim_->pty().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&tio), B57600);
    // CSIZE is a mask over several bits, so the whole field is compared with CS8. CSTOPB set means
    // two stop bits, and PARENB clear means no parity.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & PARENB);
}

TEST_F(Sim, OtherUnitsGetNoAnswer) {
    launch({});
    Client rtu = Client::rtu(sim_->pty(), 200);
    std::vector<std::uint16_t> v;
    // Each silent unit costs the full 200 ms timeout, about one second for the five, which is why
    // this client gets a short one.
    for (int unit : {1, 2, 10, 14, 17}) EXPECT_EQ(rtu.read(unit, 0, 1, v), ETIMEDOUT) << unit;
    EXPECT_EQ(rtu.read(11, 0, 1, v), 0);  // the line still works
    Client tcp = Client::tcp(sim_->porta_tcp());
    EXPECT_EQ(tcp.read(2, 0, 1, v), EMBXGTAR);  // the gateway answers only as unit 1
    const int image_size = norvex_sim::gateway_slots(table());
    // The request starts 5 registers before the end and asks for 10. It has to be refused as a
    // whole, not answered with the 5 that exist.
    EXPECT_EQ(tcp.read(1, image_size - 5, 10, v), EMBXILADD);  // across the end of the image
}

TEST_F(Sim, WritesReachTheDevicesOnBothLinks) {
    launch({});
    Client rtu = Client::rtu(sim_->pty());
    Client tcp = Client::tcp(sim_->porta_tcp());
    std::vector<std::uint16_t> v;

    // Serial: a set-point is stored and read back; a command register acts and clears.
    ASSERT_EQ(rtu.write(3, 53, 1300), 0);
    ASSERT_EQ(rtu.read(3, 53, 1, v), 0);
    EXPECT_EQ(v[0], 1300);
    // A command register is not storage: writing 1 moves the tap, seen in register 794, and the
    // command itself reads back as 0.
    ASSERT_EQ(rtu.write(4, 292, 1), 0);
    ASSERT_EQ(rtu.read(4, 794, 1, v), 0);
    EXPECT_EQ(v[0], 106);
    ASSERT_EQ(rtu.read(4, 292, 1, v), 0);
    EXPECT_EQ(v[0], 0);
    ASSERT_EQ(rtu.write_many(13, 149, {1600, 1500, 4100}), 0);
    ASSERT_EQ(rtu.read(13, 149, 3, v), 0);
    EXPECT_EQ(v, (std::vector<std::uint16_t>{1600, 1500, 4100}));

    // Gateway: register k goes to the device register of slot k.
    ASSERT_EQ(tcp.write(1, 34, 3), 0);  // Kalder fan groups 1 and 2
    ASSERT_EQ(rtu.read(3, 200, 3, v), 0);
    EXPECT_EQ(v, (std::vector<std::uint16_t>{31, 31, 0}));
    // Reading and writing a slot can reach different registers: a write to slot 32 goes to
    // register 18 of unit 8, while a read of the same slot shows its register 34, as the --set
    // test below relies on.
    ASSERT_EQ(tcp.write(1, 32, 2), 0);  // Ostra command register 18: lower
    ASSERT_EQ(rtu.read(8, 29, 1, v), 0);
    EXPECT_EQ(v[0], 1004);
    // The command goes in at slot 175 and its effect is read at slot 162, both through the
    // gateway.
    ASSERT_EQ(tcp.write(1, 175, 1), 0);  // Tavix TR2 lower command
    ASSERT_EQ(tcp.read(1, 162, 1, v), 0);
    EXPECT_EQ(v[0], 104);
    ASSERT_EQ(tcp.write(1, 0, 0), 0);  // Quelt: position 0
    ASSERT_EQ(rtu.read(9, 7, 1, v), 0);
    EXPECT_EQ(v[0], 1000);
    // A block write is spread slot by slot: slots 7 and 8 land in registers 49 and 50 of unit 6.
    ASSERT_EQ(tcp.write_many(1, 7, {1400, 1500}), 0);  // Sorel sensor set-points
    ASSERT_EQ(rtu.read(6, 49, 2, v), 0);
    EXPECT_EQ(v, (std::vector<std::uint16_t>{1400, 1500}));
}

TEST_F(Sim, SetStartsStatusWords) {
    // The form is unit:register=value. Register 34 of unit 8 is seen at slot 32, and register 890
    // of unit 4 at slot 112.
    launch({"--set", "8:34=16", "--set", "4:890=5"});
    Client tcp = Client::tcp(sim_->porta_tcp());
    std::vector<std::uint16_t> v;
    ASSERT_EQ(tcp.read(1, 32, 1, v), 0);
    EXPECT_EQ(v[0], 16);
    ASSERT_EQ(tcp.read(1, 112, 1, v), 0);
    EXPECT_EQ(v[0], 5);
}

// One fault option each: what the serial client sees and what the gateway shows.
struct FaultCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    std::vector<std::string> args;
    int unit;
    int reg;
    // An errno value as libmodbus sets it, or 0 when the read succeeds and the fault lies in the
    // value.
    int expect_error;  // serial read result for (unit, reg)
    int expect_value;  // value on success, -1 when not checked
    // The good read marks how far the fault reaches: for "6:49" it is register 50 of the same
    // unit, for a whole unit it is another unit. It is -1 when the delay holds for the entire
    // line.
    int ok_unit;       // another read that must still work
    int ok_reg;
    int gateway_slot;  // slot that shows the fault, -1 when none
};

const FaultCase kFaults[] = {
    {"silent", {"--silent", "3"}, 3, 52, ETIMEDOUT, -1, 4, 0, 35},
    {"bad_crc_unit", {"--bad-crc", "6"}, 6, 49, EMBBADCRC, -1, 7, 14, 7},
    {"bad_crc_register", {"--bad-crc", "6:49"}, 6, 49, EMBBADCRC, -1, 6, 50, 7},
    {"exception", {"--exception", "3:52:2"}, 3, 52, EMBXILADD, -1, 3, 53, 35},
    {"exception_default_code", {"--exception", "12:0"}, 12, 0, EMBXSFAIL, -1, 12, 21, 21},
    {"value_65535", {"--value-65535", "9:7"}, 9, 7, 0, 65535, 9, 15, 0},
    {"delay_too_long", {"--delay", "600"}, 16, 5, ETIMEDOUT, -1, -1, -1, -1},
    {"unit_delay", {"--delay", "5:600"}, 5, 794, ETIMEDOUT, -1, 4, 794, -1},
};

// Only Sim brings in the test base class; the parameter interface adds just GetParam, so the
// fixture has a single Test base.
class SimFault : public Sim, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SimFault, DoesWhatItSays) {
    const FaultCase& f = GetParam();
    launch(f.args);
    std::vector<std::uint16_t> v;
    {
        // The inner scope closes this client before the next one opens the same line. Its 300 ms
        // timeout is half the 600 ms delays in the table, so those cases time out.
        Client rtu = Client::rtu(sim_->pty(), 300);
        EXPECT_EQ(rtu.read(f.unit, f.reg, 1, v), f.expect_error);
        if (f.expect_value >= 0) {
            EXPECT_EQ(v[0], f.expect_value);
        }
    }
    if (f.ok_unit > 0) {
        Client rtu = Client::rtu(sim_->pty(), 300);
        // Bytes already received from the faulty exchange are discarded, as they would otherwise
        // be taken for the start of the next reply.
        modbus_flush(rtu.ctx());
        EXPECT_EQ(rtu.read(f.ok_unit, f.ok_reg, 1, v), 0);
    }
    if (f.gateway_slot >= 0) {
        Client tcp = Client::tcp(sim_->porta_tcp());
        ASSERT_EQ(tcp.read(1, f.gateway_slot, 1, v), 0);
        // The gateway has no error of its own for a device it cannot read: silence, a bad CRC and
        // an exception all show as 65535. In the value_65535 case the register itself holds that
        // number.
        EXPECT_EQ(v[0], 65535);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, SimFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sim, DelayedReplyStillArrives) {
    launch({"--delay", "200", "--tcp-delay", "200"});
    std::vector<std::uint16_t> v;
    Client rtu = Client::rtu(sim_->pty(), 3000);
    double start = monotonic_now();
    ASSERT_EQ(rtu.read(3, 52, 1, v), 0);
    // Only a lower bound is checked, set 10 ms under the delay, so a slow machine cannot fail the
    // test. The 3000 ms timeout leaves the late reply ample room.
    EXPECT_GE(monotonic_now() - start, 0.19);
    Client tcp = Client::tcp(sim_->porta_tcp(), 3000);
    start = monotonic_now();
    ASSERT_EQ(tcp.read(1, 35, 1, v), 0);
    EXPECT_GE(monotonic_now() - start, 0.19);
}

TEST_F(Sim, GatewayClosesAfterNRequests) {
    launch({"--gw-close-after", "2"});
    std::vector<std::uint16_t> v;
    Client tcp = Client::tcp(sim_->porta_tcp());
    EXPECT_EQ(tcp.read(1, 0, 100, v), 0);
    EXPECT_EQ(tcp.read(1, 100, 78, v), 0);
    // Any error will do here, because the errno seen on a closed connection depends on the moment
    // the close is noticed.
    EXPECT_NE(tcp.read(1, 0, 100, v), 0);  // the connection is gone
    Client again = Client::tcp(sim_->porta_tcp());
    EXPECT_EQ(again.read(1, 0, 1, v), 0);  // a new connection is served again
}

TEST_F(Sim, GatewayStopsAnswering) {
    launch({"--gw-mute-after", "1"});
    std::vector<std::uint16_t> v;
    Client tcp = Client::tcp(sim_->porta_tcp(), 300);
    EXPECT_EQ(tcp.read(1, 0, 1, v), 0);
    // The connection stays open but silent, so the client sees a timeout and not a lost
    // connection. The unanswered request is still journalled, hence two lines.
    EXPECT_EQ(tcp.read(1, 0, 1, v), ETIMEDOUT);
    auto lines = journal_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["reply"].toString(), "muted");
}

// The control file of a running simulator: each appended command acts on both links, the control
// log and the journal say what was done, and a timed link fault ends by itself.
TEST_F(Sim, TheControlFileDrivesTheRunningCase) {
    const std::string control = temp_path("control"), log = temp_path("control_log");
    // A process id can be reused, and commands or log lines left under the same name would mix
    // with this run's.
    std::remove(control.c_str());
    std::remove(log.c_str());
    launch({"--control", control, "--control-log", log, "--do", "set Kalder ST_ATA=4"});
    // The file is opened and closed for each command, so the whole line is on disk before the test
    // goes on.
    auto append = [&](const char* line) {
        std::FILE* f = std::fopen(control.c_str(), "a");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    };
    // The simulator takes up commands in its own time, so each effect is retried every 20 ms for
    // up to 10 s. A failing read adds its own 200 ms timeout to a round.
    auto eventually = [](const std::function<bool()>& ok) {
        for (double end = monotonic_now() + 10; monotonic_now() < end; ::usleep(20000))
            if (ok()) return true;
        return false;
    };
    std::vector<std::uint16_t> v;
    Client rtu = Client::rtu(sim_->pty(), 200);
    Client tcp = Client::tcp(sim_->porta_tcp(), 200);
    ASSERT_EQ(rtu.read(3, 204, 1, v), 0);
    EXPECT_EQ(v.at(0), 4) << "--do ran before the ready line";

    append("bit Kalder ST_DTA ENR1 on");
    EXPECT_TRUE(eventually([&] { return tcp.read(1, 57, 1, v) == 0 && v.at(0) == 4; }));
    append("silencioso Quelt on");
    EXPECT_TRUE(eventually([&] { return rtu.read(9, 7, 1, v) == ETIMEDOUT; }));
    EXPECT_EQ(tcp.read(1, 0, 1, v), 0);
    EXPECT_EQ(v.at(0), 65535) << "the gateway cannot read it either";
    // The Quelt has to answer again before the gateway fault, because the serial check that
    // follows reads this same unit.
    append("silencioso Quelt off");
    append("gateway-fora 1.5");
    EXPECT_TRUE(eventually([&] { return tcp.read(1, 0, 1, v) == ETIMEDOUT; }));
    EXPECT_EQ(rtu.read(9, 7, 1, v), 0) << "the serial line still answers";
    // This connection may be opened while the fault still lasts; its reads begin to succeed when
    // the 1.5 s are over.
    Client again = Client::tcp(sim_->porta_tcp(), 200);
    EXPECT_TRUE(eventually([&] { return again.read(1, 0, 1, v) == 0; })) << "back after its time";
    // An unknown command must be refused and logged. Being the last one, it also marks the point
    // where the log holds everything before it.
    append("voar");

    std::string text;
    EXPECT_TRUE(eventually([&] {
        std::FILE* f = std::fopen(log.c_str(), "r");
        if (!f) return false;
        char buf[4096];
        // The text is replaced on each try, so it ends as one reading of the log, up to 4096
        // bytes.
        text.assign(buf, std::fread(buf, 1, sizeof buf, f));
        std::fclose(f);
        return text.find("recusado: voar") != std::string::npos;
    }));
    // The last entry is no command of the test: the simulator logs it when the timed fault runs
    // out.
    for (const char* done : {"set Kalder ST_ATA=4", "bit Kalder ST_DTA ENR1 on", "silencioso Quelt on",
                             "gateway-fora 1.5", "gateway-fora: fim"})
        EXPECT_NE(text.find(done), std::string::npos) << done << " in\n" << text;
    bool journalled = false;
    // The log's first line has to stand in the journal too, behind the prefix "control: ".
    for (const auto& line : journal_lines())
        journalled = journalled || line["reply"].toString() == "control: " + QString::fromStdString(text.substr(0, text.find('\n')));
    EXPECT_TRUE(journalled);
    std::remove(control.c_str());
    std::remove(log.c_str());
}

TEST_F(Sim, JournalRecordsEveryRequestCompletely) {
    launch({"--exception", "3:52:2"});
    Client rtu = Client::rtu(sim_->pty(), 200);
    Client tcp = Client::tcp(sim_->porta_tcp());
    std::vector<std::uint16_t> v;
    // The simulator's times can be set against these because CLOCK_MONOTONIC is shared by all
    // processes of the machine.
    double before = monotonic_now();
    ASSERT_EQ(rtu.read(3, 53, 2, v), 0);
    ASSERT_EQ(rtu.write(3, 53, 1300), 0);
    ASSERT_EQ(rtu.write_many(6, 49, {1400, 1500}), 0);
    EXPECT_EQ(rtu.read(3, 52, 1, v), EMBXILADD);
    EXPECT_EQ(rtu.read(2, 0, 1, v), ETIMEDOUT);
    ASSERT_EQ(tcp.read(1, 100, 78, v), 0);
    ASSERT_EQ(tcp.write(1, 36, 1350), 0);
    double after = monotonic_now();

    auto lines = journal_lines();
    // Seven requests, seven lines: the refused one and the one to a unit that does not exist are
    // recorded as well.
    ASSERT_EQ(lines.size(), 7u);
    struct Expect {
        const char* link;
        int unit, function, reg;
        // A single write (function 6) is journalled with its value, while reads and block writes
        // carry a quantity, so the key changes with the row.
        const char* count_key;
        int count;
        const char* reply;
    };
    const Expect expect[] = {
        {"rtu", 3, 3, 53, "quantity", 2, "ok"},     {"rtu", 3, 6, 53, "value", 1300, "ok"},
        {"rtu", 6, 16, 49, "quantity", 2, "ok"},    {"rtu", 3, 3, 52, "quantity", 1, "exception 2"},
        {"rtu", 2, 3, 0, "quantity", 1, "ignored"}, {"tcp", 1, 3, 100, "quantity", 78, "ok"},
        {"tcp", 1, 6, 36, "value", 1350, "ok"},
    };
    double last = before;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QJsonObject& l = lines[i];
        const Expect& e = expect[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l["link"].toString().toStdString(), e.link);
        EXPECT_EQ(l["unit"].toInt(), e.unit);
        EXPECT_EQ(l["function"].toInt(), e.function);
        EXPECT_EQ(l["register"].toInt(), e.reg);
        EXPECT_EQ(l[e.count_key].toInt(), e.count);
        EXPECT_EQ(l["reply"].toString().toStdString(), e.reply);
        double t = l["t"].toDouble();
        EXPECT_GE(t, last);  // monotonic, in request order
        EXPECT_LE(t, after);
        last = t;
    }
    EXPECT_EQ(lines[2]["values"].toArray().size(), 2);
    EXPECT_EQ(lines[0]["device"].toString(), "Kalder");
    EXPECT_EQ(lines[6]["device"].toString(), "Kalder");
    // The gateway request named slot 36; the journal also gives the register it was passed to.
    EXPECT_EQ(lines[6]["device_register"].toInt(), 53);
}

// Raw bytes on the line, for what a libmodbus client never sends.
class RawLine {
  public:
    explicit RawLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        tcgetattr(fd_, &tio);
        // Raw mode stops the terminal from interpreting bytes. With the usual settings a 3, which
        // begins each reply of unit 3, is the interrupt character and would not reach the reader.
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawLine() { ::close(fd_); }
    bool ok() const { return fd_ >= 0; }
    // The frame is taken by value, so the CRC is added to a copy. Without with_crc the bytes go
    // out exactly as given.
    void send(std::vector<std::uint8_t> frame, bool with_crc = true) {
        if (with_crc) norvex_sim::append_crc(frame);
        ASSERT_EQ(::write(fd_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    // Whatever arrives until `bytes` are in or the wait ends.
    std::vector<std::uint8_t> receive(std::size_t bytes, int wait_ms) {
        std::vector<std::uint8_t> out;
        double deadline = monotonic_now() + wait_ms / 1000.0;
        while (out.size() < bytes) {
            // The remaining time shrinks with every round, so the whole call lasts about wait_ms
            // however the bytes are split.
            int left = static_cast<int>((deadline - monotonic_now()) * 1000);
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
            std::uint8_t buf[256];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

  private:
    int fd_;
};

TEST_F(Sim, DamagedFramesAreDroppedAndOddFunctionsRefused) {
    launch({});
    RawLine line(sim_->pty());
    ASSERT_TRUE(line.ok());
    // A request with a wrong CRC gets no answer; the next good one does.
    line.send({3, 3, 0, 52, 0, 1, 0x12, 0x34}, false);
    EXPECT_TRUE(line.receive(1, 200).empty());
    line.send({3, 3, 0, 52, 0, 1});
    // Seven bytes: unit, function, byte count, two of data and two of CRC.
    auto reply = line.receive(7, 1000);
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_TRUE(norvex_sim::crc_ok(reply.data(), reply.size()));
    EXPECT_EQ(reply[0], 3);
    // Registers travel high byte first: 4 and 229 give 4 * 256 + 229 = 1253.
    EXPECT_EQ((reply[3] << 8) | reply[4], 1253);
    // A function the devices do not know: exception 1 once the line falls quiet.
    line.send({13, 0x2B, 0x0E, 0x01, 0x00});
    reply = line.receive(5, 1000);
    ASSERT_EQ(reply.size(), 5u);
    // An exception repeats the function with its top bit set: 0x2B becomes 0xAB, and the next byte
    // is the code.
    EXPECT_EQ(reply[1], 0xAB);
    EXPECT_EQ(reply[2], 1);
    auto lines = journal_lines();
    // The damaged frame got no reply but still has its journal line, so the refused function comes
    // third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["reply"].toString(), "bad-request");
    EXPECT_EQ(lines[2]["reply"].toString(), "exception 1");
}

TEST(SimLifecycle, StopsCleanlyOnSignalsAndRemovesItsLink) {
    // Also with the control window and the transformers' model (the window on the offscreen display).
    for (bool painel : {false, true})
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(painel ? "--painel" : "plain");
        std::string link = temp_path("pty");
        SimProcess sim;
        std::vector<std::string> args = {"--link", link};
        if (painel) args.insert(args.end(), {"--painel", "--physics"});
        ASSERT_TRUE(sim.start(args)) << sim.error();
        // The whole line is compared, so with these options no tcp= word may appear in it.
        EXPECT_EQ(sim.ready_line(), "norvex_sim ready rtu=" + sim.rtu_path() + " link=" + link);
        char target[256] = {};
        // readlink does not end the text with a null; the zeroed buffer and the byte held back do.
        ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(sim.rtu_path(), target);
        {
            Client rtu = Client::rtu(link);
            std::vector<std::uint16_t> v;
            EXPECT_EQ(rtu.read(9, 7, 1, v), 0);
        }
        // Zero means the simulator handled the signal and left by itself; killed by it, stop would
        // return 143 for SIGTERM or 130 for SIGINT.
        EXPECT_EQ(sim.stop(sig), 0) << sim.stderr_text();
        struct stat st {};
        // lstat looks at the link itself. With stat, a link left pointing at a vanished terminal
        // would pass for removed.
        EXPECT_NE(::lstat(link.c_str(), &st), 0) << "link left behind";
    }
}

TEST(SimLifecycle, BadCommandLinesEndWithAMessage) {
    // An ordinary file standing where the link should go is one of the cases: the simulator must
    // refuse that path.
    std::string plain_file = temp_path("file");
    std::FILE* f = std::fopen(plain_file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--silent", "99"},
        {"--set", "3:999=1"},
        {"--link", plain_file},
        {"--table", "/nonexistent"},
        {"--do", "silencioso Ninguem on"},
        {"--time-factor", "-1"},
        {"--fault-period", "100", "--do", "silencioso Quelt on"},
    };
    for (const auto& args : cases) {
        SimProcess sim;
        // Start fails because output ends before a ready line, and it has by then collected the
        // error text checked below. The child is not reaped yet, so wait_exit can still fetch its
        // status.
        EXPECT_FALSE(sim.start(args)) << args[0];
        EXPECT_EQ(sim.wait_exit(), 2) << args[0];
        EXPECT_NE(sim.error().find("norvex_sim:"), std::string::npos) << sim.error();
    }
    std::remove(plain_file.c_str());
}

}  // namespace
