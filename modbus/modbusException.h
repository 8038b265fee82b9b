// Failures raised by ModbusClient.
#pragma once

#include <exception>
#include <stdexcept>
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

// The TCP link is gone: the gateway closed the connection, the socket failed, or the gateway stayed
// silent for the whole wait (between requests too); every further request on this client fails the
// same way. A general failure ("Read Timeout"), not of
// the family above; `cause()` says why, for the operator.
class LinkLostError : public std::runtime_error {
  public:
    enum class Cause {
        timeout,  // the gateway was silent for the whole wait
        closed,   // the gateway closed the connection
        error,    // the socket failed; `error_number()` holds its errno
    };
    explicit LinkLostError(Cause cause, int error_number = 0)
        : std::runtime_error("Read Timeout"), cause_(cause), error_number_(error_number) {}
    Cause cause() const noexcept { return cause_; }
    int error_number() const noexcept { return error_number_; }

  private:
    Cause cause_;
    int error_number_;
};

// A TCP reply too short for what was asked, or an exception reply without a known code: the
// gateway answered, so the link itself is alive. A general failure ("Incomplete reply").
class IncompleteReplyError : public std::runtime_error {
  public:
    IncompleteReplyError() : std::runtime_error("Incomplete reply") {}
};
