#include "tcpTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

#include "modbusFrame.h"

using namespace modbus_frame;

namespace {

using Clock = std::chrono::steady_clock;

// A time-out as a duration: none below zero, an hour at most (as the waits on the socket), so that
// any time-out typed in the settings converts without overflow.
Clock::duration seconds(double value) {
    const double s = value > 0 ? std::min(value, 3600.0) : 0.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

int milliseconds(double value) {
    const double ms = std::ceil(value * 1000.0);
    if (!(ms > 0)) return 0;
    return ms > 3.6e6 ? 3600000 : static_cast<int>(ms);
}

timeval timevalOf(std::chrono::microseconds us) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(us.count() / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(us.count() % 1000000);
    return tv;
}

[[noreturn]] void socketFailure(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

// A chunk: one receive of at most this many bytes.
constexpr std::size_t kChunkBytes = 256;

// The socket's own receive timeout is the silence that ends the link; a receive may start on it
// directly while at least this much of the wait is still left (its end then comes this much later
// at most). A shorter rest is waited for with poll.
constexpr auto kReceiveSlack = std::chrono::milliseconds(1);

int waitMilliseconds(Clock::duration left) {
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

TcpTransport::~TcpTransport() {
    release();
}

void TcpTransport::release() {
    if (socket_ < 0) return;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    socket_ = -1;
}

void TcpTransport::connect(const LinkSettings& settings) {
    release();
    connected_ = false;
    const double timeout = settings.tcpTimeout;
    const int waitMs = milliseconds(timeout);

    in_addr address{};
    if (::inet_pton(AF_INET, settings.ipAddress.c_str(), &address) != 1)
        throw std::invalid_argument("Invalid IPv4 address: " + settings.ipAddress);
    if (settings.port < 0 || settings.port > 65535)
        throw std::invalid_argument("Invalid TCP port: " + std::to_string(settings.port));

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) socketFailure(errno, "Modbus TCP socket");
    auto giveUp = [fd](int error, const char* what) {
        ::close(fd);
        socketFailure(error, what);
    };

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(settings.port));
    peer.sin_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) giveUp(errno, "Modbus TCP connect");
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) giveUp(errno, "Modbus TCP connect");
        if (ready == 0) giveUp(ETIMEDOUT, "Modbus TCP connect");
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) giveUp(errno, "Modbus TCP connect");
        if (error != 0) giveUp(error, "Modbus TCP connect");
    }

    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval sendTimeout = timevalOf(std::chrono::duration_cast<std::chrono::microseconds>(seconds(timeout)));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    // A receive timeout of zero would mean none at all; a wait of zero is always taken with poll.
    const timeval receiveTimeout = timevalOf(std::chrono::microseconds(std::max(waitMs, 1) * 1000LL));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);

    replyWait_ = seconds(timeout);
    silence_ = std::chrono::milliseconds(waitMs);
    ended_ = false;
    endCause_ = LinkLostError::Cause::timeout;
    endErrno_ = 0;
    reply_.reserve(kChunkBytes);
    takenAt_ = Clock::now();
    socket_ = fd;
    connected_ = true;
}

void TcpTransport::close() {
    connected_ = false;
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP shutdown");
    const int shutdownResult = ::shutdown(socket_, SHUT_RDWR);
    const int shutdownError = errno;
    ::close(socket_);
    socket_ = -1;
    if (shutdownResult != 0) socketFailure(shutdownError, "Modbus TCP shutdown");
}

void TcpTransport::end(LinkLostError::Cause cause, int error) {
    ended_ = true;
    endCause_ = cause;
    endErrno_ = error;
}

void TcpTransport::catchUp() {
    if (ended_ || socket_ < 0) return;
    std::uint8_t chunk[kChunkBytes];
    ssize_t received;
    do {
        received = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    const auto now = Clock::now();
    if (received > 0) {
        takenAt_ = now;  // a late reply, thrown away; the silence counts from here
    } else if (received == 0) {
        end(LinkLostError::Cause::closed);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        end(LinkLostError::Cause::error, errno);
    } else if (now - takenAt_ >= silence_) {
        end(LinkLostError::Cause::timeout);
    }
}

void TcpTransport::flushInput() {
    catchUp();
}

void TcpTransport::receiveReply(Clock::time_point deadline) {
    reply_.resize(kChunkBytes);
    for (;;) {
        const auto left = deadline - Clock::now();
        ssize_t received = -1;
        int error = 0;
        if (left >= silence_ - kReceiveSlack && silence_ > kReceiveSlack) {
            received = ::recv(socket_, reply_.data(), kChunkBytes, 0);
            error = errno;
            if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
                end(LinkLostError::Cause::timeout);
                return;
            }
        } else {
            pollfd p{socket_, POLLIN, 0};
            const int ready = ::poll(&p, 1, waitMilliseconds(left));
            error = errno;
            if (ready == 0) {
                end(LinkLostError::Cause::timeout);
                return;
            }
            if (ready > 0) {
                received = ::recv(socket_, reply_.data(), kChunkBytes, MSG_DONTWAIT);
                error = errno;
                if (received < 0 && (error == EAGAIN || error == EWOULDBLOCK)) continue;
            }
        }
        if (received < 0 && error == EINTR) continue;
        if (received > 0) {
            reply_.resize(static_cast<std::size_t>(received));
            takenAt_ = Clock::now();
            return;
        }
        if (received == 0)
            end(LinkLostError::Cause::closed);
        else
            end(LinkLostError::Cause::error, error);
        return;
    }
}

ModbusReply TcpTransport::transact(const ModbusRequest& request) {
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP send");
    const auto frame = tcpRequest(request.transaction, static_cast<std::uint8_t>(request.unit),
                                  request.function, request.body);

    // Once the link has ended no reply can be taken, so nothing is sent: a write the gateway carried
    // out unseen would be sent again by the retry.
    catchUp();
    if (ended_) throw LinkLostError(endCause_, endErrno_);
    const auto sentAt = Clock::now();

    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(socket_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EPIPE;
        // A gateway that closed or reset the connection has ended the link.
        catchUp();
        if (ended_) throw LinkLostError(endCause_, endErrno_);
        socketFailure(error, "Modbus TCP send");
    }

    // The reply must come within the reply wait, and before the gateway has been silent for the
    // whole wait since the last chunk was taken.
    receiveReply(std::min(sentAt + replyWait_, takenAt_ + silence_));
    if (ended_) throw LinkLostError(endCause_, endErrno_);
    checkTcpReply(request.function, request.quantity, reply_);
    // The gateway's unit identifier is not looked at.
    return {reply_.size() > kTcpDataOffset - kPduDataOffset ? reply_.data() + (kTcpDataOffset - kPduDataOffset)
                                                            : nullptr,
            true};
}
