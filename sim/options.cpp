/*
 * Turns the command line into an Options value and rejects what cannot work. Arguments are walked
 * once, left to right, with values checked for form and range as they are read; combinations of
 * options are judged after the walk, so their order does not matter. Units are checked in a second
 * step, check_units, because the device table is itself chosen by an option and must be loaded in
 * between. Both steps return false with a message in the caller's error string, which must be
 * empty when parsing starts.
 */
#include "options.h"

#include <charconv>
#include <string>

namespace norvex_sim {

// The defaults quoted here are plain text: the drift period, time factor and longest fault delay
// are set in options.h, exception code 4 in parse_options, and the ready line is built in main.
// Change them together.
const char* const kUsage =
    "usage: norvex_sim [options]\n"
    "Plays the eleven devices of the demonstration case.\n"
    "\n"
    "Links:\n"
    "  --no-rtu                 no serial line (the pseudo-terminal is on by default)\n"
    "  --link PATH              symbolic link PATH to the pseudo-terminal (removed at exit)\n"
    "  --tcp-port PORT          gateway on 127.0.0.1:PORT, unit 1, a register per slot (0-177 for the\n"
    "                           case); 0 takes a free port\n"
    "  --journal FILE           append one JSON line per request\n"
    "  --table FILE             device table to use instead of the built-in one\n"
    "  --no-drift               measured values stay where they are\n"
    "  --drift-period MS        one drift step every MS milliseconds (default 1000)\n"
    "  --seed N                 seed of the drift\n"
    "  --set UNIT:REG=VALUE     start a register with VALUE (status words, alarms, ...)\n"
    "\n"
    "Faults:\n"
    "  --silent UNIT            the unit never answers (its gateway slots read 65535)\n"
    "  --bad-crc UNIT[:REG]     replies of the unit (to requests for REG) carry a wrong CRC\n"
    "  --exception UNIT:REG[:CODE]  requests touching REG get exception CODE (default 4)\n"
    "  --value-65535 UNIT:REG   REG reads 65535\n"
    "  --delay [UNIT:]MS        wait MS milliseconds before each serial reply (of UNIT)\n"
    "  --tcp-delay MS           wait MS milliseconds before each gateway reply\n"
    "  --gw-close-after N       the gateway closes a connection after answering N requests\n"
    "  --gw-mute-after N        the gateway stops answering after N requests (0: never answers)\n"
    "  --fault-period MS        every MS milliseconds, random faults (seeded by --seed) replace\n"
    "                           the ones above: none, or one or two of silent, bad CRC, exception,\n"
    "                           65535, a slow unit or a slow gateway; each change is journalled\n"
    "  --fault-delay MS         longest delay the fault schedule picks (default 300)\n"
    "\n"
    "Presenter's controls (commands in control.h and the README):\n"
    "  --physics                the two transformers drive the measured values (loads, temperatures,\n"
    "                           fans, ageing, tap regulation and the follower)\n"
    "  --time-factor N          model seconds per real second of the transformers (default 60)\n"
    "  --control FILE           run the commands appended to FILE, one a line\n"
    "  --control-log FILE       append every command done or refused to FILE\n"
    "  --do COMMAND             run COMMAND at start (\"silencioso Quelt on\", \"cenario Falha de sensor\")\n"
    "  --painel                 open the control window (Qt)\n"
    "\n"
    "When ready, prints one line on standard output:\n"
    "  norvex_sim ready[ rtu=PTY][ link=PATH][ tcp=127.0.0.1:PORT]\n"
    "SIGTERM or SIGINT stop it.\n";

namespace {

// Accepts only a complete decimal integer within lo and hi: "12x" fails because p stops before the
// end, and from_chars takes neither leading blanks nor a plus sign. A number that parses but is
// out of range is still stored in out, so callers must give up on false.
bool number(const std::string& text, int lo, int hi, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty() && out >= lo && out <= hi;
}

// Splits "a:b:c" into at most `parts` numbers; `min` of them required.
bool numbers(const std::string& text, std::size_t min, std::size_t parts, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = text.find(':', start);
        std::string piece =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        int v = 0;
        if (!number(piece, 0, 65535, v)) return false;
        out.push_back(v);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // The count is checked after the split, so "1:2:3" with parts 2 is read in full and then
    // refused.
    return out.size() >= min && out.size() <= parts;
}

}  // namespace

// A repeated option overwrites its earlier value, except that --do, --set and the fault options
// for units and registers add up. On false, out may be partly filled. --help does not stop the
// walk, so a bad option after it is still an error.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and
        // advances i so that the loop does not read it as an option. The reference a still names
        // the option afterwards, which the messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        std::vector<int> n;
        // Sets the message and returns false, so a branch can end with it directly.
        auto bad = [&]() {
            error = "bad value \"" + v + "\" for " + a;
            return false;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--no-rtu") {
            o.rtu = false;
        } else if (a == "--no-drift") {
            o.drift_ms = 0;
        } else if (a == "--physics") {
            o.physics = true;
        } else if (a == "--painel") {
            o.panel = true;
        } else if (a == "--time-factor") {
            if (!value(v)) return false;
            try {
                // stod stops quietly at the first character it cannot use, so "60x" is caught by
                // comparing used with the length; text without a number makes it throw, which ends
                // in the same message.
                std::size_t used = 0;
                o.time_factor = std::stod(v, &used);
                if (used != v.size() || o.time_factor < 0 || o.time_factor > 100000) return bad();
            } catch (...) {
                return bad();
            }
        } else if (a == "--control" || a == "--control-log" || a == "--do") {
            if (!value(v)) return false;
            // An empty path would look the same as the option not being given, since Options uses
            // empty strings for that.
            if (v.empty()) return bad();
            if (a == "--do")
                o.commands.push_back(v);
            else
                (a == "--control" ? o.control : o.control_log) = v;
        } else if (a == "--link" || a == "--journal" || a == "--table") {
            if (!value(v)) return false;
            if (v.empty()) return bad();
            (a == "--link" ? o.link : a == "--journal" ? o.journal : o.table) = v;
        } else if (a == "--tcp-port") {
            // A missing value has already set error, and that message is kept; otherwise the value
            // itself was wrong and bad() describes it. So a final --tcp-port reports "needs a
            // value", and --tcp-port 70000 reports a bad value. The branches below use the same
            // pattern, which depends on error being empty at entry.
            if (!value(v) || !number(v, 0, 65535, o.tcp_port)) return error.empty() ? bad() : false;
        } else if (a == "--drift-period") {
            if (!value(v) || !number(v, 0, 3600000, o.drift_ms)) return error.empty() ? bad() : false;
        } else if (a == "--seed") {
            // number() writes an int, so the seed is read into one first; its upper limit is the
            // largest 32-bit signed value.
            int s = 0;
            if (!value(v) || !number(v, 0, 2147483647, s)) return error.empty() ? bad() : false;
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--set") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            int val = 0;
            // "3:40=500" splits at the equals sign into n = {3, 40} and val = 500; "3=500" is
            // refused because both unit and register are required.
            if (eq == std::string::npos || !numbers(v.substr(0, eq), 2, 2, n) ||
                !number(v.substr(eq + 1), 0, 65535, val))
                return bad();
            o.sets.emplace_back(n[0], n[1], val);
        } else if (a == "--silent") {
            if (!value(v) || !numbers(v, 1, 1, n)) return error.empty() ? bad() : false;
            o.faults.silent_units.insert(n[0]);
        } else if (a == "--bad-crc") {
            if (!value(v) || !numbers(v, 1, 2, n)) return error.empty() ? bad() : false;
            // -1 stands for the whole unit. It cannot clash with a register, as numbers() never
            // yields a negative.
            o.faults.bad_crc.insert({n[0], n.size() > 1 ? n[1] : -1});
        } else if (a == "--exception") {
            if (!value(v) || !numbers(v, 2, 3, n)) return error.empty() ? bad() : false;
            // "3:40" takes code 4 and "3:40:2" takes code 2. The range check keeps the code to one
            // nonzero byte.
            int code = n.size() > 2 ? n[2] : 4;
            if (code < 1 || code > 255) return bad();
            o.faults.exceptions[{n[0], n[1]}] = code;
        } else if (a == "--value-65535") {
            if (!value(v) || !numbers(v, 2, 2, n)) return error.empty() ? bad() : false;
            o.faults.reads_65535.insert({n[0], n[1]});
        } else if (a == "--delay") {
            if (!value(v) || !numbers(v, 1, 2, n)) return error.empty() ? bad() : false;
            // One number is the delay for the whole serial line, as in "250"; two are a unit and
            // its own delay, as in "3:250".
            if (n.size() == 1)
                o.faults.delay_ms = n[0];
            else
                o.faults.unit_delay_ms[n[0]] = n[1];
        } else if (a == "--tcp-delay") {
            if (!value(v) || !number(v, 0, 600000, o.faults.tcp_delay_ms))
                return error.empty() ? bad() : false;
        } else if (a == "--gw-close-after") {
            // Starts at 1, unlike --gw-mute-after, where 0 is a valid request for a gateway that
            // never answers.
            if (!value(v) || !number(v, 1, 1000000000, o.faults.gateway_close_after))
                return error.empty() ? bad() : false;
        } else if (a == "--fault-period") {
            // 0 is refused because it is the stored mark for no schedule.
            if (!value(v) || !number(v, 1, 3600000, o.fault_period_ms)) return error.empty() ? bad() : false;
        } else if (a == "--fault-delay") {
            if (!value(v) || !number(v, 0, 600000, o.fault_delay_ms)) return error.empty() ? bad() : false;
        } else if (a == "--gw-mute-after") {
            if (!value(v) || !number(v, 0, 1000000000, o.faults.gateway_mute_after))
                return error.empty() ? bad() : false;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Help is let through, since main prints the usage and leaves before serving anything.
    if (!o.rtu && o.tcp_port < 0 && !o.help) {
        error = "nothing to serve: --no-rtu without --tcp-port";
        return false;
    }
    // controlled() is also what makes main create the controller, so this test covers exactly the
    // options the message lists.
    if (o.fault_period_ms > 0 && o.controlled()) {
        // Both would set the faults: the schedule would undo what the presenter did.
        error = "--fault-period cannot be combined with --physics, --painel, --control or --do";
        return false;
    }
    if (o.rtu == false && !o.link.empty()) {
        error = "--link needs the serial line";
        return false;
    }
    return true;
}

// Stops at the first unknown unit, with known() filling in the message. Only units are checked
// here; for --set, main finds a missing register when it applies the value to the case.
bool check_units(const Options& o, const std::vector<Device>& devices, std::string& error) {
    auto known = [&](int unit) {
        for (const auto& d : devices)
            if (d.unit == unit) return true;
        error = "unit " + std::to_string(unit) + " is not a device of the case";
        return false;
    };
    for (int u : o.faults.silent_units)
        if (!known(u)) return false;
    for (const auto& t : o.faults.bad_crc)
        if (!known(t.first)) return false;
    // Exceptions map a unit and register pair to a code, so the unit is one level deeper than in
    // the loops around it.
    for (const auto& t : o.faults.exceptions)
        if (!known(t.first.first)) return false;
    for (const auto& t : o.faults.reads_65535)
        if (!known(t.first)) return false;
    for (const auto& t : o.faults.unit_delay_ms)
        if (!known(t.first)) return false;
    for (const auto& s : o.sets)
        if (!known(std::get<0>(s))) return false;
    return true;
}

}  // namespace norvex_sim
