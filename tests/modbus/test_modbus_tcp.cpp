// ModbusClient over TCP, against a scripted gateway on 127.0.0.1.
#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "espera.h"
#include "functionCases.h"
#include "modbusCliente.h"
#include "modbusTestPeers.h"
#include "porta_livre.h"

using namespace modbus_test;
using Clock = std::chrono::steady_clock;

namespace {

// Builds the six bytes ahead of the unit identifier: transaction, protocol 0 and length, each high
// byte first. The length counts what follows it, unit included, so mbap(1, 6) gives 0, 1, 0, 0, 0,
// 6.
Bytes mbap(std::uint16_t transaction, std::size_t length) {
    return {static_cast<std::uint8_t>(transaction >> 8), static_cast<std::uint8_t>(transaction & 0xFF), 0, 0,
            static_cast<std::uint8_t>(length >> 8),      static_cast<std::uint8_t>(length & 0xFF)};
}

// A reply to `request` carrying `pdu` after the unit identifier.
Bytes replyTo(const Bytes& request, const Bytes& pdu) {
    // Takes the transaction from the request, which must have at least seven bytes. The extra 1
    // counts the unit: a PDU of four bytes gives length 5.
    Bytes reply = mbap(static_cast<std::uint16_t>(request[0] << 8 | request[1]), pdu.size() + 1);
    reply.push_back(request[6]);
    reply.insert(reply.end(), pdu.begin(), pdu.end());
    return reply;
}

// Joins a client to a scripted gateway on a port the system picks. The gateway is declared before
// the client, which needs that port, and after mutex and answer, which the gateway's thread uses
// until its destructor has joined it. Connecting is left to each test, so that time-outs can be
// set first.
class TcpClientTest : public ::testing::Test {
  protected:
    TcpClientTest()
        : gateway([this](const Bytes& request) {
              std::lock_guard<std::mutex> lock(mutex);
              // A default Answer has no bytes and close set to false: the gateway stays silent and
              // keeps the connection.
              return answer ? answer(request) : FakeGateway::Answer{};
          }),
          client("127.0.0.1", gateway.port()) {}

    void answerWith(std::function<FakeGateway::Answer(const Bytes&)> a) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = std::move(a);
    }
    // Gives the same PDU to every request, while header and unit are built afresh from each one,
    // so the transaction matches.
    void answerPdu(Bytes pdu) {
        answerWith([pdu](const Bytes& r) { return FakeGateway::Answer{replyTo(r, pdu)}; });
    }

    std::mutex mutex;
    std::function<FakeGateway::Answer(const Bytes&)> answer;
    FakeGateway gateway;
    ModbusClient client;
};

// ---- frames and decoding ----

class TcpFunctionTest : public TcpClientTest, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(TcpFunctionTest, SendsExactFrameAndDecodesReply) {
    const FunctionCase& c = GetParam();
    answerPdu(c.replyPdu);
    client.connect();
    EXPECT_EQ(c.call(client), c.expected);
    // c.pdu begins with the unit identifier, so its size is the length field as it stands.
    // Transaction 1 belongs to a client's first request.
    Bytes expected = mbap(1, c.pdu.size());
    expected.insert(expected.end(), c.pdu.begin(), c.pdu.end());
    ASSERT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(gateway.requests()[0], expected);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, TcpFunctionTest, ::testing::ValuesIn(functionCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(TcpClientTest, TransactionIdentifierCountsEveryRequestAndWrapsAt65536) {
    answerPdu({0x03, 0x02, 0x00, 0x01});
    client.connect();
    client.read_holdingregisters(0, 1);
    answerPdu({0x06, 0x00, 0x05, 0x00, 0x01});
    client.write_single_register(5, 1);
    // Requests refused by the argument check count too.
    for (int i = 3; i < 65536; ++i) EXPECT_THROW(client.read_holdingregisters(0, 126), std::invalid_argument);
    // Two requests went out and the loop refused 65533 more, numbers 3 to 65535. This one is
    // number 65536, which leaves 0 in sixteen bits, and the next is 1 again.
    client.write_single_register(5, 1);  // the 65536th request
    client.write_single_register(5, 1);
    auto requests = gateway.requests();
    // The refused requests used up numbers but sent nothing, so the gateway saw only four.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], (Bytes{0x00, 0x01, 0, 0, 0, 6, 1, 0x03, 0, 0, 0, 1}));
    EXPECT_EQ(requests[1], (Bytes{0x00, 0x02, 0, 0, 0, 6, 1, 0x06, 0, 5, 0, 1}));
    EXPECT_EQ(requests[2][0], 0x00);
    EXPECT_EQ(requests[2][1], 0x00);
    EXPECT_EQ(requests[3][0], 0x00);
    EXPECT_EQ(requests[3][1], 0x01);
}

TEST_F(TcpClientTest, UnitIdentifierGoesIntoTheFrame) {
    answerPdu({0x03, 0x02, 0x00, 0x01});
    client.connect();
    // Set after connect, and it still applies to the next request.
    client.unitidentifier(7);
    client.read_holdingregisters(24, 1);
    EXPECT_EQ(gateway.requests()[0], (Bytes{0, 1, 0, 0, 0, 6, 7, 0x03, 0, 24, 0, 1}));
}

TEST_F(TcpClientTest, ReplyHeaderIsNotCompared) {
    answerWith([](const Bytes&) {
        // Transaction, protocol, length, unit, function and byte count all disagree with the
        // request. The value is taken from bytes 9 and 10, counted from 0, whatever the header
        // says.
        return FakeGateway::Answer{{9, 9, 7, 7, 0, 1, 5, 0x04, 0x77, 0xAB, 0xCD}};
    });
    client.connect();
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{0xABCD});
}

// ---- exception replies ----

class TcpExceptionTest : public TcpClientTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(TcpExceptionTest, ByteSevenMarksAndByteEightSelects) {
    const ExceptionCase& c = GetParam();
    // After six header bytes and the unit, the function with its top bit set is byte 7 and the
    // code is byte 8, counted from 0.
    answerPdu({static_cast<std::uint8_t>(c.function | 0x80), c.code});
    client.connect();
    expectFailure([&] { c.call(client); }, *c.type, c.message);
}

INSTANTIATE_TEST_SUITE_P(Codes, TcpExceptionTest, ::testing::ValuesIn(exceptionCases()),
                         [](const auto& info) { return info.param.name; });

// The cause a lost link reports; fails the test when `request` raises something else.
template <typename F>
LinkLostError::Cause causeOf(F request) {
    try {
        request();
    } catch (const LinkLostError& e) {
        return e.cause();
    } catch (...) {
    }
    // Reached both when another exception was swallowed above and when the request returned
    // normally.
    ADD_FAILURE() << "no LinkLostError";
    // A value is needed because ADD_FAILURE does not leave the function; the test is already
    // marked as failed.
    return LinkLostError::Cause::error;
}

TEST_F(TcpClientTest, ExceptionReplyWithoutKnownCodeFails) {
    client.connect();
    // The exception mark is there, but 0x0B is no code the client has a type for.
    answerWith([](const Bytes&) { return FakeGateway::Answer{{0, 1, 0, 0, 0, 3, 1, 0x86, 0x0B}}; });
    expectFailure([&] { client.write_single_register(1, 1); }, typeid(IncompleteReplyError),
                  "Incomplete reply");
    // Eight bytes: the mark has come, but the code that should follow is missing. The same error
    // as before shows the connection outlived the first failure.
    answerWith([](const Bytes&) { return FakeGateway::Answer{{0, 1, 0, 0, 0, 2, 1, 0x86}}; });
    expectFailure([&] { client.write_single_register(1, 1); }, typeid(IncompleteReplyError),
                  "Incomplete reply");
}

// ---- short and missing replies ----

TEST_F(TcpClientTest, ShortReplyFails) {
    client.connect();
    // The byte count promises four data bytes and only one follows.
    answerWith([](const Bytes&) { return FakeGateway::Answer{{0, 1, 0, 0, 0, 7, 1, 0x03, 0x04, 0x00}}; });
    expectFailure([&] { client.read_holdingregisters(0, 2); }, typeid(IncompleteReplyError),
                  "Incomplete reply");
    // Eight coils fit in one data byte, but the reply stops right after the byte count.
    answerWith([](const Bytes&) { return FakeGateway::Answer{{0, 1, 0, 0, 0, 7, 1, 0x01, 0x01}}; });
    expectFailure([&] { client.read_coils(0, 8); }, typeid(IncompleteReplyError), "Incomplete reply");
    // 11 bytes hold two registers.
    answerWith([](const Bytes&) {
        return FakeGateway::Answer{{0, 1, 0, 0, 0, 7, 1, 0x03, 0x04, 0, 3, 0, 4}};
    });
    EXPECT_EQ(client.read_holdingregisters(0, 2), (std::vector<std::uint16_t>{3, 4}));
}

TEST_F(TcpClientTest, SilentGatewayGivesReadTimeoutAfterFiveSecondsAndOnEveryLaterRequest) {
    client.connect();
    const auto start = Clock::now();
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(LinkLostError), "Read Timeout");
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    // No tcptimeout is set here, so the client's default of about five seconds applies; 4.9 leaves
    // room for rounding.
    EXPECT_GE(waited, 4.9);
    EXPECT_LT(waited, 30.0);
    // The listener has ended: even an answering gateway no longer helps this client.
    answerPdu({0x03, 0x02, 0x00, 0x01});
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(LinkLostError), "Read Timeout");
    expectFailure([&] { client.write_single_register(0, 1); }, typeid(LinkLostError), "Read Timeout");
    // The flag stays true although each request now fails, so it does not tell whether the link
    // still works.
    EXPECT_TRUE(client.is_connected());
    EXPECT_EQ(causeOf([&] { client.read_holdingregisters(0, 1); }), LinkLostError::Cause::timeout);
}

TEST_F(TcpClientTest, SilenceBetweenRequestsEndsTheListener) {
    // Must come before connect, so that the listener starts with the short wait.
    client.tcptimeout(0.3);
    answerPdu({0x03, 0x02, 0x00, 0x01});
    client.connect();
    // The link works at first, so the failure further down can only come from the pause.
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{1});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // longer than the receive wait
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(LinkLostError), "Read Timeout");
    EXPECT_EQ(causeOf([&] { client.read_holdingregisters(0, 1); }), LinkLostError::Cause::timeout);
    // Nothing goes out once the listener has ended: a write the gateway would carry out, with its
    // reply never taken, would be sent again by the retry.
    expectFailure([&] { client.write_single_register(0, 1); }, typeid(LinkLostError), "Read Timeout");
    // The one request is the successful read; the three later calls failed without sending
    // anything.
    EXPECT_EQ(gateway.requests().size(), 1u);
}

TEST_F(TcpClientTest, GatewayClosingTheConnectionGivesReadTimeout) {
    client.tcptimeout(2.0);
    // No bytes, then the gateway closes the connection.
    answerWith([](const Bytes&) { return FakeGateway::Answer{{}, true}; });
    client.connect();
    expectFailure([&] { client.read_holdingregisters(0, 1); }, typeid(LinkLostError), "Read Timeout");
    const auto start = Clock::now();
    // The message is the same as for silence, but the failure has to come within 1.5 s. That is
    // below the 2 s time-out, so the client does not wait on a link it knows is gone.
    expectFailure([&] { client.write_single_register(0, 1); }, typeid(LinkLostError), "Read Timeout");
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.5);
    // Told apart from silence, so the operator reads why the link went.
    EXPECT_EQ(causeOf([&] { client.read_holdingregisters(0, 1); }), LinkLostError::Cause::closed);
}

// A chunk the gateway sends unasked (a late or doubled reply) is not the next request's reply: the
// request discards it before it goes out, and flush_input discards it too.
TEST(TcpLateChunk, AChunkThatCameUnaskedIsNotTheNextReply) {
    // FakeGateway gives one answer for each chunk it receives, while here a second chunk has to
    // follow unasked, so the test runs its own server.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Listening starts before the client exists, so its connect can succeed even if the thread has
    // not reached accept yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);

    // Answers three requests with 1, 2 and 3; after the first and the second, sends a reply of 99
    // unasked and says so once the client's side has taken it in (nothing left unacknowledged).
    std::atomic<int> late{0};
    // The thread uses the listener and the counter by reference, so it has to be joined before
    // they go out of scope.
    std::thread gateway([&] {
        const int conn = ::accept(listener, nullptr, nullptr);
        Bytes request;
        // Answers one request with the given register value and keeps the request, from which the
        // unasked reply is built afterwards. Returns false when the client has closed or the
        // receive failed.
        auto serve = [&](std::uint8_t value) {
            std::uint8_t buffer[260];
            const ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.assign(buffer, buffer + n);
            writeAll(conn, replyTo(request, {0x03, 0x02, 0x00, value}));
            return true;
        };
        for (std::uint8_t value : {1, 2}) {
            if (!serve(value)) break;
            // Built from the request just answered, so it repeats that transaction number, as a
            // doubled reply would.
            writeAll(conn, replyTo(request, {0x03, 0x02, 0x00, 99}));
            Espera_Ate(
                [&] {
                    int unacknowledged = 1;
                    // SIOCOUTQ counts the bytes the other side has not acknowledged; at zero, the
                    // client's system holds the whole chunk.
                    return ::ioctl(conn, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
                },
                5000);
            ++late;
        }
        serve(3);
        ::close(conn);
    });

    ModbusClient client("127.0.0.1", ntohs(a.sin_port));
    client.connect();
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{1});
    // Without this wait the next request could go out before the 99 arrived, and there would be
    // nothing to discard.
    ASSERT_TRUE(Espera_Ate([&] { return late.load() == 1; }, 5000));
    // No flush was called, so getting 2 instead of 99 shows that the request itself drops the old
    // chunk.
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{2});
    ASSERT_TRUE(Espera_Ate([&] { return late.load() == 2; }, 5000));
    // This time the chunk is discarded explicitly, and the read after it must still get its own
    // reply, 3.
    client.flush_input();
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{3});
    // Closing before the join also ends a receive the thread may still be waiting in.
    client.close();
    gateway.join();
    ::close(listener);
}

// ---- connect and close ----

TEST_F(TcpClientTest, ConnectAndCloseSetTheFlag) {
    EXPECT_FALSE(client.is_connected());
    client.connect();
    EXPECT_TRUE(client.is_connected());
    // connect can return before the gateway's thread has accepted the connection, so the count is
    // polled.
    ASSERT_TRUE(Espera_Ate([&] { return gateway.connections() == 1; }, 5000));
    client.close();
    EXPECT_FALSE(client.is_connected());
    EXPECT_THROW(client.read_holdingregisters(0, 1), std::system_error);
}

TEST(TcpConnect, RefusedConnectRaisesAndLeavesClientUnconnected) {
    // A port that was just free and has no listener.
    ModbusClient client("127.0.0.1", Porta_Livre());
    try {
        client.connect();
        // ADD_FAILURE records the failure without throwing, so the catch below cannot hide it.
        ADD_FAILURE() << "connect succeeded";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ECONNREFUSED);
    }
    EXPECT_FALSE(client.is_connected());
    // Shutting down a socket that never connected fails too.
    EXPECT_THROW(client.close(), std::system_error);
    EXPECT_THROW(client.read_holdingregisters(0, 1), std::system_error);
}

TEST(TcpConnect, CloseWithoutConnectRaises) {
    // Nothing has to listen on this port, as no connection is attempted.
    ModbusClient client("127.0.0.1", 502);
    EXPECT_THROW(client.close(), std::system_error);
    EXPECT_FALSE(client.is_connected());
}

TEST(TcpConnect, AddressMustBeDottedIpv4) {
    // A host name is rejected as an invalid argument; it is not looked up.
    ModbusClient client("gateway.example", 502);
    EXPECT_THROW(client.connect(), std::invalid_argument);
    // The address is valid from here on, so the second failure is due to the port alone: 70000 is
    // above 65535.
    client.ipaddress("127.0.0.1");
    client.port(70000);
    EXPECT_THROW(client.connect(), std::invalid_argument);
    EXPECT_FALSE(client.is_connected());
}

TEST(TcpConnect, SettersChooseTheGatewayForTheNextConnect) {
    FakeGateway gateway([](const Bytes& r) {
        return FakeGateway::Answer{replyTo(r, {0x03, 0x02, 0x00, 0x2A})};
    });
    // Starts with another address and port, so the read can only succeed if both setters took
    // effect before connect.
    ModbusClient client("127.0.0.2", 1);
    client.ipaddress("127.0.0.1");
    client.port(gateway.port());
    client.connect();
    EXPECT_EQ(client.read_holdingregisters(0, 1), std::vector<std::uint16_t>{42});
}

}  // namespace
