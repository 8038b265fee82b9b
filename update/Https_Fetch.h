#pragma once
// One HTTPS GET through libcurl: TLS verified, no other protocol, no redirects, bounded time and size.

#include <cstdint>
#include <functional>
#include <string>

struct FetchOptions {
    long connect_timeout_ms = 5000;  // TCP and TLS set-up
    long total_timeout_ms = 0;       // whole request; 0 = no cap (a download may take long)
    // A transfer slower than low_speed_bytes per second for low_speed_window_s seconds is given up.
    long low_speed_bytes = 1;
    long low_speed_window_s = 30;
    std::uint64_t max_bytes = 0;  // the body may not be longer
    std::string ca_file;          // extra trust anchors; empty = the system store
    // Called now and then with the bytes received so far and the announced length (0 = unknown);
    // false stops the transfer (the operator cancelled).
    std::function<bool(std::uint64_t, std::uint64_t)> progress;
};

// TooLong: asking again would give the same refused answer.
enum class FetchResult { Ok, Failed, TooLong, Cancelled };

// sink receives the body piece by piece and returns false to abort.
// Ok on a complete 200 answer; otherwise the reason in *error.
FetchResult Https_Get(const std::string& url, const FetchOptions& options,
                      const std::function<bool(const char*, std::size_t)>& sink, std::string* error);
