#include "Https_Fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Transfer {
    const std::function<bool(const char*, std::size_t)>* sink;
    std::uint64_t max_bytes;
    std::uint64_t received = 0;
    bool too_long = false;
};

std::size_t On_Body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->received += n;
    if (t->received > t->max_bytes) {
        t->too_long = true;
        return 0;  // aborts the transfer
    }
    return (*t->sink)(data, n) ? n : 0;
}

}  // namespace

bool Https_Get(const std::string& url, const FetchOptions& options,
               const std::function<bool(const char*, std::size_t)>& sink, std::string* error) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    if (url.rfind("https://", 0) != 0) {
        *error = "not an https address: " + url;
        return false;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        *error = "libcurl could not start";
        return false;
    }
    Transfer transfer{&sink, options.max_bytes};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeout_s);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.timeout_s);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &On_Body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    char curl_error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_error);

    const CURLcode rc = curl_easy_perform(c);
    if (transfer.too_long || rc == CURLE_FILESIZE_EXCEEDED) {
        *error = "answer longer than " + std::to_string(options.max_bytes) + " bytes: " + url;
        return false;
    }
    if (rc != CURLE_OK) {
        *error = std::string(curl_error[0] ? curl_error : curl_easy_strerror(rc)) + ": " + url;
        return false;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        *error = "HTTP status " + std::to_string(status) + ": " + url;
        return false;
    }
    return true;
}
