// norvex-release: the publisher's side of the update check.
//
//   norvex-release keygen DIR
//   norvex-release publish --key FILE --version V --channel C --package FILE --out DIR
//                          [--notes FILE] [--expires-days N] [--app NAME] [--previous-key FILE]
//                          [--program NAME]
//   norvex-release renew --key FILE --out DIR [--expires-days N] [--app NAME] [--previous-key FILE]
//
// publish refuses a package whose program (NAME, supervisorio_norvex) is not version V, as the stamp in
// its executable says. It leaves DIR ready for any static HTTPS server: the package, releases.txt and
// releases.txt.sig. With --previous-key (while the service changes keys) the list carries a signature of
// each key.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Release_Manifest.h"

namespace fs = std::filesystem;

namespace {

// Publish and Renew fall back to this name when --app is absent, and Read_Signed_List refuses a
// list made for another name. Changing it would make lists published without --app refused until
// --app names the old value.
constexpr const char* DEFAULT_APP = "Quiral_Serial_TCP";
// Compared with the member's path in the package, so it must match that path exactly once any
// leading "./" is removed.
constexpr const char* DEFAULT_PROGRAM = "supervisorio_norvex";
constexpr const char* KEY_FILE = "release.key";
constexpr const char* PUB_FILE = "release.pub";
// Used by publish and renew alike when --expires-days is absent, and counted from the moment of
// signing.
constexpr long DEFAULT_EXPIRES_DAYS = 30;

// A refusal with a message meant for the operator. main catches it as std::exception, prints it
// after the program's name and exits with 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Binary mode keeps the bytes exactly as stored, which matters because signatures are checked over
// this text. An empty file gives an empty string; only a file that cannot be opened throws.
std::string Read_Text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips only the end of the text. Load_Key needs this because the key file ends in a newline,
// which the strict base64 decoding there would reject.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The encoded length libsodium reports includes the closing zero byte, so the string is cut back
// to its text afterwards. A 32-byte public key without padding needs a buffer of 44 and yields 43
// characters; a 64-byte signature with padding yields 88.
std::string To_Base64(const unsigned char* data, std::size_t size, int variant) {
    std::string out(sodium_base64_ENCODED_LEN(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Writes beside the final name and renames, so a reader never sees half a file.
void Write_Replacing(const fs::path& file, const std::string& data, mode_t mode) {
    const fs::path next = file.string() + ".new";
    // O_TRUNC lets a ".new" file left by an interrupted run be reused. The mode counts only when
    // the file is created here, and the umask still applies to it.
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) throw Failure("cannot write " + next.string() + ": " + std::strerror(errno));
    // The data is flushed to disk before the rename, so the final name is not switched to contents
    // the disk does not hold yet. On failure the old file stays as it was.
    const bool ok =
        ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw Failure("cannot write " + next.string());
    fs::rename(next, file);
}

// True when git ignores path in the working tree at top (git check-ignore); false when it would track
// it or cannot tell.
bool Git_Ignores(const fs::path& top, const fs::path& path) {
    // The child silences its output and becomes git; the parent reads only the exit status. If git
    // cannot be started the child leaves with 127 through _exit, which skips the parent's buffered
    // output and exit handlers that fork copied.
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execlp("git", "git", "-C", top.c_str(), "check-ignore", "-q", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // git check-ignore exits with 0 when the path is ignored and 1 when it is not. Other codes,
    // such as 128 for a git error or the child's 127, also give false, so the caller warns when in
    // doubt.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A secret key inside a git working tree that does not ignore it is one `git add` away from being
// published with the code.
void Warn_If_In_Work_Tree(const fs::path& dir) {
    std::error_code ec;
    // The path is made absolute so that the walk below can climb past the current directory; a
    // relative "keys" would run out of parents at once.
    const fs::path key = fs::absolute(dir / KEY_FILE, ec);
    // Climbs from the key's folder towards the root and stops at the nearest working tree, the one
    // whose ignore rules apply. For /a/b/keys it tries /a/b/keys, /a/b, /a and then /. A file
    // system error ends the search without a warning.
    for (fs::path p = key.parent_path(); !ec && !p.empty(); p = p.parent_path()) {
        // Tests for existence and not for a directory, because in linked worktrees and submodules
        // .git is a plain file.
        if (fs::exists(p / ".git", ec)) {
            if (!Git_Ignores(p, key))
                std::cerr << "norvex-release: warning: git does not ignore " << key.string() << " in the working tree "
                          << p.string() << ": add its folder to .gitignore (the project's ignores keys/) "
                          << "and never commit " << KEY_FILE << "\n";
            return;
        }
        // The root is its own parent, so without this test the loop would never end outside a
        // working tree.
        if (p == p.parent_path()) return;
    }
}

// The secret key is created first and the public one only after it is on disk. When DIR already
// holds a release.key the open fails, so the release.pub beside it is left alone too.
int Keygen(const std::vector<std::string>& args) {
    if (args.size() != 1) throw Failure("usage: norvex-release keygen DIR");
    const fs::path dir = args[0];
    fs::create_directories(dir);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    // O_EXCL: an existing key is never overwritten (every installed program trusts it).
    const fs::path key_file = dir / KEY_FILE;
    const int fd = ::open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw Failure("cannot create " + key_file.string() + ": " + std::strerror(errno));
    const std::string secret = To_Base64(sk, sizeof sk, sodium_base64_VARIANT_ORIGINAL) + "\n";
    // The raw key is wiped as soon as its base64 form exists, before any of the checks below can
    // throw.
    sodium_memzero(sk, sizeof sk);
    // fchmod sets the mode to exactly 0600, whatever the umask made of the mode given to open.
    const bool ok = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
                    ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw Failure("cannot write " + key_file.string());
    // Without padding the key has no "=" in it, so the value printed for the build option is 43
    // plain base64 characters. Load_Key derives the public key in this same form.
    const std::string pub = To_Base64(pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    Write_Replacing(dir / PUB_FILE, pub + "\n", 0644);
    std::cout << "secret key: " << key_file.string() << " (keep it private)\n"
              << "public key: " << (dir / PUB_FILE).string() << " (" << Key_Label(pub) << ")\n"
              << "build with: -DNORVEX_UPDATE_PUBLIC_KEY=" << pub << "\n";
    Warn_If_In_Work_Tree(dir);
    return 0;
}

// Holds the raw signing key and wipes it on destruction, also when an exception unwinds the stack.
// The bytes are not initialised until Load_Key succeeds, so do not sign with it before that.
struct SecretKey {
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    std::string public_b64;
    ~SecretKey() { sodium_memzero(sk, sizeof sk); }
};

// Decodes straight into the caller's object, so its destructor wipes even a partly decoded key.
// The public key is derived from the secret one; release.pub is never read.
void Load_Key(const fs::path& file, SecretKey& key) {
    const std::string text = Trimmed(Read_Text(file));
    std::size_t len = 0;
    // With no characters to ignore and no end pointer, libsodium refuses stray characters anywhere
    // in the text. A shorter text can still decode without error, hence the separate check that
    // exactly 64 bytes came out.
    if (sodium_base642bin(key.sk, sizeof key.sk, text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len != sizeof key.sk)
        throw Failure(file.string() + " is not a key made by norvex-release keygen");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // An Ed25519 secret key in libsodium's form carries its public key in the second half, and
    // this call copies it out.
    crypto_sign_ed25519_sk_to_pk(pk, key.sk);
    key.public_b64 = To_Base64(pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
}

// What the package unpacks to, as its members' headers declare it (regular files; hard links add
// nothing). The client refuses to unpack more.
std::uint64_t Unpacked_Size(const fs::path& package) {
    // The deleter closes and frees the reader on each way out, including the throws below.
    std::unique_ptr<archive, decltype(&archive_read_free)> in(archive_read_new(), &archive_read_free);
    archive_read_support_filter_all(in.get());
    archive_read_support_format_all(in.get());
    if (archive_read_open_filename(in.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw Failure("cannot read " + package.string() + " as a package: " +
                      (archive_error_string(in.get()) ? archive_error_string(in.get()) : "unknown format"));
    std::uint64_t total = 0;
    archive_entry* entry = nullptr;
    while (true) {
        const int rc = archive_read_next_header(in.get(), &entry);
        if (rc == ARCHIVE_EOF) break;
        // Anything but a plain success counts as damage, libarchive's warnings included, so a
        // doubtful package is refused and not measured in part.
        if (rc != ARCHIVE_OK)
            throw Failure("package " + package.string() + " is damaged: " +
                          (archive_error_string(in.get()) ? archive_error_string(in.get()) : "unknown error"));
        // A hard link shares the data of a member already counted. A 100-byte file, a hard link to
        // it and a folder add up to 100. A negative declared size counts as 0, since the cast
        // would turn it into a huge number.
        if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr)
            total += static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
        archive_read_data_skip(in.get());
    }
    return total;
}

// The version the package's program carries in its stamp (VERSION_STAMP_PREFIX); empty when the
// package holds no such program or its program carries no stamp.
std::string Program_Version_In(const fs::path& package, const std::string& program) {
    std::unique_ptr<archive, decltype(&archive_read_free)> in(archive_read_new(), &archive_read_free);
    archive_read_support_filter_all(in.get());
    archive_read_support_format_all(in.get());
    // An unreadable package gives the same empty answer as one without the program; Publish turns
    // both into a refusal.
    if (archive_read_open_filename(in.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK) return "";
    const std::string prefix = VERSION_STAMP_PREFIX;
    // The digits and dots after the prefix at, within the stamp's field.
    auto version_at = [&prefix](const std::string& text, std::size_t at) {
        std::string version;
        for (std::size_t i = at + prefix.size(); i < std::min(text.size(), at + VERSION_STAMP_SIZE); ++i) {
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || c == '.')) break;
            version += c;
        }
        return version;
    };
    archive_entry* entry = nullptr;
    while (archive_read_next_header(in.get(), &entry) == ARCHIVE_OK) {
        // Archives made from "." name their members "./name", so that start is removed before
        // comparing. "./supervisorio_norvex" matches the default program, while
        // "bin/supervisorio_norvex" does not.
        std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        while (name.rfind("./", 0) == 0) name.erase(0, 2);
        // Only a regular file carries contents to search. The first one that matches decides the
        // result: the function returns after it, with or without a stamp.
        if (name != program || archive_entry_filetype(entry) != AE_IFREG) {
            archive_read_data_skip(in.get());
            continue;
        }
        // Read in pieces, keeping a tail as long as a stamp so that none is cut between two pieces.
        std::string window;
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const la_ssize_t n = archive_read_data(in.get(), buffer.data(), buffer.size());
            // The end of the member and a read error both end the loop; what is left in the window
            // is still searched below.
            if (n <= 0) break;
            window.append(buffer.data(), static_cast<std::size_t>(n));
            // A prefix alone is not enough: the version is read only once the whole field is in
            // the window, or a piece ending after "2.4" would turn "2.4.1" into "2.4".
            if (const std::size_t at = window.find(prefix);
                at != std::string::npos && window.size() >= at + VERSION_STAMP_SIZE)
                return version_at(window, at);
            // A stamp not yet complete starts less than one stamp's length from the end, so this
            // tail still holds its beginning. It also bounds the window to the tail plus one 64
            // KiB piece, whatever the program's size.
            if (window.size() > VERSION_STAMP_SIZE) window.erase(0, window.size() - VERSION_STAMP_SIZE);
        }
        // The stamp at the very end of a short file.
        const std::size_t at = window.find(prefix);
        return at == std::string::npos ? "" : version_at(window, at);
    }
    return "";
}

// Returns the digest and sets *size in the same pass, so both describe the same bytes and the file
// never has to fit in memory.
std::array<unsigned char, 32> Sha256_Of(const fs::path& file, std::uint64_t* size) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure("cannot read " + file.string());
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    *size = 0;
    std::vector<char> buffer(1 << 16);
    while (in) {
        // The last read usually falls short and marks the stream as failed, but gcount still tells
        // how many bytes came. A file of 70000 bytes is hashed as 65536 and then 4464.
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n <= 0) break;
        *size += static_cast<std::uint64_t>(n);
        crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buffer.data()),
                                  static_cast<std::size_t>(n));
    }
    std::array<unsigned char, 32> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}

using Options = std::map<std::string, std::string>;

// --name value pairs; only the names allowed, the required ones present.
Options Read_Options(const std::string& command, const std::vector<std::string>& args,
                     const std::vector<std::string>& allowed, const std::vector<std::string>& required) {
    // The map keeps one value per name, so an option given twice takes the last one.
    Options options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        // Arguments are taken strictly in pairs. In "--key k --version" the last name has no value
        // and is refused; the value itself is not examined, even when it starts with "--".
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) throw Failure("bad argument: " + args[i]);
        options[args[i].substr(2)] = args[i + 1];
    }
    for (const auto& [name, value] : options) {
        if (name == "previous-pub")
            throw Failure("--previous-pub is gone: give the previous key's release.key with --previous-key, "
                          "so that the list carries both signatures");
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            throw Failure("unknown option --" + name + " for " + command);
    }
    // An empty value counts as missing. Looking up an absent name adds it to the map, but then the
    // function throws, so callers never see such an entry.
    for (const std::string& name : required)
        if (options[name].empty()) throw Failure(command + " needs --" + name);
    return options;
}

// Returns a number from 1 to 3660, so the later conversion to seconds stays small: 3660 days are
// 316224000 seconds, which fits even a 32-bit long.
long Expiry_Days(Options& options) {
    if (!options.count("expires-days")) return DEFAULT_EXPIRES_DAYS;
    std::size_t used = 0;
    long days = 0;
    try {
        days = std::stol(options["expires-days"], &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used is how many characters stol consumed, so "30x" fails with 2 of 3. Text that is no
    // number, or one too large, leaves days at 0 and fails the range test.
    if (used != options["expires-days"].size() || days < 1 || days > 3660)
        throw Failure("--expires-days takes a number of days from 1 to 3660");
    return days;
}

// The key that signs, and while the service changes keys the one being retired, which signs too.
struct Signers {
    SecretKey key;
    SecretKey previous;
    bool rotating = false;

    // If the second key cannot be loaded, the members already built are still destroyed, so the
    // first key is wiped.
    explicit Signers(Options& options) {
        Load_Key(options["key"], key);
        rotating = options.count("previous-key") != 0;
        if (rotating) {
            Load_Key(options["previous-key"], previous);
            // Two copies of one key would sign twice without letting any program move to a new
            // key.
            if (previous.public_b64 == key.public_b64) throw Failure("--previous-key is the same key as --key");
        }
    }
    // The new key comes first, the same order in which Sign_And_Write lays out the signatures.
    std::vector<std::string> Public_Keys() const {
        std::vector<std::string> keys = {key.public_b64};
        if (rotating) keys.push_back(previous.public_b64);
        return keys;
    }
    std::string Labels() const {
        return Key_Label(key.public_b64) + (rotating ? " and " + Key_Label(previous.public_b64) : std::string());
    }
};

// The list in out, which must be one these keys signed; nullopt when there is none yet.
std::optional<ReleaseManifest> Read_Signed_List(const fs::path& out, const Signers& signers, const std::string& app) {
    const fs::path list_file = out / MANIFEST_FILE;
    const fs::path sig_file = out / SIGNATURE_FILE;
    // No list yet is normal for a first publish, which starts an empty one; Renew treats it as an
    // error.
    if (!fs::exists(list_file)) return std::nullopt;
    const std::string text = Read_Text(list_file);
    const std::string signature = fs::exists(sig_file) ? Read_Text(sig_file) : "";
    // Checked before parsing, so only signed text is interpreted. One matching key is enough,
    // which is what lets keys change: a list signed by A alone is accepted with --key B
    // --previous-key A and then signed by both, after which --key B alone is accepted too.
    if (Verify_Any_Signature(text, signature, signers.Public_Keys()) < 0) {
        std::string tried;
        for (const std::string& pub : signers.Public_Keys()) tried += (tried.empty() ? "" : ", ") + Key_Label(pub);
        throw Failure(list_file.string() + " is not signed by " + (signers.rotating ? "these keys" : "this key") +
                      " (" + tried +
                      "): changed by hand, or signed with another key (give that key's release.key with "
                      "--previous-key)");
    }
    std::string error;
    auto list = Parse_Manifest(text, &error);
    if (!list) throw Failure(list_file.string() + ": " + error);
    // Keeps the releases of two programs from being mixed in one folder, and catches a forgotten
    // --app.
    if (list->app != app) throw Failure(list_file.string() + " lists releases of " + list->app);
    return list;
}

// Raises the sequence, sets the expiry, signs with every signer (one signature per line, the new key's
// first) and writes the list and its signatures.
void Sign_And_Write(ReleaseManifest& manifest, long days, const fs::path& out, const Signers& signers) {
    // Changes the caller's manifest, so Publish and Renew print the new sequence and expiry
    // afterwards. The expiry counts from now and not from the old one: 30 days add 2592000 seconds
    // to the current time.
    manifest.sequence += 1;
    manifest.expires = static_cast<std::int64_t>(std::time(nullptr)) + days * 86400;
    const std::string text = Format_Manifest(manifest);
    std::string error;
    // Parsed back with the same parser that reads the list on the next run, so a list that could
    // not be read again is never signed or written.
    if (!Parse_Manifest(text, &error)) throw Failure("the new list does not read back: " + error);
    std::string signatures;
    // Pointers, so that the secret keys are not copied.
    std::vector<const SecretKey*> keys = {&signers.key};
    if (signers.rotating) keys.push_back(&signers.previous);
    for (const SecretKey* signer : keys) {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             signer->sk);
        const std::string line = To_Base64(sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
        // Each signature is checked against the public key that goes with it before any file in
        // out is touched.
        if (!Verify_Signature(text, line, signer->public_b64)) throw Failure("signature does not verify");
        signatures += line + "\n";
    }
    fs::create_directories(out);
    Write_Replacing(out / MANIFEST_FILE, text, 0644);
    Write_Replacing(out / SIGNATURE_FILE, signatures, 0644);
}

// Runs the checks that need no copy first, then places the package, measures the placed file, and
// rewrites the list last. A refusal on the way therefore leaves the existing list as it was, and a
// new entry names a file that is already in place.
int Publish(const std::vector<std::string>& args) {
    Options options = Read_Options("publish", args,
                                   {"key", "version", "channel", "package", "out", "expires-days", "app",
                                    "previous-key", "notes", "program"},
                                   {"key", "version", "channel", "package", "out"});
    const std::string app = options.count("app") ? options["app"] : DEFAULT_APP;
    const std::string version = options["version"];
    const std::string channel = options["channel"];
    const fs::path package = options["package"];
    const fs::path out = options["out"];
    const long days = Expiry_Days(options);
    const auto new_version = Parse_Version(version);
    if (!new_version) throw Failure("not a dotted numeric version: " + version);
    // Read_Options has already refused an empty channel, so only blanks and line breaks are left
    // to test.
    if (channel.find_first_of(" \t\r\n") != std::string::npos) throw Failure("bad channel: " + channel);
    if (!fs::is_regular_file(package)) throw Failure("no package file " + package.string());
    const std::string file_name = package.filename().string();
    if (!Is_Plain_File_Name(file_name))
        throw Failure("package name must be plain (letters, digits, . _ -): " + file_name);
    // What stations will run is the program inside: it must be the version the list names, or they
    // would install it, confirm a version they do not run, and be offered it again at every start.
    const std::string program = options.count("program") ? options["program"] : DEFAULT_PROGRAM;
    const std::string inside = Program_Version_In(package, program);
    if (inside.empty())
        throw Failure("package " + package.string() + " holds no " + program + " that names its version (" +
                      VERSION_STAMP_PREFIX + "...)");
    // Compared as text and not as numbers: a program stamped 1.2.0 is refused for --version 1.2.
    if (inside != version)
        throw Failure("package " + package.string() + " holds version " + inside + " of " + program +
                      ", not " + version + ": build the package of " + version +
                      " (scripts/package), or publish it as " + inside);

    std::string notes;
    if (options.count("notes")) {
        notes = Read_Text(options["notes"]);
        // Windows line ends become plain ones and blank space at the end goes, so "Fix\r\n"
        // becomes "Fix". Notes_Problem then judges the text exactly as it will be listed.
        notes.erase(std::remove(notes.begin(), notes.end(), '\r'), notes.end());
        while (!notes.empty() && (notes.back() == '\n' || notes.back() == ' ')) notes.pop_back();
        if (const std::string problem = Notes_Problem(notes); !problem.empty())
            throw Failure(options["notes"] + ": " + problem);
    }

    const Signers signers(options);
    // The releases already listed stay; the list must be one this publisher signed.
    ReleaseManifest manifest;
    // Matters only for a first list; one already in out replaces the whole manifest, and its app
    // has been checked to be the same.
    manifest.app = app;
    if (auto listed = Read_Signed_List(out, signers, app)) manifest = std::move(*listed);
    // Versions compete only within their channel: the same version may be listed on another
    // channel, under another file name.
    for (const ReleaseEntry& r : manifest.releases) {
        if (r.channel == channel && Compare_Versions(*new_version, *Parse_Version(r.version)) <= 0)
            throw Failure("version " + version + " is not newer than " + r.version + " on channel " +
                          channel);
        // Applies across channels, because they share one folder: the copy below would replace the
        // older release's package, which would then no longer match its listed SHA-256.
        if (r.file == file_name)
            throw Failure("package name " + file_name + " is already used by release " + r.version);
    }

    ReleaseEntry entry;
    entry.channel = channel;
    entry.version = version;
    entry.file = file_name;
    fs::create_directories(out);
    const fs::path target = out / file_name;
    std::error_code same_ec;
    // When the package given is already the file in out, copying it over itself is skipped. If the
    // comparison fails with an error it counts as a different file and is copied.
    if (!fs::exists(target) || !fs::equivalent(package, target, same_ec)) {
        const fs::path next = target.string() + ".new";
        fs::copy_file(package, next, fs::copy_options::overwrite_existing);
        // Replaces the mode copied from the source with 0644, so a package built with private
        // permissions can still be read by the web server.
        fs::permissions(next, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
        fs::rename(next, target);
    }
    // Hash what the server will send, not the original.
    entry.sha256 = Sha256_Of(target, &entry.size);
    if (entry.size == 0) throw Failure("package " + package.string() + " is empty");
    entry.unpacked = Unpacked_Size(target);
    // A package of folders and links alone, or of empty files, adds up to 0.
    if (entry.unpacked == 0) throw Failure("package " + package.string() + " holds no file");
    if (entry.unpacked > MAX_UNPACKED_BYTES)
        throw Failure("package " + package.string() + " unpacks to " + std::to_string(entry.unpacked) +
                      " bytes: installed programs refuse more than " + std::to_string(MAX_UNPACKED_BYTES));
    entry.notes = notes;
    manifest.releases.push_back(entry);
    Sign_And_Write(manifest, days, out, signers);
    std::cout << "published " << app << " " << version << " on " << channel << ": " << file_name << ", "
              << entry.size << " bytes (" << entry.unpacked << " unpacked), list sequence " << manifest.sequence
              << ", expires " << Format_Utc_Time(manifest.expires) << ", signed by " << signers.Labels() << "\n";
    return 0;
}

// The same releases with a new expiry: a list must be renewed before it expires even when no release
// is due.
int Renew(const std::vector<std::string>& args) {
    Options options = Read_Options("renew", args, {"key", "out", "expires-days", "app", "previous-key"}, {"key", "out"});
    const std::string app = options.count("app") ? options["app"] : DEFAULT_APP;
    const fs::path out = options["out"];
    const long days = Expiry_Days(options);
    // With --previous-key, renewing is also a way to put both signatures on the list without
    // publishing a release.
    const Signers signers(options);
    auto manifest = Read_Signed_List(out, signers, app);
    if (!manifest) throw Failure("no " + (out / MANIFEST_FILE).string() + " to renew");
    Sign_And_Write(*manifest, days, out, signers);
    std::cout << "renewed the list of " << app << ": " << manifest->releases.size() << " releases, list sequence "
              << manifest->sequence << ", expires " << Format_Utc_Time(manifest->expires) << ", signed by "
              << signers.Labels() << "\n";
    return 0;
}

// The caller chooses the stream: standard output when help was asked for, standard error after a
// wrong call.
void Usage(std::ostream& out) {
    out << "usage: norvex-release keygen DIR\n"
           "       norvex-release publish --key FILE --version V --channel C --package FILE --out DIR\n"
           "                              [--notes FILE] [--expires-days N (30)] [--app NAME ("
        << DEFAULT_APP
        << ")]\n"
           "                              [--previous-key FILE (the retiring key: it signs too)]\n"
           "                              [--program NAME (supervisorio_norvex): must be version V]\n"
           "       norvex-release renew --key FILE --out DIR [--expires-days N (30)] [--previous-key FILE]\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any other libsodium call. It returns 1 when the library was already
    // started, so only a negative result is a failure.
    if (sodium_init() < 0) {
        std::cerr << "norvex-release: libsodium could not start\n";
        return 1;
    }
    // Also guarantees that argv + 2 below is not past the end of the arguments.
    if (argc < 2) {
        Usage(std::cerr);
        return 2;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Errors travel as exceptions, so the keys are wiped while the stack unwinds before the
    // message is printed. Exit codes: 0 for success, 1 for a refused or failed command, 2 for a
    // missing or unknown one.
    try {
        if (command == "keygen") return Keygen(args);
        if (command == "publish") return Publish(args);
        if (command == "renew") return Renew(args);
        if (command == "--help" || command == "-h") {
            Usage(std::cout);
            return 0;
        }
        Usage(std::cerr);
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "norvex-release: " << e.what() << "\n";
        return 1;
    }
}
