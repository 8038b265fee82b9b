#pragma once
// Unpacking a release package into a staging folder and moving it over the installed program.

#include <filesystem>
#include <stdexcept>

struct UpdateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Extracts the archive (any format libarchive reads) into the empty folder staging. Refuses absolute paths,
// ".." parts, special files and links whose target leaves staging. Throws UpdateError.
void Extract_Package(const std::filesystem::path& archive, const std::filesystem::path& staging);

// Throws UpdateError when a link under staging resolves outside it.
void Check_Links_Stay_Inside(const std::filesystem::path& staging);

// Copies every file and link of staging into install_dir: all are first written beside their final names,
// then renamed into place, so a failure while writing leaves the installed program as it was.
void Install_Staged_Files(const std::filesystem::path& staging, const std::filesystem::path& install_dir);
