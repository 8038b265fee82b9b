/*
 * Measures, checks and decodes Modbus RTU requests and builds the replies, with no state and no
 * input or output of its own. A reader can ask for the expected length as bytes come in, check the
 * CRC of the complete frame and then parse it. The reply builders append the CRC themselves.
 */
#include "rtu_frame.h"

namespace norvex_sim {

// Works from the low bit up; 0xA001 is the CRC-16 polynomial in that bit order.
std::uint16_t crc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

void append_crc(std::vector<std::uint8_t>& frame) {
    std::uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(crc & 0xFF);  // low byte first on the wire
    frame.push_back(crc >> 8);
}

bool crc_ok(const std::uint8_t* frame, std::size_t size) {
    // Unit, function and CRC take four bytes; the test also keeps size - 2 from wrapping round.
    if (size < 4) return false;
    std::uint16_t crc = crc16(frame, size - 2);
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

// Gives the bytes needed as far as can be told yet, so ask again as data arrives: for a write of
// three registers 2, then 7, then 9 + 6 = 15.
std::size_t request_length(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 2;
    switch (data[1]) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return 8;  // unit, function, address (2), quantity or value (2), CRC (2)
        case 15:
        case 16:
            // unit, function, address (2), quantity (2), byte count, data, CRC (2)
            if (size < 7) return 7;
            return 9 + static_cast<std::size_t>(data[6]);
        default:
            return kUnknownLength;
    }
}

// Needs at least two bytes and does not check the CRC.
Request parse_request(const std::uint8_t* f, std::size_t size) {
    Request r;
    r.unit = f[0];
    r.function = f[1];
    if (size < 8) {
        r.malformed = true;
        return r;
    }
    r.address = (f[2] << 8) | f[3];
    int word = (f[4] << 8) | f[5];
    if (r.function == 6) {
        r.values.push_back(static_cast<std::uint16_t>(word));
    } else {
        r.quantity = word;
    }
    if (r.function == 16) {
        int bytes = f[6];
        // The byte count must fit both the quantity and the frame, which keeps the loop below
        // inside it: two registers mean 4 bytes and a size of 13.
        if (bytes != 2 * r.quantity || size != static_cast<std::size_t>(9 + bytes)) {
            r.malformed = true;
            return r;
        }
        for (int i = 0; i < r.quantity; ++i)
            r.values.push_back(static_cast<std::uint16_t>((f[7 + 2 * i] << 8) | f[8 + 2 * i]));
    }
    return r;
}

std::vector<std::uint8_t> read_reply(int unit, const std::vector<std::uint16_t>& values) {
    // The byte count is a single byte, so values may hold at most 127 registers.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(unit), 3,
                                  static_cast<std::uint8_t>(2 * values.size())};
    for (auto v : values) {
        out.push_back(v >> 8);
        out.push_back(v & 0xFF);
    }
    append_crc(out);
    return out;
}

// bytes is the part to repeat, without the request's CRC.
std::vector<std::uint8_t> echo_reply(const std::uint8_t* frame, std::size_t bytes) {
    std::vector<std::uint8_t> out(frame, frame + bytes);
    append_crc(out);
    return out;
}

std::vector<std::uint8_t> exception_reply(int unit, int function, int code) {
    // The top bit marks an exception: function 3 comes back as 0x83.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(function | 0x80),
                                  static_cast<std::uint8_t>(code)};
    append_crc(out);
    return out;
}

}  // namespace norvex_sim
