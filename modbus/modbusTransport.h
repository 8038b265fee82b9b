// The seam between the Modbus protocol (ModbusClient: function codes, PDU bodies, decoding) and the
// link that carries it: framing around the PDU, sending, and the wait for the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "serialPort.h"

// Settings a transport reads when it connects; the client's setters change them in between.
struct LinkSettings {
    SerialSettings serial;  // RTU
    std::string ipAddress;  // TCP
    int port = 502;
    double tcpTimeout = 5.0;  // TCP connect, receive and reply wait, seconds
};

// One request as the protocol hands it over: the PDU is `function` followed by `body`.
struct ModbusRequest {
    int unit;
    std::uint16_t transaction;  // only TCP frames carry it
    std::uint8_t function;
    const std::vector<std::uint8_t>& body;
    std::size_t quantity;  // values a read asks for; 0 for a write
};

// A reply the transport accepted. `pdu` points at its function code (valid until the next request);
// for a read it holds at least the data the request asked for, for a write it is not looked at.
// `fromUnit` tells whether the reply names the unit the request went to, where the framing says so.
struct ModbusReply {
    const std::uint8_t* pdu;
    bool fromUnit;
};

// Offset of the first data byte of a read reply within its PDU (function code, byte count).
constexpr std::size_t kPduDataOffset = 2;

class ModbusTransport {
  public:
    virtual ~ModbusTransport() = default;

    virtual void connect(const LinkSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isConnected() const = 0;
    // Throws when no request can go out (checked before the request's arguments).
    virtual void checkReady() const = 0;
    // Sends the request and waits for its reply. An exception reply with a known code raises its
    // failure; a reply this transport cannot accept raises the transport's own failure.
    virtual ModbusReply transact(const ModbusRequest& request) = 0;
    // Discards input that has arrived and not been taken by a request.
    virtual void flushInput() = 0;
};
