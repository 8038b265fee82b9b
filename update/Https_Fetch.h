#pragma once
// One HTTPS GET through libcurl: TLS verified, no other protocol, no redirects, bounded time and size.

#include <cstdint>
#include <functional>
#include <string>

struct FetchOptions {
    long timeout_s = 30;
    std::uint64_t max_bytes = 0;  // the body may not be longer
    std::string ca_file;          // extra trust anchors; empty = the system store
};

// sink receives the body piece by piece and returns false to abort.
// Returns true on a complete 200 answer; otherwise false with the reason in *error.
bool Https_Get(const std::string& url, const FetchOptions& options,
               const std::function<bool(const char*, std::size_t)>& sink, std::string* error);
