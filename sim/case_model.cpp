/*
 * Builds the simulated devices from a text table and keeps their register values in step with what
 * is written to them. Parsing yields a list of devices whose slots cover the gateway image without
 * gaps or overlaps, and a Case then owns that list with the current faults. Serial reads and
 * writes address a unit and register, while gateway calls address a slot that is first mapped to a
 * device register. Both write paths end in the same per-model behaviour, which can refuse a value
 * or change other registers of the same device. The private helpers take no lock of their own, so
 * the public methods lock the shared mutex before calling them. The last part draws random faults
 * and turns a set of faults into one line of text.
 */
#include "case_model.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace norvex_sim {

namespace {

// Never returns, so callers can go on using a value after the check that would have ended here.
[[noreturn]] void table_error(int line, const std::string& what) {
    throw std::runtime_error("device table line " + std::to_string(line) + ": " + what);
}

// Accepts the text only if all of it is one decimal number within lo to hi. "12x" fails because
// parsing stops before the end, an empty text or an overflowing number fails through ec, and a
// leading "+" is refused as well.
int to_int(const std::string& text, int line, int lo, int hi) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < lo || v > hi) table_error(line, "bad number \"" + text + "\"");
    return v;
}

// Reads the optional "drift=N" field.
int read_drift(std::istringstream& in, int line) {
    // Must run after the fixed fields have been taken from the stream, since it treats the next
    // word as the drift field. Nothing left means no drift; "drift=50" gives 50.
    std::string field;
    if (!(in >> field)) return 0;
    if (field.rfind("drift=", 0) != 0) table_error(line, "unexpected \"" + field + "\"");
    return to_int(field.substr(6), line, 0, 65535);
}

// Adds a register to both maps of the device, so that lookup by number and by name agree. Code
// that adds or renames registers elsewhere has to keep both in step too.
void add_register(Device& dev, int line, int reg, const std::string& name, int value, int drift) {
    auto [it, inserted] = dev.registers.emplace(reg, RegisterCell{});
    if (!inserted) {
        // A command register named by two slots (never the case in the shipped table) is one register.
        if (it->second.name != name) table_error(line, "register " + std::to_string(reg) + " defined twice");
        // The first definition wins: the value and drift passed with the repeat are dropped.
        return;
    }
    // The set-point starts equal to the value, so drift wanders around the table's initial value.
    it->second =
        RegisterCell{name, static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(value), drift, {}};
    // Several registers may share a name. The smallest number is kept whatever the order of lines:
    // 40 followed by 12 leaves 12, and so does 12 followed by 40.
    auto [named, first] = dev.register_by_name.emplace(name, reg);
    if (!first) named->second = std::min(named->second, reg);
}

// Takes a long so that a sum below 0 or above 65535 arrives intact and is cut to the nearest limit
// instead of wrapping round.
std::uint16_t clamp16(long v) {
    return static_cast<std::uint16_t>(std::clamp<long>(v, 0, 65535));
}

}  // namespace

int Device::register_named(std::string_view reg_name) const {
    const auto it = register_by_name.find(reg_name);
    return it == register_by_name.end() ? -1 : it->second;
}

// Reads line by line, with each slot, bits or reg line belonging to the latest device line, then
// checks the slot layout once all devices are known. Any error throws, so a caller never gets a
// partly read table. An empty text gives an empty list.
std::vector<Device> parse_device_table(std::string_view text) {
    std::vector<Device> devices;
    std::istringstream lines{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        ++line;
        // The comment is cut off before splitting into words, so a line holding only a comment
        // counts as blank and is skipped, yet still advances the line number used in messages.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string kind;
        if (!(in >> kind)) continue;
        if (kind == "device") {
            std::string name, model, unit, first;
            if (!(in >> name >> model >> unit >> first))
                table_error(line, "device needs NAME MODEL UNIT FIRST_SLOT");
            Device dev;
            dev.name = name;
            dev.model = model;
            dev.unit = to_int(unit, line, 1, 247);
            dev.first_slot = to_int(first, line, 0, kMaxGatewaySlot);
            // Unit numbers must be unique because find_unit stops at the first match; a second
            // device with the same number could never be reached.
            for (const auto& other : devices)
                if (other.unit == dev.unit) table_error(line, "unit " + unit + " used twice");
            devices.push_back(std::move(dev));
            continue;
        }
        if (devices.empty()) table_error(line, "\"" + kind + "\" before the first device");
        // This reference lasts only for the current line. A later device line may reallocate the
        // vector, so it must not be kept across iterations.
        Device& dev = devices.back();
        if (kind == "slot") {
            std::string name, read, write, initial;
            if (!(in >> name >> read >> write >> initial))
                table_error(line, "slot needs NAME READ WRITE INITIAL");
            Slot slot{name, to_int(read, line, 0, 65535), 0};
            int value = to_int(initial, line, 0, 65535);
            // The read register is created before WRITE is looked at, so with "=" the slot's write
            // register is known to exist as well.
            add_register(dev, line, slot.read_register, name, value, read_drift(in, line));
            if (write == "=") {
                slot.write_register = slot.read_register;
            } else {
                auto colon = write.find(':');
                if (colon == std::string::npos) table_error(line, "WRITE must be = or REG:NAME");
                // "12:CMD" sends writes to register 12 under the name CMD. That register starts at
                // 0 without drift, unless it is already defined with the same name, in which case
                // it stays as it is.
                slot.write_register = to_int(write.substr(0, colon), line, 0, 65535);
                add_register(dev, line, slot.write_register, write.substr(colon + 1), 0, 0);
            }
            dev.image_slots.push_back(slot);
        } else if (kind == "bits") {
            std::string reg_name, bit;
            if (!(in >> reg_name)) table_error(line, "bits needs REG_NAME BIT0 [BIT1 ...]");
            // The register has to be defined on an earlier line. When a name covers several
            // registers, the bit names go to the lowest one.
            int reg = dev.register_named(reg_name);
            if (reg < 0) table_error(line, "bits for unknown register \"" + reg_name + "\"");
            auto& names = dev.registers.at(reg).bit_names;
            // A second bits line for the same register replaces the earlier names instead of
            // adding to them.
            names.clear();
            while (in >> bit) names.push_back(bit);
            if (names.empty() || names.size() > 16) table_error(line, "bits needs 1 to 16 names");
        } else if (kind == "reg") {
            std::string name, reg, initial;
            if (!(in >> name >> reg >> initial)) table_error(line, "reg needs NAME REG INITIAL");
            add_register(dev, line, to_int(reg, line, 0, 65535), name, to_int(initial, line, 0, 65535),
                         read_drift(in, line));
        } else {
            table_error(line, "unknown line kind \"" + kind + "\"");
        }
    }
    // The slots of all devices must tile the gateway image exactly, from slot 0.
    for (const auto& dev : devices)
        if (dev.first_slot + static_cast<int>(dev.image_slots.size()) > kMaxGatewaySlot + 1)
            throw std::runtime_error("device table: " + dev.name + " runs past slot " + std::to_string(kMaxGatewaySlot));
    // The range check above has to come first: it bounds this count and so the size of the owner
    // list.
    const int slots = gateway_slots(devices);
    // Holds the device index for each slot, with -1 for unclaimed. The first pass finds slots
    // claimed twice, the second finds gaps. Devices at slots 0 to 9 and 12 to 20 fail on slot 10.
    std::vector<int> owner(static_cast<std::size_t>(slots), -1);
    for (std::size_t d = 0; d < devices.size(); ++d) {
        const auto& dev = devices[d];
        for (std::size_t k = 0; k < dev.image_slots.size(); ++k) {
            int slot = dev.first_slot + static_cast<int>(k);
            if (owner[slot] >= 0)
                throw std::runtime_error("device table: slot " + std::to_string(slot) + " used twice");
            owner[slot] = static_cast<int>(d);
        }
    }
    for (int slot = 0; slot < slots; ++slot)
        if (owner[slot] < 0)
            throw std::runtime_error("device table: slot " + std::to_string(slot) + " has no device");
    return devices;
}

// Takes the furthest end of any device, so the order of devices does not matter. A device with
// first slot 20 and 5 slots ends at 25. It does not look for gaps; an empty list gives 0.
int gateway_slots(const std::vector<Device>& devices) {
    int slots = 0;
    for (const auto& dev : devices) slots = std::max(slots, dev.first_slot + static_cast<int>(dev.image_slots.size()));
    return slots;
}

// The slot count is taken from devices_ after the move, which works because devices_ is declared
// before slots_ in the class. The qualified name is needed since the member function gateway_slots
// hides the free one.
Case::Case(std::vector<Device> devices, Faults faults)
    : devices_(std::move(devices)), slots_(norvex_sim::gateway_slots(devices_)), faults_(std::move(faults)) {}

Device* Case::find_unit(int unit) {
    for (auto& d : devices_)
        if (d.unit == unit) return &d;
    return nullptr;
}

const Device* Case::find_unit(int unit) const {
    for (const auto& d : devices_)
        if (d.unit == unit) return &d;
    return nullptr;
}

// Finds the device whose slot range holds the number and stores the slot in out, which is left
// untouched when nothing matches. With first slot 20, slot 23 is index 3. Both pointers lead into
// devices_, so they may be used only while the caller holds the lock.
const Device* Case::find_slot(int slot, const Slot** out) const {
    for (const auto& d : devices_) {
        int k = slot - d.first_slot;
        if (k >= 0 && k < static_cast<int>(d.image_slots.size())) {
            *out = &d.image_slots[k];
            return &d;
        }
    }
    return nullptr;
}

Faults Case::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

// Replaces the whole set, so a fault absent from the new one ends here.
void Case::set_faults(Faults faults) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
}

bool Case::has_unit(int unit) const {
    std::lock_guard lock(mutex_);
    return find_unit(unit) != nullptr;
}

std::string Case::device_name(int unit) const {
    std::lock_guard lock(mutex_);
    const Device* d = find_unit(unit);
    return d ? d->name : std::string();
}

// Checks the unit, then the quantity, then each register in turn. Of the faults, only exceptions
// and the 65535 readings are applied here. On an error, out may already hold the registers before
// the failing one, so callers should use it only when the result is 0.
int Case::read(int unit, int first_register, int quantity, std::vector<std::uint16_t>& out) {
    std::lock_guard lock(mutex_);
    out.clear();
    const Device* dev = find_unit(unit);
    if (!dev) return 2;
    if (quantity < 1 || quantity > 125) return 3;
    for (int reg = first_register; reg < first_register + quantity; ++reg) {
        auto it = dev->registers.find(reg);
        if (it == dev->registers.end()) return 2;
        // One faulty register fails the whole request, even if the others in the range are
        // readable.
        if (auto ex = faults_.exceptions.find({unit, reg}); ex != faults_.exceptions.end()) return ex->second;
        out.push_back(faults_.reads_65535.count({unit, reg}) ? kGatewayFailValue : it->second.value);
    }
    return 0;
}

// An exception fault answers before the register is looked up, and the value is then not stored.
int Case::write(int unit, int reg, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    Device* dev = find_unit(unit);
    if (!dev) return 2;
    if (auto ex = faults_.exceptions.find({unit, reg}); ex != faults_.exceptions.end()) return ex->second;
    return write_locked(*dev, reg, value);
}

// Shared end of serial and gateway writes; the caller holds the lock. A result of 0 means the
// write was accepted, not that the value was stored, as a device may ignore a step at its limit.
int Case::write_locked(Device& dev, int reg, std::uint16_t value) {
    if (!dev.registers.count(reg)) return 2;
    apply_behaviour(dev, reg, value);
    return 0;
}

bool Case::set(int unit, int reg, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    Device* dev = find_unit(unit);
    if (!dev) return false;
    auto it = dev->registers.find(reg);
    if (it == dev->registers.end()) return false;
    it->second.value = it->second.setpoint = value;
    return true;
}

int Case::peek(int unit, int reg) const {
    std::lock_guard lock(mutex_);
    const Device* dev = find_unit(unit);
    if (!dev) return -1;
    auto it = dev->registers.find(reg);
    return it == dev->registers.end() ? -1 : it->second.value;
}

std::vector<std::uint16_t> Case::gateway_image() {
    std::lock_guard lock(mutex_);
    // Every slot starts as failed and only readable ones are overwritten, so skipping a slot is
    // enough to show the failure value.
    std::vector<std::uint16_t> image(static_cast<std::size_t>(slots_), kGatewayFailValue);
    for (const auto& dev : devices_) {
        // A gateway that cannot read a device shows the failure value in its slots.
        bool unreachable = faults_.silent_units.count(dev.unit) || faults_.bad_crc.count({dev.unit, -1});
        for (std::size_t k = 0; k < dev.image_slots.size(); ++k) {
            int reg = dev.image_slots[k].read_register;
            if (unreachable || faults_.bad_crc.count({dev.unit, reg}) ||
                faults_.exceptions.count({dev.unit, reg}) || faults_.reads_65535.count({dev.unit, reg}))
                continue;
            // The parser creates a register for every slot's read register, so this lookup finds
            // it. Code that edits the devices must not remove such a register.
            image[dev.first_slot + k] = dev.registers.at(reg).value;
        }
    }
    return image;
}

int Case::gateway_write(int slot, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    const Slot* s = nullptr;
    const Device* found = find_slot(slot, &s);
    if (!found) return 2;
    // find_slot returns a const device, so the same one is looked up again by unit for writing.
    // This relies on unit numbers being unique.
    Device& dev = *find_unit(found->unit);
    // 11 is the Modbus code for a gateway that got no response from the target device. It is
    // returned before the behaviour runs, so the register keeps its value.
    if (faults_.silent_units.count(dev.unit) || faults_.bad_crc.count({dev.unit, -1})) return 11;
    if (auto ex = faults_.exceptions.find({dev.unit, s->write_register}); ex != faults_.exceptions.end())
        return ex->second;
    return write_locked(dev, s->write_register, value);
}

std::pair<std::string, int> Case::gateway_target(int slot, bool for_write) const {
    std::lock_guard lock(mutex_);
    const Slot* s = nullptr;
    const Device* dev = find_slot(slot, &s);
    if (!dev) return {std::string(), -1};
    return {dev->name, for_write ? s->write_register : s->read_register};
}

// Moves each drifting register down, not at all, or up by a tenth of its drift, but at least 1.
// With set-point 1000 and drift 50 the step is 5 and the value stays within 950 to 1050.
void Case::drift(std::mt19937& rng) {
    std::lock_guard lock(mutex_);
    std::uniform_int_distribution<int> direction(-1, 1);
    for (auto& dev : devices_) {
        for (auto& [reg, cell] : dev.registers) {
            if (cell.drift <= 0) continue;
            long step = direction(rng) * std::max(1, cell.drift / 10);
            long lo = static_cast<long>(cell.setpoint) - cell.drift;
            long hi = static_cast<long>(cell.setpoint) + cell.drift;
            // The inner clamp keeps the value near its set-point, the outer one within 16 bits:
            // set-point 20 with drift 50 would allow -30, which becomes 0.
            cell.value = clamp16(std::clamp<long>(cell.value + step, lo, hi));
        }
    }
}

// The callback runs with the mutex held, so it must not call public methods of this Case that
// lock, as the mutex is not recursive. It must not add slots or devices that extend the image
// either, because slots_ is fixed at construction and sizes the image.
void Case::edit(const std::function<void(std::vector<Device>&, const Faults&)>& f) {
    std::lock_guard lock(mutex_);
    f(devices_, faults_);
}

std::vector<Device> Case::devices() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

// Device behaviour on a write. Plain registers store the value (and move the drift set-point);
// command registers act and read back 0.
void Case::apply_behaviour(Device& dev, int reg, std::uint16_t value) {
    // Gives null when the device has no register of that name, so a table may leave out the
    // optional status registers; users of the result test for it.
    auto cell = [&](const char* name) -> RegisterCell* {
        int r = dev.register_named(name);
        return r < 0 ? nullptr : &dev.registers.at(r);
    };
    // Moves a register by delta and reports whether it moved. A step past a limit is refused, not
    // cut to the limit: 2495 plus 10 with a limit of 2500 stays 2495.
    auto step = [](RegisterCell* c, int delta, int lo, int hi) {
        if (!c) return false;
        int next = c->value + delta;
        if (next < lo || next > hi) return false;
        c->value = c->setpoint = static_cast<std::uint16_t>(next);
        return true;
    };
    RegisterCell& target = dev.registers.at(reg);
    const std::string& name = target.name;
    const std::string& model = dev.model;

    if (model == "kalder") {
        if (name == "RESF") {
            // Each forced-ventilation group lights its state bit for both sensors and all windings.
            const char* groups[] = {"ST_GR1", "ST_GR2", "ST_GR3"};
            // Bit g of the value switches group g + 1: writing 5 sets ST_GR1 and ST_GR3 to 0x1F
            // and clears ST_GR2.
            for (int g = 0; g < 3; ++g)
                if (RegisterCell* st = cell(groups[g]))
                    st->value = st->setpoint = (value & (1 << g)) ? 0x1F : 0;
            target.value = target.setpoint = value & 7;
            return;
        }
        // Only 1 and 2 act as commands here; any other value goes on to the plain store at the
        // end.
        if (name == "TEMP_S1" && (value == 1 || value == 2)) {
            // Load demand: 1 one step up, 2 one step down (steps 0 to 6); the windings' load follows.
            RegisterCell* load = cell("ST_PERCENTO");
            // The three load registers are recomputed only when the step was made, at 200 per
            // step, so step 3 gives 600.
            if (step(load, value == 1 ? 1 : -1, 0, 6)) {
                for (const char* c : {"CARGA_ENR1", "CARGA_ENR2", "CARGA_ENR3"})
                    if (RegisterCell* l = cell(c))
                        l->value = l->setpoint = static_cast<std::uint16_t>(200 * load->value);
            }
            return;
        }
    } else if (model == "sorel") {
        if (name == "RESF") {
            // The low two bits are kept and copied to one status register each: writing 2 clears
            // ST_TAR1 and sets ST_TAR2.
            target.value = target.setpoint = value & 3;
            if (RegisterCell* t = cell("ST_TAR1")) t->value = t->setpoint = (value & 1) ? 1 : 0;
            if (RegisterCell* t = cell("ST_TAR2")) t->value = t->setpoint = (value & 2) ? 1 : 0;
            return;
        }
    } else if (model == "lumo") {
        if (name == "NIVEL" && (value == 1 || value == 2)) {
            // Load demand: 2 raises the level by 1 %, 1 lowers it.
            step(&target, value == 2 ? 10 : -10, 1000, 2500);
            return;
        }
    } else if (model == "quelt") {
        if (name == "TAP_ATUAL") {
            // 0 sets position 0, 1 steps down, 2 steps up, anything else is position + 1000.
            if (value == 0)
                target.value = target.setpoint = 1000;
            else if (value == 1 || value == 2)
                step(&target, value == 2 ? 1 : -1, 0, 65535);
            else
                target.value = target.setpoint = value;
            return;
        }
    } else if (model == "ostra") {
        if (name == "COMANDO") {
            RegisterCell* tap = cell("TAP_ATUAL");
            RegisterCell* fail = cell("ST_FALHA");
            // The step is tried only when both registers exist, and the fault bit is set only when
            // it is refused: at 1050 a further step up leaves the tap and sets 64. The bits stay
            // set through later good steps until command 4 clears them.
            if (value == 1 && tap && fail && !step(tap, 1, 1000, 1050)) fail->value |= 64;   // maximum tap
            if (value == 2 && tap && fail && !step(tap, -1, 1000, 1050)) fail->value |= 32;  // minimum tap
            if (value == 4 && fail) fail->value = fail->setpoint = 0;
            // Setting a fault bit changes only the value, so the set-point is brought level with
            // it here.
            if (fail) fail->setpoint = fail->value;
            target.value = target.setpoint = 0;
            return;
        }
    } else if (model == "tavix") {
        RegisterCell* tap = cell("TAP");
        RegisterCell* mode = cell("MODO_REGULACAO");
        bool locked = mode && mode->value == 4;  // "Bloqueio" refuses tap changes
        const bool stuck = faults_.stuck_tap_units.count(dev.unit) > 0;
        if (name == "COMADO_SOBE" || name == "COMANDO_DECE") {
            // The command is accepted even when the tap cannot move: the write still succeeds and
            // the command register returns to 0.
            if (value != 0 && !locked && !stuck) step(tap, name == "COMADO_SOBE" ? 1 : -1, 100, 150);
            target.value = target.setpoint = 0;
            return;
        }
        if (name == "COMANDO_RESET") {
            // Clears the registers whose names begin with ST_RELE_, found by scanning the device,
            // so the table decides how many there are. Writing 0 leaves them alone.
            if (value != 0)
                for (auto& [r, c] : dev.registers)
                    if (c.name.rfind("ST_RELE_", 0) == 0) c.value = c.setpoint = 0;
            target.value = target.setpoint = 0;
            return;
        }
        // Values from 100 up are not commands and go on to the plain store below.
        if (name == "TAP" && value < 100) {
            // Load demand: 2 one tap up, 4 one tap down; other small values mean nothing.
            if ((value == 2 || value == 4) && !locked && !stuck) step(&target, value == 2 ? 1 : -1, 100, 150);
            return;
        }
    }
    // Reached by unknown models and by registers or values without a rule above. Moving the
    // set-point too keeps drift from pulling the register back to its old value.
    target.value = target.setpoint = value;
}

}  // namespace norvex_sim

namespace norvex_sim {

// Makes zero to two independent draws, which may hit the same device or the same kind of fault, so
// the result can hold fewer entries than draws. The random sequence comes from rng alone, so the
// same generator state and devices give the same faults.
Faults random_faults(const std::vector<Device>& devices, std::mt19937& rng, int max_delay_ms) {
    Faults f;
    if (devices.empty()) return f;
    // Gives 0 to n - 1 and needs n of at least 1, which is why empty device and register lists are
    // dealt with before it is called.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int count = pick(3);  // 0, 1 or 2 faults
    for (int i = 0; i < count; ++i) {
        const Device& dev = devices[pick(static_cast<int>(devices.size()))];
        // Stays -1 for a device without registers, and the register faults below are then skipped.
        int reg = -1;
        if (!dev.registers.empty()) {
            auto it = dev.registers.begin();
            std::advance(it, pick(static_cast<int>(dev.registers.size())));
            reg = it->first;
        }
        // A limit of 200 gives 1 to 200 ms. A limit of 0 or less gives no delay, so a drawn delay
        // fault then has no effect.
        const int delay = max_delay_ms > 0 ? 1 + pick(max_delay_ms) : 0;
        switch (pick(6)) {
            case 0:
                f.silent_units.insert(dev.unit);
                break;
            case 1:
                f.bad_crc.insert({dev.unit, -1});
                break;
            case 2:
                if (reg >= 0) f.exceptions[{dev.unit, reg}] = pick(2) ? 4 : 2;
                break;
            case 3:
                if (reg >= 0) f.reads_65535.insert({dev.unit, reg});
                break;
            case 4:
                if (delay > 0) f.unit_delay_ms[dev.unit] = delay;
                break;
            default:
                f.tcp_delay_ms = delay;
                break;
        }
    }
    return f;
}

// Lists only settings that differ from "no fault", joined by commas. Unit 3 silent and code 2 on
// register 40 of unit 5 give "silent 3, exception 5:40:2".
std::string describe_faults(const Faults& f) {
    std::string s;
    auto add = [&](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
    auto pair = [](const std::pair<int, int>& p) {
        return std::to_string(p.first) + ":" + std::to_string(p.second);
    };
    for (int u : f.silent_units) add("silent " + std::to_string(u));
    // A negative register stands for the whole unit, so only the unit number is printed.
    for (const auto& p : f.bad_crc) add("bad-crc " + (p.second < 0 ? std::to_string(p.first) : pair(p)));
    for (const auto& [p, code] : f.exceptions) add("exception " + pair(p) + ":" + std::to_string(code));
    for (const auto& p : f.reads_65535) add("value-65535 " + pair(p));
    if (f.delay_ms > 0) add("delay " + std::to_string(f.delay_ms));
    for (const auto& [u, ms] : f.unit_delay_ms) add("delay " + std::to_string(u) + ":" + std::to_string(ms));
    if (f.tcp_delay_ms > 0) add("tcp-delay " + std::to_string(f.tcp_delay_ms));
    if (f.gateway_close_after > 0) add("gw-close-after " + std::to_string(f.gateway_close_after));
    // Zero is a real setting here, meaning mute from the start, so the test is >= 0, unlike the
    // counts and delays above, where 0 means off.
    if (f.gateway_mute_after >= 0) add("gw-mute-after " + std::to_string(f.gateway_mute_after));
    if (f.gateway_down) add("gateway-down");
    for (int u : f.stuck_tap_units) add("stuck-tap " + std::to_string(u));
    return s.empty() ? "none" : s;
}

}  // namespace norvex_sim
