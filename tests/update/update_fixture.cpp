/*
 * Supplies the real surroundings the update tests run against: temporary folders, archives,
 * hashes, signatures and a local HTTPS service in a child process. Archives are built in a
 * temporary folder and returned as bytes, which the tests hash, sign and write below the web root
 * of the service. The service reports its port through a pipe and writes its requests to a log
 * that is later read back for counting. A SigningKey has to exist before signatures are made, as
 * its constructor initialises libsodium.
 */
#include "update_fixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
    // final name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "norvex-update-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code doesn't throw for file system errors, which would end the
    // process when thrown from a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void Write_File(const fs::path& file, const std::string& data) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << data;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string Read_File(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the members in the given order and passes names and link targets on unchecked, which lets
// the tests build archives with paths that leave the folder.
std::string Make_Package(const std::vector<Member>& members) {
    TempDir dir;
    const fs::path file = dir.path() / "package.tar.gz";
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, file.c_str());
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        switch (m.kind) {
            case 'f':
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0755);
                // Tar stores the size in the header ahead of the data, so it must be set before
                // the header is written.
                archive_entry_set_size(e, static_cast<la_int64_t>(m.text.size()));
                break;
            case 'd':
                archive_entry_set_filetype(e, AE_IFDIR);
                archive_entry_set_perm(e, 0755);
                break;
            case 'l':
                archive_entry_set_filetype(e, AE_IFLNK);
                archive_entry_set_perm(e, 0777);
                archive_entry_set_symlink(e, m.text.c_str());
                break;
            case 'h':
                // A hard link is a regular entry with a link target. It has no size and no data,
                // since its content is that of the named member.
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0644);
                archive_entry_set_hardlink(e, m.text.c_str());
                break;
            case 'p':
                archive_entry_set_filetype(e, AE_IFIFO);
                archive_entry_set_perm(e, 0644);
                break;
        }
        archive_write_header(a, e);
        if (m.kind == 'f') archive_write_data(a, m.text.data(), m.text.size());
        archive_entry_free(e);
    }
    // Closing writes the end of the archive and of the gzip stream. Reading the file before this
    // would return a truncated package.
    archive_write_close(a);
    archive_write_free(a);
    return Read_File(file);
}

std::string Sha256_Hex(const std::string& data) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // Two hex digits per byte plus the terminating zero: 2 * 32 + 1 = 65.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

SigningKey::SigningKey() {
    // libsodium returns 1 when it is already initialised, so creating further keys is fine and
    // only a negative result is an error.
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(pk, secret);
    // The length macro includes the terminating zero. A 32-byte key gives 43 characters without
    // padding.
    char b64[sodium_base64_ENCODED_LEN(sizeof pk, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)];
    sodium_bin2base64(b64, sizeof b64, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    public_b64 = b64;
}

// Returns a detached signature, so the signed text is stored separately and unchanged. Unlike the
// public key, this text is padded: 64 bytes give 88 characters, followed by a newline.
std::string SigningKey::Sign_Base64(const std::string& data) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         secret);
    char b64[sodium_base64_ENCODED_LEN(sizeof sig, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    return std::string(b64) + "\n";
}

// Failures are stored in error_ and not thrown, so the fixture can skip its tests with the reason.
HttpsService::HttpsService(const fs::path& work)
    : root_(work / "www"), cert_(work / "cert.pem"), key_(work / "key.pem"), log_(work / "requests.log") {
    const char* python = "/usr/bin/python3";
    const char* source_dir = std::getenv("NORVEX_SOURCE_DIR");
    const fs::path script = fs::path(source_dir ? source_dir : fs::current_path().string()) / "tests" /
                            "update" / "https_server.py";
    if (!fs::exists(python) || !fs::exists(script)) {
        error_ = "python3 or the server script is missing";
        return;
    }
    fs::create_directories(root_);
    // The address is given as a subject alternative name because TLS clients check an IP host
    // against that entry. The key is left unencrypted so the server can load it without a
    // passphrase.
    const std::string openssl =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
        "/CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key_.string() + "' -out '" + cert_.string() + "' 2>/dev/null";
    if (std::system(openssl.c_str()) != 0) {
        error_ = "openssl could not make the test certificate";
        return;
    }
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) {
        error_ = "pipe failed";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        const int log_fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The standard error of the server becomes the request log that Requests_For reads.
        if (log_fd >= 0) dup2(log_fd, 2);
        // The child drops its copy of the writing end; while it held one, its standard input could
        // never reach end of file when the parent closes its side.
        close(in_pipe[1]);
        close(out_pipe[0]);
        execl(python, python, script.c_str(), root_.c_str(), cert_.c_str(), key_.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit avoids running the exit handlers and flushing the
        // buffers copied from the test process.
        _exit(127);
    }
    close(in_pipe[0]);
    // With this copy still open, the read loop below would wait forever if the server ended
    // without printing its port.
    close(out_pipe[1]);
    stdin_fd_ = in_pipe[1];
    std::string line;
    char c = 0;
    while (read(out_pipe[0], &c, 1) == 1 && c != '\n') line += c;
    close(out_pipe[0]);
    // The first line is the port number. An empty or non-numeric line gives 0 and is reported as a
    // failed start.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) error_ = "the test service did not start";
}

HttpsService::~HttpsService() {
    if (stdin_fd_ >= 0) close(stdin_fd_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits until the child is gone, so the caller can then delete the work folder, and no
        // zombie process remains.
        waitpid(pid_, nullptr, 0);
    }
}

int HttpsService::Requests_For(const std::string& url_path) const {
    // The server logs a request before it sends the answer, so every answered request is in the log.
    std::istringstream log(Read_File(log_));
    int count = 0;
    // The space after the path makes it match as a whole: asking for /a.tar.gz doesn't count a
    // request for /a.tar.gz.sig.
    for (std::string line; std::getline(log, line);)
        if (line.find("\"GET " + url_path + " ") != std::string::npos) ++count;
    return count;
}

// Binding with port 0 lets the kernel choose a free port. The socket never listens and is closed
// before returning, so connecting to that number is refused at once.
int Closed_Port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}
