// libFuzzer target: arbitrary bytes as the device's (RTU) or the gateway's (TCP) reply.
// Input: [selector][quantity high][quantity low][reply bytes...]; selector bit 7 chooses TCP,
// the low bits the function code. Only std::exception failures are allowed to come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

#include "modbusCliente.h"
#include "modbusFrame.h"

namespace {

// A line that delivers the fuzz bytes as the reply and then stays silent (without waiting).
class ReplayPort : public SerialPort {
public:
    ReplayPort(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void open(const std::string&, const SerialSettings&) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const std::uint8_t*, std::size_t) override {}
    std::size_t read(std::uint8_t* buffer, std::size_t count, Clock::time_point) override {
        const std::size_t n = std::min(count, size_ - position_);
        if (n) std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        return n;
    }
    void flushInput() override {}

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool open_ = false;
};

constexpr std::uint8_t kFunctions[] = {1, 2, 3, 4, 5, 6, 15, 16};

void rtuRequest(std::uint8_t function, int quantity, const std::uint8_t* reply, std::size_t size) {
    ModbusClient client("fuzz", std::make_unique<ReplayPort>(reply, size));
    client.connect();
    switch (function) {
        case 1: client.read_coils(0, quantity % 2001); break;
        case 2: client.read_discreteinputs(0, quantity % 2001); break;
        case 3: client.read_holdingregisters(0, quantity % 126); break;
        case 4: client.read_inputregisters(0, quantity % 126); break;
        case 5: client.write_single_coil(0, quantity & 1); break;
        case 6: client.write_single_register(0, quantity); break;
        case 15: client.write_multiple_coils(0, std::vector<bool>(quantity % 1969, true)); break;
        case 16: client.write_multiple_registers(0, std::vector<int>(quantity % 124, 7)); break;
    }
}

// The TCP client's handling of the one chunk a reply is taken from.
void tcpReply(std::uint8_t function, int quantity, const std::uint8_t* reply, std::size_t size) {
    const std::vector<std::uint8_t> chunk(reply, reply + std::min<std::size_t>(size, 256));
    const std::size_t q = function <= 2 ? quantity % 2001 : quantity % 126;
    modbus_frame::checkTcpReply(function, q, chunk);
    if (function == 1 || function == 2) modbus_frame::decodeFlags(chunk.data() + modbus_frame::kTcpDataOffset, q);
    if (function == 3 || function == 4)
        modbus_frame::decodeRegisters(chunk.data() + modbus_frame::kTcpDataOffset, q);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t function = kFunctions[data[0] % sizeof kFunctions];
    const int quantity = (data[1] << 8) | data[2];
    try {
        if (data[0] & 0x80) {
            if (size > 3) tcpReply(function, quantity, data + 3, size - 3);
        } else {
            rtuRequest(function, quantity, data + 3, size - 3);
        }
    } catch (const std::exception&) {
        // Every failure the client raises is a std::exception; anything else would escape.
    }
    return 0;
}
