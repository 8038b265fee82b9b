/*
 * Runs one blocking request and turns its outcome into a FetchResult and an error text. A Transfer
 * on the stack of Https_Get is shared with the two libcurl callbacks: they can stop a transfer
 * only through their return value, so they leave the reason there and Https_Get reads it back
 * after curl_easy_perform. The body goes to the sink piece by piece and is not kept here.
 */
#include "Https_Fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Transfer {
    CURL* curl;
    const FetchOptions* options;
    const std::function<bool(const char*, std::size_t)>* sink;
    std::uint64_t received = 0;
    long refused_status = 0;  // the answer is not a 200: its body is not wanted
    bool too_long = false;
    bool cancelled = false;
};

std::size_t On_Body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before the sink gets its first byte, so an error page is never delivered as content.
    if (t->received == 0) {
        long status = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            t->refused_status = status;
            return 0;
        }
    }
    // Counted before delivery: with max_bytes 1000 and 900 received, a piece of 200 makes 1100 and
    // the sink never sees it, while exactly 1000 passes.
    t->received += n;
    if (t->received > t->options->max_bytes) {
        t->too_long = true;
        return 0;  // aborts the transfer
    }
    return (*t->sink)(data, n) ? n : 0;
}

// libcurl calls this about once a second even while nothing arrives, so a stalled download can still
// be cancelled.
int On_Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->options->progress) return 0;
    if (t->options->progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total))) return 0;
    t->cancelled = true;
    return 1;
}

}  // namespace

FetchResult Https_Get(const std::string& url, const FetchOptions& options,
                      const std::function<bool(const char*, std::size_t)>& sink, std::string* error) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    if (url.rfind("https://", 0) != 0) {
        *error = "not an https address: " + url;
        return FetchResult::Failed;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        *error = "libcurl could not start";
        return FetchResult::Failed;
    }
    CURL* c = curl.get();
    Transfer transfer{c, &options, &sink};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.low_speed_window_s);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Stops early on an announced length; On_Body still counts, as a length may not be announced.
    // Zero means no limit to libcurl, but On_Body then refuses any non-empty body.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &On_Body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &On_Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, options.progress ? 0L : 1L);
    char curl_error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_error);

    const CURLcode rc = curl_easy_perform(c);
    // Tested first, since libcurl reports only a generic abort for a cancelled transfer.
    if (transfer.cancelled) {
        *error = "download cancelled by the operator";
        return FetchResult::Cancelled;
    }
    if (rc == CURLE_FILESIZE_EXCEEDED) {
        // libcurl refuses a long announced length before looking at the status.
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) transfer.refused_status = status;
    }
    // Comes before the length test so that a 404 with an oversized page is Failed, not TooLong.
    if (transfer.refused_status != 0) {
        *error = "HTTP status " + std::to_string(transfer.refused_status) + ": " + url;
        return FetchResult::Failed;
    }
    if (transfer.too_long || rc == CURLE_FILESIZE_EXCEEDED) {
        *error = "answer longer than " + std::to_string(options.max_bytes) + " bytes: " + url;
        return FetchResult::TooLong;
    }
    // A sink that returned false also ends here, as a write error. The sink may already hold part
    // of the body when Failed is returned.
    if (rc != CURLE_OK) {
        *error = std::string(curl_error[0] ? curl_error : curl_easy_strerror(rc)) + ": " + url;
        return FetchResult::Failed;
    }
    // An answer without a body never reaches On_Body, so a 204, for example, is refused here.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        *error = "HTTP status " + std::to_string(status) + ": " + url;
        return FetchResult::Failed;
    }
    return FetchResult::Ok;
}
