// Modbus TCP to a gateway: MBAP header, PDU. A listener thread receives what the gateway sends and
// hands each chunk to the request waiting for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "modbusException.h"
#include "modbusTransport.h"

class TcpTransport : public ModbusTransport {
  public:
    TcpTransport() = default;
    ~TcpTransport() override;

    // Connects within the TCP timeout and starts the listener; the timeout applies until the next
    // connect.
    void connect(const LinkSettings& settings) override;
    // Stops the listener, shuts the socket down and closes it.
    void close() override;
    bool isConnected() const override { return connected_; }
    void checkReady() const override {}
    ModbusReply transact(const ModbusRequest& request) override;
    void flushInput() override;

  private:
    using Clock = std::chrono::steady_clock;

    void stopListener();
    void listen(int fd);
    // The listener's wait for the next chunk: the number of bytes received (0: the gateway closed
    // the connection), or -1 with `error` left 0 (silence for the whole wait, or a stop asked) or set
    // to the socket's errno.
    long receive(int fd, std::uint8_t* chunk, std::size_t size, int& error);
    // Under mutex_: empties the receive buffer; the listener's silence counts from here.
    void emptyBuffer(Clock::time_point now);
    // Under mutex_ (the lock is passed in and released): tells a waiting request that a chunk came or
    // the listener ended.
    void signalFilled(std::unique_lock<std::mutex>& lock);

    int socket_ = -1;
    bool connected_ = false;
    // The TCP timeout applied at the last connect: the reply wait, and the listener's in whole milliseconds.
    Clock::duration replyWait_ = std::chrono::seconds(5);
    int waitMs_ = 5000;
    std::vector<std::uint8_t> reply_;  // the chunk the last request took

    // Shared with the listener, under mutex_.
    std::mutex mutex_;
    // A chunk arrived or the listener ended: bumped under the lock; a request sleeps on its value.
    // The request says it sleeps, so that a reply it is not yet waiting for costs no wake-up call.
    std::atomic<std::uint32_t> filled_{0};
    bool requestWaiting_ = false;
    std::condition_variable emptied_;  // a request took or discarded the chunk, or close was asked
    std::vector<std::uint8_t> buffer_;
    bool hasChunk_ = false;
    Clock::time_point emptiedAt_;  // when the buffer last became empty
    bool ended_ = false;           // the end marker: the listener stopped and will not restart
    LinkLostError::Cause endCause_ = LinkLostError::Cause::timeout;  // why it ended
    int endErrno_ = 0;
    bool stop_ = false;
    std::thread listener_;
};
