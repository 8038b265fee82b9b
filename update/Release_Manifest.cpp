#include "Release_Manifest.h"

#include <sodium.h>

#include <charconv>

namespace {

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

bool Parse_Hex32(std::string_view hex, std::array<unsigned char, 32>& out) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned value = 0;
        const char* first = hex.data() + 2 * i;
        const auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        if (ec != std::errc() || ptr != first + 2) return false;
        out[i] = static_cast<unsigned char>(value);
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<std::vector<unsigned long>> Parse_Version(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::vector<unsigned long> parts;
    for (std::string_view part : Split(text, '.')) {
        unsigned long value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
    }
    return parts;
}

int Compare_Versions(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long x = i < a.size() ? a[i] : 0;
        const unsigned long y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool Is_Plain_File_Name(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<ReleaseManifest> Parse_Manifest(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ReleaseManifest> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    ReleaseManifest manifest;
    int line_number = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::vector<std::string_view> f = Split(line, ' ');
        const std::string where = "release list line " + std::to_string(line_number);
        if (f[0] == "app" && f.size() == 2 && manifest.app.empty()) {
            manifest.app = std::string(f[1]);
        } else if (f[0] == "release" && f.size() == 6) {
            ReleaseEntry entry;
            entry.channel = std::string(f[1]);
            entry.version = std::string(f[2]);
            entry.file = std::string(f[3]);
            const auto [ptr, ec] = std::from_chars(f[4].data(), f[4].data() + f[4].size(), entry.size);
            if (ec != std::errc() || ptr != f[4].data() + f[4].size() || entry.size == 0)
                return fail(where + ": bad size");
            if (!Parse_Version(entry.version)) return fail(where + ": bad version");
            if (!Is_Plain_File_Name(entry.file)) return fail(where + ": bad package name");
            if (!Parse_Hex32(f[5], entry.sha256)) return fail(where + ": bad sha-256");
            manifest.releases.push_back(std::move(entry));
        } else {
            return fail(where + ": not understood");
        }
    }
    if (manifest.app.empty()) return fail("release list names no application");
    return manifest;
}

bool Verify_Signature(std::string_view data, std::string_view signature_b64,
                      std::string_view public_key_b64) {
    if (sodium_init() < 0) return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    std::size_t key_len = 0;
    const std::string key_text(Trim(public_key_b64));
    if (sodium_base642bin(key, sizeof key, key_text.data(), key_text.size(), nullptr, &key_len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        key_len != sizeof key)
        return false;
    unsigned char sig[crypto_sign_BYTES];
    std::size_t sig_len = 0;
    const std::string sig_text(Trim(signature_b64));
    if (sodium_base642bin(sig, sizeof sig, sig_text.data(), sig_text.size(), nullptr, &sig_len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        sig_len != sizeof sig)
        return false;
    return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                       key) == 0;
}

const ReleaseEntry* Find_Newer_Release(const ReleaseManifest& manifest, std::string_view channel,
                                       std::string_view current) {
    const auto current_version = Parse_Version(current);
    if (!current_version) return nullptr;
    const ReleaseEntry* best = nullptr;
    std::vector<unsigned long> best_version = *current_version;
    for (const ReleaseEntry& entry : manifest.releases) {
        if (entry.channel != channel) continue;
        const auto version = Parse_Version(entry.version);
        if (version && Compare_Versions(*version, best_version) > 0) {
            best = &entry;
            best_version = *version;
        }
    }
    return best;
}
