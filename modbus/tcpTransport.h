// Modbus TCP to a gateway: MBAP header, PDU.
//
// The receive side keeps the rules of a listener that takes one chunk at a time from the socket:
// the reply is the first chunk that comes after the request, taken whole; a chunk that came unasked
// is discarded before the next request goes out; the link ends for good when the gateway closes the
// connection, the socket fails, or the gateway stays silent for the whole TCP timeout from the moment
// the last chunk was taken, between requests too. The requesting thread receives itself: what the
// listener would have seen between two requests, it reads from the socket before the next one.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "modbusException.h"
#include "modbusTransport.h"

class TcpTransport : public ModbusTransport {
  public:
    TcpTransport() = default;
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    // Connects within the TCP timeout; the timeout applies until the next connect.
    void connect(const LinkSettings& settings) override;
    // Shuts the socket down and closes it.
    void close() override;
    bool isConnected() const override { return connected_; }
    void checkReady() const override {}
    ModbusReply transact(const ModbusRequest& request) override;
    void flushInput() override;

  private:
    using Clock = std::chrono::steady_clock;

    void release();
    // What came in since the last chunk was taken: a chunk that came unasked is discarded; a closed
    // connection, a socket failure or silence for the whole wait end the link.
    void catchUp();
    // Receives the reply chunk into reply_ by `deadline`, or ends the link.
    void receiveReply(Clock::time_point deadline);
    void end(LinkLostError::Cause cause, int error = 0);

    int socket_ = -1;
    bool connected_ = false;
    // The TCP timeout applied at the last connect: the reply wait, and the silence that ends the link
    // (in whole milliseconds, as the socket's own receive timeout).
    Clock::duration replyWait_ = std::chrono::seconds(5);
    Clock::duration silence_ = std::chrono::seconds(5);
    Clock::time_point takenAt_;  // when the last chunk was taken or discarded (or the connect)
    std::vector<std::uint8_t> reply_;  // the chunk the last request took

    bool ended_ = false;  // the link is gone and stays gone until the next connect
    LinkLostError::Cause endCause_ = LinkLostError::Cause::timeout;
    int endErrno_ = 0;
};
