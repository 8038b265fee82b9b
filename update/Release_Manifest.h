#pragma once
// Signed release list published by the update service.
//
// Layout (UTF-8 text, one record per line, fields separated by single spaces):
//   app <application name>
//   sequence <unsigned decimal, strictly increasing per publish>
//   expires <UTC time, YYYY-MM-DDTHH:MM:SSZ>
//   release <channel> <version> <package file> <size in bytes> <sha-256 in hex>
//   unpacked <channel> <version> <bytes>     (optional: what the package unpacks to)
//   notes <channel> <version> <base64 text>  (optional: release notes, UTF-8)
// sequence and expires let a client refuse an old list played back to it and a list nobody renews.
// A line of a kind this program does not know is skipped, so a later publisher can add kinds
// without stranding the programs already installed; a known kind must be well formed.
// The service publishes it as "releases.txt" with detached Ed25519 signatures of its exact bytes,
// one base64 signature per line, as "releases.txt.sig": while the service changes keys the list
// carries the signature of each key, so programs that know only one of them still verify it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* MANIFEST_FILE = "releases.txt";
inline constexpr const char* SIGNATURE_FILE = "releases.txt.sig";

// The program's executable carries its version as VERSION_STAMP_PREFIX then the version, in a field of
// VERSION_STAMP_SIZE bytes ended by a zero byte: the release tool reads it from a package before
// publishing it, and the program takes its own version from it.
inline constexpr const char* VERSION_STAMP_PREFIX = "norvex-program-version ";
inline constexpr std::size_t VERSION_STAMP_SIZE = 48;

// Whatever a list declares, a package never unpacks to more than this.
inline constexpr std::uint64_t MAX_UNPACKED_BYTES = 512ull << 20;
// Release notes longer than this are refused (publisher and client alike).
inline constexpr std::size_t MAX_NOTES_BYTES = 16 * 1024;
// Most signatures a signature file may carry.
inline constexpr std::size_t MAX_SIGNATURES = 4;

struct ReleaseEntry {
    std::string channel;
    std::string version;
    std::string file;
    std::uint64_t size = 0;
    std::array<unsigned char, 32> sha256{};
    std::uint64_t unpacked = 0;  // declared unpacked size; 0 = not declared
    std::string notes;           // release notes, UTF-8; empty = none
};

struct ReleaseManifest {
    std::string app;
    std::uint64_t sequence = 0;
    std::int64_t expires = 0;  // seconds since the epoch, UTC
    std::vector<ReleaseEntry> releases;
};

// Dotted numeric versions ("1.0.2"); nullopt when the text is not one.
std::optional<std::vector<unsigned long>> Parse_Version(std::string_view text);
// <0, 0 or >0 as a is older than, equal to or newer than b (missing parts count as 0).
int Compare_Versions(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b);

// Package names are used in a URL and as a local file name: plain names only.
bool Is_Plain_File_Name(std::string_view name);

// Refuses anything but the layout above; a list without sequence or expires is refused.
std::optional<ReleaseManifest> Parse_Manifest(std::string_view text, std::string* error);
// The text Parse_Manifest reads back as manifest.
std::string Format_Manifest(const ReleaseManifest& manifest);

// "YYYY-MM-DDTHH:MM:SSZ" <-> seconds since the epoch.
std::optional<std::int64_t> Parse_Utc_Time(std::string_view text);
std::string Format_Utc_Time(std::int64_t seconds);

// True when signature_b64 is a valid Ed25519 signature of data under public_key_b64.
bool Verify_Signature(std::string_view data, std::string_view signature_b64, std::string_view public_key_b64);
// The signatures of a signature file: one per line, blank lines skipped.
std::vector<std::string> Split_Signatures(std::string_view signature_file);
// Index in public_keys_b64 of the first key under which a signature of the file verifies data; -1
// when none does.
int Verify_Any_Signature(std::string_view data, std::string_view signature_file,
                         const std::vector<std::string>& public_keys_b64);
// How a key is named in messages: its first 8 base64 characters, enough to tell release.pub files
// apart by eye.
std::string Key_Label(std::string_view public_key_b64);
// Notes text a list may carry: valid UTF-8, no control character but line feed and tab, at most
// MAX_NOTES_BYTES. Empty error when it may.
std::string Notes_Problem(std::string_view notes);

// Newest release of the channel strictly newer than current; nullptr when there is none.
const ReleaseEntry* Find_Newer_Release(const ReleaseManifest& manifest, std::string_view channel,
                                       std::string_view current);
