// ModbusClient over the serial line, against scripted devices on real pseudo-terminals.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "espera.h"
#include "functionCases.h"
#include "modbusCliente.h"
#include "modbusTestPeers.h"

using namespace modbus_test;
using Clock = std::chrono::steady_clock;

namespace {

// A device whose answer the test sets; it records every request it receives.
class RtuClientTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the device's pseudo-terminal exists before the
    // client asks for its port name. Destruction runs the other way: the client goes first, then
    // the device joins its thread, and only after that do answer and mutex, which that thread
    // uses, disappear. Keep the declaration order.
    RtuClientTest()
        : device([this](const Bytes& request) {
              // Runs on the device's thread, and the lock is held while the answer is being made.
              std::lock_guard<std::mutex> lock(mutex);
              // An empty std::function tests false, so until answerWith is called the device
              // records requests and stays silent.
              return answer ? answer(request) : Bytes{};
          }),
          client(device.portName()) {}

    // Replaces the script while the device thread is running. It waits for an answer in progress
    // to end, and the next request gets the new script.
    void answerWith(std::function<Bytes(const Bytes&)> a) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = std::move(a);
    }
    // Sets the line up and opens it. The time-out is in seconds and has to be set before connect,
    // because a later change does not reach the open port.
    void open(double timeout) {
        client.baudrate(57600);
        client.parity(Parity::none);
        client.stopbits(Stopbits::two);
        client.timeout(timeout);
        client.connect();
    }
    double elapsedSince(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::mutex mutex;
    std::function<Bytes(const Bytes&)> answer;
    FakeRtuDevice device;
    ModbusClient client;
};

// ---- frames, reply lengths and decoding, one row per function code ----

class RtuFunctionTest : public RtuClientTest, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(RtuFunctionTest, SendsExactFrameAndDecodesReplyOfExpectedLength) {
    const FunctionCase& c = GetParam();
    // replyPdu has neither unit nor CRC, so unit 1 goes in front and two CRC bytes behind: the
    // frame is three bytes longer than the PDU.
    Bytes reply{1};
    reply.insert(reply.end(), c.replyPdu.begin(), c.replyPdu.end());
    reply = withCrc(reply);
    // Checks the case table itself: a wrong length there stops the test before anything is sent.
    ASSERT_EQ(reply.size(), c.rtuReplyLength);
    answerWith([reply](const Bytes&) { return reply; });
    open(10.0);

    const auto start = Clock::now();
    EXPECT_EQ(c.call(client), c.expected);
    // The client stops reading at the expected length instead of waiting for the timeout.
    EXPECT_LT(elapsedSince(start), 5.0);
    // The device stores a request before it calls the handler, so once the reply has been read the
    // request is in the list.
    ASSERT_EQ(device.requests().size(), 1u);
    // Unlike replyPdu, c.pdu already begins with the unit identifier, so only the CRC is added.
    EXPECT_EQ(device.requests()[0], withCrc(c.pdu));
}

TEST_P(RtuFunctionTest, ReplyOneByteShortTimesOut) {
    const FunctionCase& c = GetParam();
    Bytes reply{1};
    reply.insert(reply.end(), c.replyPdu.begin(), c.replyPdu.end());
    reply = withCrc(reply);
    // Only the last CRC byte is missing, so the length alone makes the reply incomplete.
    reply.pop_back();
    answerWith([reply](const Bytes&) { return reply; });
    // Each row waits this time-out out in full, hence the short value.
    open(0.3);
    expectFailure([&] { c.call(client); }, typeid(TimeoutError), "Read timeout Exception");
}

INSTANTIATE_TEST_SUITE_P(AllCodes, RtuFunctionTest, ::testing::ValuesIn(functionCases()),
                         [](const auto& info) { return info.param.name; });

// ---- exception replies ----

class RtuExceptionTest : public RtuClientTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(RtuExceptionTest, RecognisedOnFiveBytesWithoutWaitingForTimeout) {
    const ExceptionCase& c = GetParam();
    answerWith([&c](const Bytes&) {
        // Unit, function with its top bit set, code and two CRC bytes make five bytes; function
        // 0x03, for instance, comes back as 0x83.
        return withCrc({1, static_cast<std::uint8_t>(c.function | 0x80), c.code});
    });
    open(10.0);
    const auto start = Clock::now();
    expectFailure([&] { c.call(client); }, *c.type, c.message);
    // With a time-out of 10 s, an answer in under 5 s shows that the client did not wait for more
    // bytes.
    EXPECT_LT(elapsedSince(start), 5.0);
}

INSTANTIATE_TEST_SUITE_P(Codes, RtuExceptionTest, ::testing::ValuesIn(exceptionCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(RtuClientTest, ExceptionCrcIsNotChecked) {
    // The CRC of 01 83 02 would be C0 F1 on the line, so the two zeros are wrong, and the
    // exception is still reported.
    answerWith([](const Bytes&) { return Bytes{1, 0x83, 0x02, 0x00, 0x00}; });
    open(10.0);
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(StartingAddressInvalidException),
                  "Starting address invalid or starting address + quantity invalid");
}

TEST_F(RtuClientTest, UnknownExceptionCodeCountsAsIncompleteReply) {
    // The top bit marks an exception, but code 0x0B has no exception type here. A one-register
    // reply takes seven bytes and only five come, so the wait runs out.
    answerWith([](const Bytes&) { return withCrc({1, 0x83, 0x0B}); });
    open(0.3);
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(TimeoutError),
                  "Read timeout Exception");
}

// ---- CRC ----

TEST_F(RtuClientTest, AnyWrongByteFailsCrc) {
    // Two registers, high byte first: 0x002A is 42 and 0x0100 is 256.
    const Bytes good = withCrc({1, 0x03, 0x04, 0x00, 0x2A, 0x01, 0x00});
    open(2.0);
    // Nine rounds, one for each byte, the two CRC bytes included. Flipping the lowest bit turns
    // function 0x03 into 0x02, which leaves the exception bit clear, so the CRC check is what has
    // to catch it.
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] ^= 0x01;
        answerWith([bad](const Bytes&) { return bad; });
        SCOPED_TRACE("byte " + std::to_string(i));
        expectFailure([&] { client.read_holdingregisters(0, 2); }, typeid(CRCCheckFailedException),
                      "CRC check failed");
    }
    // The same open port then reads a good reply, so the nine failures left nothing behind that
    // spoils the next one.
    answerWith([good](const Bytes&) { return good; });
    EXPECT_EQ(client.read_holdingregisters(0, 2), (std::vector<std::uint16_t>{42, 256}));
}

TEST_F(RtuClientTest, WriteEchoWithWrongCrcFails) {
    answerWith([](const Bytes& request) {
        Bytes echo = request;
        // A single-register write is eight bytes: unit, function, two of address, two of value,
        // two of CRC. Index 7 is the last CRC byte.
        echo[7] ^= 0xFF;
        return echo;
    });
    open(2.0);
    expectFailure([&] { client.write_single_register(1, 3); }, typeid(CRCCheckFailedException),
                  "CRC check failed");
}

// ---- unit identifier ----

TEST_F(RtuClientTest, WriteReportsWhetherEchoComesFromTheUnit) {
    answerWith([](const Bytes& request) {
        Bytes echo = request;
        if (request[0] == 13) echo[0] = 14;  // another unit answers
        // The old CRC is cut off and a new one computed, since echo[0] may have changed. With the
        // old one the client would raise a CRC error instead of returning false.
        return withCrc(Bytes(echo.begin(), echo.end() - 2));
    });
    open(2.0);
    client.unitidentifier(12);
    EXPECT_TRUE(client.write_single_register(5, 1));
    client.unitidentifier(13);
    // An echo from another unit is reported by the return value, not by an exception, so callers
    // have to look at it.
    EXPECT_FALSE(client.write_single_register(5, 1));
    EXPECT_EQ(device.requests()[0], withCrc({12, 0x06, 0x00, 0x05, 0x00, 0x01}));
}

TEST_F(RtuClientTest, ReadDoesNotCompareUnitFunctionOrByteCount) {
    // Unit 9, function 0x04 and a byte count of 0x77 all disagree with the request, but the frame
    // has the expected seven bytes and a valid CRC. The value comes from the fixed position after
    // the third byte.
    answerWith([](const Bytes&) { return withCrc({9, 0x04, 0x77, 0x12, 0x34}); });
    open(2.0);
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{0x1234});
}

// ---- silence, closed port, argument checks ----

TEST_F(RtuClientTest, SilentDeviceTimesOutAfterConfiguredTimeout) {
    open(0.5);
    const auto start = Clock::now();
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(TimeoutError),
                  "Read timeout Exception");
    // The limit lies a little under the 0.5 s set, to allow for timer rounding.
    EXPECT_GE(elapsedSince(start), 0.45);
    // A second TimeoutError, rather than the error for an unopened port, shows that the port stays
    // open after a time-out.
    expectFailure([&] { client.write_single_register(0, 1); }, typeid(TimeoutError),
                  "Read timeout Exception");
}

TEST_F(RtuClientTest, RequestOnPortNeverOpenedOrClosedSendsNothing) {
    for (auto& request : everyRequest())
        expectFailure([&] { request(client); }, typeid(SerialPortNotOpenedException),
                      "serial port not opened");
    // The loop above used a port that was never opened; from here on it has been opened and closed
    // again, and the error must be the same.
    open(1.0);
    client.close();
    for (auto& request : everyRequest())
        expectFailure([&] { request(client); }, typeid(SerialPortNotOpenedException),
                      "serial port not opened");
    // The port check comes before the argument check.
    expectFailure([&] { client.read_holdingregisters(0, 126); }, typeid(SerialPortNotOpenedException),
                  "serial port not opened");
    EXPECT_EQ(device.requestCount(), 0u);
}

TEST_F(RtuClientTest, ArgumentsOutsideModbusLimitsSendNothing) {
    open(1.0);
    const std::string registers = "Starting address must be 0 - 65535; quantity must be 0 - 125";
    const std::string flags = "Starting address must be 0 - 65535; quantity must be 0 - 2000";
    // 126 is the first quantity over the limit of 125; the lines below also try an address just
    // past each end of 0 - 65535.
    expectFailure([&] { client.read_holdingregisters(0, 126); }, typeid(std::invalid_argument), registers);
    expectFailure([&] { client.read_holdingregisters(65536, 1); }, typeid(std::invalid_argument), registers);
    expectFailure([&] { client.read_holdingregisters(0, -1); }, typeid(std::invalid_argument), registers);
    expectFailure([&] { client.read_holdingregisters(-1, 1); }, typeid(std::invalid_argument), registers);
    expectFailure([&] { client.read_inputregisters(0, 126); }, typeid(std::invalid_argument), registers);
    expectFailure([&] { client.read_coils(0, 2001); }, typeid(std::invalid_argument), flags);
    expectFailure([&] { client.read_discreteinputs(0, 2001); }, typeid(std::invalid_argument), flags);
    // 128 registers take 256 bytes, one more than the request's single byte-count byte can
    // express.
    std::vector<int> tooManyRegisters(128, 1);
    EXPECT_THROW(client.write_multiple_registers(0, tooManyRegisters), std::invalid_argument);
    // 2041 coils need 256 bytes, since 2040 fill 255 exactly, so the byte count would overflow
    // here too.
    std::vector<bool> tooManyCoils(2041, true);
    EXPECT_THROW(client.write_multiple_coils(0, tooManyCoils), std::invalid_argument);
    EXPECT_EQ(device.requestCount(), 0u);
}

// ---- the line ----

TEST_F(RtuClientTest, TimeoutTakesEffectAtNextConnect) {
    open(0.3);
    // The port is already open with 0.3 s and is not connected again, so the read must still end
    // early. The 30 s limit lies well between both values.
    client.timeout(60.0);
    const auto start = Clock::now();
    EXPECT_THROW(client.read_holdingregisters(0, 1), TimeoutError);
    EXPECT_LT(elapsedSince(start), 30.0);
}

// Any time-out typed in the settings works: one far beyond an hour waits as an hour would.
TEST_F(RtuClientTest, HugeTimeoutStillReadsAndWrites) {
    answerWith([](const Bytes& r) {
        // r[1] is the function code; the request already carries its CRC, so it can go back
        // unchanged.
        if (r[1] == 0x06) return r;  // the echo of the write
        return withCrc(Bytes{1, 0x03, 0x02, 0x00, 0x2a});
    });
    // In milliseconds this is 1e13, far beyond a 32-bit int, so a plain conversion would overflow.
    open(1e10);
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{42});
    EXPECT_TRUE(client.write_single_register(0, 7));
}

TEST_F(RtuClientTest, IsConnectedStaysFalseWhilePortIsOpen) {
    open(1.0);
    // On a serial line this flag says nothing about the port, so it cannot be used to find out
    // whether requests are possible.
    EXPECT_FALSE(client.is_connected());
    client.close();
    EXPECT_FALSE(client.is_connected());
}

TEST_F(RtuClientTest, StaleInputIsDiscardedWhenPortOpens) {
    // Seven bytes, the length of a one-register reply, so a read that met them could take them for
    // its answer.
    writeAll(device.master(), {0x01, 0x03, 0x02, 0x99, 0x99, 0x00, 0x00});
    // Let the bytes reach the slave side before the client opens it.
    int probe = ::open(device.portName().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_TRUE(Espera_Ate(
        [&] {
            // FIONREAD gives the number of bytes waiting. All seven must be there before the
            // client connects, or some could arrive after the port was cleared.
            int pending = 0;
            return ::ioctl(probe, FIONREAD, &pending) == 0 && pending == 7;
        },
        5000));
    ::close(probe);
    answerWith([](const Bytes&) { return withCrc({1, 0x03, 0x02, 0x00, 0x07}); });
    open(2.0);
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{7});
}

TEST_F(RtuClientTest, LateReplyStaysUntilFlushed) {
    answerWith([](const Bytes&) {
        // Twice the client's time-out of 0.2 s, so the reply lands after the read has given up.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return withCrc({1, 0x03, 0x02, 0x00, 0x01});
    });
    open(0.2);
    EXPECT_THROW(client.read_holdingregisters(0, 1), TimeoutError);
    ASSERT_TRUE(Espera_Ate([&] { return device.replyCount() == 1; }, 5000));  // the late reply has landed
    // Must come after the wait above, because a flush before the reply has landed would find
    // nothing to discard. Reading 2 rather than 1 below shows the old reply is gone.
    client.flush_input();
    answerWith([](const Bytes&) { return withCrc({1, 0x03, 0x02, 0x00, 0x02}); });
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{2});
}

struct LineCase {
    Parity parity;
    Stopbits stopbits;
    tcflag_t expectedFlags;  // of PARODD | CSTOPB; a pty keeps no PARENB, so even and none look alike
};

class RtuLineTest : public RtuClientTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RtuLineTest, AppliesParityStopBitsAndEightDataBits) {
    client.parity(GetParam().parity);
    client.stopbits(GetParam().stopbits);
    client.baudrate(19200);
    // Twice: reopening a pty with the same settings must work as well.
    client.connect();
    // There is no close in between, so connect also has to cope with a port this client already
    // holds.
    client.connect();
    // The pty's line settings are shared by both of its ends.
    int slave = ::open(device.portName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(slave, &tio), 0);
    ::close(slave);
    EXPECT_EQ(tio.c_cflag & (PARODD | CSTOPB), GetParam().expectedFlags);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    // Frames are binary and may contain 0x11 or 0x13, which software flow control would swallow as
    // XON and XOFF.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
}

INSTANTIATE_TEST_SUITE_P(Codes, RtuLineTest,
                         ::testing::Values(LineCase{Parity::even, Stopbits::one, 0},
                                           LineCase{Parity::odd, Stopbits::one, PARODD},
                                           LineCase{Parity::none, Stopbits::one, 0},
                                           LineCase{Parity::none, Stopbits::two, CSTOPB},
                                           LineCase{Parity::odd, Stopbits::two, PARODD | CSTOPB}));

TEST_F(RtuClientTest, UnsupportedLineSettingsFailAtConnect) {
    client.stopbits(Stopbits::onePointFive);
    EXPECT_THROW(client.connect(), SerialPortError);
    // A cast value tests the fallback for settings outside the named ones.
    client.stopbits(static_cast<Stopbits>(7));
    EXPECT_THROW(client.connect(), SerialPortError);
    // Each wrong setting is put right before the next is tried, so every failure has a single
    // cause.
    client.stopbits(Stopbits::one);
    client.parity(static_cast<Parity>(3));
    EXPECT_THROW(client.connect(), SerialPortError);
    client.parity(Parity::none);
    // 12345 is not among the baud rates that termios defines.
    client.baudrate(12345);
    EXPECT_THROW(client.connect(), SerialPortError);
    // Left unopened.
    EXPECT_THROW(client.read_holdingregisters(0, 1), SerialPortNotOpenedException);
}

TEST(RtuPort, MissingOrBusyPortFailsAtConnect) {
    ModbusClient missing("/dev/norvex-no-such-port");
    EXPECT_THROW(missing.connect(), SerialPortError);
    EXPECT_THROW(missing.read_holdingregisters(0, 1), SerialPortNotOpenedException);

    Pty pty;
    ModbusClient first(pty.name());
    first.connect();
    ModbusClient second(pty.name());
    // The first client still holds the port, so the second is refused; once the first closes, the
    // same second object can connect.
    EXPECT_THROW(second.connect(), SerialPortError);
    first.close();
    EXPECT_NO_THROW(second.connect());
}

TEST(RtuPort, ClientWithoutTransportFailsEveryRequest) {
    ModbusClient client;
    // Without a port or an address connect does nothing visible and does not raise; the failure
    // only shows at the first request, and its type is left open.
    EXPECT_NO_THROW(client.connect());
    EXPECT_FALSE(client.is_connected());
    for (auto& request : everyRequest()) EXPECT_ANY_THROW(request(client));
}

}  // namespace
