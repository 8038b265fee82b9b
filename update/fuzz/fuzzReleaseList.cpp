// libFuzzer target: the release list parser. Whatever it accepts must come back unchanged through
// Format_Manifest and a second parse, and a refusal must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Release_Manifest.h"

namespace {

bool Same(const ReleaseManifest& a, const ReleaseManifest& b) {
    if (a.app != b.app || a.sequence != b.sequence || a.expires != b.expires ||
        a.releases.size() != b.releases.size())
        return false;
    for (std::size_t i = 0; i < a.releases.size(); ++i) {
        const ReleaseEntry& x = a.releases[i];
        const ReleaseEntry& y = b.releases[i];
        if (x.channel != y.channel || x.version != y.version || x.file != y.file || x.size != y.size ||
            x.sha256 != y.sha256 || x.unpacked != y.unpacked || x.notes != y.notes)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto manifest = Parse_Manifest(text, &error);
    if (!manifest) {
        if (error.empty()) std::abort();  // refused without a reason
        return 0;
    }
    const std::string again = Format_Manifest(*manifest);
    std::string error_again;
    const auto reparsed = Parse_Manifest(again, &error_again);
    if (!reparsed || !Same(*manifest, *reparsed)) std::abort();
    for (const ReleaseEntry& r : manifest->releases) {
        if (!Is_Plain_File_Name(r.file)) std::abort();  // a name that could leave the download folder
        Find_Newer_Release(*manifest, r.channel, r.version);
    }
    return 0;
}
