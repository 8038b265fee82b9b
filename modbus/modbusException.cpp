/*
 * Stores the texts given to a Modbus failure and returns the message from what(), never the
 * expression.
 */
#include "modbusException.h"

#include <utility>

ModbusException::ModbusException(std::string message) : message_(std::move(message)) {}

ModbusException::ModbusException(std::string expression, std::string message)
    : expression_(std::move(expression)), message_(std::move(message)) {}

const char* ModbusException::what() const noexcept {
    return message_.c_str();
}
