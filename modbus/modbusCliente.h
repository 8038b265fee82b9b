// Modbus client over RTU (serial line) or TCP (gateway). Plain C++, no Qt. The protocol (function
// codes, request bodies, decoding) is written here once; the transport frames and carries it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modbusException.h"
#include "modbusTransport.h"
#include "serialPort.h"

// Failures, besides the ModbusException family:
//  - std::invalid_argument for a read outside the Modbus limits (nothing is sent);
//  - SerialPortError from the port (missing, busy, unsupported setting at connect, write timeout);
//  - std::system_error from the TCP socket (connect refused or timed out, send failed, close
//    of a client that never connected);
//  - LinkLostError ("Read Timeout") when a TCP reply does not come or the link has ended, and
//    IncompleteReplyError ("Incomplete reply") when a TCP reply is too short for what was asked;
//    both are std::runtime_error.
class ModbusClient {
  public:
    // Neither transport: connect does nothing and every request fails.
    ModbusClient();
    // RTU client on the named serial port, unopened.
    explicit ModbusClient(std::string serialPort);
    // RTU client speaking through the given port implementation.
    ModbusClient(std::string serialPort, std::unique_ptr<SerialPort> port);
    // TCP client of the gateway at ipAddress:port (dotted IPv4), unconnected, unit identifier 1.
    ModbusClient(std::string ipAddress, int port);
    ~ModbusClient();

    ModbusClient(const ModbusClient&) = delete;
    ModbusClient& operator=(const ModbusClient&) = delete;

    // RTU: opens the serial port with the current settings. TCP: connects within the TCP timeout.
    void connect();
    // RTU: closes the port. TCP: shuts the socket down and closes it.
    void close();
    // True only after a successful TCP connect, until close; always false for RTU.
    bool is_connected() const;

    std::vector<bool> read_coils(int starting_address, int quantity);                      // code 1
    std::vector<bool> read_discreteinputs(int starting_address, int quantity);             // code 2
    std::vector<std::uint16_t> read_holdingregisters(int starting_address, int quantity);  // code 3
    std::vector<std::uint16_t> read_inputregisters(int starting_address, int quantity);    // code 4
    bool write_single_coil(int starting_address, bool value);                              // code 5
    bool write_single_register(int starting_address, int value);                           // code 6
    bool write_multiple_coils(int starting_address, const std::vector<bool>& values);      // code 15
    bool write_multiple_registers(int starting_address, const std::vector<int>& values);   // code 16

    void unitidentifier(int unitIdentifier);  // next request
    void baudrate(int baudrate);              // next connect
    void parity(Parity parity);               // next connect
    void stopbits(Stopbits stopbits);         // next connect
    void timeout(double seconds);             // serial read/write timeout, next connect
    void port(int port);                      // TCP, next connect
    void ipaddress(std::string ipAddress);    // TCP, next connect
    // TCP connect, receive and reply wait; 5 s unless changed. Takes effect at the next connect.
    void tcptimeout(double seconds);

    // Discards input that has arrived and not been taken by a request (a late reply).
    void flush_input();

    static std::uint16_t calculateCRC(const std::uint8_t* data, std::size_t length);
    static std::uint16_t calculateCRC(const std::vector<std::uint8_t>& frame);

  private:
    void beginRequest();
    ModbusReply transact(std::uint8_t function, const std::vector<std::uint8_t>& body, std::size_t quantity);
    bool writeResult(const ModbusReply& reply) const;

    // Null for a client with neither transport.
    std::unique_ptr<ModbusTransport> transport_;
    LinkSettings settings_;
    int unitIdentifier_ = 1;
    std::uint32_t transactionIdentifier_ = 0;
};

// Packing of 32-bit values into two registers, low word first.
std::vector<std::uint16_t> convert_double_to_two_registers(std::int64_t doubleValue);
std::vector<std::uint16_t> convert_float_to_two_registers(double floatValue);
std::uint32_t convert_registers_to_double(const std::vector<std::uint16_t>& registers);
double convert_registers_to_float(const std::vector<std::uint16_t>& registers);
