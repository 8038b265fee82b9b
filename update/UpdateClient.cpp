#include "UpdateClient.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Https_Fetch.h"

namespace fs = std::filesystem;

namespace {

// 1 MiB (1,048,576 bytes), the cap Refresh sets on the list before anything in it has been
// verified.
constexpr std::uint64_t MAX_MANIFEST_BYTES = 1 << 20;
// Room for MAX_SIGNATURES lines: an Ed25519 signature is 64 bytes, 88 characters in base64, so
// four with their line feeds take 356 bytes.
constexpr std::uint64_t MAX_SIGNATURE_BYTES = 1024;

// Collects the body in memory. After a failure body may hold part of an answer, so callers use it
// only when this returns true.
bool Fetch_Text(const std::string& url, const FetchOptions& options, std::string* body, std::string* error) {
    body->clear();
    return Https_Get(
               url, options,
               [body](const char* data, std::size_t n) {
                   body->append(data, n);
                   return true;
               },
               error) == FetchResult::Ok;
}

// Without a trailing separator, so that a sibling name can be made from it.
fs::path Folder_Path(const fs::path& dir) {
    // "/opt/app/" normalises to a path with an empty filename, and its parent is "/opt/app". With
    // the slash kept, adding a suffix would name something inside the install instead of a
    // sibling.
    fs::path p = fs::absolute(dir).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

// Replaces the stored number by renaming a finished file over it, so a reader finds the old number
// or the new one, not a partial one. Failures are not reported; Accept takes the list either way.
void Write_Sequence(const fs::path& data_dir, std::uint64_t sequence) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    const fs::path file = data_dir / SEQUENCE_FILE;
    const fs::path next = file.string() + ".new";
    {
        // The inner block closes the file before the rename below gives it its final name.
        std::ofstream out(next, std::ios::trunc);
        out << sequence << "\n";
        if (!out.flush()) return;
    }
    fs::rename(next, file, ec);
}

// Makes a rename or a new file in dir survive a power cut.
void Sync_Folder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the swap's record whole (another name, synced, renamed over), before the step it names.
void Write_Swap_Record(const fs::path& install, const std::string& step, const std::string& new_version,
                       const std::string& old_version) {
    const fs::path record = Swap_Record_File(install);
    const fs::path next = record.string() + ".new";
    const std::string text = "step " + step + "\nnew " + new_version + "\nold " + old_version + "\n";
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw UpdateError("cannot write " + next.string() + ": " + std::strerror(errno));
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) throw UpdateError("cannot write " + next.string());
    std::error_code ec;
    fs::rename(next, record, ec);
    if (ec) throw UpdateError("cannot write " + record.string() + ": " + ec.message());
    Sync_Folder(install.parent_path());
}

}  // namespace

fs::path Swap_Record_File(const fs::path& install_dir) {
    return Folder_Path(install_dir).string() + SWAP_RECORD_SUFFIX;
}

fs::path Install_Lock_File(const fs::path& install_dir) {
    return Folder_Path(install_dir).string() + INSTALL_LOCK_SUFFIX;
}

bool Take_Install_Lock(const fs::path& install_dir) {
    const fs::path file = Install_Lock_File(install_dir);
    struct stat lock_file {};
    const bool exists = ::stat(file.c_str(), &lock_file) == 0;
    // Handed over by the launcher (or by this program before it restarted into a new release), or
    // taken already by this process: the same open lock, so taking it again succeeds at once.
    if (const char* given = std::getenv(INSTALL_LOCK_FD_VARIABLE); given && *given && exists) {
        char* end = nullptr;
        const long fd = std::strtol(given, &end, 10);
        struct stat open_file {};
        if (*end == '\0' && fd >= 0 && fd < 1024 && ::fstat(static_cast<int>(fd), &open_file) == 0 &&
            open_file.st_dev == lock_file.st_dev && open_file.st_ino == lock_file.st_ino &&
            ::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) == 0)
            return true;
    }
    // Open without close-on-exec: the program this one restarts into keeps the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    ::setenv(INSTALL_LOCK_FD_VARIABLE, std::to_string(fd).c_str(), 1);
    return true;
}

// Tries XDG_DATA_HOME, then HOME, then the temporary folder. A variable that is unset, empty or
// relative is passed over, so the result does not depend on the directory the program was started
// from.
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
    // argv holds pointers into program and args, which both outlive the call. execv wants
    // non-const pointers but does not write through them, and needs the closing null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A successful exec discards this process's memory, and with it whatever text was still
    // buffered.
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    throw UpdateError("cannot start " + program + ": " + std::strerror(errno));
}

// "/opt/app" gives "/opt/app.norvex-new". Folder_Path leaves an already normalised path unchanged,
// so callers may pass either the configured folder or its result.
fs::path New_Install_Folder(const fs::path& install_dir) {
    return Folder_Path(install_dir).string() + ".norvex-new";
}

fs::path Old_Install_Folder(const fs::path& install_dir) {
    return Folder_Path(install_dir).string() + ".norvex-old";
}

void Clean_Update_Leftovers(const InstallContext& context) {
    std::error_code ignored;
    // A swap cut short: its record tells the launcher which folder holds which program; nothing beside
    // the install goes before that is resolved.
    if (!context.install_dir.empty() && fs::exists(Swap_Record_File(context.install_dir), ignored)) return;
    if (!context.install_dir.empty()) {
        // Unconfirmed, the old install is what the launcher puts back if this one never starts.
        if (!Install_Unconfirmed(context.install_dir))
            fs::remove_all(Old_Install_Folder(context.install_dir), ignored);
        fs::remove_all(New_Install_Folder(context.install_dir), ignored);
    }
    if (!context.data_dir.empty()) fs::remove_all(context.data_dir / "packages", ignored);
}

// Read_Marker_Version parses the first line back, so it must stay the word "version", a space and
// a version without spaces.
std::string Install_Marker_Text(const std::string& version) {
    return "version " + version +
           "\nInstalled build of Quiral_Serial_TCP: the update check may replace this folder.\n";
}

std::string Read_Marker_Version(const fs::path& file) {
    std::ifstream in(file);
    std::string word, version;
    // Reads the first two words: "version 1.0.2" gives "1.0.2". A missing file fails the first
    // read and ends in the empty string.
    if (in >> word >> version && word == "version") return version;
    return "";
}

// Both conditions count. A first install has no old folder beside it, so it is not unconfirmed
// even without a mark; after a swap the old folder is there and the mark is not, because
// Extract_Restart strips it.
bool Install_Unconfirmed(const fs::path& install_dir) {
    std::error_code ec;
    return fs::is_directory(Old_Install_Folder(install_dir), ec) &&
           !fs::exists(Folder_Path(install_dir) / CONFIRMED_MARK, ec);
}

bool Confirm_Install(const fs::path& install_dir, const std::string& version) {
    const fs::path install = Folder_Path(install_dir);
    const fs::path old = Old_Install_Folder(install);
    std::error_code ec;
    // Only the start that holds the install changes it; another one that got this far leaves the
    // confirmation to it.
    if (!Take_Install_Lock(install)) return false;
    const bool waiting = fs::is_directory(old, ec);
    if (!fs::exists(install / CONFIRMED_MARK, ec)) {
        // Written whole under another name first: the launcher must never see half a mark.
        const fs::path next = (install / CONFIRMED_MARK).string() + ".new";
        {
            std::ofstream out(next, std::ios::trunc);
            out << "version " << version << "\nreached the main panel at "
                << Format_Utc_Time(static_cast<std::int64_t>(std::time(nullptr))) << "\n";
            if (!out.flush()) throw UpdateError("cannot write " + next.string());
        }
        fs::rename(next, install / CONFIRMED_MARK, ec);
        if (ec) throw UpdateError("cannot write " + (install / CONFIRMED_MARK).string() + ": " + ec.message());
    }
    if (waiting) fs::remove_all(old, ec);
    // Last: until the record goes, a start finds the mark and finishes what is left.
    fs::remove(Swap_Record_File(install), ec);
    Sync_Folder(install.parent_path());
    return waiting;
}

// A missing file gives an empty list. Lines are compared with nothing here: they come back as
// written, in file order, duplicates included.
std::vector<std::string> Read_Rolled_Back_Versions(const fs::path& data_dir) {
    std::ifstream in(data_dir / ROLLED_BACK_FILE);
    std::vector<std::string> versions;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) versions.push_back(line);
    return versions;
}

std::uint64_t Read_Accepted_Sequence(const fs::path& data_dir) {
    std::ifstream in(data_dir / SEQUENCE_FILE);
    std::uint64_t sequence = 0;
    // A number too large for 64 bits fails the extraction but leaves the largest value in
    // sequence, hence the literal 0. With 0, Accept refuses no list for its age.
    if (!(in >> sequence)) return 0;
    return sequence;
}

// Config, context and release are held as copies, so an Update stays usable after its client
// refreshes or is destroyed.
Update::Update(const ClientConfig& config, const InstallContext& context, std::string base_url,
               std::string current, ReleaseEntry release)
    : config_(config),
      context_(context),
      base_url_(std::move(base_url)),
      current_(std::move(current)),
      release_(std::move(release)) {}

// Download and Extract_Restart delete the parent of this path as a whole, so nothing else may be
// kept in "packages". The file name must be a plain one, or the path would leave that folder.
fs::path Update::Package_Path() const {
    return context_.data_dir / "packages" / release_.file;
}

// Hashes the file in 64 KiB pieces and compares both length and digest with the release entry. A
// read error ends the loop early and then shows up as a mismatch.
bool Update::Package_Matches(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::uint64_t total = 0;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and sets the fail state, yet its bytes count: a file
        // of 150,000 bytes arrives as 65,536, 65,536 and 18,928.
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

bool Update::Download(const ProgressFunction& progress) {
    // Cleared first, so a failed repeat cannot leave the flag of an earlier success for
    // Extract_Restart.
    downloaded_ = false;
    const fs::path final_path = Package_Path();
    const fs::path part_path = final_path.string() + ".part";
    std::error_code ec;
    // A package refused or abandoned here must not stay in the data folder.
    auto give_up = [&](std::string why) {
        // why is a separate string, which lets callers pass error_ itself.
        error_ = std::move(why);
        std::error_code ignored;
        fs::remove_all(final_path.parent_path(), ignored);
        return false;
    };
    fs::create_directories(final_path.parent_path(), ec);
    if (ec) return give_up("cannot create " + final_path.parent_path().string() + ": " + ec.message());

    FetchOptions options;
    options.connect_timeout_ms = DOWNLOAD_CONNECT_TIMEOUT_MS;
    options.total_timeout_ms = 0;  // 6 MB at 100 kB/s takes a minute: only a stall ends it
    options.low_speed_bytes = DOWNLOAD_LOW_SPEED_BYTES;
    options.low_speed_window_s = std::max(1, config_.HTTP_TIMEOUT);
    // The size from the verified list caps the transfer, so a longer answer is cut off instead of
    // filling the disk.
    options.max_bytes = release_.size;
    options.ca_file = context_.ca_file;
    if (progress) {
        const std::uint64_t size = release_.size;
        // Reports progress against the size in the release entry and ignores the total passed in.
        // progress is captured by reference, which holds because options does not outlive this
        // call.
        options.progress = [&progress, size](std::uint64_t received, std::uint64_t) {
            return progress(received, size);
        };
    }
    const std::string url = base_url_ + release_.file;
    // The first try is not a retry: MAX_DOWNLOAD_RETRIES of 2 gives attempts 0, 1 and 2, three in
    // all. Each one truncates the part file and starts from the first byte.
    for (int attempt = 0; attempt <= config_.MAX_DOWNLOAD_RETRIES; ++attempt) {
        std::ofstream out(part_path, std::ios::binary | std::ios::trunc);
        if (!out) return give_up("cannot write " + part_path.string());
        const FetchResult fetched = Https_Get(
            url, options,
            [&out](const char* data, std::size_t n) { return static_cast<bool>(out.write(data, n)); },
            &error_);
        // Closing writes out what is still buffered; a full disk may show only here, and the check
        // of out below catches it.
        out.close();
        // Neither improves by retrying: the operator chose to stop, or the answer exceeds the
        // listed size.
        if (fetched == FetchResult::Cancelled || fetched == FetchResult::TooLong) return give_up(error_);
        if (fetched != FetchResult::Ok) continue;
        if (!out) {
            error_ = "cannot write " + part_path.string();
            continue;
        }
        if (!Package_Matches(part_path)) {
            // A complete answer that does not match the signed list will not improve by asking again.
            return give_up("package " + release_.file + " does not match its size and SHA-256");
        }
        // Only a package that matched gets the final name.
        fs::rename(part_path, final_path, ec);
        if (ec) return give_up("cannot keep the package: " + ec.message());
        downloaded_ = true;
        return true;
    }
    const int attempts = config_.MAX_DOWNLOAD_RETRIES + 1;
    return give_up(error_ + " (" + std::to_string(attempts) + (attempts == 1 ? " attempt)" : " attempts)"));
}

void Update::Extract_Restart() {
    const fs::path install = Folder_Path(context_.install_dir);
    const fs::path next = New_Install_Folder(install);
    const fs::path old = Old_Install_Folder(install);
    const fs::path package = Package_Path();
    const fs::path parent = install.parent_path();
    std::error_code ignored;
    bool swapped = false;
    bool recorded = false;
    const std::string old_version = Read_Marker_Version(install / INSTALL_MARKER);
    // Each step's record is on disk before the step begins: a cut at any instant leaves the next
    // start a record that tells which folder is which.
    auto step = [&](const char* name) {
        Write_Swap_Record(install, name, release_.version, old_version);
        recorded = true;
        if (context_.on_swap_step) context_.on_swap_step(std::string(name) + ":before");
    };
    auto done = [&](const char* name) {
        Sync_Folder(parent);
        if (context_.on_swap_step) context_.on_swap_step(std::string(name) + ":after");
    };
    try {
        if (!downloaded_) throw UpdateError("no verified package");
        // The package was checked on arrival; check again now that it is read from disk.
        if (!Package_Matches(package)) throw UpdateError("package changed after download");

        // The new install is built as a sibling, on the same file system, so one rename can swap it in.
        fs::remove_all(next);
        fs::remove_all(old);
        step("extract");
        fs::create_directory(next);
        fs::permissions(next, fs::status(install).permissions());
        const std::uint64_t declared = release_.unpacked;
        Extract_Package(package, next,
                        declared != 0 ? std::min(declared, MAX_UNPACKED_BYTES) : MAX_UNPACKED_BYTES);
        Check_Links_Stay_Inside(next);
        if (!fs::is_regular_file(fs::symlink_status(next / context_.program_file)))
            throw UpdateError("package holds no " + context_.program_file);
        // What the install step put beside the program says what kind of install this is; it stays, with
        // the new version. A package brings no marker and no confirmation of its own.
        for (const char* mine : {INSTALL_MARKER, PACKAGE_MARKER, CONFIRMED_MARK, REFUSED_MARK})
            fs::remove_all(next / mine);
        if (fs::exists(install / INSTALL_MARKER)) {
            std::ofstream marker(next / INSTALL_MARKER, std::ios::trunc);
            marker << Install_Marker_Text(release_.version);
            if (!marker.flush()) throw UpdateError("cannot write " + (next / INSTALL_MARKER).string());
        }
        if (fs::exists(install / PACKAGE_MARKER)) fs::copy_file(install / PACKAGE_MARKER, next / PACKAGE_MARKER);
        // The new files reach the disk before any folder changes name.
        if (const int fd = ::open(next.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
        done("extract");

        step("exchange");
        Exchange_Folders(next, install);
        swapped = true;
        done("exchange");
        step("keep-old");
        fs::rename(next, old);  // the old install waits there until the new program confirms itself
        done("keep-old");
        fs::remove_all(package.parent_path(), ignored);
        step("start");
        const std::string program = (install / context_.program_file).string();
        if (context_.restart) {
            context_.restart(program, context_.args);
        } else {
            Exec_Program(program, context_.args);
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        bool restored = true;
        if (swapped) {
            // The new program did not start (or the old folder could not take its name): the old
            // install comes back whole, and the new one goes.
            const fs::path held_old = fs::exists(next) ? next : old;
            try {
                Exchange_Folders(held_old, install);
                fs::remove_all(held_old, ignored);
            } catch (const std::exception& back) {
                restored = false;
                error_ += std::string("; the old program stays in ") + held_old.string() + ": " + back.what();
            }
        } else {
            fs::remove_all(next, ignored);
        }
        // A record stays only where the folders could not be put back: the launcher resolves it.
        if (recorded && restored) fs::remove(Swap_Record_File(install), ignored);
        Sync_Folder(parent);
        fs::remove_all(package.parent_path(), ignored);
        throw UpdateError(error_);
    }
}

UpdateClient::UpdateClient(ClientConfig config, InstallContext context, bool refresh)
    : config_(std::move(config)), context_(std::move(context)) {
    // The result is not returned from here: a failure shows in Last_Error, and Update_Check then
    // gives nullptr.
    if (refresh) Refresh();
}

bool UpdateClient::Configured() const {
    return !config_.UPDATE_URLS.empty() && !config_.PUBLIC_KEY.empty();
}

// Called only for a list whose signature verified. The sequence is stored last, so a list refused
// for its name or expiry cannot raise the number that later lists are measured against.
bool UpdateClient::Accept(const ReleaseManifest& manifest, const std::string& base) {
    if (manifest.app != config_.APP_NAME) {
        error_ = "release list is for " + manifest.app + ": " + base;
        return false;
    }
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // The second named in expires already counts as expired.
    if (manifest.expires <= now) {
        error_ = "release list expired at " + Format_Utc_Time(manifest.expires) + ": " + base;
        return false;
    }
    // The same list fetched again is fine; an older one is a replay.
    const std::uint64_t seen = Read_Accepted_Sequence(context_.data_dir);
    // With 41 stored, 40 is refused, 41 passes without a write, and 42 passes and is stored.
    if (manifest.sequence < seen) {
        error_ = "release list sequence " + std::to_string(manifest.sequence) + " is older than " +
                 std::to_string(seen) + " accepted before: " + base;
        return false;
    }
    if (manifest.sequence > seen) Write_Sequence(context_.data_dir, manifest.sequence);
    return true;
}

bool UpdateClient::Refresh() {
    // Dropped before anything can fail, so Update_Check cannot offer a release from an earlier
    // list after a failed refresh.
    manifest_.reset();
    manifest_url_.clear();
    if (!Configured()) {
        error_ = "update service not configured";
        return false;
    }
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
        error_ = "libsodium could not start";
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the budget right when the system time is changed during the check.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(CHECK_TIME_BUDGET_MS);
    const long request_cap_ms = std::max(1, config_.HTTP_TIMEOUT) * 1000L;
    // Each request gets what is left of the budget, so a slow or silent service delays the start by
    // CHECK_TIME_BUDGET_MS at most, whatever the number of addresses.
    auto options_for = [&](std::uint64_t max_bytes, FetchOptions* options) {
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        // With HTTP_TIMEOUT 3 the cap is 3000 ms; when only 1200 ms of the budget remain, the
        // request gets 1200.
        options->total_timeout_ms = std::min(left, request_cap_ms);
        options->connect_timeout_ms = options->total_timeout_ms;
        options->low_speed_bytes = 0;
        options->max_bytes = max_bytes;
        options->ca_file = context_.ca_file;
        return true;
    };
    std::vector<std::string> keys = {config_.PUBLIC_KEY};
    if (!config_.SECOND_PUBLIC_KEY.empty()) keys.push_back(config_.SECOND_PUBLIC_KEY);

    error_.clear();
    // base is a copy, because the slash that joins it to the file names may have to be added.
    for (std::string base : config_.UPDATE_URLS) {
        if (base.empty()) continue;
        if (base.back() != '/') base += '/';
        FetchOptions options;
        std::string text;
        std::string signature;
        // The budget is shared by all addresses, so running out ends the loop, while other
        // failures move on to the next address. The previous address's error is kept in
        // parentheses.
        if (!options_for(MAX_MANIFEST_BYTES, &options)) {
            error_ = "update service too slow: no release list within " +
                     std::to_string(CHECK_TIME_BUDGET_MS) + " ms" +
                     (error_.empty() ? "" : " (" + error_ + ")");
            break;
        }
        if (!Fetch_Text(base + MANIFEST_FILE, options, &text, &error_)) continue;
        if (!options_for(MAX_SIGNATURE_BYTES, &options)) {
            error_ = "update service too slow: no signature within " + std::to_string(CHECK_TIME_BUDGET_MS) +
                     " ms";
            break;
        }
        if (!Fetch_Text(base + SIGNATURE_FILE, options, &signature, &error_)) continue;
        // Checked over the exact bytes received and before parsing, so Parse_Manifest sees only
        // text signed with one of the keys.
        if (Verify_Any_Signature(text, signature, keys) < 0) {
            // Tampering and a key this program does not know look the same from here: the keys tried
            // let the publisher tell them apart.
            std::string tried;
            for (const std::string& key : keys) tried += (tried.empty() ? "" : ", ") + Key_Label(key);
            error_ = "release list signature does not verify with " +
                     std::string(keys.size() == 1 ? "this program's key " : "any of this program's keys ") +
                     tried + ": " + base;
            continue;
        }
        auto manifest = Parse_Manifest(text, &error_);
        if (!manifest) {
            error_ += ": " + base;
            continue;
        }
        if (!Accept(*manifest, base)) continue;
        manifest_ = std::move(manifest);
        // Update_Check hands this address to the Update, so the package is fetched from where the
        // list came.
        manifest_url_ = base;
        // Removes the errors of addresses that failed before this one.
        error_.clear();
        return true;
    }
    return false;
}

std::unique_ptr<Update> UpdateClient::Update_Check(const std::string& app, const std::string& version,
                                                   const std::string& channel) {
    // Uses the list already held and makes no request.
    if (!manifest_ || manifest_->app != app) return nullptr;
    const ReleaseEntry* newer = Find_Newer_Release(*manifest_, channel, version);
    if (!newer) return nullptr;
    // The constructor is private, so std::make_unique could not call it; this class is a friend.
    // newer points into manifest_, and the entry is copied into the Update.
    return std::unique_ptr<Update>(new Update(config_, context_, manifest_url_, version, *newer));
}
