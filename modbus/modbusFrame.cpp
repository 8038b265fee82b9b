/*
 * Builds Modbus request frames and checks and decodes the replies, without doing any input or
 * output. A body builder makes the bytes after the function code, and rtuRequest or tcpRequest
 * wraps them for the transport. Replies must pass the matching check before decodeRegisters or
 * decodeFlags sees them, because the decoders index without bounds checks. No state is kept
 * between calls.
 */
#include "modbusFrame.h"

#include <stdexcept>
#include <string>

#include "modbusException.h"

namespace modbus_frame {

namespace {

// Appends the low 16 bits, high byte first: 0x1234 becomes 0x12, 0x34. Higher bits are dropped, so
// -1 goes out as 0xFF, 0xFF.
void putWord(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

bool isRead(std::uint8_t function) {
    return function >= 1 && function <= 4;
}

// Texts for exception codes 2 and 3 differ between the register read/write family and code 5/6.
const char* addressText(std::uint8_t function) {
    if (function == 6) return "Register address invalid";
    if (function == 5) return "Address invalid";
    return "Starting address invalid or starting address + quantity invalid";
}

const char* quantityText(std::uint8_t function) {
    if (function == 6) return "Invalid Register Value";
    if (function == 5) return "Value invalid";
    return "quantity invalid";
}

}  // namespace

std::uint16_t crc16(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        // Each byte enters at the low end and is shifted out bit by bit. For a first byte of 0x01,
        // 0xFFFF becomes 0xFFFE, then 0x7FFF after one shift, then 0x3FFF ^ 0xA001 = 0x9FFE
        // because a 1 fell out.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

Bytes addressQuantityBody(int address, int quantity) {
    Bytes body;
    putWord(body, address);
    putWord(body, quantity);
    return body;
}

Bytes singleWriteBody(int address, int value) {
    Bytes body;
    putWord(body, address);
    putWord(body, value);
    return body;
}

Bytes coilsBody(int address, const std::vector<bool>& values) {
    Bytes body;
    putWord(body, address);
    putWord(body, static_cast<int>(values.size()));
    // Rounds up to whole bytes: 10 coils need 2. The data starts at index 5, after address, count
    // and this byte count, so coil 9 is bit 1 of body[6]. Unused high bits stay 0.
    const std::size_t byteCount = (values.size() + 7) / 8;
    body.push_back(static_cast<std::uint8_t>(byteCount));
    body.resize(body.size() + byteCount, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i]) body[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return body;
}

Bytes registersBody(int address, const std::vector<int>& values) {
    Bytes body;
    putWord(body, address);
    putWord(body, static_cast<int>(values.size()));
    body.push_back(static_cast<std::uint8_t>(2 * values.size()));
    for (int v : values) putWord(body, v);
    return body;
}

Bytes rtuRequest(std::uint8_t unit, std::uint8_t function, const Bytes& body) {
    Bytes frame;
    frame.reserve(body.size() + 4);
    frame.push_back(unit);
    frame.push_back(function);
    frame.insert(frame.end(), body.begin(), body.end());
    // Must run before the CRC bytes are appended, as it covers only unit, function and body. The
    // CRC goes low byte first, unlike the words putWord writes.
    const std::uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

Bytes tcpRequest(std::uint16_t transaction, std::uint8_t unit, std::uint8_t function, const Bytes& body) {
    Bytes frame;
    frame.reserve(body.size() + 8);
    putWord(frame, transaction);
    putWord(frame, 0);                                  // protocol identifier
    // A 4-byte body gives length 6 and a frame of 12 bytes.
    putWord(frame, static_cast<int>(body.size() + 2));  // unit + function + body
    frame.push_back(unit);
    frame.push_back(function);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::size_t dataLength(std::uint8_t function, std::size_t quantity) {
    if (function == 1 || function == 2) return (quantity + 7) / 8;
    if (function == 3 || function == 4) return 2 * quantity;
    return 0;
}

// Reading 3 registers gives 5 + 6 = 11 bytes.
std::size_t rtuReplyLength(std::uint8_t function, std::size_t quantity) {
    // Reads: unit, function, byte count, data, CRC (2). Writes echo address and value/quantity: 8.
    return isRead(function) ? 5 + dataLength(function, quantity) : 8;
}

void raiseExceptionReply(std::uint8_t function, std::uint8_t code) {
    switch (code) {
        case 1:
            throw FunctionCodeNotSupportedException("Function code not supported by master");
        case 2:
            throw StartingAddressInvalidException(addressText(function));
        case 3:
            throw QuantityInvalidException(quantityText(function));
        case 4:
            throw ModbusException("error reading");
        default:
            // Returning leaves the verdict to the caller: checkTcpReply then throws
            // IncompleteReplyError, while on RTU the later length check fails if nothing follows
            // the 5 bytes.
            return;
    }
}

void checkRtuException(std::uint8_t function, const std::uint8_t* reply, std::size_t received) {
    // The CRC of an exception reply is deliberately not checked.
    if (received >= kRtuExceptionLength && reply[1] == (function | 0x80))
        raiseExceptionReply(function, reply[2]);
}

void checkRtuReply(const std::uint8_t* reply, std::size_t received, std::size_t expected) {
    // Comes first because the CRC check below indexes up to expected - 1.
    if (received < expected) throw TimeoutError("Read timeout Exception");
    const std::uint16_t crc = crc16(reply, expected - 2);
    if (reply[expected - 2] != (crc & 0xFF) || reply[expected - 1] != (crc >> 8))
        throw CRCCheckFailedException("CRC check failed");
}

void checkTcpReply(std::uint8_t function, std::size_t quantity, const Bytes& reply) {
    // Index 7 is the function code, after the 7 header bytes that end with the unit. A refused
    // code 3 comes back as 0x83.
    if (reply.size() > 7 && reply[7] == (function | 0x80)) {
        if (reply.size() > 8) raiseExceptionReply(function, reply[8]);
        // An unknown exception code, or none at all, is no answer to the request.
        throw IncompleteReplyError();
    }
    // Three registers need at least 9 + 6 = 15 bytes.
    if (isRead(function) && reply.size() < kTcpDataOffset + dataLength(function, quantity))
        throw IncompleteReplyError();
}

// `data` points at the first data byte, not the frame start, and must hold 2 * quantity bytes.
std::vector<std::uint16_t> decodeRegisters(const std::uint8_t* data, std::size_t quantity) {
    std::vector<std::uint16_t> values(quantity);
    for (std::size_t i = 0; i < quantity; ++i)
        values[i] = static_cast<std::uint16_t>((data[2 * i] << 8) | data[2 * i + 1]);
    return values;
}

std::vector<bool> decodeFlags(const std::uint8_t* data, std::size_t quantity) {
    std::vector<bool> flags(quantity);
    // The lowest bit comes first: 0x05 sets flags 0 and 2. Padding bits past quantity are ignored.
    for (std::size_t i = 0; i < quantity; ++i) flags[i] = (data[i / 8] >> (i % 8)) & 1;
    return flags;
}

}  // namespace modbus_frame
