// Byte-level Modbus framing shared by the RTU and TCP transports of ModbusClient.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace modbus_frame {

using Bytes = std::vector<std::uint8_t>;

// Modbus RTU CRC-16 (reflected 0xA001, initial 0xFFFF, no final XOR).
std::uint16_t crc16(const std::uint8_t* data, std::size_t length);

// PDU bodies, i.e. what follows the function code. Multi-byte fields go high byte first.
Bytes addressQuantityBody(int address, int quantity);  // codes 1, 2, 3, 4
Bytes singleWriteBody(int address, int value);         // codes 5 and 6 (low 16 bits of each)
Bytes coilsBody(int address, const std::vector<bool>& values);
Bytes registersBody(int address, const std::vector<int>& values);

// unit, function, body, CRC low, CRC high.
Bytes rtuRequest(std::uint8_t unit, std::uint8_t function, const Bytes& body);
// MBAP header (transaction, protocol 0, length of what follows) then unit, function, body.
Bytes tcpRequest(std::uint16_t transaction, std::uint8_t unit, std::uint8_t function, const Bytes& body);

// Length of a normal RTU reply: 5 + data bytes for reads, 8 for writes.
std::size_t rtuReplyLength(std::uint8_t function, std::size_t quantity);
// Data bytes a read reply carries: ceil(quantity / 8) for codes 1 and 2, 2 * quantity for 3 and 4, 0 for
// writes.
std::size_t dataLength(std::uint8_t function, std::size_t quantity);

// Offset of the first data byte in a read reply.
constexpr std::size_t kRtuDataOffset = 3;
constexpr std::size_t kTcpDataOffset = 9;
// An RTU exception reply: unit, function + 0x80, code, CRC low, CRC high.
constexpr std::size_t kRtuExceptionLength = 5;

// Throws the failure that exception `code` stands for in a reply to `function`; returns for codes
// outside 1-4, which this client treats as an incomplete reply.
void raiseExceptionReply(std::uint8_t function, std::uint8_t code);

// Checks of a received reply, in the order the transports apply them. Each throws on failure.
//  RTU: the first bytes (at least kRtuExceptionLength when they arrived) for an exception reply,
//       then the complete reply for length and CRC.
void checkRtuException(std::uint8_t function, const std::uint8_t* reply, std::size_t received);
void checkRtuReply(const std::uint8_t* reply, std::size_t received, std::size_t expected);
//  TCP: the single chunk the reply was taken from.
void checkTcpReply(std::uint8_t function, std::size_t quantity, const Bytes& reply);

std::vector<std::uint16_t> decodeRegisters(const std::uint8_t* data, std::size_t quantity);
std::vector<bool> decodeFlags(const std::uint8_t* data, std::size_t quantity);

}  // namespace modbus_frame
