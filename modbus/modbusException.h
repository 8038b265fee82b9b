// Failures raised by ModbusClient.
#pragma once

#include <exception>
#include <string>

// Base of the family; also raised on its own for exception code 4.
// `expression` is the input in which the error occurred (the client leaves it empty),
// `message` the explanation; what() returns the message.
class ModbusException : public std::exception {
  public:
    explicit ModbusException(std::string message);
    ModbusException(std::string expression, std::string message);

    const char* what() const noexcept override;
    const std::string& expression() const noexcept { return expression_; }
    const std::string& message() const noexcept { return message_; }

  private:
    std::string expression_;
    std::string message_;
};

// A request on an RTU client whose port is not open.
class SerialPortNotOpenedException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// Kept for callers that report connection problems; the client itself does not raise it.
class ConnectionException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// Exception code 1.
class FunctionCodeNotSupportedException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// Exception code 2.
class StartingAddressInvalidException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// Exception code 3.
class QuantityInvalidException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// The CRC of a serial reply does not match.
class CRCCheckFailedException : public ModbusException {
  public:
    using ModbusException::ModbusException;
};

// A serial reply is incomplete when the timeout has passed.
class TimeoutError : public ModbusException {
  public:
    using ModbusException::ModbusException;
};
