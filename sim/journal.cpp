/*
 * Turns each journal entry into one JSON object on a line of its own and appends it to a file. The
 * text is built by hand from a few small helpers, and fields that do not apply are left out. A
 * mutex covers the formatting, the write and the flush, so lines from different threads do not
 * mix.
 */
#include "journal.h"

#include <charconv>
#include <ctime>

namespace norvex_sim {

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

Journal::~Journal() {
    if (file_) std::fclose(file_);
}

bool Journal::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

namespace {

// to_chars gives the shortest text that reads back as the same number and ignores the locale.
void add_number(std::string& out, double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? p : buf);
}

void add_int(std::string& out, long v) {
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? p : buf);
}

void add_string(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // Control characters are dropped, so a line break in a string cannot split the record.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

}  // namespace

std::string Journal::format(double t, const JournalEntry& e) {
    std::string out = "{\"t\":";
    add_number(out, t);
    out += ",\"link\":";
    add_string(out, e.link);
    auto field = [&](const char* key, long v) {
        // Negative means not set and leaves the field out; 0 is written.
        if (v < 0) return;
        out += ",\"";
        out += key;
        out += "\":";
        add_int(out, v);
    };
    field("unit", e.unit);
    field("function", e.function);
    field("register", e.address);
    field("quantity", e.quantity);
    field("value", e.value);
    if (!e.values.empty()) {
        out += ",\"values\":[";
        for (std::size_t i = 0; i < e.values.size(); ++i) {
            if (i) out += ',';
            add_int(out, e.values[i]);
        }
        out += ']';
    }
    if (!e.answered.empty()) {
        out += ",\"answered\":[";
        for (std::size_t i = 0; i < e.answered.size(); ++i) {
            if (i) out += ',';
            add_int(out, e.answered[i]);
        }
        out += ']';
    }
    if (!e.device.empty()) {
        out += ",\"device\":";
        add_string(out, e.device);
        field("device_register", e.device_register);
    }
    out += ",\"reply\":";
    add_string(out, e.reply);
    out += '}';
    return out;
}

void Journal::record(const JournalEntry& e) {
    // The time is that of the call, taken before waiting for the lock, so lines from two threads
    // can be slightly out of order.
    double t = monotonic_seconds();
    std::lock_guard lock(mutex_);
    // Without an open file, as when no --journal is given, entries are dropped.
    if (!file_) return;
    std::string line = format(t, e);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace norvex_sim
