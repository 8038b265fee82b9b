// The simulator's own pieces, in process: device table, RTU framing, device behaviour, command line.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "case_model.h"
#include "options.h"
#include "rtu_frame.h"

using namespace norvex_sim;

namespace {

// Returns a freshly parsed table by value on each call, so tests share no devices and a write in
// one cannot show in another.
std::vector<Device> builtin() {
    return parse_device_table(builtin_device_table());
}

// The result points into the caller's vector, so that vector must be a named variable that
// outlives it; passing `builtin()` straight in would leave a dangling reference. An unknown unit
// throws, which fails the running test. The fault schedule test calls it for that effect alone and
// drops the result.
const Device& by_unit(const std::vector<Device>& devices, int unit) {
    for (const auto& d : devices)
        if (d.unit == unit) return d;
    throw std::runtime_error("no unit " + std::to_string(unit));
}

// Gateway slots against the device registers the supervisory polls and writes, written out by hand
// from the register maps (not from devices.txt), so a slip in either shows here.
struct SlotCase {
    int slot;
    int unit;
    int read_register;
    // Differs from `read_register` where a device takes its command on another register than the
    // one that shows its state: slot 32 reads register 34 of unit 8 and writes register 18.
    int write_register;
};

// Holds the first and the last slot of each case device, with some in between, so a device that
// grows or shrinks by one slot breaks a row at its border. Slot 18, for example, is the last of
// unit 6 and slot 19 the first of unit 11.
const SlotCase kSlots[] = {
    {0, 9, 7, 7},       {1, 9, 15, 15},     {2, 7, 14, 14},     {5, 7, 19, 19},     {6, 6, 18, 18},
    {7, 6, 49, 49},     {9, 6, 51, 51},     {12, 6, 61, 61},    {18, 6, 70, 70},    {19, 11, 0, 0},
    {20, 11, 2, 2},     {21, 12, 0, 0},     {22, 12, 21, 21},   {23, 12, 19, 19},   {24, 13, 149, 149},
    {27, 13, 171, 171}, {28, 13, 177, 177}, {29, 13, 183, 183}, {30, 8, 10, 10},    {31, 8, 29, 29},
    {32, 8, 34, 18},    {33, 8, 50, 50},    {34, 3, 47, 47},    {35, 3, 52, 52},    {36, 3, 53, 53},
    {46, 3, 68, 68},    {51, 3, 73, 73},    {52, 3, 200, 200},  {56, 3, 204, 204},  {57, 3, 206, 206},
    {58, 3, 207, 207},  {59, 3, 45, 45},    {62, 3, 121, 121},  {63, 4, 0, 0},      {64, 4, 1, 1},
    {68, 4, 742, 742},  {69, 4, 744, 744},  {70, 4, 743, 743},  {77, 4, 752, 752},  {86, 4, 769, 769},
    {89, 4, 772, 772},  {95, 4, 784, 784},  {96, 4, 785, 785},  {104, 4, 299, 299}, {105, 4, 794, 794},
    {106, 4, 884, 884}, {116, 4, 894, 894}, {117, 4, 895, 797}, {118, 4, 896, 293}, {119, 4, 897, 292},
    {120, 5, 0, 0},     {161, 5, 299, 299}, {162, 5, 794, 794}, {174, 5, 895, 798}, {175, 5, 896, 293},
    {176, 5, 897, 292}, {177, 16, 5, 5},
};

class SimSlotMap : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SimSlotMap, GatewaySlotReachesTheDeviceRegister) {
    Case c(builtin(), Faults{});
    const SlotCase& s = GetParam();
    // A second copy of the table, kept in a variable because `dev` refers into it until the end of
    // the test.
    auto devices = builtin();
    const Device& dev = by_unit(devices, s.unit);
    // The flag picks the direction: false asks where a read of the slot goes, true where a write
    // goes. Both answers pair the device name with a register number.
    EXPECT_EQ(c.gateway_target(s.slot, false), std::make_pair(dev.name, s.read_register));
    EXPECT_EQ(c.gateway_target(s.slot, true), std::make_pair(dev.name, s.write_register));
}

INSTANTIATE_TEST_SUITE_P(Slots, SimSlotMap, ::testing::ValuesIn(kSlots));

// The case's eleven devices come first, on slots 0 to 177; a device added to the table follows them.
TEST(SimDeviceTable, CaseDevicesTileTheGatewayImage) {
    auto devices = builtin();
    ASSERT_GE(devices.size(), 11u);
    std::size_t slots = 0, case_slots = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The first slot must equal the sum of the slots of all devices before it, which rules out
        // both gaps and overlaps. The first device has two slots, so the second must start at 2.
        EXPECT_EQ(devices[i].first_slot, static_cast<int>(slots)) << devices[i].name;
        slots += devices[i].image_slots.size();
        // Keeps the running total as it stood after the eleventh device, so devices appended to
        // the table leave the check against 178 alone.
        if (i < 11) case_slots = slots;
    }
    EXPECT_EQ(case_slots, 178u);
    EXPECT_EQ(static_cast<int>(slots), gateway_slots(devices));
    // Units and first slots of the case, device by device.
    const std::pair<int, int> units_and_bases[] = {{9, 0},  {7, 2},  {6, 6},  {11, 19}, {12, 21}, {13, 24},
                                                   {8, 30}, {3, 34}, {4, 63}, {5, 120}, {16, 177}};
    for (auto [unit, base] : units_and_bases) EXPECT_EQ(by_unit(devices, unit).first_slot, base) << unit;
}

TEST(SimDeviceTable, RejectsBrokenTables) {
    // Each text breaks one rule, and the second string is a part of the message it must give. In a
    // device line the last two numbers are the unit and the first slot: `Y y 2 2` after a one-slot
    // device at 0 leaves slot 1 empty, and two slots starting at 65535 would need slot 65536.
    const std::pair<const char*, const char*> cases[] = {
        {"slot A 1 = 0\n", "before the first device"},
        {"device X x 300 0\n", "bad number"},
        {"device X x 1 0\nslot A 1 = 0\nslot B 1 = 0\n", "defined twice"},
        {"device X x 1 0\nslot A 1 2 0\n", "REG:NAME"},
        {"device X x 1 0\nslot A 1 = 0 jitter=3\n", "unexpected"},
        {"device X x 1 0\nbogus\n", "unknown line kind"},
        {"device X x 1 0\nslot A 1 = 0\ndevice Y y 2 2\nslot B 1 = 0\n", "slot 1 has no device"},
        {"device X x 1 0\nslot A 1 = 0\ndevice Y y 2 0\nslot B 1 = 0\n", "slot 0 used twice"},
        {"device X x 1 65535\nslot A 1 = 0\nslot B 2 = 0\n", "runs past slot 65535"},
        {"device X x 1 0\ndevice Y y 1 1\n", "used twice"},
    };
    for (auto [text, message] : cases) {
        try {
            parse_device_table(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            // Matching a part of the message shows that the table was refused for the intended
            // reason. An exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(SimRtuFrame, CrcAndRequestLengths) {
    std::vector<std::uint8_t> read{1, 3, 0, 0, 0, 1};
    append_crc(read);
    // The CRC goes out low byte first, as Modbus RTU asks: the bytes 0x84, 0x0A are the value
    // 0x0A84.
    EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 1, 0x84, 0x0A}));
    std::vector<std::uint8_t> write{1, 6, 0, 1, 0, 3};
    append_crc(write);
    EXPECT_EQ(write, (std::vector<std::uint8_t>{1, 6, 0, 1, 0, 3, 0x98, 0x0B}));
    EXPECT_TRUE(crc_ok(write.data(), write.size()));
    // Flips one bit in the last CRC byte; a single wrong bit must be enough to refuse the frame.
    write[7] ^= 1;
    EXPECT_FALSE(crc_ok(write.data(), write.size()));

    // A write of two registers starting at 5: byte count 4 at index 6, then four data bytes. The
    // two CRC bytes are left out, since the length must be known before they arrive.
    const std::uint8_t multi[] = {1, 16, 0, 5, 0, 2, 4, 0, 1, 0, 2};
    // The second argument is the number of bytes received so far, and the result is how many are
    // needed to go on. One byte asks for the function code (2), two ask for everything up to the
    // byte count (7), and seven give the full length: 7 + 4 data + 2 CRC = 13.
    EXPECT_EQ(request_length(multi, 1), 2u);
    EXPECT_EQ(request_length(multi, 2), 7u);
    EXPECT_EQ(request_length(multi, 7), 13u);
    // A read request has a fixed size, so two bytes settle it: unit, function, two 16-bit fields
    // and the CRC make 8.
    EXPECT_EQ(request_length(read.data(), 2), 8u);
    // Function 43 has no length rule here, so the answer is the special value and not a guess.
    const std::uint8_t odd[] = {1, 43, 14};
    EXPECT_EQ(request_length(odd, 3), kUnknownLength);

    EXPECT_EQ(exception_reply(1, 3, 2).size(), 5u);
    // An exception reply repeats the function code with its top bit set: 3 | 0x80 = 0x83.
    EXPECT_EQ(exception_reply(1, 3, 2)[1], 0x83);
    // Registers travel high byte first: 1253 is 0x04E5, sent as 0x04, 0xE5. Unit, function, byte
    // count, four data bytes and the CRC make the 9 bytes expected below.
    auto reply = read_reply(3, {1253, 7});
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 7),
              (std::vector<std::uint8_t>{3, 3, 4, 0x04, 0xE5, 0, 7}));
    EXPECT_TRUE(crc_ok(reply.data(), reply.size()));
}

// A write to one register and what the device shows afterwards.
struct BehaviourCase {
    // Goes into the failure message, since the parameter index alone would not say which device
    // went wrong.
    const char* what;
    std::vector<std::tuple<int, int, int>> before;  // unit, register, value set first
    int unit;
    int reg;
    int value;
    std::vector<std::pair<int, int>> expect;  // register of the same unit, value
};

class SimBehaviour : public ::testing::TestWithParam<BehaviourCase> {};

TEST_P(SimBehaviour, WriteActsLikeTheDevice) {
    const BehaviourCase& b = GetParam();
    Case c(builtin(), Faults{});
    // The starting state goes in through `set`, the command under test through `write`. `set`
    // reports success as true, `write` as 0, with an exception code otherwise. Both are asserted,
    // because the registers mean nothing if either step was refused.
    for (auto [unit, reg, value] : b.before) ASSERT_TRUE(c.set(unit, reg, static_cast<std::uint16_t>(value)));
    ASSERT_EQ(c.write(b.unit, b.reg, static_cast<std::uint16_t>(b.value)), 0);
    for (auto [reg, value] : b.expect)
        EXPECT_EQ(c.peek(b.unit, reg), value) << b.what << ", register " << reg;
}

// Several registers take both values and commands. Writing 1300 to Lumo register 14 stores it, but
// 2 adds 10 (1753 to 1763) and 1 takes 10 off. Kalder register 52 with 1 leaves its 1250 alone and
// moves register 45 from 3 to 4, with 65 at 4 × 200 = 800. Fan word 47 is a bit mask: 5 is bits 0
// and 2, so registers 200 and 202 show 31 and 201 stays 0. Command registers such as 18, 292 and
// 293 read 0 again afterwards.
const BehaviourCase kBehaviour[] = {
    {"Kalder oil set-point stored", {}, 3, 53, 1300, {{53, 1300}}},
    {"Kalder fan groups 1 and 3", {}, 3, 47, 5, {{47, 5}, {200, 31}, {201, 0}, {202, 31}}},
    {"Kalder fan groups off", {{3, 47, 7}, {3, 200, 31}}, 3, 47, 0, {{47, 0}, {200, 0}, {201, 0}, {202, 0}}},
    {"Kalder load demand up", {{3, 45, 3}, {3, 52, 1250}}, 3, 52, 1, {{45, 4}, {52, 1250}, {65, 800}}},
    {"Kalder load demand down at 0", {{3, 45, 0}}, 3, 52, 2, {{45, 0}}},
    {"Sorel fan group 2", {}, 6, 18, 2, {{18, 2}, {68, 0}, {69, 1}}},
    {"Sorel both fan groups", {}, 6, 18, 3, {{68, 1}, {69, 1}}},
    {"Lumo level set", {}, 7, 14, 1300, {{14, 1300}}},
    {"Lumo load demand up", {{7, 14, 1753}}, 7, 14, 2, {{14, 1763}}},
    {"Lumo load demand down", {{7, 14, 1753}}, 7, 14, 1, {{14, 1743}}},
    {"Quelt position 5", {}, 9, 7, 1005, {{7, 1005}}},
    {"Quelt command 0", {{9, 7, 1007}}, 9, 7, 0, {{7, 1000}}},
    {"Quelt step down", {{9, 7, 1007}}, 9, 7, 1, {{7, 1006}}},
    {"Quelt step up", {{9, 7, 1007}}, 9, 7, 2, {{7, 1008}}},
    {"Ostra raise", {{8, 29, 1005}}, 8, 18, 1, {{29, 1006}, {18, 0}}},
    {"Ostra lower", {{8, 29, 1005}}, 8, 18, 2, {{29, 1004}, {18, 0}}},
    {"Ostra lower at position 0", {{8, 29, 1000}}, 8, 18, 2, {{29, 1000}, {34, 32}}},
    {"Ostra reset", {{8, 34, 17}}, 8, 18, 4, {{34, 0}, {18, 0}}},
    {"Ostra mode stored", {}, 8, 10, 3, {{10, 3}}},
    {"Tavix TR1 raise", {{4, 794, 105}}, 4, 292, 1, {{794, 106}, {292, 0}}},
    {"Tavix TR1 lower", {{4, 794, 105}}, 4, 293, 1, {{794, 104}, {293, 0}}},
    {"Tavix TR1 raise in Bloqueio", {{4, 794, 105}, {4, 1, 4}}, 4, 292, 1, {{794, 105}, {292, 0}}},
    {"Tavix TR1 reset", {{4, 884, 9}, {4, 897, 1}}, 4, 797, 4, {{884, 0}, {897, 0}, {797, 0}}},
    {"Tavix TR2 reset register", {{5, 890, 3}}, 5, 798, 4, {{890, 0}, {798, 0}}},
    {"Tavix tap set", {}, 5, 794, 112, {{794, 112}}},
    {"Tavix load demand up", {{4, 794, 105}}, 4, 794, 2, {{794, 106}}},
    {"Tavix load demand down", {{4, 794, 105}}, 4, 794, 4, {{794, 104}}},
    {"Tavix secondary current", {}, 4, 746, 1250, {{746, 1250}}},
    {"Zefra humidity", {}, 13, 151, 1500, {{151, 1500}}},
};

INSTANTIATE_TEST_SUITE_P(Devices, SimBehaviour, ::testing::ValuesIn(kBehaviour));

TEST(SimBehaviour, DriftStaysNearTheSetPointAndFollowsWrites) {
    Case c(builtin(), Faults{});
    // The written value becomes the new centre of the drift; the bounds below are 15 either side
    // of 1300.
    ASSERT_EQ(c.write(3, 52, 1300), 0);
    std::mt19937 rng(7);
    bool moved = false;
    for (int i = 0; i < 200; ++i) {
        c.drift(rng);
        int v = c.peek(3, 52);
        EXPECT_GE(v, 1285);
        EXPECT_LE(v, 1315);
        // Without this a drift that did nothing would pass the bounds on every round.
        moved = moved || v != 1300;
        EXPECT_EQ(c.peek(3, 47), 0);  // status words do not drift
    }
    EXPECT_TRUE(moved);
}

TEST(SimFaults, ReadsAndGatewayImage) {
    Faults f;
    f.silent_units = {6};
    // Faults are keyed by unit and register; the mapped value is the exception code the read must
    // return.
    f.exceptions[{3, 52}] = 2;
    f.reads_65535 = {{9, 7}};
    f.bad_crc = {{12, 21}};
    Case c(builtin(), f);
    std::vector<std::uint16_t> v;
    EXPECT_EQ(c.read(3, 52, 1, v), 2);
    EXPECT_EQ(c.read(3, 53, 1, v), 0);
    EXPECT_EQ(c.read(9, 7, 1, v), 0);
    EXPECT_EQ(v[0], 65535);
    // Modbus allows at most 125 registers in one read, so 126 gives exception 3, illegal data
    // value.
    EXPECT_EQ(c.read(3, 53, 126, v), 3);
    EXPECT_EQ(c.read(3, 48, 1, v), 2);  // no such register
    // The image holds one value per gateway slot. Whatever the cause of a failed read, the slot
    // shows 65535, while healthy slots of the same device keep their values, as slot 36 does next
    // to slot 35.
    auto image = c.gateway_image();
    EXPECT_EQ(image[0], 65535);  // Quelt tap reads 65535
    EXPECT_EQ(image[1], 0);
    for (int slot = 6; slot <= 18; ++slot) EXPECT_EQ(image[slot], 65535) << slot;  // silent Sorel
    EXPECT_EQ(image[22], 65535);  // Fiora alarm behind a bad CRC
    EXPECT_EQ(image[35], 65535);  // Kalder register 52 answers an exception
    EXPECT_EQ(image[36], c.peek(3, 53));
    // Slot 7 leads to unit 6, which is silent. The gateway itself still answers, with exception
    // 11: the target device failed to respond.
    EXPECT_EQ(c.gateway_write(7, 1300), 11);  // silent device behind the gateway
    EXPECT_EQ(c.gateway_write(36, 1400), 0);
    EXPECT_EQ(c.peek(3, 53), 1400);
}

TEST(SimOptions, ParsesFaultsAndRejectsNonsense) {
    Options o;
    std::string error;
    // `--delay` appears twice because it has two forms: `5:300` sets the delay of unit 5 alone,
    // and `20` the general one. The two must land in separate fields.
    ASSERT_TRUE(
        parse_options({"--tcp-port",      "0",      "--silent",      "3",       "--bad-crc",        "6:49",
                       "--exception",     "3:52:2", "--value-65535", "9:7",     "--delay",          "5:300",
                       "--delay",         "20",     "--tcp-delay",   "10",      "--gw-close-after", "4",
                       "--gw-mute-after", "0",      "--set",         "8:34=16", "--no-drift"},
                      o, error))
        << error;
    EXPECT_EQ(o.tcp_port, 0);
    EXPECT_TRUE(o.faults.silent_units.count(3));
    EXPECT_TRUE(o.faults.bad_crc.count({6, 49}));
    // The extra parentheses are needed: the preprocessor does not see braces as grouping and would
    // split the macro's arguments at the comma in `{3, 52}`.
    EXPECT_EQ((o.faults.exceptions[{3, 52}]), 2);
    EXPECT_TRUE(o.faults.reads_65535.count({9, 7}));
    EXPECT_EQ(o.faults.unit_delay_ms[5], 300);
    EXPECT_EQ(o.faults.delay_ms, 20);
    EXPECT_EQ(o.faults.tcp_delay_ms, 10);
    EXPECT_EQ(o.faults.gateway_close_after, 4);
    // 0 is a setting of its own here and differs from -1, the value the fault schedule leaves when
    // it does not mute the gateway.
    EXPECT_EQ(o.faults.gateway_mute_after, 0);
    EXPECT_EQ(o.drift_ms, 0);
    ASSERT_EQ(o.sets.size(), 1u);

    // The rows cover a missing value, numbers past 65535, text for a number, too few or too many
    // fields, and an unknown option. `--no-rtu` is refused both alone and together with `--link`,
    // though each option is known.
    const std::vector<std::vector<std::string>> bad = {
        {"--tcp-port"},         {"--tcp-port", "70000"},
        {"--silent", "x"},      {"--exception", "3"},
        {"--set", "3:52"},      {"--set", "3:52=70000"},
        {"--bad-crc", "1:2:3"}, {"--whatever"},
        {"--no-rtu"},           {"--no-rtu", "--tcp-port", "0", "--link", "/tmp/x"},
        {"--delay", "-5"},
    };
    for (const auto& args : bad) {
        Options b;
        std::string e;
        EXPECT_FALSE(parse_options(args, b, e)) << args[0];
        EXPECT_FALSE(e.empty());
    }
    Options unknown;
    // The parser does not hold the device table, so unit 2 gets through it; `check_units` compares
    // the options with the table and names the unit it cannot find.
    ASSERT_TRUE(parse_options({"--silent", "2"}, unknown, error));
    EXPECT_FALSE(check_units(unknown, builtin(), error));
    EXPECT_NE(error.find("unit 2"), std::string::npos);
}

TEST(SimFaults, ScheduleDrawsFaultsOfTheCaseWithinBounds) {
    const auto devices = builtin();
    std::mt19937 rng(7);
    std::set<std::string> kinds;
    for (int draw = 0; draw < 500; ++draw) {
        // The last argument is the upper limit in milliseconds for the delays drawn, checked below
        // for both the unit and the TCP delay.
        const Faults f = random_faults(devices, rng, 300);
        const std::string text = describe_faults(f);
        // The kind is the first word of the description: "silent 6" gives "silent". For "none"
        // there is no blank, `find` returns `npos`, and `substr` keeps the whole text.
        kinds.insert(text.substr(0, text.find(' ')));
        // Called for its exception: a unit outside the table throws and fails the test.
        for (int u : f.silent_units) by_unit(devices, u);
        for (const auto& [unit, reg] : f.bad_crc) {
            by_unit(devices, unit);
            EXPECT_EQ(reg, -1);
        }
        for (const auto& [at, code] : f.exceptions) {
            EXPECT_TRUE(by_unit(devices, at.first).registers.count(at.second)) << text;
            EXPECT_TRUE(code == 2 || code == 4) << text;
        }
        for (const auto& at : f.reads_65535)
            EXPECT_TRUE(by_unit(devices, at.first).registers.count(at.second));
        for (const auto& [unit, ms] : f.unit_delay_ms) {
            by_unit(devices, unit);
            EXPECT_TRUE(ms >= 1 && ms <= 300) << text;
        }
        EXPECT_TRUE(f.tcp_delay_ms >= 0 && f.tcp_delay_ms <= 300) << text;
        EXPECT_EQ(f.delay_ms, 0);
        // The program does not reconnect to the gateway: the schedule never closes or mutes it.
        EXPECT_EQ(f.gateway_close_after, 0);
        EXPECT_EQ(f.gateway_mute_after, -1);
    }
    // Comparing whole sets works both ways: 500 draws must produce each of the seven kinds and no
    // other. The fixed seed keeps the outcome the same from run to run.
    EXPECT_EQ(kinds, (std::set<std::string>{"none", "silent", "bad-crc", "exception", "value-65535", "delay",
                                            "tcp-delay"}));
    // Equal seeds must give equal schedules, so a run can be repeated. This holds as long as
    // `random_faults` takes its randomness from the generator passed in.
    std::mt19937 a(3), b(3);
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(describe_faults(random_faults(devices, a, 300)),
                  describe_faults(random_faults(devices, b, 300)));
}

TEST(SimFaults, ChangedFaultsTakeEffectAtOnce) {
    Case c(builtin(), Faults{});
    std::vector<std::uint16_t> v;
    ASSERT_EQ(c.read(3, 53, 1, v), 0);
    Faults f;
    f.silent_units = {6};
    f.exceptions[{3, 53}] = 4;
    // `set_faults` replaces the whole set and adds nothing to the old one, which is why an empty
    // `Faults` further down clears everything.
    c.set_faults(f);
    EXPECT_EQ(c.read(3, 53, 1, v), 4);
    EXPECT_EQ(c.gateway_image()[6], 65535);
    EXPECT_EQ(describe_faults(c.faults()), "silent 6, exception 3:53:4");
    c.set_faults(Faults{});
    EXPECT_EQ(c.read(3, 53, 1, v), 0);
    EXPECT_NE(c.gateway_image()[6], 65535);
    EXPECT_EQ(describe_faults(c.faults()), "none");
}

TEST(SimOptions, FaultSchedule) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse_options({"--fault-period", "20000", "--fault-delay", "150"}, o, error)) << error;
    EXPECT_EQ(o.fault_period_ms, 20000);
    EXPECT_EQ(o.fault_delay_ms, 150);
    // A period of 0, an option without its value and a negative delay are all refused.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--fault-period", "0"}, {"--fault-period"}, {"--fault-delay", "-1"}}) {
        Options b;
        EXPECT_FALSE(parse_options(args, b, error)) << args[0];
    }
}

}  // namespace
