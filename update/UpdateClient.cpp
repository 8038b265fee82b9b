#include "UpdateClient.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Https_Fetch.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MAX_MANIFEST_BYTES = 1 << 20;
constexpr std::uint64_t MAX_SIGNATURE_BYTES = 1024;

bool Fetch_Text(const std::string& url, const FetchOptions& options, std::string* body, std::string* error) {
    body->clear();
    return Https_Get(
        url, options,
        [body](const char* data, std::size_t n) {
            body->append(data, n);
            return true;
        },
        error);
}

}  // namespace

fs::path Default_Data_Folder(const std::string& company, const std::string& app) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    return base / company / app;
}

void Exec_Program(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    throw UpdateError("cannot start " + program + ": " + std::strerror(errno));
}

Update::Update(const ClientConfig& config, const InstallContext& context, std::string base_url,
               std::string current, ReleaseEntry release)
    : config_(config),
      context_(context),
      base_url_(std::move(base_url)),
      current_(std::move(current)),
      release_(std::move(release)) {}

fs::path Update::Package_Path() const {
    return context_.data_dir / "packages" / release_.file;
}

bool Update::Package_Matches(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::uint64_t total = 0;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
        crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buffer),
                                  static_cast<std::size_t>(n));
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return total == release_.size && sodium_memcmp(digest, release_.sha256.data(), sizeof digest) == 0;
}

bool Update::Download() {
    downloaded_ = false;
    const fs::path final_path = Package_Path();
    const fs::path part_path = final_path.string() + ".part";
    std::error_code ec;
    fs::create_directories(final_path.parent_path(), ec);
    if (ec) {
        error_ = "cannot create " + final_path.parent_path().string() + ": " + ec.message();
        return false;
    }
    const FetchOptions options{config_.HTTP_TIMEOUT, release_.size, context_.ca_file};
    const std::string url = base_url_ + release_.file;
    for (int attempt = 0; attempt <= config_.MAX_DOWNLOAD_RETRIES; ++attempt) {
        std::ofstream out(part_path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error_ = "cannot write " + part_path.string();
            return false;
        }
        const bool fetched = Https_Get(
            url, options,
            [&out](const char* data, std::size_t n) { return static_cast<bool>(out.write(data, n)); },
            &error_);
        out.close();
        if (!fetched || !out) continue;
        if (!Package_Matches(part_path)) {
            // A complete answer that does not match the signed list will not improve by asking again.
            error_ = "package " + release_.file + " does not match its size and SHA-256";
            fs::remove(part_path, ec);
            return false;
        }
        fs::rename(part_path, final_path, ec);
        if (ec) {
            error_ = "cannot keep the package: " + ec.message();
            return false;
        }
        downloaded_ = true;
        return true;
    }
    fs::remove(part_path, ec);
    return false;
}

void Update::Extract_Restart() {
    const fs::path staging =
        (fs::absolute(context_.data_dir) / "staging" / release_.version).lexically_normal();
    std::error_code ignored;
    try {
        if (!downloaded_) throw UpdateError("no verified package");
        const fs::path package = Package_Path();
        // The package was checked on arrival; check again now that it is read from disk.
        if (!Package_Matches(package)) throw UpdateError("package changed after download");

        fs::remove_all(staging);
        fs::create_directories(staging);
        Extract_Package(package, staging);
        Check_Links_Stay_Inside(staging);
        if (!fs::is_regular_file(staging / context_.program_file))
            throw UpdateError("package holds no " + context_.program_file);

        Install_Staged_Files(staging, context_.install_dir);
        fs::remove(package, ignored);
    } catch (const std::exception& e) {
        error_ = e.what();
        fs::remove_all(staging, ignored);
        throw UpdateError(error_);
    }
    fs::remove_all(staging, ignored);
    const std::string program = (context_.install_dir / context_.program_file).string();
    if (context_.restart) {
        context_.restart(program, context_.args);
    } else {
        Exec_Program(program, context_.args);
    }
}

UpdateClient::UpdateClient(ClientConfig config, InstallContext context, bool refresh)
    : config_(std::move(config)), context_(std::move(context)) {
    if (refresh) Refresh();
}

bool UpdateClient::Refresh() {
    manifest_.reset();
    manifest_url_.clear();
    if (config_.UPDATE_URLS.empty() || config_.PUBLIC_KEY.empty()) {
        error_ = "update service not configured";
        return false;
    }
    if (sodium_init() < 0) {
        error_ = "libsodium could not start";
        return false;
    }
    FetchOptions options{config_.HTTP_TIMEOUT, MAX_MANIFEST_BYTES, context_.ca_file};
    for (std::string base : config_.UPDATE_URLS) {
        if (base.empty()) continue;
        if (base.back() != '/') base += '/';
        std::string text;
        std::string signature;
        options.max_bytes = MAX_MANIFEST_BYTES;
        if (!Fetch_Text(base + MANIFEST_FILE, options, &text, &error_)) continue;
        options.max_bytes = MAX_SIGNATURE_BYTES;
        if (!Fetch_Text(base + SIGNATURE_FILE, options, &signature, &error_)) continue;
        if (!Verify_Signature(text, signature, config_.PUBLIC_KEY)) {
            error_ = "release list signature does not verify: " + base;
            continue;
        }
        auto manifest = Parse_Manifest(text, &error_);
        if (!manifest) continue;
        if (manifest->app != config_.APP_NAME) {
            error_ = "release list is for " + manifest->app;
            continue;
        }
        manifest_ = std::move(manifest);
        manifest_url_ = base;
        error_.clear();
        return true;
    }
    return false;
}

std::unique_ptr<Update> UpdateClient::Update_Check(const std::string& app, const std::string& version,
                                                   const std::string& channel) {
    if (!manifest_ || manifest_->app != app) return nullptr;
    const ReleaseEntry* newer = Find_Newer_Release(*manifest_, channel, version);
    if (!newer) return nullptr;
    return std::unique_ptr<Update>(new Update(config_, context_, manifest_url_, version, *newer));
}
