/*
 * Carries out Modbus requests over a serial line (RTU) or a TCP connection. A request method
 * checks its arguments, builds a body and passes it to transact, which picks the exchange for the
 * transport; the read methods then decode the returned frame. RTU runs wholly on the caller's
 * thread. On TCP, a listener thread started by connect receives chunks and hands them over one at
 * a time through buffer_, guarded by mutex_ and signalled by filled_ and emptied_. Once that
 * listener has ended, requests fail until connect is called again.
 */
#include "modbusCliente.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "modbusFrame.h"

using namespace modbus_frame;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplySpinMicroseconds = 100;
// The requester takes a chunk within microseconds of its arrival (it is watching for it, or just
// woken). Sleeping on the condition meanwhile costs the listener a wake-up and the requester a
// futex call on every reply, measured at 10-20 % of the TCP transaction rate on two cores.
constexpr int kTakeSpinMicroseconds = 30;

// A time-out as a duration: none below zero, an hour at most (as the waits on the socket), so that
// any time-out typed in the settings converts without overflow.
Clock::duration seconds(double value) {
    // NaN fails the comparison and becomes 0, like a negative value; 7200 becomes 3600.
    const double s = value > 0 ? std::min(value, 3600.0) : 0.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Rounds up, so that 0.0004 s waits 1 ms instead of becoming a poll that returns at once. The
// negated test also catches NaN. The result is never negative, which poll would take as waiting
// without limit.
int milliseconds(double value) {
    const double ms = std::ceil(value * 1000.0);
    if (!(ms > 0)) return 0;
    return ms > 3.6e6 ? 3600000 : static_cast<int>(ms);
}

[[noreturn]] void socketFailure(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Quantity 0 is accepted. The callers' maxima, 2000 flags or 125 registers, both come to 250 data
// bytes, which fits the reply's one-byte count.
void checkReadRange(int startingAddress, int quantity, int maximum) {
    if (startingAddress < 0 || startingAddress > 65535 || quantity < 0 || quantity > maximum)
        throw std::invalid_argument("Starting address must be 0 - 65535; quantity must be 0 - " +
                                    std::to_string(maximum));
}

// A byte count above 255 cannot be put in the frame; such a request would go out corrupted.
void checkByteCount(std::size_t byteCount) {
    if (byteCount > 255) throw std::invalid_argument("Too many values for one request");
}

}  // namespace

ModbusClient::ModbusClient() = default;

ModbusClient::ModbusClient(std::string serialPort)
    : ModbusClient(std::move(serialPort), std::make_unique<TermiosSerialPort>()) {}

// A null port yields a client without transport, whose requests throw. Members are initialised in
// the order the class declares them, so transport_ must be declared before serial_: it tests port
// before the move empties it.
ModbusClient::ModbusClient(std::string serialPort, std::unique_ptr<SerialPort> port)
    : transport_(port ? Transport::rtu : Transport::none),
      serialPort_(std::move(serialPort)),
      serial_(std::move(port)) {}

ModbusClient::ModbusClient(std::string ipAddress, int port)
    : transport_(Transport::tcp), ipAddress_(std::move(ipAddress)), port_(port) {}

// The listener must be joined before its std::thread member is destroyed, or the program
// terminates. stopListener is used rather than close(), which throws when there is no connection.
ModbusClient::~ModbusClient() {
    if (transport_ == Transport::tcp) {
        stopListener();
    } else if (serial_) {
        serial_->close();
    }
}

void ModbusClient::connect() {
    switch (transport_) {
        case Transport::rtu:
            serial_->open(serialPort_, settings_);
            // Fixed at connect: a later timeout() call changes the reply wait only from the next
            // connect on.
            lineTimeout_ = settings_.timeout;
            break;
        case Transport::tcp:
            tcpConnect();
            break;
        case Transport::none:
            break;
    }
}

void ModbusClient::close() {
    connected_ = false;
    if (transport_ == Transport::rtu) {
        serial_->close();
        return;
    }
    if (transport_ != Transport::tcp) return;
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP shutdown");
    {
        // stop_ changes under the mutex because the listener tests it there; otherwise the change
        // could fall between its test and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    emptied_.notify_all();
    // Shutdown wakes a listener blocked in poll or recv. The descriptor is closed only after the
    // join, so its number cannot be reused while the listener still works with it.
    const int shutdownResult = ::shutdown(socket_, SHUT_RDWR);
    // Saved because the join and the close may change errno. The failure is thrown last, when the
    // client is already fully closed.
    const int shutdownError = errno;
    if (listener_.joinable()) listener_.join();
    ::close(socket_);
    socket_ = -1;
    if (shutdownResult != 0) socketFailure(shutdownError, "Modbus TCP shutdown");
}

// On TCP, true from a successful connect until close() or the next connect attempt. The listener
// ending does not clear it, so a lost link shows up in the next request, not here. Opening a
// serial port leaves it untouched.
bool ModbusClient::is_connected() const {
    return connected_;
}

void ModbusClient::unitidentifier(int unitIdentifier) {
    unitIdentifier_ = unitIdentifier;
}
// Like the other serial setters, this only stores the value; the port receives settings_ at the
// next connect.
void ModbusClient::baudrate(int baudrate) {
    settings_.baudrate = baudrate;
}
void ModbusClient::parity(Parity parity) {
    settings_.parity = parity;
}
void ModbusClient::stopbits(Stopbits stopbits) {
    settings_.stopbits = stopbits;
}
void ModbusClient::timeout(double seconds) {
    settings_.timeout = seconds;
}
void ModbusClient::port(int port) {
    port_ = port;
}
void ModbusClient::ipaddress(std::string ipAddress) {
    ipAddress_ = std::move(ipAddress);
}
// Copied to activeTcpTimeout_ at connect, so a change never reaches a listener that is already
// running.
void ModbusClient::tcptimeout(double seconds) {
    tcpTimeout_ = seconds;
}

void ModbusClient::flush_input() {
    if (transport_ == Transport::rtu) {
        serial_->flushInput();
    } else if (transport_ == Transport::tcp) {
        {
            // Drops only the chunk the listener has already handed over; bytes still in the socket
            // are not drained. The notification below lets the listener go on to receive them.
            std::lock_guard<std::mutex> lock(mutex_);
            hasChunk_ = false;
            chunkReady_.store(false, std::memory_order_relaxed);
            buffer_.clear();
        }
        emptied_.notify_all();
    }
}

std::uint16_t ModbusClient::calculateCRC(const std::uint8_t* data, std::size_t length) {
    return crc16(data, length);
}

std::uint16_t ModbusClient::calculateCRC(const std::vector<std::uint8_t>& frame) {
    return crc16(frame.data(), frame.size());
}

// ---- requests ----

void ModbusClient::beginRequest() {
    // Counted before the checks, so a refused request uses up a number too. Only the low 16 bits
    // go into the TCP frame: 65536 is sent as 0.
    ++transactionIdentifier_;
    if (transport_ == Transport::none) throw std::logic_error("Modbus client has no transport");
    if (transport_ == Transport::rtu && !serial_->isOpen())
        throw SerialPortNotOpenedException("serial port not opened");
}

// transact returns the whole frame, header included, so the decoders have to start past it.
std::size_t ModbusClient::dataOffset() const {
    return transport_ == Transport::tcp ? kTcpDataOffset : kRtuDataOffset;
}

// quantity is the number of items a read expects back, from which the reply is checked; the write
// methods pass 0.
std::vector<std::uint8_t> ModbusClient::transact(std::uint8_t function, const std::vector<std::uint8_t>& body,
                                                 std::size_t quantity) {
    return transport_ == Transport::tcp ? tcpTransact(function, body, quantity)
                                        : rtuTransact(function, body, quantity);
}

bool ModbusClient::writeResult(const std::vector<std::uint8_t>& reply) const {
    // The gateway's echo is not looked at; on the serial line only the unit of the echo is.
    return transport_ == Transport::tcp || reply[0] == unitIdentifier_;
}

// The four reads share this order: a missing transport or closed port is reported before a bad
// range, and decoding starts only after transact has checked the reply against the quantity.
std::vector<bool> ModbusClient::read_coils(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 2000);
    auto reply = transact(1, addressQuantityBody(starting_address, quantity), quantity);
    return decodeFlags(reply.data() + dataOffset(), quantity);
}

std::vector<bool> ModbusClient::read_discreteinputs(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 2000);
    auto reply = transact(2, addressQuantityBody(starting_address, quantity), quantity);
    return decodeFlags(reply.data() + dataOffset(), quantity);
}

std::vector<std::uint16_t> ModbusClient::read_holdingregisters(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 125);
    auto reply = transact(3, addressQuantityBody(starting_address, quantity), quantity);
    return decodeRegisters(reply.data() + dataOffset(), quantity);
}

std::vector<std::uint16_t> ModbusClient::read_inputregisters(int starting_address, int quantity) {
    beginRequest();
    checkReadRange(starting_address, quantity, 125);
    auto reply = transact(4, addressQuantityBody(starting_address, quantity), quantity);
    return decodeRegisters(reply.data() + dataOffset(), quantity);
}

bool ModbusClient::write_single_coil(int starting_address, bool value) {
    beginRequest();
    // Modbus encodes a single coil as 0xFF00 for on and 0x0000 for off.
    return writeResult(transact(5, singleWriteBody(starting_address, value ? 0xFF00 : 0x0000), 0));
}

bool ModbusClient::write_single_register(int starting_address, int value) {
    beginRequest();
    return writeResult(transact(6, singleWriteBody(starting_address, value), 0));
}

bool ModbusClient::write_multiple_coils(int starting_address, const std::vector<bool>& values) {
    beginRequest();
    // Eight coils to a byte, rounded up: 9 coils take 2 bytes, 2040 take 255 and pass, 2041 take
    // 256 and are refused.
    checkByteCount((values.size() + 7) / 8);
    return writeResult(transact(15, coilsBody(starting_address, values), 0));
}

bool ModbusClient::write_multiple_registers(int starting_address, const std::vector<int>& values) {
    beginRequest();
    // Two bytes per register: 127 values make 254 bytes and pass, 128 make 256 and are refused.
    checkByteCount(2 * values.size());
    return writeResult(transact(16, registersBody(starting_address, values), 0));
}

// ---- RTU ----

std::vector<std::uint8_t> ModbusClient::rtuTransact(std::uint8_t function,
                                                    const std::vector<std::uint8_t>& body,
                                                    std::size_t quantity) {
    const auto request = rtuRequest(static_cast<std::uint8_t>(unitIdentifier_), function, body);
    serial_->write(request.data(), request.size());

    // In the RTU layout a reply with 10 registers has unit, function, byte count, 20 data bytes
    // and a two-byte CRC: 25 in all, read as 5 and then 20.
    const std::size_t expected = rtuReplyLength(function, quantity);
    std::vector<std::uint8_t> reply(expected);
    // One deadline covers both reads, so a slow device cannot use the time-out twice.
    const auto deadline = Clock::now() + seconds(lineTimeout_);
    // Read the length of an exception reply first so that one is recognised without waiting
    // for the timeout; every normal reply is at least that long.
    std::size_t received = serial_->read(reply.data(), kRtuExceptionLength, deadline);
    // Must come before the second read, which would otherwise wait for bytes an exception reply
    // does not have.
    checkRtuException(function, reply.data(), received);
    // A short first read means the deadline has passed, so no more is asked for; checkRtuReply
    // gets the count actually received.
    if (received == kRtuExceptionLength && expected > kRtuExceptionLength)
        received += serial_->read(reply.data() + received, expected - received, deadline);
    checkRtuReply(reply.data(), received, expected);
    return reply;
}

// ---- TCP ----

void ModbusClient::tcpConnect() {
    // Ends any earlier connection first: assigning a new thread to listener_ while the old one is
    // still joinable would terminate the program.
    stopListener();
    connected_ = false;
    // The listener and the requests both use this copy, so their waits agree for the whole life of
    // the connection.
    activeTcpTimeout_ = tcpTimeout_;

    in_addr address{};
    if (::inet_pton(AF_INET, ipAddress_.c_str(), &address) != 1)
        throw std::invalid_argument("Invalid IPv4 address: " + ipAddress_);
    if (port_ < 0 || port_ > 65535) throw std::invalid_argument("Invalid TCP port: " + std::to_string(port_));

    // Non-blocking at first, so that the connection attempt can be limited by poll instead of the
    // system's own, much longer wait.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) socketFailure(errno, "Modbus TCP socket");
    // The error number is passed by value before the close runs, so the close cannot overwrite it.
    auto giveUp = [fd](int error, const char* what) {
        ::close(fd);
        socketFailure(error, what);
    };

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port_));
    peer.sin_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) giveUp(errno, "Modbus TCP connect");
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, milliseconds(activeTcpTimeout_));
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) giveUp(errno, "Modbus TCP connect");
        if (ready == 0) giveUp(ETIMEDOUT, "Modbus TCP connect");
        // A writable socket only means the attempt has finished; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) giveUp(errno, "Modbus TCP connect");
        if (error != 0) giveUp(error, "Modbus TCP connect");
    }

    // Back to blocking mode, which the send time-out set below needs in order to have an effect.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Sends a small request at once instead of holding it back until earlier data is acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const auto sendTimeout =
        std::chrono::duration_cast<std::chrono::microseconds>(seconds(activeTcpTimeout_));
    // Split into whole seconds and the rest: 2.5 s becomes 2 and 500000.
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(sendTimeout.count() / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(sendTimeout.count() % 1000000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    {
        // The previous listener left stop_ and ended_ set; without this reset the new one would
        // quit at once and requests would fail with the old cause.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
        ended_ = false;
        endCause_ = LinkLostError::Cause::timeout;
        endErrno_ = 0;
        hasChunk_ = false;
        chunkReady_.store(false, std::memory_order_relaxed);
        buffer_.clear();
    }
    // Must precede the thread's start, since listen() reads socket_ as its first step.
    socket_ = fd;
    connected_ = true;
    listener_ = std::thread(&ModbusClient::listen, this);
}

// The quiet counterpart of close(): it reports no error and may be called with no connection or
// twice in a row.
void ModbusClient::stopListener() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    emptied_.notify_all();
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
    if (listener_.joinable()) listener_.join();
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

// Receives one chunk per round and waits until it has been taken before receiving the next; later
// bytes stay in the socket meanwhile. Each way out of the loop leads to the end, where ended_ is
// set.
void ModbusClient::listen() {
    const int fd = socket_;
    const int waitMs = milliseconds(activeTcpTimeout_);
    std::uint8_t chunk[256];
    for (;;) {
        // Yielding, so that a requester on the same core gets to run.
        const auto spinEnd = Clock::now() + std::chrono::microseconds(kTakeSpinMicroseconds);
        // chunkReady_ is only a hint that spares the lock while spinning; the decision rests on
        // hasChunk_, tested under the mutex just below.
        while (chunkReady_.load(std::memory_order_acquire) && Clock::now() < spinEnd)
            std::this_thread::yield();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            emptied_.wait(lock, [this] { return stop_ || !hasChunk_; });
            if (stop_) break;
        }
        pollfd p{fd, POLLIN, 0};
        // The wait runs whether or not a request is outstanding, so a caller that pauses longer
        // than the time-out finds the link ended and must connect again.
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        ssize_t received = -1;
        if (ready > 0) {
            do {
                received = ::recv(fd, chunk, sizeof chunk, 0);
            } while (received < 0 && errno == EINTR);
        }
        // Silence for the whole wait, a closed connection or a socket error all end the listener.
        if (received <= 0) {
            // Saved before the lock is taken, which might change errno.
            const int error = errno;
            std::lock_guard<std::mutex> lock(mutex_);
            // The first cause recorded is kept. With stop_ set, the end was either ordered or
            // already recorded as a time-out by the requester.
            if (!stop_ && !ended_) {
                // Tested first because after a silent poll received still holds its initial -1 and
                // would be taken for a socket error.
                if (ready == 0)
                    endCause_ = LinkLostError::Cause::timeout;
                else if (received == 0)
                    endCause_ = LinkLostError::Cause::closed;
                else {
                    endCause_ = LinkLostError::Cause::error;
                    endErrno_ = error;
                }
            }
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The requester may have given up between the recv and this lock; its late chunk must
            // not be offered as a reply.
            if (stop_ || ended_) break;
            buffer_.assign(chunk, chunk + received);
            hasChunk_ = true;
            chunkReady_.store(true, std::memory_order_release);
        }
        filled_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lets a requester asleep on filled_ fail at once with the recorded cause instead of
        // waiting out its time.
        ended_ = true;
    }
    filled_.notify_all();
}

std::vector<std::uint8_t> ModbusClient::tcpTransact(std::uint8_t function,
                                                    const std::vector<std::uint8_t>& body,
                                                    std::size_t quantity) {
    if (socket_ < 0) socketFailure(ENOTCONN, "Modbus TCP send");
    const auto request = tcpRequest(static_cast<std::uint16_t>(transactionIdentifier_),
                                    static_cast<std::uint8_t>(unitIdentifier_), function, body);

    // Empty the buffer before sending, so that a fast reply is not thrown away. Once the listener
    // has ended no reply can be taken, so nothing is sent: a write the gateway carried out unseen
    // would be sent again by the retry.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ended_) throw LinkLostError(endCause_, endErrno_);
        hasChunk_ = false;
        chunkReady_.store(false, std::memory_order_relaxed);
        buffer_.clear();
    }
    // The listener may be asleep behind an unclaimed chunk just dropped above; without this
    // wake-up it would not receive the coming reply.
    emptied_.notify_all();

    std::size_t sent = 0;
    // send may take only part of the request, so the loop continues from the bytes already
    // accepted.
    while (sent < request.size()) {
        const ssize_t n = ::send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 sets no errno, so EPIPE stands in for it.
        const int error = n < 0 ? errno : EPIPE;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // If the listener has already noticed the loss, its cause is reported rather than the
            // send error that followed from it.
            if (ended_) throw LinkLostError(endCause_, endErrno_);
        }
        socketFailure(error, "Modbus TCP send");
    }

    // A gateway on the same machine or LAN answers within tens of microseconds: watching for
    // the chunk briefly before sleeping saves a thread wake-up on every request.
    const auto spinEnd = Clock::now() + std::chrono::microseconds(kReplySpinMicroseconds);
    while (!chunkReady_.load(std::memory_order_acquire) && Clock::now() < spinEnd) std::this_thread::yield();

    std::vector<std::uint8_t> reply;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a chunk that arrived during the spin, as well as spurious wake-ups.
        // A chunk delivered just before the link ended is still used, because hasChunk_ is what
        // gets tested next.
        filled_.wait_until(lock, Clock::now() + seconds(activeTcpTimeout_),
                           [this] { return hasChunk_ || ended_; });
        if (!hasChunk_) {
            // The gateway has been silent for the whole wait: the listener counts as ended, so
            // this and every later request fail alike, whichever side noticed first.
            if (!ended_) endCause_ = LinkLostError::Cause::timeout;
            ended_ = true;
            // Makes the listener quit when it next checks, so a chunk arriving after the time-out
            // is not stored.
            stop_ = true;
            emptied_.notify_all();
            throw LinkLostError(endCause_, endErrno_);
        }
        // The reply is the first chunk, taken whole.
        reply.swap(buffer_);
        hasChunk_ = false;
        chunkReady_.store(false, std::memory_order_relaxed);
    }
    emptied_.notify_all();
    // Checked after the slot is free and the lock released, so a refused reply does not hold up
    // the listener.
    checkTcpReply(function, quantity, reply);
    return reply;
}

// ---- conversions ----

std::vector<std::uint16_t> convert_double_to_two_registers(std::int64_t doubleValue) {
    // Keeps the low 32 bits and puts the low word first: 65538 (0x00010002) gives {2, 1}, and -1
    // gives {65535, 65535}.
    const auto bits = static_cast<std::uint32_t>(doubleValue);
    return {static_cast<std::uint16_t>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
}

std::vector<std::uint16_t> convert_float_to_two_registers(double floatValue) {
    float single;
    // Converting a finite double beyond the float range is undefined in C++, so infinity is chosen
    // explicitly. NaN and infinities go through the cast.
    if (std::isfinite(floatValue) && std::fabs(floatValue) > std::numeric_limits<float>::max())
        single =
            floatValue > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        single = static_cast<float>(floatValue);
    std::uint32_t bits;
    // Copies the bit pattern, low word first below: 1.0 is 0x3F800000 and gives {0x0000, 0x3F80}.
    std::memcpy(&bits, &single, sizeof bits);
    return {static_cast<std::uint16_t>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
}

namespace {
// Undoes the split above: {2, 1} gives 65538. Registers after the second are ignored; fewer than
// two throw.
std::uint32_t joinRegisters(const std::vector<std::uint16_t>& registers) {
    if (registers.size() < 2) throw std::invalid_argument("Two registers are needed");
    return static_cast<std::uint32_t>(registers[0]) | (static_cast<std::uint32_t>(registers[1]) << 16);
}
}  // namespace

// The result is unsigned, so -1 split into {65535, 65535} comes back as 4294967295.
std::uint32_t convert_registers_to_double(const std::vector<std::uint16_t>& registers) {
    return joinRegisters(registers);
}

double convert_registers_to_float(const std::vector<std::uint16_t>& registers) {
    const std::uint32_t bits = joinRegisters(registers);
    float single;
    std::memcpy(&single, &bits, sizeof single);
    // Widened from single precision: 0.1 sent through two registers comes back as about
    // 0.1000000015.
    return single;
}
