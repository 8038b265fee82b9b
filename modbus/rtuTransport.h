// Modbus RTU on a serial line: unit, PDU, CRC.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modbusTransport.h"
#include "serialPort.h"

class RtuTransport : public ModbusTransport {
  public:
    RtuTransport(std::string portName, std::unique_ptr<SerialPort> port);
    ~RtuTransport() override;

    // Opens the port with the serial settings; the timeout applies until the next connect.
    void connect(const LinkSettings& settings) override;
    void close() override;
    bool isConnected() const override { return false; }
    void checkReady() const override;
    ModbusReply transact(const ModbusRequest& request) override;
    void flushInput() override;

  private:
    std::string portName_;
    std::unique_ptr<SerialPort> port_;
    double lineTimeout_ = 5.0;  // the serial timeout applied at the last connect
    std::vector<std::uint8_t> reply_;
};
