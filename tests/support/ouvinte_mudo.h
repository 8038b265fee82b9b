// A TCP listener on 127.0.0.1 that never answers: the system completes every connection and the
// listener never reads or writes (a wrong port, a peer that froze). The port is the system's choice.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class Ouvinte_Mudo {
  public:
    Ouvinte_Mudo() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        porta_ = ntohs(a.sin_port);
    }
    ~Ouvinte_Mudo() {
        if (fd_ >= 0) ::close(fd_);
    }
    Ouvinte_Mudo(const Ouvinte_Mudo&) = delete;
    Ouvinte_Mudo& operator=(const Ouvinte_Mudo&) = delete;

    bool ok() const { return porta_ > 0; }
    int Porta() const { return porta_; }

  private:
    int fd_ = -1;
    int porta_ = 0;
};
