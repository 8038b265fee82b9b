// The presenter's controls and the two transformers, in process, on a test clock: commands, faults
// for a time, scenarios run to their end, the thermal model against its own steady state, fans,
// the follower, automatic regulation, powers against currents and voltages, ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "case_model.h"
#include "control.h"
#include "physics.h"

using namespace norvex_sim;

namespace {

// Unit numbers from the device table, under the names the tests use.
constexpr int KALDER = 3, TR1 = 4, TR2 = 5, SOREL = 6, LUMO = 7, QUELT = 9;

Case builtin_case() {
    return Case(parse_device_table(builtin_device_table()), Faults{});
}

// Gives the register number for a name, or -1 when no device has the unit. It walks `devices()` on
// every call, so long loops should look a register up once and keep the number.
int reg(Case& c, int unit, const char* name) {
    for (const auto& d : c.devices())
        if (d.unit == unit) return d.register_named(name);
    return -1;
}

int value(Case& c, int unit, const char* name) {
    return c.peek(unit, reg(c, unit, name));
}

// Temperatures are stored in tenths of a degree with 1000 added, so that negative ones fit an
// unsigned register: 1253 is 25.3 °C.
double celsius(Case& c, int unit, const char* name) {
    return (value(c, unit, name) - 1000) / 10.0;
}

bool log_has(const Controller& k, const std::string& text) {
    for (const auto& l : k.log())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Advances the plant by `model_s` model seconds in real steps of `dt` at the given factor.
void run(Physics& p, double model_s, double dt = 1.0) {
    const double real = model_s / p.time_factor();
    for (double t = 0; t < real - 1e-9; t += dt) p.step(std::min(dt, real - t));
}

// ---------------------------------------------------------------- commands and faults

TEST(SimControl, SetsValuesAndBitsByTheTablesNamesAndLogsEveryCommand) {
    Case c = builtin_case();
    // The last argument is the clock reading at the start. The log subtracts it, so the command at
    // 100.5 is stamped 0.5 s.
    Controller k(c, {}, 100.0);
    EXPECT_TRUE(k.apply("set Kalder ST_ATA=4", 100.0));
    EXPECT_EQ(value(c, KALDER, "ST_ATA"), 4);
    // The same register as above, addressed as unit:register instead of by name.
    EXPECT_TRUE(k.apply("set 3:204=0", 100.5));
    EXPECT_EQ(value(c, KALDER, "ST_ATA"), 0);
    // Device names are matched without regard to case, and a bit may be given by name or, as in
    // the next command, by number. ENR2 is bit 3, so with bit 0 the word becomes 8 | 1 = 9.
    EXPECT_TRUE(k.apply("bit kalder ST_DTA ENR2 on", 101.0));
    EXPECT_TRUE(k.apply("bit Kalder ST_DTA 0 on", 101.0));
    EXPECT_EQ(value(c, KALDER, "ST_DTA"), 8 | 1);
    EXPECT_TRUE(k.apply("bit Kalder ST_DTA ENR2 off", 101.0));
    EXPECT_EQ(value(c, KALDER, "ST_DTA"), 1);

    std::string error;
    // `why` is a part of the expected error, which shows that the line was refused for the right
    // reason and not for some other slip.
    struct Bad {
        const char* line;
        const char* why;
    } bad[] = {{"set Nobody ST_ATA=1", "no device"},
               {"set Kalder NOPE=1", "no register"},
               {"set Kalder ST_ATA=70000", "bad value"},
               {"bit Kalder ST_ATA NOPE on", "no bit"},
               {"silencioso Kalder talvez", "on or off"},
               {"linha-morta muito", "time in seconds"},
               {"carga TR3 50", "TR1 or TR2"},
               {"cenario Inexistente", "no scenario"},
               {"voar", "unknown command"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(k.apply(b.line, 102.0, error)) << b.line;
        EXPECT_NE(error.find(b.why), std::string::npos) << b.line << ": " << error;
        // Refused commands go into the log as well, so the presenter can see what had no effect.
        EXPECT_TRUE(log_has(k, std::string("recusado: ") + b.line)) << b.line;
    }
    // The log counts from the controller's start.
    EXPECT_EQ(k.log().front(), "    0.0 s  set Kalder ST_ATA=4");
    EXPECT_EQ(k.log()[1], "    0.5 s  set 3:204=0");
}

TEST(SimControl, DeviceFaultsActOnTheServedRepliesAndComeOff) {
    Case c = builtin_case();
    Faults base;
    base.tcp_delay_ms = 7;  // the command line's faults stay under the controls'
    Controller k(c, base, 0);
    std::vector<std::uint16_t> out;

    ASSERT_TRUE(k.apply("silencioso Quelt on", 0));
    EXPECT_TRUE(c.faults().silent_units.count(QUELT));
    EXPECT_EQ(c.faults().tcp_delay_ms, 7);
    EXPECT_TRUE(k.silent(QUELT));

    // Without a register name the fault covers the whole device, also when several registers are
    // read at once.
    ASSERT_TRUE(k.apply("65535 Lumo on", 0));
    EXPECT_EQ(c.read(LUMO, 14, 1, out), 0);
    EXPECT_EQ(out.at(0), 65535);
    EXPECT_EQ(c.read(LUMO, 17, 3, out), 0);
    EXPECT_EQ(out, (std::vector<std::uint16_t>{65535, 65535, 65535}));
    ASSERT_TRUE(k.apply("65535 Lumo off", 0));
    // With a register name the fault covers that register alone. TEMP_S2 is register 53, so a read
    // of 52 and 53 returns one true value and one 65535.
    ASSERT_TRUE(k.apply("65535 Kalder TEMP_S2 on", 0));
    EXPECT_EQ(c.read(LUMO, 14, 1, out), 0);
    EXPECT_EQ(out.at(0), 1753);
    EXPECT_EQ(c.read(KALDER, 52, 2, out), 0);
    EXPECT_EQ(out, (std::vector<std::uint16_t>{1253, 65535}));

    // The command word is accepted with and without its accents; the fault goes on with one
    // spelling and comes off with the other.
    ASSERT_TRUE(k.apply("exceção Sorel on", 0));
    EXPECT_EQ(c.read(SOREL, 49, 1, out), 4);
    // The exception applies to writes as well as reads.
    EXPECT_EQ(c.write(SOREL, 18, 1), 4);
    ASSERT_TRUE(k.apply("excecao Sorel off", 0));
    EXPECT_EQ(c.read(SOREL, 49, 1, out), 0);

    ASSERT_TRUE(k.apply("lento Zefra on 250", 0));
    EXPECT_EQ(c.faults().unit_delay_ms.at(13), 250);
    ASSERT_TRUE(k.apply("lento Zefra off", 0));
    EXPECT_FALSE(c.faults().unit_delay_ms.count(13));

    ASSERT_TRUE(k.apply("silencioso Quelt off", 0));
    EXPECT_FALSE(c.faults().silent_units.count(QUELT));
    // Lifting the fault from the Lumo must not touch the one set on a Kalder register, which is
    // still there in the next check.
    EXPECT_FALSE(c.faults().reads_65535.count({LUMO, 14}));
    EXPECT_TRUE(c.faults().reads_65535.count({KALDER, 53}));
}

TEST(SimControl, LinkFaultsLastTheirTimeAndEndInTheLog) {
    Case c = builtin_case();
    Controller k(c, {}, 0);
    // A blank may stand for the hyphen in the command. Given at 5 for 10 s, the fault ends at 15,
    // so 9 s are left at 6; the gateway fault ends at 5 + 3 = 8.
    ASSERT_TRUE(k.apply("linha morta 10", 5));
    ASSERT_TRUE(k.apply("gateway-fora 3", 5));
    EXPECT_EQ(c.faults().silent_units.size(), c.devices().size()) << "no device answers";
    EXPECT_TRUE(c.faults().gateway_down);
    EXPECT_DOUBLE_EQ(k.line_dead_left(6), 9.0);
    std::vector<std::uint16_t> image = c.gateway_image();
    for (auto v : image) ASSERT_EQ(v, 65535);

    k.tick(7.9);
    EXPECT_TRUE(c.faults().gateway_down);
    k.tick(8.0);
    EXPECT_FALSE(c.faults().gateway_down);
    EXPECT_TRUE(log_has(k, "gateway-fora: fim"));
    // The two link faults run on separate clocks: the gateway is back, but the line is still dead.
    EXPECT_EQ(c.faults().silent_units.size(), c.devices().size());
    k.tick(14.99);
    EXPECT_EQ(c.faults().silent_units.size(), c.devices().size());
    k.tick(15.0);
    EXPECT_TRUE(c.faults().silent_units.empty());
    EXPECT_TRUE(log_has(k, "   15.0 s  linha-morta: fim"));

    // A device silenced by hand stays silent when the line comes back; 0 ends a link fault now.
    ASSERT_TRUE(k.apply("silencioso Hylo on", 20));
    ASSERT_TRUE(k.apply("linha-morta 60", 20));
    ASSERT_TRUE(k.apply("linha-morta 0", 21));
    EXPECT_EQ(c.faults().silent_units, (std::set<int>{11}));
}

TEST(SimControl, AStuckTapChangerTakesCommandsWithoutMoving) {
    Case c = builtin_case();
    Controller k(c, {}, 0);
    const int tap = reg(c, TR1, "TAP");
    ASSERT_TRUE(k.apply("comutador preso TavixTR1 on", 0));
    // The write is answered as accepted although the tap does not move, so the reply alone does
    // not reveal the fault.
    EXPECT_EQ(c.write(TR1, 292, 1), 0) << "accepted";
    EXPECT_EQ(c.peek(TR1, tap), 105);
    ASSERT_TRUE(k.apply("comutador-preso TavixTR1 off", 0));
    EXPECT_EQ(c.write(TR1, 292, 1), 0);
    // 106 and not 107: the raise given while the changer was stuck is lost, not kept for later.
    EXPECT_EQ(c.peek(TR1, tap), 106);
}

// ---------------------------------------------------------------- scenarios

TEST(SimControl, PerdaDeComunicacaoRunsItsStepsAtThePace) {
    Case c = builtin_case();
    Controller k(c, {}, 0);
    ASSERT_TRUE(k.apply("ritmo 2", 0));
    ASSERT_TRUE(k.apply("cenario Perda de comunicação", 0));
    EXPECT_EQ(k.running_scenario(), "Perda de comunicação");
    // The first step has taken effect although `tick` has not been called yet; `apply` runs it at
    // once.
    EXPECT_EQ(c.faults().silent_units, (std::set<int>{QUELT}));
    // Checked just before and exactly at 15.0, so a step that comes early or late by a tenth
    // shows.
    k.tick(14.9);
    EXPECT_EQ(c.faults().silent_units.size(), 1u);
    k.tick(15.0);
    EXPECT_EQ(c.faults().silent_units.size(), c.devices().size()) << "the whole line";
    k.tick(30.0);
    EXPECT_TRUE(c.faults().silent_units.empty()) << "the line and the Quelt are back";
    EXPECT_EQ(k.running_scenario(), "");
    EXPECT_TRUE(log_has(k, "fim do cenário \"Perda de comunicação\""));
}

TEST(SimControl, EveryScenarioRunsToItsEndWithoutARefusedStep) {
    for (const auto& s : scenarios()) {
        Case c = builtin_case();
        Controller k(c, {}, 0, false, 600);
        ASSERT_TRUE(k.apply("cenario " + s.name, 0)) << s.name;
        // The limit of 400 s keeps a scenario that does not end from hanging the test; the check
        // after the loop reports it instead.
        for (double t = 0.25; t < 400 && !k.running_scenario().empty(); t += 0.25) k.tick(t);
        EXPECT_EQ(k.running_scenario(), "") << s.name;
        // A refused step does not stop a scenario, so a misspelt name in one shows up as a refusal
        // in the log.
        for (const auto& l : k.log()) EXPECT_EQ(l.find("recusado"), std::string::npos) << s.name << ": " << l;
        EXPECT_FALSE(s.shows.empty());
        // What a scenario raised it takes back: no fault, no alarm bit left behind.
        const Faults f = c.faults();
        EXPECT_TRUE(f.silent_units.empty() && f.reads_65535.empty() && f.stuck_tap_units.empty()) << s.name;
        // Sobrecarga TR1 is left out here; the next test follows its alarm and trip bits until
        // they clear.
        if (s.name != "Sobrecarga TR1") {
            EXPECT_EQ(value(c, KALDER, "ST_ATA"), 0) << s.name;
            EXPECT_EQ(value(c, KALDER, "ST_FAIL"), 0) << s.name;
            EXPECT_EQ(value(c, LUMO, "ALARME"), 0) << s.name;
        }
    }
}

TEST(SimControl, SobrecargaTR1RaisesAlarmAndTripThenClearsWhenTheLoadDrops) {
    Case c = builtin_case();
    Controller k(c, {}, 0);
    ASSERT_TRUE(k.apply("cenario Sobrecarga TR1", 0));
    bool fans = false, alarm = false, trip = false;
    double t = 0;
    // The flags remember whether each state appeared at any tick, because the load may drop and
    // clear it again before the loop ends.
    for (; t < 150 - 1e-9; t += 0.1) {
        k.tick(t);
        fans = fans || value(c, KALDER, "ST_GR1") != 0;
        alarm = alarm || (value(c, KALDER, "ST_ATA") & 4);
        trip = trip || (value(c, KALDER, "ST_DTA") & 4);
    }
    EXPECT_TRUE(fans);
    EXPECT_TRUE(alarm);
    EXPECT_TRUE(trip) << "winding 1 at " << celsius(c, KALDER, "TEMP_ENR1");
    // Carries on from the same `t`, so the controller's clock does not jump back.
    for (; t < 400; t += 0.1) k.tick(t);
    // 0x1C masks bits 2 to 4, among them ENR1 (4) and ENR2 (8).
    EXPECT_EQ(value(c, KALDER, "ST_DTA") & 0x1C, 0);
    EXPECT_EQ(value(c, KALDER, "ST_ATA") & 0x1C, 0);
    EXPECT_NEAR(k.load_percent(1), 60, 1e-9);
}

// ---------------------------------------------------------------- the plant

TEST(SimPhysics, ALoadStepMovesTheTemperaturesAsTheFirstOrderModelGives) {
    Case c = builtin_case();
    Physics p(c, 60);
    const double ambient = celsius(c, KALDER, "TEMP_S1");
    const ThermalConstants t;
    // Load 0.6 with no fan group running, the state the plant starts in. The constructor leaves it
    // settled, so the register can be read before any step.
    const double oil0 = ambient + Physics::ultimate_oil_rise(0.6, 0);
    EXPECT_NEAR(celsius(c, KALDER, "TEMP_S2"), oil0, 0.06) << "settled at the starting load";

    p.set_load(1, 0.7);  // a step that starts no fan
    const double oil_u = ambient + Physics::ultimate_oil_rise(0.7, 0);
    const double grad_u = Physics::ultimate_gradient(0.7);
    // The time constants are in minutes and `run` takes seconds, hence the 60.
    run(p, 60 * t.tau_w_min);
    // One winding time constant: the gradient has gone 63 % of its way.
    const double grad0 = Physics::ultimate_gradient(0.6);
    const double grad_now = celsius(c, KALDER, "TEMP_ENR1") - celsius(c, KALDER, "TEMP_S2");
    // 1 - e^-1 is about 0.63. The tolerance is wider than elsewhere because the gradient is the
    // difference of two registers, each rounded to a tenth of a degree.
    EXPECT_NEAR(grad_now, grad0 + (grad_u - grad0) * (1 - std::exp(-1.0)), 0.15);
    // The time already run is subtracted, so that one oil time constant has passed since the load
    // step in total.
    run(p, 60 * t.tau_o_min[0] - 60 * t.tau_w_min);
    // One oil time constant: the top oil has gone 63 % of its way.
    EXPECT_NEAR(celsius(c, KALDER, "TEMP_S2"), oil0 + (oil_u - oil0) * (1 - std::exp(-1.0)), 0.1);
    // After ten more time constants the part still missing is e^-10 of the step, far below what
    // the register can show.
    run(p, 60 * 10 * t.tau_o_min[0]);
    EXPECT_NEAR(celsius(c, KALDER, "TEMP_S2"), oil_u, 0.06);
    EXPECT_NEAR(celsius(c, KALDER, "TEMP_ENR1"), oil_u + grad_u, 0.06);
    EXPECT_NEAR(value(c, KALDER, "GRAD_FINAL_ENR1") / 10.0, grad_u, 0.06);
    EXPECT_EQ(value(c, KALDER, "ST_GR1"), 0);
    // TR2's monitor followed its own load, untouched.
    EXPECT_NEAR(celsius(c, SOREL, "TEMP_S2"), celsius(c, SOREL, "TEMP_S1") + Physics::ultimate_oil_rise(0.57, 0), 0.06);
}

TEST(SimPhysics, FanGroupsStartAtTheirSetPointsAndLowerTheTemperatures) {
    Case c = builtin_case();
    Physics p(c, 60);
    p.set_load(1, 1.0);
    double before = celsius(c, KALDER, "TEMP_ENR2");
    bool started[3] = {false, false, false};
    // The registers looked up once: every look-up copies the case's table.
    const int enr2 = reg(c, KALDER, "TEMP_ENR2");
    int grupo[3];
    for (int g = 0; g < 3; ++g) grupo[g] = reg(c, KALDER, ("ST_GR" + std::to_string(g + 1)).c_str());
    for (int i = 0; i < 6 * 3600; ++i) {
        // At factor 60, one model second is 1/60 of a real second, so each call makes a single
        // step. That is fine enough to catch the moment a group starts; the loop covers six model
        // hours.
        run(p, 1.0, 1.0 / 60);
        const double hot = (c.peek(KALDER, enr2) - 1000) / 10.0;  // the hottest winding
        for (int g = 0; g < 3; ++g) {
            const bool on = c.peek(KALDER, grupo[g]) == 0x1F;
            if (on && !started[g]) {
                started[g] = true;
                // At the set-point, to the register's tenth of a degree.
                EXPECT_GE(hot, kKalderFans[g].on - 0.05) << "group " << g + 1;
                EXPECT_LE(before, kKalderFans[g].on) << "group " << g + 1;
            }
        }
        // Keeps the reading from the second before. At the start of a group it must still have
        // been at or below the set-point, which shows that the group did not start late.
        before = hot;
    }
    EXPECT_TRUE(started[0] && started[1]) << "winding 2 at " << before;
    // With the fans forced on at a load where the monitor starts none, the oil settles lower.
    Case still = builtin_case(), forced = builtin_case();
    Physics a(still, 60), b(forced, 60);
    // 7 sets the bits of all three groups, which is why the expected oil rise is worked out for
    // three groups.
    ASSERT_EQ(forced.write(KALDER, 47, 7), 0);
    // Steps of 10 real seconds are 600 model seconds each; both plants use the same ones so that
    // their results can be compared.
    run(a, 20 * 3600, 10);
    run(b, 20 * 3600, 10);
    const double amb = celsius(still, KALDER, "TEMP_S1");
    EXPECT_NEAR(celsius(forced, KALDER, "TEMP_S2"), amb + Physics::ultimate_oil_rise(0.6, 3), 0.06);
    EXPECT_LT(celsius(forced, KALDER, "TEMP_S2"), celsius(still, KALDER, "TEMP_S2") - 5);
    EXPECT_LT(celsius(forced, KALDER, "TEMP_ENR1"), celsius(still, KALDER, "TEMP_ENR1") - 5);
}

TEST(SimPhysics, LifeAgesWithTheHotSpot) {
    Case cool = builtin_case(), hot = builtin_case();
    Physics a(cool, 60), b(hot, 60);
    b.set_load(1, 1.4);
    const int start = value(hot, KALDER, "PERCENTO_ENR1");
    run(a, 100 * 3600, 10);
    run(b, 100 * 3600, 10);
    EXPECT_EQ(value(cool, KALDER, "PERCENTO_ENR1"), start) << "a cool winding loses next to nothing";
    EXPECT_LT(value(hot, KALDER, "PERCENTO_ENR1"), start - 10);
    // At 98 °C the winding ages at rate 1, and six degrees more double it.
    EXPECT_NEAR(Physics::ageing_rate(98), 1.0, 1e-12);
    EXPECT_NEAR(Physics::ageing_rate(104), 2.0, 1e-12);
}

TEST(SimPhysics, TheFollowerTakesTheMastersTapAndAnIndependentRelayDoesNot) {
    Case c = builtin_case();
    Physics p(c, 60);
    const int tap1 = reg(c, TR1, "TAP"), tap2 = reg(c, TR2, "TAP");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(c.write(TR1, 292, 1), 0);  // master raised three taps
    EXPECT_EQ(c.peek(TR1, tap1), 108);
    // Two tap-change times are enough for two steps and not for the third, so the follower is
    // still one short of 108.
    run(p, 2 * kTapChangeS);
    EXPECT_EQ(c.peek(TR2, tap2), 107) << "a step at a time";
    run(p, 10 * kTapChangeS);
    EXPECT_EQ(c.peek(TR2, tap2), 108);
    ASSERT_EQ(c.write(TR1, 293, 1), 0);
    run(p, 2 * kTapChangeS);
    EXPECT_EQ(c.peek(TR2, tap2), 107);
    // "Independente Fase": TR2 keeps its tap.
    ASSERT_EQ(c.write(TR2, 299, 2), 0);
    ASSERT_EQ(c.write(TR1, 293, 1), 0);
    run(p, 10 * kTapChangeS);
    EXPECT_EQ(c.peek(TR2, tap2), 107);
    // A stuck follower does not follow either.
    ASSERT_EQ(c.write(TR2, 299, 0), 0);
    Faults f;
    f.stuck_tap_units = {TR2};
    c.set_faults(f);
    run(p, 10 * kTapChangeS);
    EXPECT_EQ(c.peek(TR2, tap2), 107);
}

TEST(SimPhysics, AutomaticModeBringsTheLoadVoltageIntoItsBandByTapSteps) {
    Case c = builtin_case();
    Physics p(c, 60);
    // The scales differ: the reference is in tenths of a volt, the load voltage in hundredths.
    const double vref = value(c, TR1, "TENSAO_REFERENCIA") / 10.0;
    auto load_volts = [&] { return value(c, TR1, "TENSAO_CARGA_A") / 100.0; };
    // The voltage has to start outside the band, or the later checks would pass without any
    // regulation.
    EXPECT_GT(std::fabs(load_volts() - vref) / vref, kRegulationBand) << "out of band before";
    run(p, 600);
    EXPECT_EQ(value(c, TR1, "TAP"), 105) << "\"Remoto\" does not regulate";
    ASSERT_EQ(c.write(TR1, 1, 0), 0);  // "Automático"
    run(p, 600);
    EXPECT_LE(std::fabs(load_volts() - vref) / vref, kRegulationBand) << load_volts();
    const int tap = value(c, TR1, "TAP");
    EXPECT_GT(tap, 105);
    EXPECT_EQ(value(c, TR2, "TAP"), tap) << "the follower came along";
    // The extra load lowers the voltage again, so the regulator has to go above the tap it had
    // just settled on.
    p.set_load(1, 1.3);
    run(p, 600);
    EXPECT_GT(value(c, TR1, "TAP"), tap) << "more load, more drop, a higher tap";
    EXPECT_LE(std::fabs(load_volts() - vref) / vref, kRegulationBand);
}

TEST(SimPhysics, PowersAgreeWithCurrentsAndVoltagesOnEveryPhase) {
    // Zero is among the loads, so the formulas are also tried where current and power vanish.
    for (double load : {0.0, 0.35, 0.6, 1.0, 1.5}) {
        Case c = builtin_case();
        Physics p(c, 60);
        p.set_load(1, load);
        p.set_load(2, load);
        run(p, 60);
        for (int unit : {TR1, TR2})
            for (const char* ph : {"A", "B", "C"}) {
                auto v = [&](const std::string& n) { return value(c, unit, (n + ph).c_str()); };
                const double volts = v("TENSAO_SEC_") / 100.0, amps = v("CORRENTE_SEC_") / 100.0;
                const double s = v("POT_APARENTE_") / 100.0, pa = v("POT_ATIVA_") / 100.0,
                             q = v("POT_REATIVA_") / 100.0;
                // The power factor is stored in thousandths with 2000 added, so 2920 would read as
                // 0.920.
                const double pf = (v("FATOR_POT_") - 2000) / 1000.0;
                SCOPED_TRACE(std::to_string(unit) + ph + " at " + std::to_string(load));
                EXPECT_NEAR(s, volts * amps, 0.01);
                EXPECT_NEAR(pa, s * pf, 0.01);
                // Wider than the checks above, since both powers are rounded to a hundredth before
                // they are combined.
                EXPECT_NEAR(std::hypot(pa, q), s, 0.02);
                EXPECT_NEAR(v("CARGA_FASE_") / 10.0, 100 * amps / kRatedRelayAmps, 0.6);
                // The primary current at 138 kV carries the same apparent power as the rated one.
                EXPECT_NEAR(v("CORRENTE_PRI_") / 100.0 * 1000.0, kRatedPrimaryAmps * amps / kRatedRelayAmps, 5.1);
                EXPECT_NEAR(v("TENSAO_PRI_") / 100.0, 138.0, 0.2);
            }
        // The Kalder reads the same load in its winding currents.
        EXPECT_NEAR(value(c, KALDER, "CARGA_ENR1") / 1000.0, load, 0.001);
        EXPECT_NEAR(value(c, KALDER, "COR_PRI_TC1"), kRatedWindingAmps * load, 0.5);
    }
}

TEST(SimPhysics, EveryValueStaysInsideTheRegistersAtTheExtremes) {
    Case c = builtin_case();
    Physics p(c, 600);
    p.set_load(1, 5.0);  // clamped
    EXPECT_DOUBLE_EQ(p.load(1), kMaxLoad);
    // The tap starts at 105, so 45 raises bring it to the 150 expected below.
    for (int i = 0; i < 45; ++i) c.write(TR1, 292, 1);  // tap to its top
    // At factor 600 a step of 10 s is 6000 model seconds, so this also shows that the model stays
    // bounded with very long steps.
    run(p, 48 * 3600, 10);
    for (const auto& d : c.devices())
        for (const auto& [r, cell] : d.registers) ASSERT_LT(cell.value, 65535) << d.name << " " << cell.name;
    EXPECT_LT(celsius(c, KALDER, "TEMP_ENR2"), 200);
    EXPECT_EQ(value(c, TR1, "TAP"), 150);
    EXPECT_LE(value(c, TR1, "POT_APARENTE_A"), 65535);
}

TEST(SimPhysics, TheOilLevelOfTR2FollowsItsOilTemperatureAndKeepsTheOperatorsSteps) {
    Case c = builtin_case();
    Physics p(c, 60);
    const int start = value(c, LUMO, "NIVEL");
    const double oil0 = celsius(c, SOREL, "TEMP_S2");
    p.set_load(2, 1.1);
    run(p, 10 * 3600, 10);
    const double rise = celsius(c, SOREL, "TEMP_S2") - oil0;
    EXPECT_GT(rise, 10);
    // The level is in tenths of a percent, hence the division by 10.
    EXPECT_NEAR((value(c, LUMO, "NIVEL") - start) / 10.0, kLevelPerKelvin * rise, 0.15);
    // The load-demand step of the Lumo (2: one percent up) stays on top of the temperature's part.
    const int before = value(c, LUMO, "NIVEL");
    ASSERT_EQ(c.write(LUMO, 14, 2), 0);
    // This step works out the level again from the oil temperature; the operator's 10 has to
    // survive it.
    p.step(1);
    EXPECT_EQ(value(c, LUMO, "NIVEL"), before + 10);
}

TEST(SimPhysics, TheLoadDemandButtonsChangeTheLoad) {
    Case c = builtin_case();
    Physics p(c, 60);
    // Each step is worth 20 percent of load: from 0.6 to 0.8 here, and two steps down below lead
    // to 0.4. The plant takes the command over at its next `step`.
    ASSERT_EQ(c.write(KALDER, 52, 1), 0);  // one step up
    p.step(0.1);
    EXPECT_NEAR(p.load(1), 0.8, 1e-9);
    EXPECT_EQ(value(c, KALDER, "CARGA_ENR1"), 800);
    ASSERT_EQ(c.write(KALDER, 52, 2), 0);
    // Both commands arrive before the plant steps, and both must count.
    ASSERT_EQ(c.write(KALDER, 52, 2), 0);
    p.step(0.1);
    EXPECT_NEAR(p.load(1), 0.4, 1e-9);
    EXPECT_NEAR(value(c, TR1, "CARGA_FASE_A") / 10.0, 40, 0.1);
}

TEST(SimControl, TheControlFileGivesWholeLinesOnce) {
    // The process number in the name keeps test runs at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() / ("norvex_ctl_" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    ControlFile f;
    // The file was just removed, so opening must also succeed when none exists yet.
    ASSERT_TRUE(f.open(path.string()));
    EXPECT_TRUE(f.poll().empty());
    {
        // Appends as an outside writer would. The inner block closes the stream, so the text is in
        // the file before `poll` reads it.
        std::ofstream out(path, std::ios::app);
        out << "# a comment\nsilencioso Quelt on\nlinha-mor";
    }
    // The comment line is dropped, and the last piece has no line end yet, so it is held back
    // until the rest arrives.
    EXPECT_EQ(f.poll(), (std::vector<std::string>{"silencioso Quelt on"}));
    {
        std::ofstream out(path, std::ios::app);
        out << "ta 5\r\n\n";
    }
    // The held piece "linha-mor" and the new "ta 5" join into one command. The carriage return is
    // cut off and the empty line gives nothing.
    EXPECT_EQ(f.poll(), (std::vector<std::string>{"linha-morta 5"}));
    EXPECT_TRUE(f.poll().empty());
    std::filesystem::remove(path);
}

}  // namespace
