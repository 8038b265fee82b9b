#pragma once
// Software-update client: signed release list over HTTPS, verified download, checked extraction,
// replacement of the installed program and restart into it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Config_TCP.h"
#include "Package_Archive.h"
#include "Release_Manifest.h"

// Beside the program of a self-updating install (scripts/install); a build run from its build folder has
// none.
inline constexpr const char* INSTALL_MARKER = "norvex-installed";
// Beside the program of a Debian package install: the package manager owns those files.
inline constexpr const char* PACKAGE_MARKER = "norvex-packaged";
// Beside the program of a per-user install once that program has reached its main panel. An install
// an update put in place counts as installed only then: until that mark exists the old install
// waits beside it, and the launcher puts it back at the next start.
inline constexpr const char* CONFIRMED_MARK = "norvex-confirmed";
// Beside the program of a per-user install whose marker names another version than the program that
// runs there ("version <marker's>", then "program <program's>"): never confirmed, the launcher puts the
// old install back at once.
inline constexpr const char* REFUSED_MARK = "norvex-refused";
// In the data folder: versions that were put back because they failed twice to reach the main panel by
// themselves (one per line, written by the launcher); they are not offered again. A start cut short
// from outside (a power cut, a logout, a kill) does not count: that version is tried again.
inline constexpr const char* ROLLED_BACK_FILE = "versoes-revertidas";
// In the data folder: every update check, one line per event, so that a start from the menu leaves a
// trace.
inline constexpr const char* UPDATE_LOG_FILE = "Log_Atualizacao.txt";

// The whole release-list check (every address, list and signature) stays within this, however slow or
// silent the service: the operator waits for it before the main panel opens.
inline constexpr long CHECK_TIME_BUDGET_MS = 5000;
// Connection set-up (TCP and TLS) of a package download.
inline constexpr long DOWNLOAD_CONNECT_TIMEOUT_MS = 5000;
// A download slower than this for HTTP_TIMEOUT seconds is given up as stalled.
inline constexpr long DOWNLOAD_LOW_SPEED_BYTES = 1000;

// Beside the program folder, named after it: the state of an update's swap, rewritten whole before each
// step, so that a start after a cut at any instant knows which folder holds which program. Lines:
// "step <extract|exchange|keep-old|start>", "new <version>", "old <version>". The launcher resolves it
// at the next start; the new program removes it once confirmed.
inline constexpr const char* SWAP_RECORD_SUFFIX = ".norvex-update";
// Beside the program folder: the lock of the install. Whoever holds it may update, roll back or clean
// the install; a start that finds it held runs without updating. The launcher takes it and hands it to
// the program on descriptor INSTALL_LOCK_FD_VARIABLE names.
inline constexpr const char* INSTALL_LOCK_SUFFIX = ".norvex-lock";
inline constexpr const char* INSTALL_LOCK_FD_VARIABLE = "NORVEX_INSTALL_LOCK_FD";

// Replaces the running process with program; returns only on failure.
using RestartFunction = std::function<void(const std::string& program, const std::vector<std::string>& args)>;
// Bytes received so far and the package's size; false when the operator cancelled.
using ProgressFunction = std::function<bool(std::uint64_t received, std::uint64_t size)>;

// Where the client works and what it restarts.
struct InstallContext {
    std::filesystem::path data_dir;     // downloads, the highest list sequence seen
    std::filesystem::path install_dir;  // folder of the installed program
    std::string program_file;           // the executable inside install_dir
    std::vector<std::string> args;      // arguments after the program name, kept for the restart
    std::string ca_file;                // extra trust anchors for the service; empty = system store
    RestartFunction restart;            // empty = exec
    // Called at each step of the swap: "<step>:before" once its record is written, "<step>:after" once
    // it is done. Empty in the program; a test stops the process there.
    std::function<void(const std::string&)> on_swap_step;
};

// Per-user data folder: $XDG_DATA_HOME (or ~/.local/share)/<company>/<app>.
std::filesystem::path Default_Data_Folder(const std::string& company, const std::string& app);

// execv of program with args; throws UpdateError when it returns.
void Exec_Program(const std::string& program, const std::vector<std::string>& args);

// The folders an update puts beside install_dir: the new install while it is built, and the old one
// after the swap, kept until the new program has started.
std::filesystem::path New_Install_Folder(const std::filesystem::path& install_dir);
std::filesystem::path Old_Install_Folder(const std::filesystem::path& install_dir);

std::filesystem::path Swap_Record_File(const std::filesystem::path& install_dir);
std::filesystem::path Install_Lock_File(const std::filesystem::path& install_dir);

// Takes the install's lock for the rest of this process and of the program it restarts into (the
// descriptor stays open across exec, and INSTALL_LOCK_FD_VARIABLE names it); a lock the launcher handed
// over counts as taken. False when another start holds it.
bool Take_Install_Lock(const std::filesystem::path& install_dir);

// Removes what an earlier update left: an unfinished new install, downloaded packages and, once the
// running install is confirmed, the old install.
void Clean_Update_Leftovers(const InstallContext& context);

// The marker text of a per-user install of version; its first line is "version <version>".
std::string Install_Marker_Text(const std::string& version);
// The version a marker or mark file names; empty when it names none.
std::string Read_Marker_Version(const std::filesystem::path& file);
// An update put this install in place and it has not reached its main panel yet.
bool Install_Unconfirmed(const std::filesystem::path& install_dir);
// Marks the install in install_dir as one that reached its main panel, then removes the old install
// kept for a rollback, if this process holds (or can take) the install's lock. True when this confirmed
// an update (an old install was waiting). Throws UpdateError when the mark cannot be written.
bool Confirm_Install(const std::filesystem::path& install_dir, const std::string& version);
// Versions put back by the launcher (ROLLED_BACK_FILE).
std::vector<std::string> Read_Rolled_Back_Versions(const std::filesystem::path& data_dir);

class Update {
  public:
    // Running version as shown to the operator.
    std::string current_version_text() const { return current_; }
    const std::string& latest() const { return release_.version; }
    std::uint64_t size() const { return release_.size; }
    const std::string& notes() const { return release_.notes; }

    // Fetches the package with retries and checks its size and SHA-256; true when it is ready.
    // progress may stop the download; a cancelled download is not retried.
    bool Download(const ProgressFunction& progress = {});
    // Unpacks the verified package beside the installed program (within its declared unpacked size and
    // MAX_UNPACKED_BYTES), swaps the two folders in one step and restarts into the new program; if the
    // restart returns, the old folder is swapped back. The old folder stays beside the new one until
    // the new program confirms itself (Confirm_Install). Returns only when the restart function returns;
    // throws UpdateError on any failure, with everything it wrote removed.
    void Extract_Restart();

    // Why the last step failed.
    const std::string& last_error() const { return error_; }

  private:
    friend class UpdateClient;
    Update(const ClientConfig& config, const InstallContext& context, std::string base_url,
           std::string current, ReleaseEntry release);
    std::filesystem::path Package_Path() const;
    bool Package_Matches(const std::filesystem::path& file) const;

    ClientConfig config_;
    InstallContext context_;
    std::string base_url_;
    std::string current_;
    ReleaseEntry release_;
    bool downloaded_ = false;
    std::string error_;
};

class UpdateClient {
  public:
    // With refresh the release list is fetched and verified at once.
    UpdateClient(ClientConfig config, InstallContext context, bool refresh = true);

    // Fetches the release list from the first address that gives one signed with PUBLIC_KEY (or
    // SECOND_PUBLIC_KEY), not expired and not older than the newest list accepted before.
    bool Refresh();

    // Newer release of app on channel than version; nullptr when there is none or the service gave no answer.
    std::unique_ptr<Update> Update_Check(const std::string& app, const std::string& version,
                                         const std::string& channel);

    // Why the last refresh found no list; empty after a good one.
    const std::string& last_error() const { return error_; }
    // Not configured: no service named, nothing to report.
    bool Configured() const;

  private:
    bool Accept(const ReleaseManifest& manifest, const std::string& base);

    ClientConfig config_;
    InstallContext context_;
    std::optional<ReleaseManifest> manifest_;
    std::string manifest_url_;
    std::string error_;
};

// Highest release-list sequence accepted so far, kept in the data folder (0 when none).
inline constexpr const char* SEQUENCE_FILE = "release-list-sequence";
std::uint64_t Read_Accepted_Sequence(const std::filesystem::path& data_dir);
