// Request/reply cases shared by the RTU and TCP tests: one row per function code and edge case.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "modbusCliente.h"
#include "modbusTestPeers.h"

namespace modbus_test {

// Builds tables that pair a client call with the bytes expected on the line and the outcome the
// caller must see, without transport framing, so a serial and a TCP test can wrap the same row. A
// row's lambda runs one request and turns the result into text, which lets flags, registers and
// write confirmations share one string comparison. Failing requests have their own table, whose
// type and message columns fit the parameters of expectFailure. The tables are built anew on each
// call.
inline std::string text(const std::vector<std::uint16_t>& values) {
    std::string s;
    // Each number adds at least one digit, so the text is empty only before the first value: {1,
    // 2} becomes "1 2", and an empty vector gives an empty string.
    for (auto v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}
// One character per flag in address order, so the length of the text also shows how many flags
// were decoded.
inline std::string text(const std::vector<bool>& flags) {
    std::string s;
    for (bool f : flags) s += f ? '1' : '0';
    return s;
}
inline std::string text(bool ok) {
    return ok ? "true" : "false";
}

// The two byte fields are not symmetric: pdu starts with the unit identifier, replyPdu with the
// function code, so whoever builds the device's reply has to put the unit in front.
struct FunctionCase {
    std::string name;
    std::function<std::string(ModbusClient&)> call;
    Bytes pdu;       // unit 1, function code and data, as the request must go out
    Bytes replyPdu;  // the device's normal reply after its unit identifier
    std::string expected;
    // Counts the whole serial frame: replyPdu plus one unit byte and two CRC bytes, so 4 + 3 = 7
    // for ReadCoils.
    std::size_t rtuReplyLength;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FunctionCase; otherwise a failing row is printed as raw bytes.
inline void PrintTo(const FunctionCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::vector<FunctionCase> functionCases() {
    // Flag bytes are read from the lowest bit up: 0x05 0x02 with ten coils gives 10100000 and then
    // 01, the other six bits being padding. Edge rows cover a quantity of zero, answered with byte
    // count 0 and no data, and arguments wider than 16 bits, where only the low half goes out:
    // 70000 is 0x11170 and is sent as 0x1170.
    std::vector<FunctionCase> cases = {
        {"ReadCoils",
         [](ModbusClient& c) { return text(c.read_coils(0, 10)); },
         {1, 0x01, 0x00, 0x00, 0x00, 0x0A},
         {0x01, 0x02, 0x05, 0x02},
         "1010000001",
         7},
        {"ReadDiscreteInputs",
         [](ModbusClient& c) { return text(c.read_discreteinputs(19, 22)); },
         {1, 0x02, 0x00, 0x13, 0x00, 0x16},
         {0x02, 0x03, 0xAC, 0xDB, 0x35},
         "0011010111011011101011",
         8},
        {"ReadOneHoldingRegister",
         [](ModbusClient& c) { return text(c.read_holdingregisters(0, 1)); },
         {1, 0x03, 0x00, 0x00, 0x00, 0x01},
         {0x03, 0x02, 0x12, 0x34},
         "4660",
         7},
        {"ReadNoHoldingRegister",
         [](ModbusClient& c) { return text(c.read_holdingregisters(7, 0)); },
         {1, 0x03, 0x00, 0x07, 0x00, 0x00},
         {0x03, 0x00},
         "",
         5},
        {"ReadTopHoldingRegister",
         [](ModbusClient& c) { return text(c.read_holdingregisters(65535, 1)); },
         {1, 0x03, 0xFF, 0xFF, 0x00, 0x01},
         {0x03, 0x02, 0xFF, 0xFF},
         "65535",
         7},
        {"ReadInputRegister",
         [](ModbusClient& c) { return text(c.read_inputregisters(8, 1)); },
         {1, 0x04, 0x00, 0x08, 0x00, 0x01},
         {0x04, 0x02, 0x00, 0x0A},
         "10",
         7},
        {"WriteCoilOn",
         [](ModbusClient& c) { return text(c.write_single_coil(172, true)); },
         {1, 0x05, 0x00, 0xAC, 0xFF, 0x00},
         {0x05, 0x00, 0xAC, 0xFF, 0x00},
         "true",
         8},
        {"WriteCoilOff",
         [](ModbusClient& c) { return text(c.write_single_coil(3, false)); },
         {1, 0x05, 0x00, 0x03, 0x00, 0x00},
         {0x05, 0x00, 0x03, 0x00, 0x00},
         "true",
         8},
        {"WriteRegister",
         [](ModbusClient& c) { return text(c.write_single_register(1, 3)); },
         {1, 0x06, 0x00, 0x01, 0x00, 0x03},
         {0x06, 0x00, 0x01, 0x00, 0x03},
         "true",
         8},
        {"WriteRegisterMinusOne",
         [](ModbusClient& c) { return text(c.write_single_register(1, -1)); },
         {1, 0x06, 0x00, 0x01, 0xFF, 0xFF},
         {0x06, 0x00, 0x01, 0xFF, 0xFF},
         "true",
         8},
        {"WriteRegisterLow16Bits",
         [](ModbusClient& c) { return text(c.write_single_register(70000, 65541)); },
         {1, 0x06, 0x11, 0x70, 0x00, 0x05},
         {0x06, 0x11, 0x70, 0x00, 0x05},
         "true",
         8},
        {"WriteThreeCoils",
         [](ModbusClient& c) {
             return text(c.write_multiple_coils(0, {true, false, true}));
         },
         {1, 0x0F, 0x00, 0x00, 0x00, 0x03, 0x01, 0x05},
         {0x0F, 0x00, 0x00, 0x00, 0x03},
         "true",
         8},
        {"WriteTenCoils",
         [](ModbusClient& c) {
             // The first eight flags set bits 0, 2, 3, 6 and 7, so 1 + 4 + 8 + 64 + 128 = 205 or
             // 0xCD; the last two go into a second byte as 0x01.
             return text(c.write_multiple_coils(
                 19, {true, false, true, true, false, false, true, true, true, false}));
         },
         {1, 0x0F, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01},
         {0x0F, 0x00, 0x13, 0x00, 0x0A},
         "true",
         8},
        {"WriteRegisters",
         [](ModbusClient& c) {
             return text(c.write_multiple_registers(100, {1, 2}));
         },
         {1, 0x10, 0x00, 0x64, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02},
         {0x10, 0x00, 0x64, 0x00, 0x02},
         "true",
         8},
        {"WriteRegistersLow16Bits",
         [](ModbusClient& c) {
             // -2 goes out as 0xFFFE, and 65543, which is 0x10007, as 0x0007.
             return text(c.write_multiple_registers(1, {-2, 65543}));
         },
         {1, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0xFF, 0xFE, 0x00, 0x07},
         {0x10, 0x00, 0x01, 0x00, 0x02},
         "true",
         8},
    };
    // The block the scan engine reads: 100 registers, reply of 205 bytes on the serial line.
    FunctionCase block{"ReadHundredHoldingRegisters",
                       [](ModbusClient& c) { return text(c.read_holdingregisters(0, 100)); },
                       {1, 0x03, 0x00, 0x00, 0x00, 0x64},
                       {0x03, 200},
                       "",
                       205};
    std::vector<std::uint16_t> values;
    for (int i = 0; i < 100; ++i) {
        // No two values are equal, so a shifted or swapped register shows up. The largest is 99 *
        // 653 + 7 = 64654, which fits 16 bits, so the cast drops nothing.
        const std::uint16_t v = static_cast<std::uint16_t>(i * 653 + 7);
        // High byte first, as Modbus sends registers: 660 at index 1 becomes 0x02, 0x94.
        block.replyPdu.push_back(v >> 8);
        block.replyPdu.push_back(v & 0xFF);
        values.push_back(v);
    }
    block.expected = text(values);
    cases.push_back(block);
    return cases;
}

// The call returns nothing because the row is about the failure. An exception reply carries the
// function with its top bit set and then the code: 0x83, 0x02 for function 3 with code 2.
struct ExceptionCase {
    std::string name;
    std::function<void(ModbusClient&)> call;
    std::uint8_t function;
    std::uint8_t code;
    // std::type_info cannot be copied, so the row keeps a pointer; typeid objects live until the
    // program ends.
    const std::type_info* type;
    std::string message;
};

inline void PrintTo(const ExceptionCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::vector<ExceptionCase> exceptionCases() {
    auto readHolding = [](ModbusClient& c) { c.read_holdingregisters(0, 2); };
    auto writeRegister = [](ModbusClient& c) { c.write_single_register(1, 3); };
    auto writeCoil = [](ModbusClient& c) { c.write_single_coil(1, true); };
    const char* addressText = "Starting address invalid or starting address + quantity invalid";
    // Code 1 maps to FunctionCodeNotSupportedException, 2 to StartingAddressInvalidException, 3 to
    // QuantityInvalidException and 4 to plain ModbusException. The text also depends on the
    // request: for code 2, function 6 expects a different message from function 5.
    return {
        {"Read3Code1", readHolding, 3, 1, &typeid(FunctionCodeNotSupportedException),
         "Function code not supported by master"},
        {"Read3Code2", readHolding, 3, 2, &typeid(StartingAddressInvalidException), addressText},
        {"Read3Code3", readHolding, 3, 3, &typeid(QuantityInvalidException), "quantity invalid"},
        {"Read3Code4", readHolding, 3, 4, &typeid(ModbusException), "error reading"},
        {"Write6Code1", writeRegister, 6, 1, &typeid(FunctionCodeNotSupportedException),
         "Function code not supported by master"},
        {"Write6Code2", writeRegister, 6, 2, &typeid(StartingAddressInvalidException),
         "Register address invalid"},
        {"Write6Code3", writeRegister, 6, 3, &typeid(QuantityInvalidException), "Invalid Register Value"},
        {"Write6Code4", writeRegister, 6, 4, &typeid(ModbusException), "error reading"},
        {"Write5Code2", writeCoil, 5, 2, &typeid(StartingAddressInvalidException), "Address invalid"},
        {"Write5Code3", writeCoil, 5, 3, &typeid(QuantityInvalidException), "Value invalid"},
        {"Coils1Code2", [](ModbusClient& c) { c.read_coils(0, 10); }, 1, 2,
         &typeid(StartingAddressInvalidException), addressText},
        {"Inputs2Code3", [](ModbusClient& c) { c.read_discreteinputs(0, 10); }, 2, 3,
         &typeid(QuantityInvalidException), "quantity invalid"},
        {"Input4Code2", [](ModbusClient& c) { c.read_inputregisters(0, 3); }, 4, 2,
         &typeid(StartingAddressInvalidException), addressText},
        {"Coils15Code3", [](ModbusClient& c) { c.write_multiple_coils(0, {true}); }, 15, 3,
         &typeid(QuantityInvalidException), "quantity invalid"},
        {"Registers16Code2", [](ModbusClient& c) { c.write_multiple_registers(0, {1}); }, 16, 2,
         &typeid(StartingAddressInvalidException), addressText},
        {"Registers16Code1", [](ModbusClient& c) { c.write_multiple_registers(0, {1}); }, 16, 1,
         &typeid(FunctionCodeNotSupportedException), "Function code not supported by master"},
    };
}

// Runs `call` and checks that it raises exactly `type` with `message`.
inline void expectFailure(const std::function<void()>& call, const std::type_info& type,
                          const std::string& message) {
    try {
        call();
        // Non-fatal, so a caller that checks several calls in a row goes on to the next one.
        ADD_FAILURE() << "no failure raised, expected " << message;
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic class gives the type really thrown, so a derived
        // exception does not pass for its base. Comparing names keeps a mismatch readable.
        EXPECT_EQ(std::string(typeid(e).name()), std::string(type.name()));
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Every request operation, with arguments that pass the argument checks.
inline std::vector<std::function<void(ModbusClient&)>> everyRequest() {
    return {
        [](ModbusClient& c) { c.read_coils(0, 1); },
        [](ModbusClient& c) { c.read_discreteinputs(0, 1); },
        [](ModbusClient& c) { c.read_holdingregisters(0, 1); },
        [](ModbusClient& c) { c.read_inputregisters(0, 1); },
        [](ModbusClient& c) { c.write_single_coil(0, true); },
        [](ModbusClient& c) { c.write_single_register(0, 1); },
        [](ModbusClient& c) { c.write_multiple_coils(0, {true}); },
        [](ModbusClient& c) { c.write_multiple_registers(0, {1}); },
    };
}

}  // namespace modbus_test
