// libFuzzer target: package extraction into a temporary folder. Whatever the archive holds,
// extraction either fails with UpdateError or leaves everything inside the staging folder:
// nothing appears beside it, and no link under it points outside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Package_Archive.h"

namespace fs = std::filesystem;

namespace {

fs::path Work_Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "norvex-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = Work_Folder();
    const fs::path archive = root / "package";
    const fs::path staging = root / "staging";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directory(staging);
    try {
        Extract_Package(archive, staging, 1 << 20);
        Check_Links_Stay_Inside(staging);  // what the extraction accepted must pass the check
    } catch (const UpdateError&) {
    }
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != archive && entry.path() != staging) std::abort();  // written outside staging
    fs::permissions(staging, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(staging, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(staging, ec);
    return 0;
}
