#include "rtuTransport.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "modbusException.h"
#include "modbusFrame.h"

using namespace modbus_frame;

namespace {

// A time-out as a duration: none below zero, an hour at most, so that any time-out typed in the
// settings converts without overflow.
SerialPort::Clock::duration seconds(double value) {
    const double s = value > 0 ? std::min(value, 3600.0) : 0.0;
    return std::chrono::duration_cast<SerialPort::Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

RtuTransport::RtuTransport(std::string portName, std::unique_ptr<SerialPort> port)
    : portName_(std::move(portName)), port_(std::move(port)) {}

RtuTransport::~RtuTransport() {
    port_->close();
}

void RtuTransport::connect(const LinkSettings& settings) {
    port_->open(portName_, settings.serial);
    lineTimeout_ = settings.serial.timeout;
}

void RtuTransport::close() {
    port_->close();
}

void RtuTransport::checkReady() const {
    if (!port_->isOpen()) throw SerialPortNotOpenedException("serial port not opened");
}

void RtuTransport::flushInput() {
    port_->flushInput();
}

ModbusReply RtuTransport::transact(const ModbusRequest& request) {
    const auto frame = rtuRequest(static_cast<std::uint8_t>(request.unit), request.function, request.body);
    port_->write(frame.data(), frame.size());

    const std::size_t expected = rtuReplyLength(request.function, request.quantity);
    reply_.assign(expected, 0);
    const auto deadline = SerialPort::Clock::now() + seconds(lineTimeout_);
    // Read the length of an exception reply first so that one is recognised without waiting
    // for the timeout; every normal reply is at least that long.
    std::size_t received = port_->read(reply_.data(), kRtuExceptionLength, deadline);
    checkRtuException(request.function, reply_.data(), received);
    if (received == kRtuExceptionLength && expected > kRtuExceptionLength)
        received += port_->read(reply_.data() + received, expected - received, deadline);
    checkRtuReply(reply_.data(), received, expected);
    // On the serial line the first byte names the unit that answered.
    return {reply_.data() + 1, reply_[0] == request.unit};
}
