// libFuzzer target: the RTU client's receive path through the real termios port on a
// pseudo-terminal. A device thread of the harness takes each request on the master side and
// answers with the fuzz bytes, in one piece or two.
// Input: [selector][quantity high][quantity low][flags][unit][reply bytes...]
//   selector: function code (low bits, as in fuzzModbusReply); flags bit 0: write the reply in two
//   pieces with a short pause between them; unit: the unit the client addresses.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modbusCliente.h"

namespace {

int master_fd = -1;
std::unique_ptr<ModbusClient> client;

void Open_Line() {
    int slave_fd = -1;
    char name[256] = {};
    termios tio{};
    cfmakeraw(&tio);
    if (openpty(&master_fd, &slave_fd, name, &tio, nullptr) != 0) std::abort();
    ::fcntl(master_fd, F_SETFL, ::fcntl(master_fd, F_GETFL) | O_NONBLOCK);
    // The slave end stays open here, so the client's own close never hangs the line up.
    client = std::make_unique<ModbusClient>(std::string(name));
    client->baudrate(57600);
    client->parity(Parity::none);
    client->stopbits(Stopbits::two);
    // A reply shorter than asked waits for the whole timeout: keep it short, the device answers
    // at once.
    client->timeout(0.01);
    client->connect();
}

void Device(const std::vector<std::uint8_t>& reply, bool split) {
    pollfd p{master_fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return;
    std::uint8_t request[300];
    if (::read(master_fd, request, sizeof request) <= 0) return;
    auto send = [](const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(master_fd, data, size);
            if (n <= 0) return;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    };
    if (split && reply.size() > 1) {
        const std::size_t half = reply.size() / 2;
        send(reply.data(), half);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        send(reply.data() + half, reply.size() - half);
    } else {
        send(reply.data(), reply.size());
    }
}

constexpr std::uint8_t kFunctions[] = {1, 2, 3, 4, 5, 6, 15, 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    if (!client) Open_Line();
    const std::uint8_t function = kFunctions[data[0] % sizeof kFunctions];
    const int quantity = (data[1] << 8) | data[2];
    const bool split = data[3] & 1;
    const std::vector<std::uint8_t> reply(data + 5, data + size);

    // What the last input left on the line, both ways.
    client->flush_input();
    std::uint8_t stale[512];
    while (::read(master_fd, stale, sizeof stale) > 0) {
    }
    client->unitidentifier(data[4]);
    std::thread device(Device, std::cref(reply), split);
    try {
        switch (function) {
            case 1:
                client->read_coils(0, 1 + quantity % 2000);
                break;
            case 2:
                client->read_discreteinputs(0, 1 + quantity % 2000);
                break;
            case 3:
                client->read_holdingregisters(0, 1 + quantity % 125);
                break;
            case 4:
                client->read_inputregisters(0, 1 + quantity % 125);
                break;
            case 5:
                client->write_single_coil(0, quantity & 1);
                break;
            case 6:
                client->write_single_register(0, quantity);
                break;
            case 15:
                client->write_multiple_coils(0, std::vector<bool>(1 + quantity % 1968, true));
                break;
            case 16:
                client->write_multiple_registers(0, std::vector<int>(1 + quantity % 123, 7));
                break;
        }
    } catch (const std::exception&) {
        // Every failure the client raises is a std::exception; anything else would escape.
    }
    device.join();
    return 0;
}
