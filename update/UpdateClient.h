#pragma once
// Software-update client: signed release list over HTTPS, verified download, checked extraction,
// replacement of the installed program and restart into it.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Config_TCP.h"
#include "Package_Archive.h"
#include "Release_Manifest.h"

// Replaces the running process with program; returns only on failure.
using RestartFunction = std::function<void(const std::string& program, const std::vector<std::string>& args)>;

// Where the client works and what it restarts.
struct InstallContext {
    std::filesystem::path data_dir;     // downloads and staging
    std::filesystem::path install_dir;  // folder of the installed program
    std::string program_file;           // the executable inside install_dir
    std::vector<std::string> args;      // arguments after the program name, kept for the restart
    std::string ca_file;                // extra trust anchors for the service; empty = system store
    RestartFunction restart;            // empty = exec
};

// Per-user data folder: $XDG_DATA_HOME (or ~/.local/share)/<company>/<app>.
std::filesystem::path Default_Data_Folder(const std::string& company, const std::string& app);

// execv of program with args; throws UpdateError when it returns.
void Exec_Program(const std::string& program, const std::vector<std::string>& args);

class Update {
  public:
    // Running version as shown to the operator.
    std::string Current_Version_Text() const { return current_; }
    const std::string& Latest() const { return release_.version; }

    // Fetches the package with retries and checks its size and SHA-256; true when it is ready.
    bool Download();
    // Unpacks the verified package, puts it over the installed program and restarts into it.
    // Returns only when the restart function returns; throws UpdateError on any failure.
    void Extract_Restart();

    const std::string& Last_Error() const { return error_; }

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

    // Fetches the release list from the first address that gives one signed with PUBLIC_KEY.
    bool Refresh();

    // Newer release of app on channel than version; nullptr when there is none or the service gave no answer.
    std::unique_ptr<Update> Update_Check(const std::string& app, const std::string& version,
                                         const std::string& channel);

    const std::string& Last_Error() const { return error_; }

  private:
    ClientConfig config_;
    InstallContext context_;
    std::optional<ReleaseManifest> manifest_;
    std::string manifest_url_;
    std::string error_;
};
