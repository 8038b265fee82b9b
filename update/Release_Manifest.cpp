/*
 * Turns the text release list into a ReleaseManifest and back, checks signatures over its raw
 * bytes, and picks the release newer than a given version. Parsing splits the text into lines and
 * fields, checks each value with small strict parsers, and only then attaches size and notes
 * details to their releases. Functions report failure through their return value, and the only
 * state is what the caller passes in. Signature checking and parsing are independent:
 * Parse_Manifest checks no signature and stores the sequence and expiry without judging them, so
 * those decisions rest with its caller.
 */
#include "Release_Manifest.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

// Keeps empty parts, which callers rely on to spot doubled separators: "1..2" gives "1", "" and
// "2". Empty text gives one empty part, so the result has at least one element and f[0] is valid.
// The parts are views into text and last no longer than it does.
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

// Wants exactly 64 digits, in either case. On failure out may already be partly written, so it
// must not be used then.
bool Parse_Hex32(std::string_view hex, std::array<unsigned char, 32>& out) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned value = 0;
        const char* first = hex.data() + 2 * i;
        const auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        // The end pointer must be checked as well as the error code: "0x" or "1g" parses its first
        // digit without an error but stops one character early.
        if (ec != std::errc() || ptr != first + 2) return false;
        out[i] = static_cast<unsigned char>(value);
    }
    return true;
}

// Plain unsigned decimal: digits only, no sign, no spaces.
bool Parse_Decimal(std::string_view text, std::uint64_t& out) {
    // Twenty digits is the length of the largest 64-bit value, 18446744073709551615. A larger
    // number of the same length is caught by from_chars as out of range.
    if (text.empty() || text.size() > 20) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Strips the line ends and spaces that come with text read from a file. It returns a view, so the
// caller's text must outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    return text;
}

// Length of the UTF-8 sequence at text[i], 0 when it is not a valid one (overlong forms, surrogates
// and values past U+10FFFF included).
std::size_t Utf8_Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned long value = 0;
    // The high bits of the lead byte give the sequence length and the rest start the value. A
    // stray continuation byte (0x80 to 0xBF), or 0xF8 and above, matches no case and is refused.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop below, which reads up to text[i + n - 1]; a sequence cut off by
    // the end of the text is invalid.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value that needs n bytes, indexed by n. C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    static constexpr unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return n;
}

std::string To_Base64(std::string_view data) {
    // The encoded length macro counts the terminating NUL that sodium_bin2base64 writes, so the
    // buffer must hold it until it is cut off below.
    std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

}  // namespace

// Accepts dot-separated decimal numbers only, so "1.2-rc1", "1..2" and "1.2." give nullopt, as
// does a part too large for unsigned long. Leading zeros pass: "1.02" equals "1.2".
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

// Compares part by part as numbers, so 1.10 is above 1.9. A missing part counts as 0, which makes
// 1.2 and 1.2.0 equal.
int Compare_Versions(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long x = i < a.size() ? a[i] : 0;
        const unsigned long y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// With no slash allowed and no leading dot, an accepted name cannot be a path, "." or "..", and
// stays a single name inside whatever folder it is joined to.
bool Is_Plain_File_Name(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::int64_t> Parse_Utc_Time(std::string_view text) {
    // Fixed layout only: 2025-01-31T23:59:59Z.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    // The digits are checked first because from_chars on an int would accept a minus sign, letting
    // "-1" pass as a two-character field.
    auto number = [&](std::size_t at, std::size_t len, int& out) {
        const char* first = text.data() + at;
        for (std::size_t i = 0; i < len; ++i)
            if (first[i] < '0' || first[i] > '9') return false;
        return std::from_chars(first, first + len, out).ec == std::errc();
    };
    int year, month, day, hour, minute, second;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
        !number(14, 2, minute) || !number(17, 2, second))
        return std::nullopt;
    static constexpr int days_in_month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month range is tested before the day, since month - 1 indexes days_in_month. A leap
    // second (":60") is refused.
    if (year < 1970 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59 || day < 1 ||
        day > days_in_month[month - 1] + (month == 2 && leap))
        return std::nullopt;
    // Days since 1970-01-01 from the civil date, so no time-zone setting can shift the result.
    const int y = year - (month <= 2);
    const int era = y / 400;
    const int yoe = y - era * 400;
    // From March the month lengths repeat every five months, 153 days in total, which this
    // division reproduces. For 2025-01-31: y 2024, era 5, yoe 24, doy 306 + 30 = 336, doe 9102,
    // and days 730485 + 9102 - 719468 = 20119.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// Writes the layout that Parse_Utc_Time reads; gmtime_r keeps it in UTC whatever the local time
// zone.
std::string Format_Utc_Time(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Any bad line rejects the whole list, with the reason in error when that is not null. Blank lines
// are skipped but still counted, so reported line numbers match the text.
std::optional<ReleaseManifest> Parse_Manifest(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ReleaseManifest> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    ReleaseManifest manifest;
    bool have_sequence = false;
    bool have_expires = false;
    int line_number = 0;
    // Lines that describe a release by channel and version, attached once every release is read.
    struct Detail {
        std::string where;
        std::string channel;
        std::string version;
        std::uint64_t unpacked = 0;
        std::string notes;
    };
    // Held back until the loop ends so that an "unpacked" or "notes" line may stand before its
    // "release" line.
    std::vector<Detail> details;
    for (std::string_view line : Split(text, '\n')) {
        ++line_number;
        // Drops one CR, so lists with CRLF line ends read the same; a further one fails the
        // control character check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::string where = "release list line " + std::to_string(line_number);
        // Fields are printable text: a control character (a second CR, a tab, a NUL) is no part of
        // any name, version or hash, and would not read back as written.
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail(where + ": control character");
        // Fields are separated by exactly one space. A doubled space makes an empty field, which
        // changes the count and sends a known kind to "not understood".
        const std::vector<std::string_view> f = Split(line, ' ');
        // A second "app", "sequence" or "expires" line fails its condition here and ends in the
        // "not understood" branch, so a repeated value is refused rather than overwriting the
        // first.
        if (f[0] == "app" && f.size() == 2 && manifest.app.empty() && !f[1].empty()) {
            manifest.app = std::string(f[1]);
        } else if (f[0] == "sequence" && f.size() == 2 && !have_sequence) {
            if (!Parse_Decimal(f[1], manifest.sequence)) return fail(where + ": bad sequence");
            have_sequence = true;
        } else if (f[0] == "expires" && f.size() == 2 && !have_expires) {
            const auto expires = Parse_Utc_Time(f[1]);
            if (!expires) return fail(where + ": bad expiry time");
            manifest.expires = *expires;
            have_expires = true;
        } else if (f[0] == "release" && f.size() == 6) {
            ReleaseEntry entry;
            entry.channel = std::string(f[1]);
            entry.version = std::string(f[2]);
            entry.file = std::string(f[3]);
            if (!Parse_Decimal(f[4], entry.size) || entry.size == 0) return fail(where + ": bad size");
            if (entry.channel.empty()) return fail(where + ": bad channel");
            if (!Parse_Version(entry.version)) return fail(where + ": bad version");
            if (!Is_Plain_File_Name(entry.file)) return fail(where + ": bad package name");
            if (!Parse_Hex32(f[5], entry.sha256)) return fail(where + ": bad sha-256");
            manifest.releases.push_back(std::move(entry));
        } else if (f[0] == "unpacked" && f.size() == 4) {
            Detail d{where, std::string(f[1]), std::string(f[2]), 0, ""};
            if (!Parse_Decimal(f[3], d.unpacked) || d.unpacked == 0) return fail(where + ": bad unpacked size");
            details.push_back(std::move(d));
        } else if (f[0] == "notes" && f.size() == 4) {
            Detail d{where, std::string(f[1]), std::string(f[2]), 0, ""};
            // Decoded base64 is never longer than its text, so the field's size is enough; the
            // string is cut to the real length afterwards.
            std::string decoded(f[3].size(), '\0');
            std::size_t length = 0;
            if (f[3].empty() ||
                sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), f[3].data(),
                                  f[3].size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
                length == 0)
                return fail(where + ": bad notes");
            decoded.resize(length);
            if (const std::string problem = Notes_Problem(decoded); !problem.empty())
                return fail(where + ": " + problem);
            d.notes = std::move(decoded);
            details.push_back(std::move(d));
        } else if (f[0] == "app" || f[0] == "sequence" || f[0] == "expires" || f[0] == "release" ||
                   f[0] == "unpacked" || f[0] == "notes") {
            return fail(where + ": not understood");
        }
        // Any other kind is a later publisher's: skipped.
    }
    for (Detail& d : details) {
        // Channel and version are matched as text: a detail for "1.2" does not find a release
        // listed as "1.2.0", although Compare_Versions holds them equal.
        auto release = std::find_if(manifest.releases.begin(), manifest.releases.end(), [&](const ReleaseEntry& r) {
            return r.channel == d.channel && r.version == d.version;
        });
        if (release == manifest.releases.end()) return fail(d.where + ": no such release listed");
        // A nonzero size marks an "unpacked" detail and zero a "notes" one. This works because
        // both branches above refuse an empty value, and it also lets 0 and "" mean "not given
        // yet" in the release.
        if (d.unpacked != 0) {
            if (release->unpacked != 0) return fail(d.where + ": unpacked size given twice");
            release->unpacked = d.unpacked;
        } else {
            if (!release->notes.empty()) return fail(d.where + ": notes given twice");
            release->notes = std::move(d.notes);
        }
    }
    if (manifest.app.empty()) return fail("release list names no application");
    if (!have_sequence) return fail("release list has no sequence number");
    if (!have_expires) return fail("release list has no expiry time");
    return manifest;
}

// Values go in unchecked, so a space or line break in a name, channel or version would not read
// back. Notes may hold both because they are written as base64.
std::string Format_Manifest(const ReleaseManifest& manifest) {
    std::string text = "app " + manifest.app + "\n";
    text += "sequence " + std::to_string(manifest.sequence) + "\n";
    text += "expires " + Format_Utc_Time(manifest.expires) + "\n";
    for (const ReleaseEntry& r : manifest.releases) {
        char hex[2 * 32 + 1];
        sodium_bin2hex(hex, sizeof hex, r.sha256.data(), r.sha256.size());
        text += "release " + r.channel + " " + r.version + " " + r.file + " " + std::to_string(r.size) + " " +
                hex + "\n";
        if (r.unpacked != 0)
            text += "unpacked " + r.channel + " " + r.version + " " + std::to_string(r.unpacked) + "\n";
        if (!r.notes.empty()) text += "notes " + r.channel + " " + r.version + " " + To_Base64(r.notes) + "\n";
    }
    return text;
}

// Returns an empty string when the notes are acceptable. Parse_Manifest applies it to decoded
// notes.
std::string Notes_Problem(std::string_view notes) {
    if (notes.size() > MAX_NOTES_BYTES)
        return "release notes longer than " + std::to_string(MAX_NOTES_BYTES) + " bytes";
    for (std::size_t i = 0; i < notes.size();) {
        const unsigned char c = static_cast<unsigned char>(notes[i]);
        // Looking at lead bytes is enough: continuation bytes are 0x80 or above, so no control
        // character can hide inside a sequence.
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return "control character in the release notes";
        const std::size_t n = Utf8_Length(notes, i);
        if (n == 0) return "release notes are not UTF-8 text";
        i += n;
    }
    return "";
}

// Checks one Ed25519 signature over the exact bytes of data; even a changed line end makes it
// fail. Malformed base64 or a wrong decoded length counts as not verified.
bool Verify_Signature(std::string_view data, std::string_view signature_b64,
                      std::string_view public_key_b64) {
    // sodium_init may be called repeatedly: it returns 1 when already done, and only a negative
    // value is a failure.
    if (sodium_init() < 0) return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    std::size_t key_len = 0;
    const std::string key_text(Trim(public_key_b64));
    // The key is expected without "=" padding, while the signature below must carry it: 32 bytes
    // take 43 characters, 64 bytes take 88 including "==".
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

// One signature per line; blank lines and surrounding spaces are dropped.
std::vector<std::string> Split_Signatures(std::string_view signature_file) {
    std::vector<std::string> signatures;
    for (std::string_view line : Split(signature_file, '\n')) {
        line = Trim(line);
        if (!line.empty()) signatures.emplace_back(line);
    }
    return signatures;
}

// Returns the index of the key that verified, or -1 when none did. One matching pair is enough.
int Verify_Any_Signature(std::string_view data, std::string_view signature_file,
                         const std::vector<std::string>& public_keys_b64) {
    std::vector<std::string> signatures = Split_Signatures(signature_file);
    // Bounds the work a long signature file can cause. Signatures after the first MAX_SIGNATURES
    // are not tried, even if one would match.
    if (signatures.size() > MAX_SIGNATURES) signatures.resize(MAX_SIGNATURES);
    // Keys form the outer loop, so the lowest matching key index is returned whatever the order of
    // the signatures.
    for (std::size_t k = 0; k < public_keys_b64.size(); ++k)
        for (const std::string& signature : signatures)
            if (Verify_Signature(data, signature, public_keys_b64[k])) return static_cast<int>(k);
    return -1;
}

// The first eight characters tell keys apart in messages; a shorter key is returned whole.
std::string Key_Label(std::string_view public_key_b64) {
    const std::string_view key = Trim(public_key_b64);
    return std::string(key.substr(0, 8));
}

// Returns null when current is not a valid version or the channel has nothing newer. The pointer
// refers into manifest.releases, so it is valid only while that list lives unchanged.
const ReleaseEntry* Find_Newer_Release(const ReleaseManifest& manifest, std::string_view channel,
                                       std::string_view current) {
    const auto current_version = Parse_Version(current);
    if (!current_version) return nullptr;
    const ReleaseEntry* best = nullptr;
    // Starting from the current version means older and equal releases never qualify. With current
    // 1.2 and entries 1.3, 1.10 and 1.9, the best moves to 1.3, then 1.10, and stays there; among
    // equal versions the first listed wins.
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
