// ModbusClient against libmodbus servers: over a pty pair and over TCP on 127.0.0.1.
#include <gtest/gtest.h>

#include <memory>

#include "functionCases.h"
#include "modbusCliente.h"
#include "modbusTestPeers.h"

using namespace modbus_test;

namespace {

// Runs one list of checks against a real libmodbus server, once over a serial link and once over
// TCP. Each check sends requests through the client, then compares the results with the register
// image that newMapping fills, or looks into that image after a write. The fixtures start a new
// server for each test, so a write in one check cannot disturb another.
struct InteropCase {
    std::string name;
    // Runs the request and checks its result and the server's image.
    std::function<void(ModbusClient&, modbus_mapping_t*)> check;
};

void PrintTo(const InteropCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<InteropCase> interopCases() {
    return {
        {"ReadCoils",
         [](ModbusClient& c, modbus_mapping_t*) {
             auto flags = c.read_coils(5, 20);
             // A fatal assertion only leaves this lambda; it keeps the loop from indexing past a
             // short result, and the test body still runs on.
             ASSERT_EQ(flags.size(), 20u);
             for (int i = 0; i < 20; ++i) EXPECT_EQ(flags[i], (5 + i) % 3 == 0) << i;
         }},
        {"ReadDiscreteInputs",
         [](ModbusClient& c, modbus_mapping_t*) {
             // Starting at an odd address makes an offset error of one visible, because it would
             // flip each flag.
             auto flags = c.read_discreteinputs(1, 13);
             ASSERT_EQ(flags.size(), 13u);
             for (int i = 0; i < 13; ++i) EXPECT_EQ(flags[i], (1 + i) % 2 == 0) << i;
         }},
        {"ReadHoldingRegisters",
         [](ModbusClient& c, modbus_mapping_t*) {
             auto values = c.read_holdingregisters(0, 100);
             ASSERT_EQ(values.size(), 100u);
             for (int i = 0; i < 100; ++i) EXPECT_EQ(values[i], 1000 + i);
         }},
        {"ReadInputRegisters",
         [](ModbusClient& c, modbus_mapping_t*) {
             EXPECT_EQ(c.read_inputregisters(198, 2), (std::vector<std::uint16_t>{2198, 2199}));
         }},
        {"WriteSingleCoil",
         [](ModbusClient& c, modbus_mapping_t* m) {
             // Coil 1 starts off and coil 0 starts on, so both writes change the image.
             EXPECT_TRUE(c.write_single_coil(1, true));
             // The image is read without a lock, which relies on the order of events: modbus_reply
             // stores the value before it answers, and the client has waited for that answer.
             EXPECT_EQ(m->tab_bits[1], 1);
             EXPECT_TRUE(c.write_single_coil(0, false));
             EXPECT_EQ(m->tab_bits[0], 0);
         }},
        {"WriteSingleRegister",
         [](ModbusClient& c, modbus_mapping_t* m) {
             EXPECT_TRUE(c.write_single_register(7, -1));
             EXPECT_EQ(m->tab_registers[7], 0xFFFF);
             EXPECT_EQ(c.read_holdingregisters(7, 1), std::vector<std::uint16_t>{0xFFFF});
         }},
        {"WriteMultipleCoils",
         [](ModbusClient& c, modbus_mapping_t* m) {
             // Nine flags need a second data byte, and coils 31, 36, 37 and 38 change from their
             // starting state.
             std::vector<bool> values{true, true, false, true, false, false, false, true, true};
             EXPECT_TRUE(c.write_multiple_coils(30, values));
             for (std::size_t i = 0; i < values.size(); ++i)
                 EXPECT_EQ(m->tab_bits[30 + i], values[i] ? 1 : 0) << i;
             auto back = c.read_coils(30, 9);
             EXPECT_EQ(back, values);
         }},
        {"WriteMultipleRegisters",
         [](ModbusClient& c, modbus_mapping_t*) {
             std::vector<int> values{1, 2, 65535, 40000};
             EXPECT_TRUE(c.write_multiple_registers(100, values));
             EXPECT_EQ(c.read_holdingregisters(100, 4), (std::vector<std::uint16_t>{1, 2, 65535, 40000}));
         }},
        {"ExceptionFromServer",
         [](ModbusClient& c, modbus_mapping_t*) {
             // The image has 200 holding registers, so 190 + 20 = 210 runs past its end.
             expectFailure([&] { c.read_holdingregisters(190, 20); }, typeid(StartingAddressInvalidException),
                           "Starting address invalid or starting address + quantity invalid");
             expectFailure([&] { c.write_single_register(500, 1); }, typeid(StartingAddressInvalidException),
                           "Register address invalid");
             expectFailure([&] { c.read_holdingregisters(0, 0); }, typeid(QuantityInvalidException),
                           "quantity invalid");
             // The client is still usable after an exception reply.
             EXPECT_EQ(c.read_holdingregisters(3, 1), std::vector<std::uint16_t>{1003});
         }},
    };
}

// Member order matters: the server opens a port of the bridge, so the bridge must be built first
// and is destroyed last.
class SerialInterop : public ::testing::TestWithParam<InteropCase> {
  protected:
    PtyBridge bridge;
    LibmodbusRtuServer server{bridge.nameB(), 57600};
};

TEST_P(SerialInterop, AgainstLibmodbusRtuServer) {
    ModbusClient client(bridge.nameA());
    // Speed, parity and stop bits match the server's 57600 baud, no parity and two stop bits, and
    // are set before connect.
    client.baudrate(57600);
    client.parity(Parity::none);
    client.stopbits(Stopbits::two);
    client.timeout(2.0);
    client.connect();
    GetParam().check(client, server.mapping());
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Codes, SerialInterop, ::testing::ValuesIn(interopCases()),
                         [](const auto& info) { return info.param.name; });

class TcpInterop : public ::testing::TestWithParam<InteropCase> {
  protected:
    // The constructor already listens, so port() is valid when the test body starts.
    LibmodbusTcpServer server;
};

TEST_P(TcpInterop, AgainstLibmodbusTcpServer) {
    ModbusClient client("127.0.0.1", server.port());
    client.connect();
    ASSERT_TRUE(client.is_connected());
    GetParam().check(client, server.mapping());
    client.close();
}

INSTANTIATE_TEST_SUITE_P(Codes, TcpInterop, ::testing::ValuesIn(interopCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
