#include "Package_Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

// A member name is usable when it is relative and never climbs: "a/b", "./a" yes; "/a", "a/../b", "..", ""
// no.
bool Is_Safe_Member_Name(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    bool any = false;
    for (const fs::path& part : fs::path(name)) {
        const std::string p = part.string();
        if (p == "..") return false;
        if (!p.empty() && p != ".") any = true;
    }
    return any;
}

// "." or "./": the package's folder itself, as tar run on "." in the program's folder writes first.
bool Is_Folder_Itself(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (const fs::path& part : fs::path(name))
        if (!part.empty() && part != ".") return false;
    return true;
}

// Target of a symbolic link member, taken from the folder that holds the link.
bool Link_Stays_Inside(const std::string& member, const std::string& target) {
    if (target.empty() || target.front() == '/' || target.find('\\') != std::string::npos) return false;
    const fs::path resolved = (fs::path(member).parent_path() / target).lexically_normal();
    const auto first = resolved.begin();
    return first == resolved.end() || first->string() != "..";
}

bool Is_Within(const fs::path& path, const fs::path& root) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // trailing separator of root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// libarchive's text for its last failure; it has none for some failures (a null pointer).
std::string Erro_Archive(archive* a) {
    const char* texto = archive_error_string(a);
    return texto != nullptr ? std::string(texto) : std::string("unknown libarchive error");
}

std::string Too_Big(std::uint64_t max_bytes) {
    return "package unpacks to more than " + std::to_string(max_bytes) + " bytes";
}

// Copies one member's data; *left is what the package may still unpack to. A member's extent (its
// last offset, holes of a sparse member included) counts, whatever its header announced.
void Copy_Data(archive* in, archive* out, std::uint64_t max_bytes, std::uint64_t* left) {
    const void* buffer = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    std::uint64_t extent = 0;
    const std::uint64_t allowed = *left;
    while (true) {
        const int rc = archive_read_data_block(in, &buffer, &size, &offset);
        if (rc == ARCHIVE_EOF) break;
        if (rc != ARCHIVE_OK) throw UpdateError(std::string("package damaged: ") + Erro_Archive(in));
        if (offset < 0) throw UpdateError("package damaged: negative offset");
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
        if (end > allowed) throw UpdateError(Too_Big(max_bytes));
        extent = std::max(extent, end);
        if (archive_write_data_block(out, buffer, size, offset) != ARCHIVE_OK)
            throw UpdateError(std::string("cannot write staged file: ") + Erro_Archive(out));
    }
    *left = allowed - extent;
}

}  // namespace

void Extract_Package(const fs::path& archive_path, const fs::path& staging_folder, std::uint64_t max_bytes) {
    // The disk writer refuses a member written through any link on its way, the folders above staging
    // included; a data folder reached through a link (common on managed machines) is legitimate, so the
    // members are given names under staging's real path and only links of the package itself remain.
    std::error_code ec;
    const fs::path staging = fs::canonical(staging_folder, ec);
    if (ec) throw UpdateError("no staging folder " + staging_folder.string() + ": " + ec.message());
    ReadArchive in(archive_read_new(), &archive_read_free);
    WriteArchive out(archive_write_disk_new(), &archive_write_free);
    if (!in || !out) throw UpdateError("libarchive could not start");
    archive_read_support_filter_all(in.get());
    archive_read_support_format_all(in.get());
    // The disk writer's own guards back up the checks made on each member below (members are given
    // absolute names under staging, so its absolute-path guard cannot be used).
    archive_write_disk_set_options(
        out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    if (archive_read_open_filename(in.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw UpdateError(std::string("cannot open package: ") + Erro_Archive(in.get()));

    archive_entry* entry = nullptr;
    bool any = false;
    std::uint64_t left = max_bytes;
    while (true) {
        const int rc = archive_read_next_header(in.get(), &entry);
        if (rc == ARCHIVE_EOF) break;
        if (rc != ARCHIVE_OK)
            throw UpdateError(std::string("package damaged: ") + Erro_Archive(in.get()));
        const char* raw_name = archive_entry_pathname(entry);
        const std::string name = raw_name ? raw_name : "";
        if (Is_Folder_Itself(name) && archive_entry_filetype(entry) == AE_IFDIR &&
            archive_entry_hardlink(entry) == nullptr) {
            archive_read_data_skip(in.get());  // the staging folder stands for it
            continue;
        }
        if (!Is_Safe_Member_Name(name)) throw UpdateError("package member outside the folder: " + name);

        const char* hardlink = archive_entry_hardlink(entry);
        const mode_t type = archive_entry_filetype(entry);
        if (hardlink) {
            if (!Is_Safe_Member_Name(hardlink))
                throw UpdateError("package link leaves the folder: " + name + " -> " + hardlink);
            archive_entry_set_hardlink(entry, (staging / hardlink).c_str());
        } else if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !Link_Stays_Inside(name, target))
                throw UpdateError("package link leaves the folder: " + name + " -> " +
                                  (target ? target : ""));
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            throw UpdateError("package member of unsupported kind: " + name);
        } else if (type == AE_IFREG && archive_entry_size_is_set(entry) &&
                   static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry))) > left) {
            // Refused from its header, before a byte of it is written.
            throw UpdateError("package member " + name + " of " + std::to_string(archive_entry_size(entry)) +
                              " bytes: " + Too_Big(max_bytes));
        }
        archive_entry_set_pathname(entry, (staging / name).c_str());
        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            throw UpdateError("cannot stage " + name + ": " + Erro_Archive(out.get()));
        if (!hardlink && type == AE_IFREG) Copy_Data(in.get(), out.get(), max_bytes, &left);
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            throw UpdateError("cannot stage " + name + ": " + Erro_Archive(out.get()));
        any = true;
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        throw UpdateError(std::string("cannot finish staging: ") + Erro_Archive(out.get()));
    if (!any) throw UpdateError("package is empty");
}

void Check_Links_Stay_Inside(const fs::path& staging) {
    const fs::path root = fs::canonical(staging);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_symlink()) continue;
        // The system resolves a chain of links the way the program will later meet it.
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(it->path(), ec);
        if (ec || !Is_Within(real, root))
            throw UpdateError("package link leaves the folder: " +
                              it->path().lexically_relative(root).string());
    }
}

void Exchange_Folders(const fs::path& a, const fs::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return;
    const int why = errno;
    if (why != EINVAL && why != ENOSYS && why != ENOTSUP)
        throw UpdateError("cannot swap " + a.string() + " and " + b.string() + ": " + std::strerror(why));
    // No exchange on this file system: a short window in which b is missing, but never half of each.
    const fs::path aside = b.string() + ".norvex-swap";
    std::error_code ec;
    fs::remove_all(aside, ec);
    fs::rename(b, aside, ec);
    if (ec) throw UpdateError("cannot move " + b.string() + " aside: " + ec.message());
    fs::rename(a, b, ec);
    if (ec) {
        std::error_code ignored;
        fs::rename(aside, b, ignored);
        throw UpdateError("cannot put " + a.string() + " in place: " + ec.message());
    }
    fs::rename(aside, a, ec);
    if (ec) throw UpdateError("cannot keep the old folder as " + a.string() + ": " + ec.message());
}
