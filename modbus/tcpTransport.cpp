#include "tcpTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/futex.h>
#include <poll.h>
#include <sys/syscall.h>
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

// The request's sleep until the listener has news: a futex on the signal word, so that neither side
// takes a lock in the kernel (a condition variable's wake-up re-takes its mutex as contended, which
// costs one more system call per reply).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, Clock::duration left) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec relative{};
    relative.tv_sec = static_cast<time_t>(ns / 1000000000);
    relative.tv_nsec = static_cast<long>(ns % 1000000000);
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, &relative, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

[[noreturn]] void socketFailure(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

TcpTransport::~TcpTransport() {
    stopListener();
}

void TcpTransport::connect(const LinkSettings& settings) {
    stopListener();
    connected_ = false;
    const double timeout = settings.tcpTimeout;
    waitMs_ = milliseconds(timeout);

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
            ready = ::poll(&p, 1, waitMs_);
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
    // The listener sleeps in the receive itself; a wait of zero would mean no limit to the socket.
    const timeval receiveTimeout = timevalOf(waitMs_ > 0 ? std::chrono::microseconds(waitMs_ * 1000LL)
                                                         : std::chrono::microseconds(1));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);

    replyWait_ = seconds(timeout);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
        ended_ = false;
        endCause_ = LinkLostError::Cause::timeout;
        endErrno_ = 0;
        hasChunk_ = false;
        buffer_.clear();
        emptiedAt_ = Clock::now();
    }
    socket_ = fd;
    connected_ = true;
    listener_ = std::thread(&TcpTransport::listen, this, fd);
}

void TcpTransport::close() {
    connected_ = false;
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP shutdown");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    emptied_.notify_all();
    const int shutdownResult = ::shutdown(socket_, SHUT_RDWR);
    const int shutdownError = errno;
    if (listener_.joinable()) listener_.join();
    ::close(socket_);
    socket_ = -1;
    if (shutdownResult != 0) socketFailure(shutdownError, "Modbus TCP shutdown");
}

void TcpTransport::stopListener() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    emptied_.notify_all();
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
    if (listener_.joinable()) listener_.join();
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

void TcpTransport::emptyBuffer(Clock::time_point now) {
    if (hasChunk_) emptiedAt_ = now;
    hasChunk_ = false;
    buffer_.clear();
}

void TcpTransport::signalFilled(std::unique_lock<std::mutex>& lock) {
    filled_.fetch_add(1, std::memory_order_relaxed);
    const bool wake = requestWaiting_;
    lock.unlock();
    if (wake) futexWake(filled_);
}

void TcpTransport::flushInput() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        emptyBuffer(Clock::now());
    }
    emptied_.notify_all();
}

// The listener receives one chunk at a time and hands it over once the buffer is empty. It waits in
// the receive itself, so a reply costs it one wake-up and the requester one more.
void TcpTransport::listen(int fd) {
    std::uint8_t chunk[256];
    for (;;) {
        int error = 0;
        const long received = receive(fd, chunk, sizeof chunk, error);
        // Silence for the whole wait, a closed connection or a socket error all end the listener.
        if (received <= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!stop_ && !ended_) {
                if (received == 0)
                    endCause_ = LinkLostError::Cause::closed;
                else if (error == 0)
                    endCause_ = LinkLostError::Cause::timeout;
                else {
                    endCause_ = LinkLostError::Cause::error;
                    endErrno_ = error;
                }
            }
            break;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            emptied_.wait(lock, [this] { return stop_ || ended_ || !hasChunk_; });
            if (stop_ || ended_) break;
            buffer_.assign(chunk, chunk + received);
            hasChunk_ = true;
            signalFilled(lock);
        }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ended_ = true;
    signalFilled(lock);
}

long TcpTransport::receive(int fd, std::uint8_t* chunk, std::size_t size, int& error) {
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, size, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            return -1;
        }
        // The socket's own wait ran out. The gateway counts as silent once the buffer has been
        // empty for the whole wait: while a chunk waits for its request, no silence is counted.
        Clock::time_point deadline;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            emptied_.wait(lock, [this] { return stop_ || ended_ || !hasChunk_; });
            if (stop_ || ended_) return -1;
            deadline = emptiedAt_ + std::chrono::milliseconds(waitMs_);
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return -1;
        pollfd p{fd, POLLIN, 0};
        const int ready =
            ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        if (ready == 0) return -1;
        if (ready < 0 && errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

ModbusReply TcpTransport::transact(const ModbusRequest& request) {
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP send");
    const auto frame = tcpRequest(request.transaction, static_cast<std::uint8_t>(request.unit),
                                  request.function, request.body);

    // Empty the buffer before sending, so that a fast reply is not thrown away. Once the listener
    // has ended no reply can be taken, so nothing is sent: a write the gateway carried out unseen
    // would be sent again by the retry.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ended_) throw LinkLostError(endCause_, endErrno_);
        emptyBuffer(Clock::now());
    }
    emptied_.notify_all();

    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(socket_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EPIPE;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) throw LinkLostError(endCause_, endErrno_);
        }
        socketFailure(error, "Modbus TCP send");
    }

    const auto deadline = Clock::now() + replyWait_;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!hasChunk_ && !ended_) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) break;
            const std::uint32_t seen = filled_.load(std::memory_order_relaxed);
            requestWaiting_ = true;
            lock.unlock();
            futexWait(filled_, seen, left);
            lock.lock();
            requestWaiting_ = false;
        }
        if (!hasChunk_) {
            // The gateway has been silent for the whole wait: the listener counts as ended, so
            // this and every later request fail alike, whichever side noticed first.
            if (!ended_) endCause_ = LinkLostError::Cause::timeout;
            ended_ = true;
            stop_ = true;
            emptied_.notify_all();
            throw LinkLostError(endCause_, endErrno_);
        }
        // The reply is the first chunk, taken whole.
        reply_.swap(buffer_);
        emptyBuffer(Clock::now());
    }
    emptied_.notify_all();
    checkTcpReply(request.function, request.quantity, reply_);
    // The gateway's unit identifier is not looked at.
    return {reply_.size() > kTcpDataOffset - kPduDataOffset ? reply_.data() + (kTcpDataOffset - kPduDataOffset)
                                                            : nullptr,
            true};
}
