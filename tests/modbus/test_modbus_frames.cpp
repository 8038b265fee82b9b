// Pure framing: CRC, request/reply arithmetic, reply checks, and the register conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "modbusCliente.h"
#include "modbusFrame.h"
#include "modbusTestPeers.h"

using namespace modbus_frame;
using modbus_test::Bytes;

namespace {

// Checks the framing functions on fixed byte sequences, with no port, socket or thread involved.
// Requests are built from a body helper wrapped by rtuRequest or tcpRequest and compared byte for
// byte, while replies are judged by their expected length or by the exception they raise. The
// later tests pin the word order of 32-bit values held in two registers and the way failures carry
// their text.
struct CrcCase {
    Bytes frame;
    std::uint16_t crc;  // low byte goes first on the wire
};

TEST(Crc, KnownFrames) {
    // The empty frame leaves the CRC at its start value 0xFFFF, since no byte is mixed in.
    const CrcCase cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 0x0A84},
        {{0x01, 0x06, 0x00, 0x01, 0x00, 0x03}, 0x0B98},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x8776},
        {{}, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModbusClient::calculateCRC(c.frame), c.crc);
        // The test peers compute their own CRC, so both versions are held to the same known
        // values.
        EXPECT_EQ(modbus_test::crc(c.frame), c.crc);
    }
    const Bytes frame = rtuRequest(1, 3, addressQuantityBody(0, 1));
    EXPECT_EQ(frame, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
}

struct LengthCase {
    std::uint8_t function;
    std::size_t quantity;
    std::size_t rtuLength;
};

TEST(ReplyLength, PerFunctionCode) {
    // A read reply is 5 bytes plus its data: 2 per register, so 100 give 205, and one per eight
    // flags rounded up, so 9 flags give 7. The write rows expect 8.
    const LengthCase cases[] = {
        {3, 1, 7}, {3, 100, 205},  {3, 125, 255}, {3, 0, 5}, {4, 2, 9},  {1, 10, 7}, {1, 8, 6},
        {2, 9, 7}, {1, 2000, 255}, {5, 0, 8},     {6, 0, 8}, {15, 0, 8}, {16, 0, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtuReplyLength(c.function, c.quantity), c.rtuLength)
            << "function " << int(c.function) << " quantity " << c.quantity;
}

TEST(TcpRequest, LengthFieldCountsWhatFollows) {
    EXPECT_EQ(tcpRequest(1, 1, 3, addressQuantityBody(0, 100)),
              (Bytes{0, 1, 0, 0, 0, 6, 1, 0x03, 0, 0, 0, 0x64}));
    // The length 0x0B is unit and function (2), address and quantity (4), the byte count (1) and
    // two registers (4).
    EXPECT_EQ(tcpRequest(0xFFFF, 1, 16, registersBody(100, {1, 2})),
              (Bytes{0xFF, 0xFF, 0, 0, 0, 0x0B, 1, 0x10, 0, 0x64, 0, 2, 4, 0, 1, 0, 2}));
    EXPECT_EQ(tcpRequest(2, 1, 15, coilsBody(0, {true, false, true})),
              (Bytes{0, 2, 0, 0, 0, 8, 1, 0x0F, 0, 0, 0, 3, 1, 0x05}));
}

TEST(Coils, OnlyTrueIsOnAndBitsGoLeastSignificantFirst) {
    std::vector<bool> nine(9, false);
    nine[0] = nine[8] = true;
    // Flags 0 and 8 each land in bit 0 of their own byte, so nine flags need a byte count of 2.
    EXPECT_EQ(coilsBody(0, nine), (Bytes{0, 0, 0, 9, 2, 0x01, 0x01}));
    EXPECT_EQ(coilsBody(0, {}), (Bytes{0, 0, 0, 0, 0}));
    const std::uint8_t data[] = {0x05, 0x02};
    EXPECT_EQ(decodeFlags(data, 10),
              (std::vector<bool>{true, false, true, false, false, false, false, false, false, true}));
}

TEST(TcpReply, ExceptionNeedsItsCodeByte) {
    const Bytes exception{0, 1, 0, 0, 0, 3, 1, 0x83, 0x02};
    // A full reply for one register has 11 bytes and this one has 9, so the exception marker must
    // be looked at before the length.
    EXPECT_THROW(checkTcpReply(3, 1, exception), StartingAddressInvalidException);
    EXPECT_THROW(checkTcpReply(3, 1, Bytes(exception.begin(), exception.end() - 1)), IncompleteReplyError);
    // A marker for another function code is no exception reply for this one.
    EXPECT_NO_THROW(checkTcpReply(6, 0, exception));
    EXPECT_NO_THROW(checkTcpReply(6, 0, Bytes{0}));
    // Two registers need 9 + 2 * 2 = 13 bytes: seven of header, function, byte count and data.
    EXPECT_THROW(checkTcpReply(3, 2, Bytes(10, 0)), IncompleteReplyError);
    EXPECT_NO_THROW(checkTcpReply(3, 2, Bytes(13, 0)));
}

// ---- conversions ----

TEST(Conversions, FloatRoundTrip) {
    // The low word comes first: 1.0 in single precision is 0x3F800000, which gives 0 and then
    // 0x3F80 = 16256.
    EXPECT_EQ(convert_float_to_two_registers(1.0), (std::vector<std::uint16_t>{0, 16256}));
    EXPECT_EQ(convert_registers_to_float({0, 16256}), 1.0);
    const double values[] = {0.0, -2.5, 3.14159, 1e-30, 123456.0, -0.0};
    for (double v : values)
        EXPECT_EQ(convert_registers_to_float(convert_float_to_two_registers(v)),
                  static_cast<double>(static_cast<float>(v)));
    // Beyond single precision: infinity rather than an undefined conversion.
    EXPECT_EQ(convert_float_to_two_registers(1e300), (std::vector<std::uint16_t>{0, 0x7F80}));
    EXPECT_EQ(convert_float_to_two_registers(-1e300), (std::vector<std::uint16_t>{0, 0xFF80}));
    // NaN is not equal to itself, so only isnan can check this round trip.
    EXPECT_TRUE(std::isnan(convert_registers_to_float(convert_float_to_two_registers(std::nan("")))));
}

TEST(Conversions, IntegerRoundTrip) {
    EXPECT_EQ(convert_double_to_two_registers(65536), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(convert_registers_to_double({0, 1}), 65536u);
    EXPECT_EQ(convert_double_to_two_registers(0x12345678), (std::vector<std::uint16_t>{0x5678, 0x1234}));
    // -1 is stored as 32 one bits, but reading back is unsigned and gives 4294967295, not -1.
    EXPECT_EQ(convert_double_to_two_registers(-1), (std::vector<std::uint16_t>{0xFFFF, 0xFFFF}));
    EXPECT_EQ(convert_registers_to_double({0xFFFF, 0xFFFF}), 4294967295u);
}

TEST(Conversions, FewerThanTwoRegistersRejected) {
    EXPECT_THROW(convert_registers_to_double({1}), std::invalid_argument);
    EXPECT_THROW(convert_registers_to_float({}), std::invalid_argument);
}

TEST(Failures, CarryExpressionAndMessage) {
    TimeoutError e("Read timeout Exception");
    EXPECT_EQ(e.message(), "Read timeout Exception");
    EXPECT_EQ(e.expression(), "");
    ModbusException withExpression("read_holdingregisters(0, 1)", "error reading");
    EXPECT_EQ(withExpression.expression(), "read_holdingregisters(0, 1)");
    EXPECT_STREQ(withExpression.what(), "error reading");
    // Every member of the family is caught as a ModbusException.
    EXPECT_THROW(throw CRCCheckFailedException("CRC check failed"), ModbusException);
    EXPECT_THROW(throw SerialPortNotOpenedException("serial port not opened"), ModbusException);
    // Handlers that catch std::exception, as expectFailure does, depend on this base class.
    EXPECT_THROW(throw ConnectionException("x"), std::exception);
}

}  // namespace
