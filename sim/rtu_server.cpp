/*
 * Plays the device end of a Modbus RTU line: it opens a pseudo-terminal, collects the bytes a
 * client writes, cuts them into requests and answers them from the case or stays silent. run
 * drives everything on one thread: read bytes go into buffer_, take_frames cuts frames off its
 * front, and handle_frame journals the request and either sends the reply or parks it in pending_
 * for send_due. open has to succeed before run, because it sets the descriptor that run polls.
 */
#include "rtu_server.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "rtu_frame.h"

namespace norvex_sim {

namespace {
// A frame that stays incomplete this long is line noise and is dropped.
constexpr int kIncompleteFrameMs = 100;
// A function of unknown length ends when the line has been quiet this long.
constexpr int kSilenceMs = 20;
}  // namespace

// link_ is set only after open has made the link itself, so a path that open refused to replace is
// not removed here.
RtuServer::~RtuServer() {
    if (!link_.empty()) ::unlink(link_.c_str());
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool RtuServer::open(const std::string& link_path, std::string& error) {
    termios tio{};
    // Raw mode keeps the terminal layer from translating, echoing or line-buffering the binary
    // frames.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B57600);
    cfsetospeed(&tio, B57600);
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB)) | CS8 | CSTOPB | CLOCAL | CREAD;
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &tio, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // The slave end stays open here too, so a client closing its side never hangs up the line.
    path_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!link_path.empty()) {
        struct stat st {};
        // lstat looks at the link and not at its target, so a link left behind that points to a
        // vanished terminal is still found and replaced.
        if (::lstat(link_path.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                error = link_path + " exists and is not a symbolic link";
                return false;
            }
            ::unlink(link_path.c_str());
        }
        if (::symlink(path_.c_str(), link_path.c_str()) != 0) {
            error = "symlink " + link_path + ": " + std::strerror(errno);
            return false;
        }
        link_ = link_path;
    }
    return true;
}

// Each turn sends what is due, then sleeps in poll until the nearest of three things: input, the
// end of an unfinished frame's waiting time, or the next delayed reply. With an empty buffer and
// nothing pending the timeout stays -1 and poll waits without limit.
void RtuServer::run() {
    double last_byte = 0;
    for (;;) {
        send_due();
        int timeout = -1;
        if (!buffer_.empty()) {
            bool unknown = request_length(buffer_.data(), buffer_.size()) == kUnknownLength;
            int limit = unknown ? kSilenceMs : kIncompleteFrameMs;
            int elapsed = static_cast<int>((monotonic_seconds() - last_byte) * 1000);
            if (elapsed >= limit) {
                take_frames(true);
                continue;
            }
            timeout = limit - elapsed;
        }
        if (!pending_.empty()) {
            // The extra millisecond makes up for the truncation: a reply due in 0.4 ms gives 0 + 1
            // = 1, where 0 would make the loop spin until the time came.
            int due = std::max(0, static_cast<int>((pending_.front().due - monotonic_seconds()) * 1000) + 1);
            timeout = timeout < 0 ? due : std::min(timeout, due);
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (n == 0) continue;
        if (fds[0].revents & POLLIN) {
            std::uint8_t chunk[512];
            ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got > 0) {
                buffer_.insert(buffer_.end(), chunk, chunk + got);
                last_byte = monotonic_seconds();
                take_frames(false);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // A hangup makes poll return at once, so the loop waits up to 10 ms here on the stop
            // descriptor alone instead of spinning.
            pollfd p{stop_fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) return;  // no reader on the other side yet
        }
    }
}

// Looking at the front is enough because handle_frame keeps pending_ sorted by due time.
void RtuServer::send_due() {
    double now = monotonic_seconds();
    while (!pending_.empty() && pending_.front().due <= now) {
        send(pending_.front().bytes);
        pending_.erase(pending_.begin());
    }
}

// The descriptor is non-blocking, so a write may take only part of the reply. The rest is retried
// after waits of 1 ms, and after 1000 stalls in total the reply is given up.
void RtuServer::send(const std::vector<std::uint8_t>& reply) {
    std::size_t sent = 0;
    int stalls = 0;
    while (sent < reply.size()) {
        ssize_t w = ::write(master_, reply.data() + sent, reply.size() - sent);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
        } else if ((w < 0 && errno != EAGAIN && errno != EINTR) || ++stalls > 1000) {
            return;  // nobody reads the line: the reply is lost, as on a real one
        } else {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 1);
        }
    }
}

// Handles as many complete frames as the buffer holds, so two requests read in one chunk are both
// answered. silence says that the line's quiet limit has passed: it closes a frame of unknown
// length and discards one that is still too short.
void RtuServer::take_frames(bool silence) {
    while (!buffer_.empty()) {
        std::size_t need = request_length(buffer_.data(), buffer_.size());
        if (need == kUnknownLength) {
            if (!silence) return;
            need = buffer_.size();  // the silence closed the frame
        } else if (buffer_.size() < need) {
            if (silence) {
                journal_.record({"rtu",
                                 buffer_[0],
                                 buffer_.size() > 1 ? buffer_[1] : -1,
                                 -1,
                                 -1,
                                 -1,
                                 {},
                                 {},
                                 -1,
                                 "bad-request",
                                 {}});
                buffer_.clear();
            }
            return;
        }
        if (!crc_ok(buffer_.data(), need)) {
            // A damaged frame is dropped whole, as a device does; whatever follows starts afresh.
            journal_.record({"rtu", buffer_[0], buffer_[1], -1, -1, -1, {}, {}, -1, "bad-request", {}});
            buffer_.clear();
            return;
        }
        std::vector<std::uint8_t> frame(buffer_.begin(), buffer_.begin() + need);
        buffer_.erase(buffer_.begin(), buffer_.begin() + need);
        handle_frame(frame.data(), frame.size());
    }
}

// Journals the request whatever its outcome, then replies unless the unit is absent or set to be
// silent. code stays 0 on success; otherwise it becomes the exception code of the reply.
void RtuServer::handle_frame(const std::uint8_t* f, std::size_t size) {
    Request r = parse_request(f, size);
    JournalEntry e;
    e.link = "rtu";
    e.unit = r.unit;
    e.function = r.function;
    // Eight bytes are unit, function, two of address, two of quantity or value, and two of CRC; a
    // shorter frame has no address to journal.
    if (size >= 8) e.address = r.address;
    if (r.function == 6 && !r.values.empty())
        e.value = r.values[0];
    else if (size >= 8)
        e.quantity = r.quantity;
    if (r.function == 16) e.values = r.values;

    if (!case_.has_unit(r.unit)) {
        e.reply = "ignored";
        journal_.record(e);
        return;
    }
    e.device = case_.device_name(r.unit);
    const Faults faults = case_.faults();
    if (faults.silent_units.count(r.unit)) {
        e.reply = "silent";
        journal_.record(e);
        return;
    }

    std::vector<std::uint8_t> reply;
    int code = 0;
    if (r.function != 3 && r.function != 6 && r.function != 16) {
        code = 1;
    } else if (r.malformed) {
        code = 3;
    } else if (r.function == 3) {
        std::vector<std::uint16_t> values;
        code = case_.read(r.unit, r.address, r.quantity, values);
        if (code == 0) {
            reply = read_reply(r.unit, values);
            e.answered = values;
        }
    } else if (r.function == 6) {
        code = case_.write(r.unit, r.address, r.values[0]);
        if (code == 0) reply = echo_reply(f, 6);
    } else if (r.function == 16) {
        if (r.quantity < 1 || r.quantity > 123) code = 3;
        // Registers are written one by one and the loop stops at the first refusal, so the writes
        // before it have already been made when the exception goes out.
        for (int i = 0; code == 0 && i < r.quantity; ++i)
            code = case_.write(r.unit, r.address + i, r.values[i]);
        if (code == 0) reply = echo_reply(f, 6);
    }
    if (code != 0) reply = exception_reply(r.unit, r.function, code);
    e.reply = code == 0 ? "ok" : "exception " + std::to_string(code);

    // The key {unit, -1} spoils every reply of the unit, {unit, address} only those for that
    // starting address. Inverting the last byte is enough to break the CRC: 0x5A becomes 0xA5.
    if (faults.bad_crc.count({r.unit, -1}) || faults.bad_crc.count({r.unit, r.address})) {
        reply.back() ^= 0xFF;
        e.reply += " bad-crc";
    }
    journal_.record(e);

    auto unit_delay = faults.unit_delay_ms.find(r.unit);
    // A delay set for the unit replaces the general one even when it is 0, so one unit can stay
    // fast on a slow line.
    int delay = unit_delay != faults.unit_delay_ms.end() ? unit_delay->second : faults.delay_ms;
    if (delay <= 0) {
        send(reply);
        return;
    }
    // A slow device does not hold the line: later requests are still heard and answered meanwhile.
    Pending p{monotonic_seconds() + delay / 1000.0, std::move(reply)};
    // upper_bound places a reply after those with the same due time, so equal delays keep the
    // order of the requests.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p.due,
                               [](double due, const Pending& q) { return due < q.due; });
    pending_.insert(at, std::move(p));
}

}  // namespace norvex_sim
