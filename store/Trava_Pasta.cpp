#include "Trava_Pasta.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

Trava_Pasta::Resultado Trava_Pasta::Toma() {
    if (fd_ >= 0) return Resultado::Tomada;
    dono_.clear();
    erro_ = 0;
    bool gravavel = true;
    int fd = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A read-only folder: an existing lock file still locks (nobody writes there anyway).
        gravavel = false;
        fd = ::open(arquivo_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        erro_ = errno;
        return Resultado::Erro;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (e != EWOULDBLOCK) {
            erro_ = e;
            return Resultado::Erro;
        }
        std::string pid(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) dono_ = "PID " + pid;
        return Resultado::Com_Outro;
    }
    if (gravavel) {
        // Who holds it, for the message the next program shows.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // The lock holds without the note.
        }
    }
    fd_ = fd;
    return Resultado::Tomada;
}

void Trava_Pasta::Solta() {
    if (fd_ < 0) return;
    // Unlocked before the note is emptied would let a newcomer's note be emptied: the note stays.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
