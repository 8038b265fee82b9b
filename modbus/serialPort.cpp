/*
 * Drives a serial line through POSIX termios with a non-blocking descriptor, so that poll and a
 * deadline decide how long each transfer may wait. Opening validates the settings, locks and
 * configures the device, and only then stores the descriptor in fd_, where -1 means closed.
 * Writing either sends everything or throws, while reading returns what came in time and leaves a
 * short count for the caller to judge.
 */
#include "serialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& name, int error) {
    throw SerialPortError(what + " " + name + ": " + std::strerror(error));
}

// B0 is the termios code for hanging up, not a usable speed, so it can mark an unsupported rate.
speed_t speedFor(int baudrate) {
    switch (baudrate) {
        case 50:
            return B50;
        case 75:
            return B75;
        case 110:
            return B110;
        case 134:
            return B134;
        case 150:
            return B150;
        case 200:
            return B200;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 1800:
            return B1800;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 500000:
            return B500000;
        case 576000:
            return B576000;
        case 921600:
            return B921600;
        case 1000000:
            return B1000000;
        case 1152000:
            return B1152000;
        case 1500000:
            return B1500000;
        case 2000000:
            return B2000000;
        case 2500000:
            return B2500000;
        case 3000000:
            return B3000000;
        case 3500000:
            return B3500000;
        case 4000000:
            return B4000000;
        default:
            return B0;
    }
}

int pollMilliseconds(SerialPort::Clock::time_point deadline) {
    // Rounds up so that a remaining 0.3 ms waits 1 ms instead of counting as expired. Long waits
    // are cut to 1000 s to fit poll's int argument; the transfer loops recompute the rest on each
    // pass.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SerialPort::Clock::now()).count();
    if (left < 0) return 0;
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

// Tells whether two line setups agree once the parity bits are masked out. open uses it to judge a
// refused setting.
bool sameButParity(const termios& a, const termios& b) {
    const tcflag_t ignored = PARENB | PARODD;
    return (a.c_cflag & ~ignored) == (b.c_cflag & ~ignored) && a.c_iflag == b.c_iflag &&
           a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

}  // namespace

TermiosSerialPort::~TermiosSerialPort() {
    close();
}

void TermiosSerialPort::open(const std::string& name, const SerialSettings& settings) {
    // Reopening drops the earlier descriptor and its lock first, so a failure below leaves the
    // port closed.
    close();

    // Refuse what this platform cannot put on the line before touching the device.
    const speed_t speed = speedFor(settings.baudrate);
    if (speed == B0) throw SerialPortError("Unsupported baud rate " + std::to_string(settings.baudrate));
    if (settings.stopbits != Stopbits::one && settings.stopbits != Stopbits::two)
        throw SerialPortError("Stop bits code " + std::to_string(static_cast<int>(settings.stopbits)) +
                              " is not supported on this platform");
    if (settings.parity != Parity::even && settings.parity != Parity::odd && settings.parity != Parity::none)
        throw SerialPortError("Parity code " + std::to_string(static_cast<int>(settings.parity)) +
                              " is not supported");
    // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
    if (!(settings.timeout >= 0) || !std::isfinite(settings.timeout))
        throw SerialPortError("Invalid timeout for port " + name);

    // O_NONBLOCK keeps open from waiting for a carrier and later makes read and write return at
    // once. O_NOCTTY stops the device from becoming the controlling terminal, and O_CLOEXEC keeps
    // it out of executed programs.
    int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail("Could not open port", name, errno);
    auto giveUp = [&](const char* what) {
        // Saved first because closing may overwrite errno.
        int error = errno;
        ::close(fd);
        fail(what, name, error);
    };
    // The lock is advisory: it turns away others that also call flock, and it goes when the
    // descriptor is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) giveUp("Port busy");

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) giveUp("Not a serial port");
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8;
    if (settings.parity == Parity::even) tio.c_cflag |= PARENB;
    if (settings.parity == Parity::odd) tio.c_cflag |= PARENB | PARODD;
    if (settings.stopbits == Stopbits::two) tio.c_cflag |= CSTOPB;
    // With software flow control on, data bytes 0x11 and 0x13 would be taken as start and stop
    // signals and lost from binary frames.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero, read returns at once with whatever is there, possibly nothing, and the
    // waiting is left to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) giveUp("Could not set speed of");
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        // A pseudo-terminal has no parity: it drops PARENB, and refuses a request whose only
        // change is that bit. Accept the line when everything else is as asked.
        termios now{};
        if (errno != EINVAL || ::tcgetattr(fd, &now) != 0 || !sameButParity(now, tio))
            giveUp("Could not configure port");
    }
    // Bytes left from an earlier use of the port would be taken for the first reply.
    ::tcflush(fd, TCIFLUSH);

    // Set only after every step that can fail, so fd_ never refers to a half-configured port.
    fd_ = fd;
    name_ = name;
    // An hour at most, so that any time-out converts without overflow.
    writeTimeout_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::min(settings.timeout, 3600.0)));
}

void TermiosSerialPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TermiosSerialPort::write(const std::uint8_t* data, std::size_t length) {
    if (fd_ < 0) throw SerialPortError("Port not open");
    // One deadline covers the whole buffer, so partial writes do not extend it.
    const auto deadline = Clock::now() + writeTimeout_;
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd_, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A full output buffer or an interrupting signal is no failure; both go on to poll and try
        // again.
        if (n < 0 && errno != EAGAIN && errno != EINTR) fail("Write failed on", name_, errno);
        pollfd p{fd_, POLLOUT, 0};
        int timeoutMs = pollMilliseconds(deadline);
        // Checked only after a write attempt, so even a zero timeout can send what the driver
        // accepts at once.
        if (timeoutMs == 0 && Clock::now() >= deadline) throw SerialPortError("Write timeout on " + name_);
        if (::poll(&p, 1, timeoutMs) < 0 && errno != EINTR) fail("Write failed on", name_, errno);
    }
}

// Collects up to count bytes and returns fewer once the deadline passes. Bytes already waiting are
// taken even if the deadline is over, because the first read comes before the time check.
std::size_t TermiosSerialPort::read(std::uint8_t* buffer, std::size_t count, Clock::time_point deadline) {
    if (fd_ < 0) throw SerialPortError("Port not open");
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, buffer + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            // A line delivers characters one by one; reading again at once would almost always
            // come back empty, so wait for the next one first.
            if (done == count) break;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            fail("Read failed on", name_, errno);
        }
        int timeoutMs = pollMilliseconds(deadline);
        if (timeoutMs == 0) break;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno != EINTR) fail("Read failed on", name_, errno);
        // A hung-up line delivers nothing more; let the deadline decide rather than spin.
        if (ready > 0 && !(p.revents & POLLIN)) {
            ::poll(nullptr, 0, pollMilliseconds(deadline));
            break;
        }
    }
    return done;
}

void TermiosSerialPort::flushInput() {
    // Drops only received bytes; output still being sent is untouched.
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}
