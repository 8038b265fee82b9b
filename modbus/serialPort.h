// Line codes of the client and the small serial-port interface it talks through.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Integer codes; the settings window lists its parity and stop-bit items in this order.
enum class Parity : int { even = 0, odd = 1, none = 2 };
enum class Stopbits : int { one = 0, two = 1, onePointFive = 2 };

// Line settings applied when a port opens; the data bits are always eight, flow control always off.
struct SerialSettings {
    int baudrate = 9600;
    Parity parity = Parity::even;
    Stopbits stopbits = Stopbits::one;
    double timeout = 5.0;  // seconds, read and write
};

// Failure of the serial port itself: missing, busy, refused settings, write timeout.
class SerialPortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SerialPort {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~SerialPort() = default;

    // Opens the named port with the settings and discards any stale input. Throws SerialPortError.
    virtual void open(const std::string& name, const SerialSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes every byte within the write timeout, else throws SerialPortError.
    virtual void write(const std::uint8_t* data, std::size_t length) = 0;
    // Reads until `count` bytes are in or the deadline has passed; returns how many arrived.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t count, Clock::time_point deadline) = 0;
    virtual void flushInput() = 0;
};

// POSIX termios port; opens real serial devices and pseudo-terminals alike.
class TermiosSerialPort : public SerialPort {
  public:
    TermiosSerialPort() = default;
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    void open(const std::string& name, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void write(const std::uint8_t* data, std::size_t length) override;
    std::size_t read(std::uint8_t* buffer, std::size_t count, Clock::time_point deadline) override;
    void flushInput() override;

  private:
    int fd_ = -1;
    std::string name_;
    std::chrono::nanoseconds writeTimeout_{};
};
