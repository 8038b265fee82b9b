/*
 * Turns Modbus calls into request bodies and decodes the replies, leaving framing and waiting to
 * the transport chosen at construction. Each request first passes beginRequest, then any range or
 * size check, then transact, so a refused argument sends nothing. Setters only store values: the
 * unit goes out with the next request, the link settings are read at connect. The free functions
 * at the end pack 32-bit values into register pairs and back without using a client.
 */
#include "modbusCliente.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "modbusFrame.h"
#include "rtuTransport.h"
#include "tcpTransport.h"

using namespace modbus_frame;

namespace {

// Both limits in use, 2000 flags and 125 registers, come to 250 data bytes, which fits the reply's
// one-byte count. Negative quantities must stop here, because transact takes an unsigned size and
// -1 would become a huge one. Zero passes.
void checkReadRange(int startingAddress, int quantity, int maximum) {
    if (startingAddress < 0 || startingAddress > 65535 || quantity < 0 || quantity > maximum)
        throw std::invalid_argument("Starting address must be 0 - 65535; quantity must be 0 - " +
                                    std::to_string(maximum));
}

// A byte count above 255 cannot be put in the frame; such a request would go out corrupted.
void checkByteCount(std::size_t byteCount) {
    // 2040 coils make 255 bytes and pass, 2041 make 256 and are refused; for registers the last
    // accepted count is 127.
    if (byteCount > 255) throw std::invalid_argument("Too many values for one request");
}

}  // namespace

ModbusClient::ModbusClient() = default;

ModbusClient::ModbusClient(std::string serialPort)
    : ModbusClient(std::move(serialPort), std::make_unique<TermiosSerialPort>()) {}

ModbusClient::ModbusClient(std::string serialPort, std::unique_ptr<SerialPort> port) {
    // RtuTransport uses its port without a null check, so a null port leaves the client with no
    // transport instead.
    if (port) transport_ = std::make_unique<RtuTransport>(std::move(serialPort), std::move(port));
}

ModbusClient::ModbusClient(std::string ipAddress, int port) : transport_(std::make_unique<TcpTransport>()) {
    settings_.ipAddress = std::move(ipAddress);
    settings_.port = port;
}

ModbusClient::~ModbusClient() = default;

void ModbusClient::connect() {
    if (transport_) transport_->connect(settings_);
}

void ModbusClient::close() {
    if (transport_) transport_->close();
}

bool ModbusClient::is_connected() const {
    return transport_ && transport_->isConnected();
}

void ModbusClient::unitidentifier(int unitIdentifier) {
    unitIdentifier_ = unitIdentifier;
}
void ModbusClient::baudrate(int baudrate) {
    settings_.serial.baudrate = baudrate;
}
void ModbusClient::parity(Parity parity) {
    settings_.serial.parity = parity;
}
void ModbusClient::stopbits(Stopbits stopbits) {
    settings_.serial.stopbits = stopbits;
}
void ModbusClient::timeout(double seconds) {
    settings_.serial.timeout = seconds;
}
void ModbusClient::port(int port) {
    settings_.port = port;
}
void ModbusClient::ipaddress(std::string ipAddress) {
    settings_.ipAddress = std::move(ipAddress);
}
void ModbusClient::tcptimeout(double seconds) {
    settings_.tcpTimeout = seconds;
}

void ModbusClient::flush_input() {
    if (transport_) transport_->flushInput();
}

std::uint16_t ModbusClient::calculateCRC(const std::uint8_t* data, std::size_t length) {
    return crc16(data, length);
}

std::uint16_t ModbusClient::calculateCRC(const std::vector<std::uint8_t>& frame) {
    return crc16(frame.data(), frame.size());
}

// ---- requests ----

void ModbusClient::beginRequest() {
    // Counts failed attempts too. Only the low 16 bits reach the frame, so 65536 goes out as 0.
    ++transactionIdentifier_;
    if (!transport_) throw std::logic_error("Modbus client has no transport");
    transport_->checkReady();
}

// Needs beginRequest first, since transport_ is not checked again here. The request refers to the
// caller's body without copying it, which holds because the temporary lives until this call
// returns.
ModbusReply ModbusClient::transact(std::uint8_t function, const std::vector<std::uint8_t>& body,
                                   std::size_t quantity) {
    return transport_->transact({unitIdentifier_, static_cast<std::uint16_t>(transactionIdentifier_), function,
                                 body, quantity});
}

bool ModbusClient::writeResult(const ModbusReply& reply) const {
    // Only the unit of the echo is looked at, where the framing names it.
    return reply.fromUnit;
}

std::vector<bool> ModbusClient::read_coils(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 2000);
    const auto reply = transact(1, addressQuantityBody(starting_address, quantity), quantity);
    // Decoded at once, as the reply's bytes are valid only until the next request. The offset
    // skips the function code and byte count.
    return decodeFlags(reply.pdu + kPduDataOffset, quantity);
}

std::vector<bool> ModbusClient::read_discreteinputs(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 2000);
    const auto reply = transact(2, addressQuantityBody(starting_address, quantity), quantity);
    return decodeFlags(reply.pdu + kPduDataOffset, quantity);
}

std::vector<std::uint16_t> ModbusClient::read_holdingregisters(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 125);
    const auto reply = transact(3, addressQuantityBody(starting_address, quantity), quantity);
    return decodeRegisters(reply.pdu + kPduDataOffset, quantity);
}

std::vector<std::uint16_t> ModbusClient::read_inputregisters(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 125);
    const auto reply = transact(4, addressQuantityBody(starting_address, quantity), quantity);
    return decodeRegisters(reply.pdu + kPduDataOffset, quantity);
}

bool ModbusClient::write_single_coil(int starting_address, bool value) {
    beginRequest();
    // The protocol defines just these two values for on and off. The quantity 0 marks a write.
    return writeResult(transact(5, singleWriteBody(starting_address, value ? 0xFF00 : 0x0000), 0));
}

bool ModbusClient::write_single_register(int starting_address, int value) {
    beginRequest();
    // The value is not range-checked: the body keeps the low 16 bits, so -1 is sent as 0xFFFF.
    return writeResult(transact(6, singleWriteBody(starting_address, value), 0));
}

bool ModbusClient::write_multiple_coils(int starting_address, const std::vector<bool>& values) {
    beginRequest();
    // Rounds up to whole bytes: 9 coils need (9 + 7) / 8 = 2.
    checkByteCount((values.size() + 7) / 8);
    return writeResult(transact(15, coilsBody(starting_address, values), 0));
}

bool ModbusClient::write_multiple_registers(int starting_address, const std::vector<int>& values) {
    beginRequest();
    checkByteCount(2 * values.size());
    return writeResult(transact(16, registersBody(starting_address, values), 0));
}

// ---- conversions ----

std::vector<std::uint16_t> convert_double_to_two_registers(std::int64_t doubleValue) {
    // Keeps the low 32 bits: 70000 becomes {4464, 1}, and -1 becomes {65535, 65535}.
    const auto bits = static_cast<std::uint32_t>(doubleValue);
    return {static_cast<std::uint16_t>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
}

std::vector<std::uint16_t> convert_float_to_two_registers(double floatValue) {
    float single;
    // Converting a finite double beyond float's range is undefined behaviour, so such values
    // become infinity of the same sign. NaN and infinities take the plain cast.
    if (std::isfinite(floatValue) && std::fabs(floatValue) > std::numeric_limits<float>::max())
        single =
            floatValue > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        single = static_cast<float>(floatValue);
    // Copies the bit pattern, not the numeric value: 1.0 is 0x3F800000, giving {0, 0x3F80}.
    std::uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    return {static_cast<std::uint16_t>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
}

namespace {
std::uint32_t joinRegisters(const std::vector<std::uint16_t>& registers) {
    if (registers.size() < 2) throw std::invalid_argument("Two registers are needed");
    // Widening before the shift keeps a high word of 0x8000 or more from overflowing a signed int.
    // Registers after the second are ignored.
    return static_cast<std::uint32_t>(registers[0]) | (static_cast<std::uint32_t>(registers[1]) << 16);
}
}  // namespace

// The result is unsigned, so a packed -1 comes back as 4294967295.
std::uint32_t convert_registers_to_double(const std::vector<std::uint16_t>& registers) {
    return joinRegisters(registers);
}

double convert_registers_to_float(const std::vector<std::uint16_t>& registers) {
    const std::uint32_t bits = joinRegisters(registers);
    float single;
    std::memcpy(&single, &bits, sizeof single);
    // Widening to double is exact, but precision lost when packing stays lost: 0.1 returns as
    // about 0.100000001.
    return single;
}
