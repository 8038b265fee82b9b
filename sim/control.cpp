/*
 * Turns text commands into changes of a simulated case and plays timed scripts of those same
 * commands. A command enters through apply(), which takes the lock, lets apply_locked() parse and
 * act on it, and passes the new log lines to the sink once the lock is released. Fault commands
 * change only the controller's own sets and deadlines, from which compose_faults() rebuilds the
 * case's faults. The caller must keep calling tick(), since timed faults, later scenario steps and
 * the plant model advance there. A separate reader follows a growing text file and returns its
 * complete lines.
 */
#include "control.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace norvex_sim {

// The list is a function-local static, so the Scenario pointer a running controller holds stays
// valid for the life of the program.
const std::vector<Scenario>& scenarios() {
    // Keep the steps of a scenario in ascending time order: run_due_steps() stops at the first
    // step that is not due, so an earlier time placed after a later one would run late. Steps with
    // equal times run in the order written.
    static const std::vector<Scenario> all = {
        {"Sobrecarga TR1",
         "TR1 a 150 %: óleo e enrolamentos sobem, os grupos de ventilação partem, alarme e depois trip de "
         "enrolamento no Kalder; a carga volta a 60 % e tudo normaliza",
         {{0, "fisica on"}, {0, "carga TR1 150"}, {150, "carga TR1 60"}}},
        {"Perda de comunicação",
         "o Quelt cala (alarme de comunicação dele), depois a linha toda morre (todos os equipamentos), e "
         "tudo volta",
         {{0, "silencioso Quelt on"}, {30, "linha-morta {30}"}, {60, "silencioso Quelt off"}}},
        {"Comutador sem resposta",
         "o Tavix TR1 em Remoto aceita os comandos de subir e descer TAP, mas o TAP não se move",
         {{0, "set TavixTR1 MODO_REGULACAO=2"}, {0, "comutador-preso TavixTR1 on"},
          {90, "comutador-preso TavixTR1 off"}}},
        {"Avalanche de alarmes",
         "dezenas de alarmes e trips de todos os equipamentos em poucos segundos, e depois todos retornam",
         {{0, "set Kalder ST_ATA=31"},
          {0.5, "set Sorel ST_ATA=7"},
          {1, "set Lumo ALARME=1"},
          {1.5, "set Hylo ALARME=1"},
          {2, "set Fiora ALARME=1"},
          {2.5, "set Zefra ALARME_1=1"},
          {3, "set Zefra ALARME_2=2"},
          {3.5, "set Zefra ALARME_3=4"},
          {4, "set TavixTR1 ST_RELE_01=1"},
          {4.5, "set TavixTR1 ST_RELE_02=1"},
          {5, "set TavixTR2 ST_RELE_01=1"},
          {5.5, "set TavixTR2 ST_RELE_02=1"},
          {6, "set Kalder ST_DTA=4"},
          {6.5, "set Sorel ST_DTA=4"},
          {7, "set Lumo TRIP=1"},
          {60, "set Kalder ST_ATA=0"},
          {60, "set Sorel ST_ATA=0"},
          {60, "set Lumo ALARME=0"},
          {60, "set Hylo ALARME=0"},
          {60, "set Fiora ALARME=0"},
          {60, "set Zefra ALARME_1=0"},
          {60, "set Zefra ALARME_2=0"},
          {60, "set Zefra ALARME_3=0"},
          {60, "set TavixTR1 ST_RELE_01=0"},
          {60, "set TavixTR1 ST_RELE_02=0"},
          {60, "set TavixTR2 ST_RELE_01=0"},
          {60, "set TavixTR2 ST_RELE_02=0"},
          {60, "set Kalder ST_DTA=0"},
          {60, "set Sorel ST_DTA=0"},
          {60, "set Lumo TRIP=0"}}},
        {"Falha de sensor",
         "o sensor de óleo do Kalder falha (bit de falha e leitura 65535), depois o do Lumo; e voltam",
         {{0, "bit Kalder ST_FAIL S2 on"},
          {0, "65535 Kalder TEMP_S2 on"},
          {10, "set Lumo FALHA=1"},
          {10, "65535 Lumo NIVEL on"},
          {45, "bit Kalder ST_FAIL S2 off"},
          {45, "65535 Kalder TEMP_S2 off"},
          {45, "set Lumo FALHA=0"},
          {45, "65535 Lumo NIVEL off"}}},
    };
    return all;
}

namespace {

// Folds case byte by byte. In the default "C" locale only ASCII letters change, so the bytes of
// accented UTF-8 letters pass through and must be typed in the same case as in the table. The
// unsigned char cast is needed because tolower() is undefined for negative values.
std::string lower(std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Accepts only text that is a whole decimal number within lo..hi: "12x", "+5" and "" are refused.
// A false result can still have written out: "300" against 1..247 leaves 300 there, so callers
// must not use it after a failure.
bool to_int(const std::string& text, int lo, int hi, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end && out >= lo && out <= hi;
}

// stod() throws on text that is no number or does not fit a double, hence the catch. The used
// count refuses trailing characters such as "30s", and "nan" fails both range comparisons.
bool to_double(const std::string& text, double lo, double hi, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

// Splits on white space and brings the verb to one spelling, so apply_locked() compares against a
// single form. Only the verb is lowered; the arguments keep their case for the log and error
// texts.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s) w.push_back(s);
    // Two-word names of the link faults.
    if (w.size() >= 2) {
        // "linha morta 30" becomes "linha-morta", "30", which gives the spaced and hyphenated
        // forms the same word count for the argument checks later on.
        const std::string a = lower(w[0]), b = lower(w[1]);
        if ((a == "linha" && b == "morta") || (a == "gateway" && b == "fora") || (a == "comutador" && b == "preso")) {
            w[0] = a + "-" + b;
            w.erase(w.begin() + 1);
        }
    }
    if (!w.empty()) {
        w[0] = lower(w[0]);
        if (w[0] == "exceção" || w[0] == "excecao") w[0] = "excecao";
        if (w[0] == "cenário") w[0] = "cenario";
        if (w[0] == "física") w[0] = "fisica";
    }
    return w;
}

// Leaves out untouched when the word is none of the accepted ones, and returns false.
bool on_off(const std::string& w, bool& out) {
    const std::string s = lower(w);
    if (s == "on" || s == "liga" || s == "1") return out = true, true;
    if (s == "off" || s == "desliga" || s == "0") return out = false, true;
    return false;
}

}  // namespace

// The model is built in the body because physics_ is declared before factor_: members are
// initialised in declaration order, so an initialiser for physics_ would read factor_ before it
// had a value.
Controller::Controller(Case& c, Faults base, double start, bool physics, double time_factor)
    : case_(c), table_(c.devices()), base_(std::move(base)), start_(start), factor_(time_factor),
      last_tick_(start) {
    if (physics) {
        physics_ = std::make_unique<Physics>(case_, factor_);
        physics_on_ = true;
    }
}

// The caller must hold mutex_. The line goes both to the lasting log and to out, which the caller
// passes to flush() after unlocking. At 12.3 s after start_ the stamp reads "   12.3 s  ".
void Controller::say(double now, const std::string& text, std::vector<std::string>& out) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.1f s  ", now - start_);
    log_.push_back(stamp + text);
    out.push_back(log_.back());
}

// Must be called without mutex_ held. The sink is copied under the lock and called outside it, so
// it may call back into log() or apply() without deadlocking on the non-recursive mutex.
void Controller::flush(const std::vector<std::string>& lines) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (sink)
        for (const auto& l : lines) sink(l);
}

void Controller::on_log(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

bool Controller::apply(const std::string& line, double now, std::string& error) {
    std::vector<std::string> out;
    bool ok;
    {
        std::lock_guard lock(mutex_);
        // apply_locked() uses an empty error to tell a wrong word count from a lookup that already
        // gave its reason, so text left from an earlier call would hide the usage message.
        error.clear();
        ok = apply_locked(line, now, error, out);
        // Only refusals are logged here; commands that succeed log themselves inside
        // apply_locked(), where the line can be placed before its consequences.
        if (!ok) say(now, "recusado: " + line + " (" + error + ")", out);
    }
    flush(out);
    return ok;
}

// Starts from base_ each time instead of editing the current faults, so switching a command off
// removes just what that command added and the faults given at construction remain. Call it with
// mutex_ held after any change to the fault sets or deadlines.
void Controller::compose_faults() {
    Faults f = base_;
    auto every_register = [&](int unit, auto&& add) {
        for (const auto& d : table_)
            if (d.unit == unit)
                for (const auto& [reg, cell] : d.registers) add(reg);
    };
    // Commanded silence and a dead line merge into the same set here but are stored apart, so when
    // the line comes back a unit silenced by its own command stays silent.
    for (int u : silent_) f.silent_units.insert(u);
    if (line_dead_until_ >= 0)
        for (const auto& d : table_) f.silent_units.insert(d.unit);
    // A whole-device fault is expanded into one (unit, register) pair for each register in the
    // table, the same form the single-register faults already have.
    for (int u : all_65535_) every_register(u, [&](int r) { f.reads_65535.insert({u, r}); });
    for (const auto& p : reg_65535_) f.reads_65535.insert(p);
    for (int u : all_exception_) every_register(u, [&](int r) { f.exceptions[{u, r}] = 4; });
    for (const auto& p : reg_exception_) f.exceptions[p] = 4;
    // A commanded delay replaces a base delay for the same unit; the two are not added.
    for (const auto& [u, ms] : slow_) f.unit_delay_ms[u] = ms;
    for (int u : stuck_) f.stuck_tap_units.insert(u);
    if (gateway_down_until_ >= 0) f.gateway_down = true;
    case_.set_faults(std::move(f));
}

// Runs one command with mutex_ already held, for both apply() and run_due_steps(). On failure it
// returns false with the reason in error and leaves the logging of the refusal to the caller.
bool Controller::apply_locked(const std::string& line, double now, std::string& error,
                              std::vector<std::string>& out) {
    const std::vector<std::string> w = words(line);
    // A blank line counts as success and leaves no log entry.
    if (w.empty()) return true;
    const std::string& verb = w[0];
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    // Finds a device by unit number when the text is a number from 1 to 247, otherwise by name
    // without regard to case. The pointer refers to table_, which is const and lives as long as
    // the controller.
    auto device = [&](const std::string& name, const Device*& dev) {
        int unit = 0;
        const bool by_unit = to_int(name, 1, 247, unit);
        for (const auto& d : table_)
            if ((by_unit && d.unit == unit) || (!by_unit && lower(d.name) == lower(name))) {
                dev = &d;
                return true;
            }
        error = "no device \"" + name + "\"";
        return false;
    };
    // A number is taken as a register only if the device has it; otherwise the text is tried as a
    // register name. Should several registers share the name, the highest-placed one in iteration
    // order wins.
    auto reg_of = [&](const Device& dev, const std::string& name, int& reg) {
        if (to_int(name, 0, 65535, reg) && dev.registers.count(reg)) return true;
        int r = -1;
        for (const auto& [n, cell] : dev.registers)
            if (lower(cell.name) == lower(name)) r = n;
        if (r < 0) {
            error = dev.name + " has no register \"" + name + "\"";
            return false;
        }
        reg = r;
        return true;
    };
    auto done = [&]() {
        say(now, line, out);
        return true;
    };

    if (verb == "set") {
        const Device* dev = nullptr;
        int reg = 0, value = 0;
        std::string target, val;
        if (w.size() == 2) {
            // UNIT:REG=VALUE, as on the command line.
            auto colon = w[1].find(':'), eq = w[1].find('=');
            // The colon must come before the equals sign, or the lengths cut out below would be
            // wrong. "3:120=7" gives device "3", register "120" and value "7".
            if (colon == std::string::npos || eq == std::string::npos || eq < colon)
                return fail("set needs DEV REG=VALUE or UNIT:REG=VALUE");
            if (!device(w[1].substr(0, colon), dev)) return false;
            target = w[1].substr(colon + 1, eq - colon - 1);
            val = w[1].substr(eq + 1);
        } else if (w.size() == 3) {
            if (!device(w[1], dev)) return false;
            auto eq = w[2].find('=');
            if (eq == std::string::npos) return fail("set needs DEV REG=VALUE");
            target = w[2].substr(0, eq);
            val = w[2].substr(eq + 1);
        } else {
            return fail("set needs DEV REG=VALUE");
        }
        if (!reg_of(*dev, target, reg)) return false;
        if (!to_int(val, 0, 65535, value)) return fail("bad value \"" + val + "\"");
        case_.set(dev->unit, reg, static_cast<std::uint16_t>(value));
        return done();
    }
    if (verb == "bit") {
        const Device* dev = nullptr;
        int reg = 0, bit = -1;
        bool on = false;
        // The checks run left to right, so dev is set before reg_of() uses it. If a lookup failed,
        // its own message is kept; the usage text appears only for a wrong word count.
        if (w.size() != 5 || !device(w[1], dev) || !reg_of(*dev, w[2], reg))
            return error.empty() ? fail("bit needs DEV REG BIT on|off") : false;
        const auto& names = dev->registers.at(reg).bit_names;
        for (std::size_t b = 0; b < names.size(); ++b)
            if (lower(names[b]) == lower(w[3])) bit = static_cast<int>(b);
        // Bit names are tried first, so a number is read as a position only when no name matches
        // it.
        if (bit < 0 && !to_int(w[3], 0, 15, bit)) return fail("no bit \"" + w[3] + "\"");
        if (!on_off(w[4], on)) return fail("bit needs on or off");
        int v = case_.peek(dev->unit, reg);
        // Only the chosen bit changes: from 5 (binary 101), switching bit 1 on gives 7 and
        // switching bit 0 off gives 4.
        v = on ? (v | (1 << bit)) : (v & ~(1 << bit));
        case_.set(dev->unit, reg, static_cast<std::uint16_t>(v));
        return done();
    }
    if (verb == "silencioso" || verb == "65535" || verb == "excecao" || verb == "lento" ||
        verb == "comutador-preso") {
        const Device* dev = nullptr;
        if (w.size() < 3 || !device(w[1], dev)) return error.empty() ? fail(verb + " needs DEV on|off") : false;
        bool on = false;
        std::size_t flag = 2;
        int reg = -1;
        // With four words the third is a register and the switch moves to the fourth. For "lento"
        // the switch stays third and a fourth word is the delay, as in "lento Kalder on 300".
        if ((verb == "65535" || verb == "excecao") && w.size() == 4) {
            if (!reg_of(*dev, w[2], reg)) return false;
            flag = 3;
        }
        if (!on_off(w[flag], on)) return fail(verb + " needs on or off");
        const int u = dev->unit;
        // Repeating a command does no harm: inserting a present key or erasing an absent one
        // leaves the set as it is.
        auto toggle = [&](auto& set, auto key) {
            if (on)
                set.insert(key);
            else
                set.erase(key);
        };
        if (verb == "silencioso") {
            toggle(silent_, u);
        } else if (verb == "65535") {
            // Whole-device and single-register faults are kept in separate sets, so "65535 Kalder
            // off" does not clear an earlier "65535 Kalder TEMP_S2 on".
            if (reg < 0)
                toggle(all_65535_, u);
            else
                toggle(reg_65535_, std::make_pair(u, reg));
        } else if (verb == "excecao") {
            if (reg < 0)
                toggle(all_exception_, u);
            else
                toggle(reg_exception_, std::make_pair(u, reg));
        } else if (verb == "comutador-preso") {
            toggle(stuck_, u);
        } else {
            int ms = 150;
            if (w.size() > 3 && !to_int(w[3], 1, 60000, ms)) return fail("bad delay \"" + w[3] + "\"");
            if (on)
                slow_[u] = ms;
            else
                slow_.erase(u);
        }
        compose_faults();
        return done();
    }
    if (verb == "linha-morta" || verb == "gateway-fora") {
        double seconds = 0;
        if (w.size() != 2 || !to_double(w[1], 0, 86400, seconds))
            return fail(verb + " needs a time in seconds");
        double& until = verb == "linha-morta" ? line_dead_until_ : gateway_down_until_;
        // A new time replaces the old deadline and is not added to it: 30 given at now = 100 ends
        // at 130. Zero stores -1, the mark for no fault that compose_faults() and tick() test for.
        until = seconds > 0 ? now + seconds : -1;
        compose_faults();
        return done();
    }
    if (verb == "fisica") {
        bool on = false;
        if (w.size() != 2 || !on_off(w[1], on)) return fail("fisica needs on or off");
        // The model is created on first use and kept when switched off, so switching it on again
        // continues with the same object.
        if (on && !physics_) physics_ = std::make_unique<Physics>(case_, factor_);
        physics_on_ = on;
        // Without this the next tick would step the model from a time before this command.
        last_tick_ = now;
        return done();
    }
    if (verb == "carga") {
        double percent = 0;
        if (w.size() != 3 || (lower(w[1]) != "tr1" && lower(w[1]) != "tr2") ||
            !to_double(w[2], 0, 100 * kMaxLoad, percent))
            return fail("carga needs TR1 or TR2 and a load of 0 to 150 %");
        if (!physics_) physics_ = std::make_unique<Physics>(case_, factor_);
        // Only when the model was off: while it runs, the time since the last tick is still owed
        // to it and will be stepped with the new load.
        if (!physics_on_) last_tick_ = now;
        physics_on_ = true;
        // The model takes a fraction, so 150 % is passed as 1.5.
        physics_->set_load(lower(w[1]) == "tr1" ? 1 : 2, percent / 100.0);
        return done();
    }
    if (verb == "fator-tempo" || verb == "ritmo") {
        double f = 0;
        // The pace divides step times and durations, so zero is refused for it; a time factor of 0
        // is accepted.
        if (w.size() != 2 || !to_double(w[1], verb == "ritmo" ? 0.01 : 0, 100000, f))
            return fail(verb + " needs a number");
        if (verb == "ritmo") {
            pace_ = f;
        } else {
            // Stored even when no model exists yet, because a later "fisica on" or "carga" builds
            // one with this factor.
            factor_ = f;
            if (physics_) physics_->set_time_factor(f);
        }
        return done();
    }
    if (verb == "cenario") {
        // Scenario names contain spaces, so the name is cut from the raw line: the verb is
        // dropped, blanks are trimmed and one pair of surrounding quotes is removed.
        std::string name = line.substr(line.find_first_not_of(" \t"));
        name = name.substr(name.find_first_of(" \t") == std::string::npos ? name.size() : name.find_first_of(" \t"));
        name.erase(0, name.find_first_not_of(" \t"));
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        if (lower(name) == "parar") {
            // Stopping only cancels the steps still to come; registers, faults and loads already
            // changed stay as they are.
            scenario_ = nullptr;
            return done();
        }
        for (const auto& s : scenarios())
            if (lower(s.name) == lower(name)) {
                scenario_ = &s;
                scenario_start_ = now;
                next_step_ = 0;
                // Logged before the steps run, so the start of the scenario precedes them in the
                // log. Steps at time 0 then take effect within this command, not at the next tick.
                say(now, line, out);
                run_due_steps(now, out);
                return true;
            }
        return fail("no scenario \"" + name + "\"");
    }
    return fail("unknown command \"" + w[0] + "\"");
}

// The order matters: expired faults end first, then due steps run, and the model moves last, so a
// load set by a step already applies to the interval being stepped.
void Controller::tick(double now) {
    std::vector<std::string> out;
    {
        std::lock_guard lock(mutex_);
        bool changed = false;
        if (line_dead_until_ >= 0 && now >= line_dead_until_) {
            line_dead_until_ = -1;
            say(now, "linha-morta: fim", out);
            changed = true;
        }
        if (gateway_down_until_ >= 0 && now >= gateway_down_until_) {
            gateway_down_until_ = -1;
            say(now, "gateway-fora: fim", out);
            changed = true;
        }
        if (changed) compose_faults();
        run_due_steps(now, out);
        if (physics_ && physics_on_ && now > last_tick_) physics_->step(now - last_tick_);
        // Advances even while the model is off, and never moves back if a caller passes an earlier
        // time.
        last_tick_ = std::max(last_tick_, now);
    }
    flush(out);
}

// Needs mutex_ held. Due times are worked out afresh from the current pace, so a change
// reschedules the whole script: 30 s into a scenario, going from pace 1 to 2 makes the step at 60
// due at once (60 / 2 = 30). The small tolerance absorbs rounding in the subtraction.
void Controller::run_due_steps(double now, std::vector<std::string>& out) {
    while (scenario_ && next_step_ < scenario_->steps.size() &&
           scenario_->steps[next_step_].at / pace_ <= now - scenario_start_ + 1e-9) {
        // The index moves on before the command runs, so a refused step is logged and skipped, not
        // retried.
        std::string cmd = scenario_->steps[next_step_++].command;
        // "{N}": a duration that runs at the scenario's pace.
        if (auto open = cmd.find('{'); open != std::string::npos) {
            char buf[32];
            // stod() stops at the closing brace. At pace 2, "linha-morta {30}" becomes
            // "linha-morta 15"; anything after the brace is dropped, so a duration must come last
            // in its command.
            std::snprintf(buf, sizeof buf, "%g", std::stod(cmd.substr(open + 1)) / pace_);
            cmd = cmd.substr(0, open) + buf;
        }
        std::string e;
        if (!apply_locked(cmd, now, e, out)) say(now, "recusado: " + cmd + " (" + e + ")", out);
    }
    if (scenario_ && next_step_ >= scenario_->steps.size()) {
        say(now, "fim do cenário \"" + scenario_->name + "\"", out);
        scenario_ = nullptr;
    }
}

std::vector<std::string> Controller::log(std::size_t from) const {
    std::lock_guard lock(mutex_);
    // Lets a reader poll with the count it has already seen: being up to date gives an empty list,
    // not an invalid range.
    if (from >= log_.size()) return {};
    return std::vector<std::string>(log_.begin() + static_cast<long>(from), log_.end());
}

std::size_t Controller::log_size() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

std::string Controller::running_scenario() const {
    std::lock_guard lock(mutex_);
    return scenario_ ? scenario_->name : std::string();
}

bool Controller::physics_on() const {
    std::lock_guard lock(mutex_);
    return physics_on_;
}

double Controller::load_percent(int transformer) const {
    std::lock_guard lock(mutex_);
    return physics_ ? 100.0 * physics_->load(transformer) : 0.0;
}

double Controller::time_factor() const {
    std::lock_guard lock(mutex_);
    return factor_;
}

// This and the four queries below report only whole-device switches made by commands, not the base
// faults, single registers or a dead line.
bool Controller::silent(int unit) const {
    std::lock_guard lock(mutex_);
    return silent_.count(unit) > 0;
}
bool Controller::reads_65535(int unit) const {
    std::lock_guard lock(mutex_);
    return all_65535_.count(unit) > 0;
}
bool Controller::exception(int unit) const {
    std::lock_guard lock(mutex_);
    return all_exception_.count(unit) > 0;
}
bool Controller::slow(int unit) const {
    std::lock_guard lock(mutex_);
    return slow_.count(unit) > 0;
}
bool Controller::stuck_tap(int unit) const {
    std::lock_guard lock(mutex_);
    return stuck_.count(unit) > 0;
}
double Controller::line_dead_left(double now) const {
    std::lock_guard lock(mutex_);
    // The deadline stays set until the next tick clears it, so the remainder is held at 0 in
    // between.
    return line_dead_until_ < 0 ? 0.0 : std::max(0.0, line_dead_until_ - now);
}
double Controller::gateway_down_left(double now) const {
    std::lock_guard lock(mutex_);
    return gateway_down_until_ < 0 ? 0.0 : std::max(0.0, gateway_down_until_ - now);
}

bool ControlFile::open(const std::string& path) {
    path_ = path;
    // Append mode creates an absent file without emptying an existing one.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    offset_ = 0;  // lines already in the file are commands too
    std::fclose(f);
    return true;
}

// Reopens the file on every call and continues from offset_. If it cannot be opened the result is
// empty and the position is kept for the next call.
std::vector<std::string> ControlFile::poll() {
    std::vector<std::string> lines;
    std::FILE* f = std::fopen(path_.c_str(), "r");
    if (!f) return lines;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    if (size < offset_) {  // truncated: start again
        offset_ = 0;
        partial_.clear();
    }
    std::fseek(f, offset_, SEEK_SET);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        partial_.append(buf, n);
        // Counts the bytes really read, not the size measured above, so text appended meanwhile is
        // neither lost nor read twice.
        offset_ += static_cast<long>(n);
    }
    std::fclose(f);
    std::size_t nl;
    // Text without its newline stays in partial_: "set 3:120" followed later by "=7" and a newline
    // comes out as one command.
    while ((nl = partial_.find('\n')) != std::string::npos) {
        std::string l = partial_.substr(0, nl);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        partial_.erase(0, nl + 1);
        // A hash starts a comment only as the first non-blank character; later in a line it is
        // part of the command.
        if (auto hash = l.find('#'); hash != std::string::npos && l.find_first_not_of(" \t") == hash) continue;
        if (l.find_first_not_of(" \t") != std::string::npos) lines.push_back(l);
    }
    return lines;
}

}  // namespace norvex_sim
