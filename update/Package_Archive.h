#pragma once
// Unpacking a release package into a staging folder and swapping it with the installed program.

#include <cstdint>
#include <filesystem>
#include <stdexcept>

struct UpdateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Extracts the archive (any format libarchive reads) into the existing empty folder staging. Refuses
// absolute paths, ".." parts, special files, links whose target leaves staging, members written
// through a link of the package, and members that together (or any one alone) unpack to more than
// max_bytes, before they fill the disk. The folders above staging may be links. Throws UpdateError.
void Extract_Package(const std::filesystem::path& archive, const std::filesystem::path& staging,
                     std::uint64_t max_bytes);

// Throws UpdateError when a link under staging resolves outside it.
void Check_Links_Stay_Inside(const std::filesystem::path& staging);

// Exchanges two folders of one file system in one step (renameat2 RENAME_EXCHANGE): afterwards each
// name holds what the other held. Where the file system cannot exchange, three renames do it and a
// failure among them puts the names back. Throws UpdateError.
void Exchange_Folders(const std::filesystem::path& a, const std::filesystem::path& b);
