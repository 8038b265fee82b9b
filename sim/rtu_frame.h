// Modbus RTU framing on the device side: CRC, request boundaries and replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace norvex_sim {

std::uint16_t crc16(const std::uint8_t* data, std::size_t size);

// Bytes a request needs, judged from what has arrived so far: at least 2 bytes give the function code.
// kUnknownLength: a function whose length this device cannot tell (the frame ends at a silence).
constexpr std::size_t kUnknownLength = std::numeric_limits<std::size_t>::max();
std::size_t request_length(const std::uint8_t* data, std::size_t size);

bool crc_ok(const std::uint8_t* frame, std::size_t size);

struct Request {
    int unit = 0;
    int function = 0;
    int address = 0;
    int quantity = 0;                   // function 3 and 16
    std::vector<std::uint16_t> values;  // function 6 (one) and 16
    bool malformed = false;             // byte count or quantity do not fit the frame
};

// Splits a frame whose CRC has been checked.
Request parse_request(const std::uint8_t* frame, std::size_t size);

// Reply frames with their CRC.
std::vector<std::uint8_t> read_reply(int unit, const std::vector<std::uint16_t>& values);
std::vector<std::uint8_t> echo_reply(const std::uint8_t* frame,
                                     std::size_t bytes);  // 6: 6 bytes, 16: 6 bytes
std::vector<std::uint8_t> exception_reply(int unit, int function, int code);

void append_crc(std::vector<std::uint8_t>& frame);

}  // namespace norvex_sim
