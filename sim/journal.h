// JSON-lines record of every request the simulator receives, one line per request, flushed at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace norvex_sim {

struct JournalEntry {
    std::string link;  // "rtu", "tcp", or "sim" for a change of faults
    int unit = -1;
    int function = -1;
    int address = -1;                   // register
    int quantity = -1;                  // reads and multiple writes
    int value = -1;                     // single write
    std::vector<std::uint16_t> values;  // multiple write
    std::string device;                 // tcp: device behind the gateway register
    int device_register = -1;           // tcp: its register
    std::string reply;  // "ok", "exception N", "ignored", "silent", "bad-crc", "muted", "bad-request"
    std::vector<std::uint16_t> answered;  // reads answered "ok": the values sent back
};

// CLOCK_MONOTONIC in seconds (the clock of std::chrono::steady_clock on Linux).
double monotonic_seconds();

class Journal {
  public:
    Journal() = default;
    ~Journal();
    bool open(const std::string& path);  // false when the file cannot be written
    void record(const JournalEntry& e);

    static std::string format(double t, const JournalEntry& e);

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

}  // namespace norvex_sim
