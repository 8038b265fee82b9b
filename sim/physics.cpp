/*
 * Simulates two transformers and writes what their monitors and relays would measure into the
 * registers of the case's devices. The constructor takes load, ambient and winding life from those
 * registers, settles the temperatures and publishes the result with step(0). Each later step()
 * scales real time to model time, cuts it into short substeps and runs both transformers through
 * each one, inside a single edit of the case. A substep reads the operator's registers first, then
 * moves temperatures, fans and alarm bits, and last the relay's tap and electrical values.
 * Registers are thus both input and output, while tr_ keeps what they cannot hold: timers,
 * unrounded temperatures and the bits last raised.
 */
#include "physics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace norvex_sim {

namespace {

constexpr double kNormalLifeHours = 180000.0;
constexpr double kSubstepS = 5.0;  // largest model step, so fan and tap timers act on time
constexpr std::array<double, 3> kPhaseVolts = {1.000, 0.999, 1.001};
constexpr std::array<double, 3> kPhaseAmps = {1.00, 0.99, 1.01};

Device* find_named(std::vector<Device>& devices, const char* name) {
    for (auto& d : devices)
        if (d.name == name) return &d;
    return nullptr;
}

Device* find_model(std::vector<Device>& devices, const char* model) {
    for (auto& d : devices)
        if (d.model == model) return &d;
    return nullptr;
}

// Null for a missing device or an unknown name, so put() then does nothing and get() returns its
// fallback. Callers need no checks of their own.
RegisterCell* cell(Device* dev, std::string_view name) {
    if (!dev) return nullptr;
    int r = dev->register_named(name);
    return r < 0 ? nullptr : &dev->registers.at(r);
}

// Rounds before clamping to the 16 bits of a register: -3 becomes 0 and 70000 becomes 65535
// instead of wrapping round.
std::uint16_t raw(double v) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
}

// Value and setpoint are set together, so the register keeps no older setpoint beside the computed
// value.
void put(Device* dev, std::string_view name, double value) {
    if (RegisterCell* c = cell(dev, name)) c->value = c->setpoint = raw(value);
}

int get(Device* dev, std::string_view name, int fallback) {
    RegisterCell* c = cell(dev, name);
    return c ? c->value : fallback;
}

// Writes the bits of `mask` that the plant changed since the last step, so a bit set by hand
// stays until the condition behind it changes.
void put_changed_bits(Device* dev, std::string_view name, unsigned now, unsigned& before) {
    RegisterCell* c = cell(dev, name);
    const unsigned changed = now ^ before;
    // Updated even when the register is missing. Example: before 010 and now 110 give changed 100,
    // so only bit 2 is written and a hand-set bit 1 is left alone.
    before = now;
    if (!c || !changed) return;
    c->value = c->setpoint = static_cast<std::uint16_t>((c->value & ~changed) | (now & changed));
}

// Alarm level with hysteresis: on above `level`, off 5 K under it.
bool over(double t, double level, bool was) {
    // With a level of 90 the alarm comes on at 90, holds at 86 and goes off at exactly 85.
    return was ? t > level - 5.0 : t >= level;
}

// Registers that step_transformer() rewrites at every substep; the constructor sets their drift to
// 0. A new computed register belongs here too.
const char* const kOwnedKalder[] = {"TEMP_S2", "TEMP_ENR1", "TEMP_ENR2", "TEMP_ENR3", "GRAD_FINAL_ENR1",
                                    "GRAD_FINAL_ENR2", "GRAD_FINAL_ENR3", "CARGA_ENR1", "CARGA_ENR2",
                                    "CARGA_ENR3", "COR_SEC_TC1", "COR_SEC_TC2", "COR_SEC_TC3", "COR_PRI_TC1",
                                    "COR_PRI_TC2", "COR_PRI_TC3"};
const char* const kOwnedSorel[] = {"TEMP_S2", "TEMP_ENR", "GRAD_FINAL", "CARGA", "COR_SEC", "COR_PRIM"};

}  // namespace

// The clamp keeps the index inside the four entries of rise_K. At k = 1 the factor is 1, giving 55
// K without fans; at k = 0 the no-load losses still leave about 11.6 K.
double Physics::ultimate_oil_rise(double k, int fans, const ThermalConstants& t) {
    fans = std::clamp(fans, 0, 3);
    return t.rise_K[fans] * std::pow((1.0 + t.R * k * k) / (1.0 + t.R), t.x);
}

// A negative load counts as 0, because pow() of a negative base with a fractional exponent is NaN.
// At k = 0.6 the result is about 10.2 K.
double Physics::ultimate_gradient(double k, const ThermalConstants& t) {
    return t.Hgr * std::pow(std::max(0.0, k), t.y);
}

// Doubles for every 6 K: 1 at 98 °C, 2 at 104 °C, 0.5 at 92 °C.
double Physics::ageing_rate(double hot_spot) {
    return std::pow(2.0, (hot_spot - 98.0) / 6.0);
}

// A negative factor becomes 0, which stops model time; step() still refreshes the registers then.
Physics::Physics(Case& c, double time_factor) : case_(c), factor_(std::max(0.0, time_factor)) {
    case_.edit([&](std::vector<Device>& devices, const Faults&) {
        Device* kalder = find_model(devices, "kalder");
        Device* sorel = find_model(devices, "sorel");
        if (kalder) {
            // Thousandths of rated load, 600 being 0.6. Winding 1 can stand for the transformer
            // because its share in kWindingShare is 1.00.
            tr_[0].load = get(kalder, "CARGA_ENR1", 600) / 1000.0;
            // Temperatures are stored as 1000 + 10 x °C, so 1250 reads as 25 °C.
            tr_[0].ambient = (get(kalder, "TEMP_S1", 1250) - 1000) / 10.0;
            for (int w = 0; w < 3; ++w)
                tr_[0].life[w] = get(kalder, "PERCENTO_ENR" + std::to_string(w + 1), 10000) / 100.0;
            // Remembering the present position keeps the first step from taking it for a pressed
            // button and replacing the load just read.
            tr_[0].last_load_step = get(kalder, "ST_PERCENTO", 3);
            for (const char* n : kOwnedKalder)
                if (RegisterCell* rc = cell(kalder, n)) rc->drift = 0;
        }
        if (sorel) {
            tr_[1].load = get(sorel, "CARGA", 58) / 100.0;
            tr_[1].ambient = (get(sorel, "TEMP_S1", 1250) - 1000) / 10.0;
            tr_[1].life = {100, 100, 100};
            for (const char* n : kOwnedSorel)
                if (RegisterCell* rc = cell(sorel, n)) rc->drift = 0;
        }
        // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. These are the
        // measurements write_tavix() computes.
        for (const char* name : {"TavixTR1", "TavixTR2"})
            if (Device* t = find_named(devices, name))
                for (auto& [r, rc] : t->registers)
                    if (rc.name.rfind("TENSAO_SEC_", 0) == 0 || rc.name.rfind("TENSAO_CARGA_", 0) == 0 ||
                        rc.name.rfind("CORRENTE_", 0) == 0 || rc.name.rfind("POT_", 0) == 0 ||
                        rc.name.rfind("CARGA_FASE_", 0) == 0 || rc.name.rfind("DESVIO_", 0) == 0)
                        rc.drift = 0;
        // Settle at the steady state of the starting load, with the fans that state needs.
        for (int t = 0; t < 2; ++t) {
            State& s = tr_[t];
            const FanSetpoint* set = t == 0 ? kKalderFans.data() : kSorelFans.data();
            const int groups = t == 0 ? 3 : 2;
            s.load = std::clamp(s.load, 0.0, kMaxLoad);
            int fans = 0;
            // Each pass finds the hot spot with the current fan count, then counts the groups that
            // temperature would start. At load 0.6 and 25 °C it is about 64.6 °C, no group is
            // needed and the first pass ends the loop. More fans can cool below their own start
            // level, so the count may alternate (at load 1.0: 0, 3, 1, 3); the pass limit ends
            // that.
            for (int pass = 0; pass < 4; ++pass) {
                s.oil_rise = ultimate_oil_rise(s.load, fans, thermal_);
                for (int w = 0; w < 3; ++w) s.gradient[w] = ultimate_gradient(s.load * kWindingShare[w], thermal_);
                const double hot =
                    s.ambient + s.oil_rise + *std::max_element(s.gradient.begin(), s.gradient.begin() + (t == 0 ? 3 : 1));
                int need = 0;
                for (int g = 0; g < groups; ++g) need += hot >= set[g].on ? 1 : 0;
                if (need == fans) break;
                fans = need;
            }
            for (int g = 0; g < 3; ++g) s.fan_auto[g] = g < fans;
        }
    });
    // Runs one substep of zero length, which publishes the registers without moving a temperature.
    // It stands outside the edit above because step() opens its own.
    step(0);
}

void Physics::set_load(int transformer, double per_unit) {
    case_.edit([&](std::vector<Device>&, const Faults&) {
        // Any number but 2 means TR1. The temperatures follow the new load only over the coming
        // steps.
        tr_[transformer == 2 ? 1 : 0].load = std::clamp(per_unit, 0.0, kMaxLoad);
    });
}

double Physics::load(int transformer) const {
    return tr_[transformer == 2 ? 1 : 0].load;
}

void Physics::set_time_factor(double f) {
    factor_ = std::clamp(f, 0.0, 100000.0);
}

void Physics::step(double real_seconds) {
    double left = std::max(0.0, real_seconds) * factor_;
    case_.edit([&](std::vector<Device>& devices, const Faults& faults) {
        // The body runs at least once, so a step of 0 s still writes the registers. At factor 60,
        // 0.1 s of real time is 6 model seconds: one substep of 5 and one of 1. The small
        // tolerance avoids an extra substep for a rounding remainder.
        do {
            const double dt = std::min(left, kSubstepS);
            step_transformer(devices, faults, 0, dt);
            step_transformer(devices, faults, 1, dt);
            left -= dt;
        } while (left > 1e-9);
    });
}

void Physics::step_transformer(std::vector<Device>& devices, const Faults& faults, int index, double dt) {
    State& s = tr_[index];
    const bool first = index == 0;
    Device* monitor = first ? find_model(devices, "kalder") : find_model(devices, "sorel");
    Device* relay = find_named(devices, first ? "TavixTR1" : "TavixTR2");
    Device* other = find_named(devices, first ? "TavixTR2" : "TavixTR1");

    // The load-demand buttons move the Kalder's load step: 20 % a step.
    if (first && monitor) {
        // The last step is also the fallback, so a missing register leaves the load alone. A
        // change from 3 to 4 sets the load to 0.8.
        int step = get(monitor, "ST_PERCENTO", s.last_load_step);
        if (step != s.last_load_step) s.load = std::clamp(0.2 * step, 0.0, kMaxLoad);
    }
    if (monitor) s.ambient = (get(monitor, "TEMP_S1", 1250) - 1000) / 10.0;

    // Fan groups: the monitor's own start (at its set-points) or the operator's command.
    const int groups = first ? 3 : 2;
    // Bit g commands group g + 1, on top of the monitor's own start.
    const unsigned manual = monitor ? get(monitor, "RESF", 0) : 0;
    int running = 0;
    std::array<bool, 3> on{};
    for (int g = 0; g < groups; ++g) {
        // fan_auto still holds the decision of the previous substep; the one made below cools from
        // the next substep on.
        on[g] = s.fan_auto[g] || (manual & (1u << g));
        running += on[g] ? 1 : 0;
    }

    // Thermal response over dt model seconds.
    const double k = s.load;
    const double oil_u = ultimate_oil_rise(k, running, thermal_);
    // Exact solution of the first-order response for a constant target, so it cannot overshoot
    // whatever dt is. Without fans the time constant is 9000 s, and a 5 s substep closes about
    // 0.056 % of the gap.
    s.oil_rise += (oil_u - s.oil_rise) * (1.0 - std::exp(-dt / (60.0 * thermal_.tau_o_min[running])));
    std::array<double, 3> grad_u{}, hot{};
    for (int w = 0; w < 3; ++w) {
        grad_u[w] = ultimate_gradient(k * kWindingShare[w], thermal_);
        s.gradient[w] += (grad_u[w] - s.gradient[w]) * (1.0 - std::exp(-dt / (60.0 * thermal_.tau_w_min)));
        hot[w] = s.ambient + s.oil_rise + s.gradient[w];
        // An hour at 98 °C costs 100 / 180000, about 0.00056 % of life; at 104 °C twice that. Life
        // stops at 0.
        s.life[w] = std::max(0.0, s.life[w] - 100.0 * ageing_rate(hot[w]) * (dt / 3600.0) / kNormalLifeHours);
    }
    const double oil = s.ambient + s.oil_rise;
    // TR2's monitor has one winding temperature, so windings 2 and 3 are computed there but do not
    // steer its fans.
    const int windings = first ? 3 : 1;
    const double hottest = *std::max_element(hot.begin(), hot.begin() + windings);
    const FanSetpoint* fans = first ? kKalderFans.data() : kSorelFans.data();
    // At 72 °C group 1 keeps running if it was on, but does not start.
    for (int g = 0; g < groups; ++g)
        s.fan_auto[g] = s.fan_auto[g] ? hottest > fans[g].off : hottest >= fans[g].on;

    // Alarm and trip bits the monitor raises: the oil sensor and each winding.
    auto level = [&](unsigned was, int bit, double t, double lv) {
        return over(t, lv, (was >> bit) & 1u) ? 1u << bit : 0u;
    };
    if (first && monitor) {
        // Bit 1 is the oil sensor, bits 2 to 4 the windings.
        unsigned ata = level(s.ata_bits, 1, oil, kOilAlarm), dta = level(s.dta_bits, 1, oil, kOilTrip);
        for (int w = 0; w < 3; ++w) {
            ata |= level(s.ata_bits, 2 + w, hot[w], kWindingAlarm);
            dta |= level(s.dta_bits, 2 + w, hot[w], kWindingTrip);
        }
        put_changed_bits(monitor, "ST_ATA", ata, s.ata_bits);
        put_changed_bits(monitor, "ST_DTA", dta, s.dta_bits);
        for (int g = 0; g < 3; ++g) {
            const bool auto_on = s.fan_auto[g] || (manual & (1u << g));
            put_changed_bits(monitor, "ST_GR" + std::to_string(g + 1), auto_on ? 0x1Fu : 0u, s.fan_bits[g]);
        }
        put(monitor, "TEMP_S2", 1000 + 10 * oil);
        for (int w = 0; w < 3; ++w) {
            const std::string n = std::to_string(w + 1);
            const double kw = k * kWindingShare[w];
            put(monitor, "TEMP_ENR" + n, 1000 + 10 * hot[w]);
            // The gradient the winding would reach at this load, in tenths of a kelvin, not the
            // present one.
            put(monitor, "GRAD_FINAL_ENR" + n, 10 * grad_u[w]);
            put(monitor, "CARGA_ENR" + n, 1000 * kw);
            put(monitor, "COR_SEC_TC" + n, 1000 * kRatedMonitorAmps * kw);
            put(monitor, "COR_PRI_TC" + n, kRatedWindingAmps * kw);
            put(monitor, "PERCENTO_ENR" + n, 100 * s.life[w]);
        }
        // Writes back the nearest 20 % step and remembers it, so a later difference can only come
        // from outside. A load of 1.5 shows as step 6 but stays 1.5.
        s.last_load_step = std::clamp(static_cast<int>(std::lround(k / 0.2)), 0, 6);
        put(monitor, "ST_PERCENTO", s.last_load_step);
    } else if (monitor) {
        unsigned ata = level(s.ata_bits, 1, oil, kOilAlarm) | level(s.ata_bits, 2, hot[0], kWindingAlarm);
        unsigned dta = level(s.dta_bits, 1, oil, kOilTrip) | level(s.dta_bits, 2, hot[0], kWindingTrip);
        put_changed_bits(monitor, "ST_ATA", ata, s.ata_bits);
        put_changed_bits(monitor, "ST_DTA", dta, s.dta_bits);
        for (int g = 0; g < 2; ++g)
            put_changed_bits(monitor, "ST_TAR" + std::to_string(g + 1),
                             (s.fan_auto[g] || (manual & (1u << g))) ? 1u : 0u, s.fan_bits[g]);
        put(monitor, "TEMP_S2", 1000 + 10 * oil);
        put(monitor, "TEMP_ENR", 1000 + 10 * hot[0]);
        put(monitor, "GRAD_FINAL", 10 * grad_u[0]);
        put(monitor, "CARGA", 100 * k);
        put(monitor, "COR_SEC", 1000 * kRatedMonitorAmps * k);
        put(monitor, "COR_PRIM", kRatedWindingAmps * k);
        // TR2's conservator: the oil level rises and falls with the oil temperature.
        if (Device* lumo = find_model(devices, "lumo"))
            if (RegisterCell* level = cell(lumo, "NIVEL")) {
                // The starting value of -274 means no earlier oil temperature: the first substep
                // only records one.
                if (s.last_oil > -273) {
                    // 2.5 counts per kelvin, added to whatever the register holds, so a level set
                    // by hand moves on from there. A rise of 0.3 K gives 0.75: one count is
                    // written and -0.25 carried over, so slow changes are not lost to rounding.
                    s.level_carry += 10.0 * kLevelPerKelvin * (oil - s.last_oil);
                    const long whole = std::lround(s.level_carry);
                    s.level_carry -= static_cast<double>(whole);
                    const long next = std::clamp<long>(level->value + whole, 1000, 2000);
                    level->value = level->setpoint = static_cast<std::uint16_t>(next);
                }
                level->drift = 0;
                s.last_oil = oil;
            }
    }

    if (relay) write_tavix(*relay, s, faults, other, dt);
}

void Physics::write_tavix(Device& tavix, State& st, const Faults& faults, Device* other, double dt) {
    const State& s = st;
    RegisterCell* tap = cell(&tavix, "TAP");
    // Without a tap register nothing at all is written for this relay.
    if (!tap) return;
    const bool stuck = faults.stuck_tap_units.count(tavix.unit) > 0;
    const int mode = get(&tavix, "MODO_REGULACAO", 2);
    const int parallel = get(&tavix, "MODO_PARALELISMO", 3);
    // Needs 0 here and 1 on the other relay; the fallback 3 is neither, so a missing register
    // makes no follower.
    const bool follower = parallel == 0 && other && get(other, "MODO_PARALELISMO", 3) == 1;
    const double k = s.load;
    const double vref = get(&tavix, "TENSAO_REFERENCIA", 1150) / 10.0;
    // Reads the tap at each call, so the measurements below already show a tap moved in this
    // substep. Rated primary, tap 105 and load 0.6 give 115 x 0.964 = 110.86 V on phase A.
    auto secondary = [&](int phase) {
        const char* pri[] = {"TENSAO_PRI_A", "TENSAO_PRI_B", "TENSAO_PRI_C"};
        const double source = get(&tavix, pri[phase], 13800) / 13800.0;
        return source * kRatedSecondaryVolts * (1.0 + kTapStep * (tap->value - kTapCentre)) *
               (1.0 - kVoltageDrop * k) * kPhaseVolts[phase];
    };
    auto load_volts = [&](int phase) { return secondary(phase) * (1.0 - 0.01 * k); };

    // Tap: a follower takes the master's position a step at a time; in "Automático" a relay that
    // follows nobody brings the load voltage into its band.
    if (!stuck && mode != 4) {
        if (follower) {
            const int target = get(other, "TAP", tap->value);
            if (target != tap->value) {
                // One position per kTapChangeS: a follower three positions behind needs about 15
                // model seconds.
                st.follow_s += dt;
                if (st.follow_s >= kTapChangeS) {
                    tap->value = tap->setpoint = static_cast<std::uint16_t>(tap->value + (target > tap->value ? 1 : -1));
                    st.follow_s = 0;
                }
            } else {
                st.follow_s = 0;
            }
        } else if (mode == 0) {
            // Only phase A regulates. At load 0.6, tap 105 and a reference of 115 V it sees about
            // 110.2 V, 4.2 % low, and climbs three positions to about 114.3 V. The band is 2 %
            // wide in all and a position about 1.25 %, so a step does not jump across it.
            const double dev = (load_volts(0) - vref) / vref;
            if (std::fabs(dev) > kRegulationBand) {
                st.out_of_band_s += dt;
                if (st.out_of_band_s >= kRegulationDelayS) {
                    const int next = tap->value + (dev < 0 ? 1 : -1);
                    if (next >= 100 && next <= 150) tap->value = tap->setpoint = static_cast<std::uint16_t>(next);
                    // Also restarts when the tap is at 100 or 150 and cannot move further.
                    st.out_of_band_s = 0;
                }
            } else {
                st.out_of_band_s = 0;
            }
        }
    }

    const char* ph[] = {"A", "B", "C"};
    for (int p = 0; p < 3; ++p) {
        const std::string P = ph[p];
        const double v = secondary(p);
        const double i = k * kRatedRelayAmps * kPhaseAmps[p];
        const double pf_raw = get(&tavix, "FATOR_POT_" + P, 2950);
        // Thousandths around 2000: 2950 and 1050 both give 0.95, as the sign is dropped. The clamp
        // also keeps the square root below from a negative argument.
        const double pf = std::clamp(std::fabs(pf_raw - 2000.0) / 1000.0, 0.0, 1.0);
        // Raw counts: volts and amps by 100, so V x I in VA by 100 is raw(V) x raw(I) / 100.
        const double sv = std::round(v * 100.0), si = std::round(i * 100.0);
        // Built from the rounded counts so that it agrees with the volts and amps written: 11086 x
        // 150 / 100 = 16629, or 166.29 VA.
        const double apparent = sv * si / 100.0;
        put(&tavix, "TENSAO_SEC_" + P, sv);
        put(&tavix, "CORRENTE_SEC_" + P, si);
        put(&tavix, "CORRENTE_PRI_" + P, k * kRatedPrimaryAmps * kPhaseAmps[p] / 10.0);  // kA by 100
        put(&tavix, "POT_APARENTE_" + P, apparent);
        put(&tavix, "POT_ATIVA_" + P, apparent * pf);
        put(&tavix, "POT_REATIVA_" + P, apparent * std::sqrt(1.0 - pf * pf));
        put(&tavix, "CARGA_FASE_" + P, 1000.0 * k * kPhaseAmps[p]);
        const double vl = load_volts(p);
        put(&tavix, "TENSAO_CARGA_" + P, vl * 100.0);
        // The deviation from the reference, its size (a register carries no sign); phase C by 10.
        const double dev = std::fabs(vl - vref) / vref * 100.0;
        // The same deviation after a further drop of 0.5 % at rated load.
        const double comp = std::fabs(vl * (1.0 - 0.005 * k) - vref) / vref * 100.0;
        const double scale = p == 2 ? 10.0 : 100.0;
        put(&tavix, "DESVIO_TENSAO_" + P, dev * scale);
        put(&tavix, "DESVIO_TENSAO_COMP_" + P, comp * scale);
    }
}

}  // namespace norvex_sim
