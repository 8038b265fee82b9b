// libFuzzer target: the TCP client's whole receive path through a real socket on 127.0.0.1,
// the link-end rules included. A gateway thread of the harness answers two requests per connection
// with the fuzz bytes, written in one or more pieces, and may close the connection afterwards.
// Input: [selector][quantity high][quantity low][flags][first reply length][first reply][second reply]
//   selector: function code (low bits, as in fuzzModbusReply); flags bit 0: close after the
//   replies; bit 1: write the first reply in two pieces; bit 2: send nothing for the second
//   request and close (a gateway that hangs up instead of answering).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "modbusCliente.h"

namespace {

int listener_fd = -1;
int listener_port = 0;

void Open_Listener() {
    listener_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_fd < 0 || ::bind(listener_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_fd, 4) != 0)
        std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(listener_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    listener_port = ntohs(addr.sin_port);
}

void Send_All(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Reads one request (the client sends each in one piece); false when the client has gone.
bool Take_Request(int fd) {
    std::uint8_t request[300];
    return ::recv(fd, request, sizeof request, 0) > 0;
}

struct Script {
    std::vector<std::uint8_t> first, second;
    bool close_after = false, split_first = false, hang_up = false;
};

void Gateway(int fd, const Script& s) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (Take_Request(fd)) {
        if (s.split_first && s.first.size() > 1) {
            const std::size_t half = s.first.size() / 2;
            Send_All(fd, s.first.data(), half);
            std::this_thread::yield();
            Send_All(fd, s.first.data() + half, s.first.size() - half);
        } else if (!s.first.empty()) {
            Send_All(fd, s.first.data(), s.first.size());
        } else {
            ::shutdown(fd, SHUT_WR);  // nothing to say: hang up rather than leave it to time out
        }
        if (!s.first.empty() && !s.hang_up && Take_Request(fd)) {
            if (!s.second.empty())
                Send_All(fd, s.second.data(), s.second.size());
            else
                ::shutdown(fd, SHUT_WR);
        }
    }
    if (s.close_after || s.hang_up) ::shutdown(fd, SHUT_WR);
    // Wait for the client to close its side, so no reply is cut by our close.
    std::uint8_t sink[256];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
}

constexpr std::uint8_t kFunctions[] = {1, 2, 3, 4, 5, 6, 15, 16};

void Request(ModbusClient& client, std::uint8_t function, int quantity) {
    try {
        switch (function) {
            case 1:
                client.read_coils(0, 1 + quantity % 2000);
                break;
            case 2:
                client.read_discreteinputs(0, 1 + quantity % 2000);
                break;
            case 3:
                client.read_holdingregisters(0, 1 + quantity % 125);
                break;
            case 4:
                client.read_inputregisters(0, 1 + quantity % 125);
                break;
            case 5:
                client.write_single_coil(0, quantity & 1);
                break;
            case 6:
                client.write_single_register(0, quantity);
                break;
            case 15:
                client.write_multiple_coils(0, std::vector<bool>(1 + quantity % 1968, true));
                break;
            case 16:
                client.write_multiple_registers(0, std::vector<int>(1 + quantity % 123, 7));
                break;
        }
    } catch (const std::exception&) {
        // Every failure the client raises is a std::exception; anything else would escape.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    if (listener_fd < 0) Open_Listener();
    const std::uint8_t function = kFunctions[data[0] % sizeof kFunctions];
    const int quantity = (data[1] << 8) | data[2];
    Script s;
    s.close_after = data[3] & 1;
    s.split_first = data[3] & 2;
    s.hang_up = data[3] & 4;
    const std::size_t first = std::min<std::size_t>(data[4], size - 5);
    s.first.assign(data + 5, data + 5 + first);
    s.second.assign(data + 5 + first, data + size);

    ModbusClient client("127.0.0.1", listener_port);
    client.tcptimeout(2.0);  // never reached: the harness always answers or hangs up
    std::thread gateway;
    try {
        client.connect();
    } catch (const std::exception&) {
        std::abort();  // the harness's own listener must take the connection
    }
    const int fd = ::accept4(listener_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) std::abort();
    gateway = std::thread(Gateway, fd, std::cref(s));
    Request(client, function, quantity);
    Request(client, function, quantity);
    try {
        client.close();
    } catch (const std::exception&) {
        // a peer that has gone already makes the shutdown fail: reported, not a fault
    }
    gateway.join();
    return 0;
}
