// Counterparts for the Modbus client tests and benchmarks: pseudo-terminals, a scripted RTU device,
// a scripted TCP gateway, and libmodbus servers on a pty or on 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace modbus_test {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

inline std::uint16_t crc(const Bytes& data) {
    std::uint16_t crc = 0xFFFF;
    for (auto b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

inline Bytes withCrc(Bytes frame) {
    const auto c = crc(frame);
    frame.push_back(c & 0xFF);
    frame.push_back(c >> 8);
    return frame;
}

// One pseudo-terminal in raw mode. The slave stays open here too, so the master never sees a
// hang-up when the client closes its side.
class Pty {
  public:
    Pty() {
        char name[128];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        name_ = name;
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        ::close(master_);
        ::close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& name() const { return name_; }
    int master() const { return master_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

inline void writeAll(int fd, const Bytes& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += n;
        } else {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

// A device on the master side of a pty: each request (bytes up to a 10 ms pause) goes to the
// handler, whose bytes are written back; an empty answer means the device stays silent.
class FakeRtuDevice {
  public:
    using Handler = std::function<Bytes(const Bytes& request)>;

    explicit FakeRtuDevice(Handler handler) : handler_(std::move(handler)) {
        thread_ = std::thread([this] { run(); });
    }
    ~FakeRtuDevice() {
        stop_ = true;
        thread_.join();
    }

    const std::string& portName() const { return pty_.name(); }
    int master() const { return pty_.master(); }

    std::vector<Bytes> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_.size();
    }
    // Replies written whole to the line (they can be read on the other side from then on).
    std::size_t replyCount() const { return replies_.load(); }

  private:
    void run() {
        Bytes pending;
        while (!stop_) {
            pollfd p{pty_.master(), POLLIN, 0};
            const int ready = ::poll(&p, 1, pending.empty() ? 20 : 10);
            if (ready > 0 && (p.revents & POLLIN)) {
                std::uint8_t buffer[512];
                ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
                if (n > 0) pending.insert(pending.end(), buffer, buffer + n);
                continue;
            }
            if (ready == 0 && !pending.empty()) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    requests_.push_back(pending);
                }
                Bytes reply = handler_(pending);
                pending.clear();
                if (!reply.empty()) {
                    writeAll(pty_.master(), reply);
                    ++replies_;
                }
            }
        }
    }

    Pty pty_;
    Handler handler_;
    std::mutex mutex_;
    std::vector<Bytes> requests_;
    std::atomic<std::size_t> replies_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A Modbus TCP gateway on 127.0.0.1 (port chosen by the system). Each received chunk goes to the
// handler; it answers with bytes, silence, or by closing the connection.
class FakeGateway {
  public:
    struct Answer {
        Bytes reply;
        bool close = false;
    };
    using Handler = std::function<Answer(const Bytes& request)>;

    explicit FakeGateway(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0)
            throw std::runtime_error("gateway bind failed");
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FakeGateway() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }

    int port() const { return port_; }
    std::vector<Bytes> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_.size();
    }
    int connections() const { return connections_; }

  private:
    void run() {
        int conn = -1;
        while (!stop_) {
            pollfd p{conn >= 0 ? conn : listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            if (conn < 0) {
                conn = ::accept(listen_, nullptr, nullptr);
                if (conn >= 0) ++connections_;
                continue;
            }
            std::uint8_t buffer[1024];
            ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(conn);
                conn = -1;
                continue;
            }
            Bytes request(buffer, buffer + n);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            Answer answer = handler_(request);
            if (!answer.reply.empty()) ::send(conn, answer.reply.data(), answer.reply.size(), MSG_NOSIGNAL);
            if (answer.close) {
                ::close(conn);
                conn = -1;
            }
        }
        if (conn >= 0) ::close(conn);
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<Bytes> requests_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Two ptys whose masters are joined: what one slave writes, the other reads. With a baud rate the
// bytes are paced like a real line (11 bits per character), each direction on its own.
class PtyBridge {
  public:
    explicit PtyBridge(int baudrate = 0) : baudrate_(baudrate) {
        threads_.emplace_back([this] { pump(a_.master(), b_.master()); });
        threads_.emplace_back([this] { pump(b_.master(), a_.master()); });
    }
    ~PtyBridge() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    const std::string& nameA() const { return a_.name(); }
    const std::string& nameB() const { return b_.name(); }

  private:
    void pump(int from, int to) {
        const long charNs = baudrate_ > 0 ? 11L * 1000000000L / baudrate_ : 0;
        // The default 50 us timer slack would add up over the characters of a frame.
        if (charNs) ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
        timespec next{};
        while (!stop_) {
            pollfd p{from, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            std::uint8_t buffer[512];
            ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0) continue;
            if (charNs == 0) {
                writeAll(to, Bytes(buffer, buffer + n));
                continue;
            }
            // Each character leaves when the previous one has finished on the wire.
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (next.tv_sec < now.tv_sec || (next.tv_sec == now.tv_sec && next.tv_nsec < now.tv_nsec))
                next = now;
            for (ssize_t i = 0; i < n; ++i) {
                next.tv_nsec += charNs;
                while (next.tv_nsec >= 1000000000L) {
                    next.tv_nsec -= 1000000000L;
                    ++next.tv_sec;
                }
                ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
                writeAll(to, Bytes{buffer[i]});
            }
        }
    }

    int baudrate_;
    Pty a_;
    Pty b_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Register image shared by the libmodbus servers: value of holding register i is 1000 + i,
// input register i is 2000 + i, coil i is on when i % 3 == 0, discrete input i when i % 2 == 0.
inline modbus_mapping_t* newMapping() {
    modbus_mapping_t* m = modbus_mapping_new(2000, 2000, 200, 200);
    for (int i = 0; i < 2000; ++i) {
        m->tab_bits[i] = i % 3 == 0;
        m->tab_input_bits[i] = i % 2 == 0;
    }
    for (int i = 0; i < 200; ++i) {
        m->tab_registers[i] = static_cast<std::uint16_t>(1000 + i);
        m->tab_input_registers[i] = static_cast<std::uint16_t>(2000 + i);
    }
    return m;
}

// libmodbus RTU server for unit 1 on the named port, answering until destroyed.
class LibmodbusRtuServer {
  public:
    LibmodbusRtuServer(const std::string& port, int baudrate) {
        ctx_ = modbus_new_rtu(port.c_str(), baudrate, 'N', 8, 2);
        if (!ctx_ || modbus_set_slave(ctx_, 1) != 0 || modbus_connect(ctx_) != 0)
            throw std::runtime_error("libmodbus RTU server failed to open " + port);
        modbus_set_indication_timeout(ctx_, 0, 50000);
        mapping_ = newMapping();
        thread_ = std::thread([this] { run(); });
    }
    ~LibmodbusRtuServer() {
        stop_ = true;
        thread_.join();
        modbus_close(ctx_);
        modbus_free(ctx_);
        modbus_mapping_free(mapping_);
    }
    modbus_mapping_t* mapping() { return mapping_; }

  private:
    void run() {
        std::uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop_) {
            std::lock_guard<std::mutex> lock(mutex_);
            int n = modbus_receive(ctx_, request);
            if (n > 0) modbus_reply(ctx_, request, n, mapping_);
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// libmodbus TCP server on 127.0.0.1, one connection at a time, answering until destroyed.
class LibmodbusTcpServer {
  public:
    LibmodbusTcpServer() {
        ctx_ = modbus_new_tcp("127.0.0.1", 0);
        listen_ = modbus_tcp_listen(ctx_, 4);
        if (listen_ < 0) throw std::runtime_error("libmodbus TCP server failed to listen");
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        modbus_set_indication_timeout(ctx_, 0, 50000);
        mapping_ = newMapping();
        thread_ = std::thread([this] { run(); });
    }
    ~LibmodbusTcpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
        modbus_free(ctx_);
        modbus_mapping_free(mapping_);
    }
    int port() const { return port_; }
    modbus_mapping_t* mapping() { return mapping_; }

  private:
    void run() {
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int s = listen_;
            if (modbus_tcp_accept(ctx_, &s) < 0) continue;
            while (!stop_) {
                int n = modbus_receive(ctx_, request);
                if (n > 0) {
                    modbus_reply(ctx_, request, n, mapping_);
                } else if (n < 0 && errno != ETIMEDOUT) {
                    break;
                }
            }
            modbus_close(ctx_);
        }
    }

    modbus_t* ctx_ = nullptr;
    int listen_ = -1;
    int port_ = 0;
    modbus_mapping_t* mapping_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace modbus_test
