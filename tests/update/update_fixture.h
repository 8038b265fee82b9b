#pragma once
// Test surroundings for the update check: temporary folders, a test HTTPS service on 127.0.0.1 with a
// certificate and Ed25519 key made at test time, and release packages built with libarchive.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// One member of a test package. kind: 'f' file (text = content), 'd' folder, 'l' symbolic link and
// 'h' hard link (text = target), 'p' named pipe.
struct Member {
    std::string name;
    char kind;
    std::string text;
};

// tar.gz bytes holding the members in order.
std::string Make_Package(const std::vector<Member>& members);

std::string Sha256_Hex(const std::string& data);

void Write_File(const fs::path& file, const std::string& data);
std::string Read_File(const fs::path& file);

// An Ed25519 key pair; the public half in the form the client is given.
struct SigningKey {
    SigningKey();
    std::string Sign_Base64(const std::string& data) const;
    unsigned char secret[64];
    std::string public_b64;
};

// python3 http.server over TLS serving a folder; stopped with the object.
class HttpsService {
  public:
    // Empty error() when the service runs.
    explicit HttpsService(const fs::path& work);
    ~HttpsService();
    HttpsService(const HttpsService&) = delete;
    HttpsService& operator=(const HttpsService&) = delete;

    const std::string& error() const { return error_; }
    const fs::path& root() const { return root_; }
    const fs::path& ca_file() const { return cert_; }
    int port() const { return port_; }
    // How many requests for url_path the service has answered so far.
    int Requests_For(const std::string& url_path) const;

  private:
    fs::path root_, cert_, key_, log_;
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int port_ = 0;
    std::string error_;
};

// A TCP port on 127.0.0.1 with nothing listening on it.
int Closed_Port();
