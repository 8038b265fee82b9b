// The two transformers of the case as a plant: one load per transformer drives the currents, powers
// and voltages its relay measures, and the oil and winding temperatures its monitor reads.
//
// Thermal model: the exponential equations of IEC 60076-7 reduced to two first-order responses.
//   top-oil rise, ultimate:  dOu = dOr(c) * ((1 + R K^2) / (1 + R))^x
//   hot-spot gradient, ultimate:  Gu = Hgr * K^y
//   dO/dt = (dOu - dO) / tau_o(c),  dG/dt = (Gu - G) / tau_w
// with K the load in per unit, c the number of fan groups running (fewer kelvins and a shorter
// oil time constant per group), and the hot spot = ambient + dO + G. Ageing follows the relative
// ageing rate V = 2^((hot spot - 98) / 6) of non-upgraded paper over a normal life of 180 000 h.
// Model time runs `time_factor` times faster than the real time given to step().
//
// TR1 is the Kalder's transformer and the Tavix at unit 4; TR2 the Sorel's and the Tavix at unit 5.
#pragma once

#include <array>
#include <string>

#include "case_model.h"

namespace norvex_sim {

struct ThermalConstants {
    double R = 6.0;                 // load losses / no-load losses at rated load
    double x = 0.8;                 // oil exponent
    double y = 1.6;                 // winding exponent
    double Hgr = 23.0;              // hot-spot gradient at rated load, K
    double tau_w_min = 7.0;         // winding time constant, minutes
    std::array<double, 4> rise_K = {55.0, 47.0, 41.0, 36.0};      // top-oil rise at rated load, 0..3 groups
    std::array<double, 4> tau_o_min = {150.0, 120.0, 100.0, 90.0};  // top-oil time constant, 0..3 groups
};

// Where the monitors start their fan groups (hot spot, °C) and where they stop them.
struct FanSetpoint {
    double on;
    double off;
};
inline constexpr std::array<FanSetpoint, 3> kKalderFans = {{{75, 70}, {85, 80}, {95, 90}}};
inline constexpr std::array<FanSetpoint, 2> kSorelFans = {{{75, 70}, {85, 80}}};
// Alarm and trip levels of the monitors, °C, with 5 K of hysteresis.
inline constexpr double kOilAlarm = 90, kOilTrip = 100, kWindingAlarm = 105, kWindingTrip = 120;

// Ratings of the case, in the units the relays and monitors measure.
inline constexpr double kRatedSecondaryVolts = 115.0;  // voltage-transformer secondary
inline constexpr double kRatedRelayAmps = 2.5;         // relay current-transformer secondary at rated load
inline constexpr double kRatedMonitorAmps = 5.0;       // monitor current-transformer secondary at rated load
inline constexpr double kRatedPrimaryAmps = 104.6;     // 25 MVA at 138 kV
inline constexpr double kRatedWindingAmps = 1046.0;    // 25 MVA at 13.8 kV, the monitored winding
inline constexpr double kTapStep = 0.0125;             // per tap position
inline constexpr int kTapCentre = 105;                 // Tavix tap value of the rated ratio
inline constexpr double kVoltageDrop = 0.06;           // secondary voltage drop at rated load
inline constexpr double kRegulationBand = 0.01;        // automatic regulation band around the reference
inline constexpr double kRegulationDelayS = 20.0;      // model seconds out of band before a tap step
inline constexpr double kTapChangeS = 5.0;             // model seconds for one tap step of a follower
inline constexpr double kMaxLoad = 1.5;
inline constexpr double kLevelPerKelvin = 0.25;         // conservator level, % per kelvin of top oil

class Physics {
  public:
    // Takes the case as it is now and settles both transformers at the steady state of their loads.
    explicit Physics(Case& c, double time_factor = 60.0);

    // Advances the plant by `real_seconds` of real time (time_factor times more of model time).
    void step(double real_seconds);

    void set_load(int transformer, double per_unit);  // 1 or 2; clamped to 0 .. kMaxLoad
    double load(int transformer) const;
    void set_time_factor(double f);
    double time_factor() const { return factor_; }

    // The model's ultimate values, for a check or a display.
    static double ultimate_oil_rise(double k, int fans, const ThermalConstants& t = {});
    static double ultimate_gradient(double k, const ThermalConstants& t = {});
    static double ageing_rate(double hot_spot);

    struct State {
        double load = 0.6;
        double oil_rise = 0;             // K over ambient
        std::array<double, 3> gradient{};  // per winding, K over the top oil
        std::array<double, 3> life{};      // % of life per winding
        std::array<bool, 3> fan_auto{};    // groups the monitor started
        int last_load_step = -1;
        double out_of_band_s = 0;
        double follow_s = 0;
        double ambient = 25;
        unsigned ata_bits = 0, dta_bits = 0;  // alarm and trip bits the plant last raised
        std::array<unsigned, 3> fan_bits{};  // fan group states the plant last wrote
        double last_oil = -274;              // TR2: the top oil the oil level last followed
        double level_carry = 0;              // and the part of a level count not yet written
    };
    const State& state(int transformer) const { return tr_[transformer == 2 ? 1 : 0]; }

  private:
    void step_transformer(std::vector<Device>& devices, const Faults& faults, int index, double dt_model_s);
    // The relay of a transformer: its tap (follower, automatic regulation) and its measurements.
    void write_tavix(Device& tavix, State& s, const Faults& faults, Device* other, double dt_model_s);

    Case& case_;
    double factor_;
    ThermalConstants thermal_;
    std::array<State, 2> tr_;
};

// Winding load factors of the three windings (their share of the transformer load).
inline constexpr std::array<double, 3> kWindingShare = {1.00, 1.02, 0.98};

}  // namespace norvex_sim
