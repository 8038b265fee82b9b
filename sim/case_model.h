// The demonstration case as the simulator plays it: devices, their registers, their behaviour and
// the faults asked for on the command line. Thread-safe: every public call takes the case's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvex_sim {

struct RegisterCell {
    std::string name;
    std::uint16_t value = 0;
    std::uint16_t setpoint = 0;  // the value drift wanders around
    int drift = 0;               // largest distance from the set-point, in counts
    std::vector<std::string> bit_names;  // names of the status bits, bit 0 first (empty: not a status word)
};

struct Slot {
    std::string name;
    int read_register = 0;
    int write_register = 0;  // where a gateway write to this slot goes
};

struct Device {
    std::string name;
    std::string model;
    int unit = 0;
    int first_slot = 0;
    std::vector<Slot> image_slots;
    std::map<int, RegisterCell> registers;
    // Register by name (the lowest register of a name), kept by the table's parser beside
    // `registers`: the plant looks its registers up by name at every step.
    std::map<std::string, int, std::less<>> register_by_name;

    int register_named(std::string_view reg_name) const;  // -1 when absent
};

// Parses the device table (format described in devices.txt). Throws std::runtime_error naming the line.
std::vector<Device> parse_device_table(std::string_view text);
// The table compiled into the program.
std::string_view builtin_device_table();

struct Faults {
    std::set<int> silent_units;
    std::set<std::pair<int, int>> bad_crc;          // (unit, register); register -1 = every reply
    std::map<std::pair<int, int>, int> exceptions;  // (unit, register) -> exception code
    std::set<std::pair<int, int>> reads_65535;      // (unit, register)
    int delay_ms = 0;                               // every serial reply
    std::map<int, int> unit_delay_ms;               // per unit, replaces delay_ms
    int tcp_delay_ms = 0;
    int gateway_close_after = 0;  // close a connection after this many answered requests; 0 = never
    int gateway_mute_after = -1;  // stop answering after this many requests in all; -1 = never
    bool gateway_down = false;    // the gateway answers nothing while set
    std::set<int> stuck_tap_units;  // tap commands are accepted, the tap does not move
};

// A random set of faults for a fault schedule: none, or one or two of a silent unit, a wrong CRC,
// an exception or 65535 on a register, a slow unit or a slow gateway. Delays stay under
// max_delay_ms, so a client with a longer timeout still hears the late replies in time.
Faults random_faults(const std::vector<Device>& devices, std::mt19937& rng, int max_delay_ms);
// One line naming the faults, for the journal ("none" when there are none).
std::string describe_faults(const Faults& faults);

// The case's slots: the gateway image of the built-in table. A table of its own may have more.
constexpr int kGatewaySlots = 178;
// The highest slot a table may use.
constexpr int kMaxGatewaySlot = 65535;
constexpr std::uint16_t kGatewayFailValue = 65535;
// The slots of a table's devices: one past the last (they tile 0 .. n - 1).
int gateway_slots(const std::vector<Device>& devices);

class Case {
  public:
    Case(std::vector<Device> devices, Faults faults);

    // Registers of the gateway image: one per slot of the table.
    int gateway_slots() const { return slots_; }

    bool has_unit(int unit) const;
    std::string device_name(int unit) const;
    // The faults in force now; a copy, as a fault schedule may change them at any time.
    Faults faults() const;
    void set_faults(Faults faults);

    // Serial-side access. Return 0 on success or a Modbus exception code.
    int read(int unit, int first_register, int quantity, std::vector<std::uint16_t>& out);
    int write(int unit, int reg, std::uint16_t value);

    // Sets a register (and its set-point) directly, bypassing behaviour. False when unknown.
    bool set(int unit, int reg, std::uint16_t value);
    // Current value of a register without faults applied; -1 when unknown.
    int peek(int unit, int reg) const;

    // Gateway image: register k is slot k, 0 .. gateway_slots() - 1. A device the gateway cannot read shows 65535.
    std::vector<std::uint16_t> gateway_image();
    // Write to gateway register k: goes to the device register of slot k. 0 or an exception code.
    int gateway_write(int slot, std::uint16_t value);
    // (device name, device register) behind gateway register k for a read or a write; empty name when none.
    std::pair<std::string, int> gateway_target(int slot, bool for_write) const;

    // One drift step of every drifting register.
    void drift(std::mt19937& rng);

    // Runs `f` on the devices under the case's lock (the behaviour of a simulated plant).
    void edit(const std::function<void(std::vector<Device>&, const Faults&)>& f);
    // A copy of the devices as they are now.
    std::vector<Device> devices() const;

  private:
    Device* find_unit(int unit);
    const Device* find_unit(int unit) const;
    const Device* find_slot(int slot, const Slot** out) const;
    int write_locked(Device& dev, int reg, std::uint16_t value);
    void apply_behaviour(Device& dev, int reg, std::uint16_t value);

    mutable std::mutex mutex_;
    std::vector<Device> devices_;
    const int slots_;
    Faults faults_;
};

}  // namespace norvex_sim
