/*
 * Serves Modbus TCP clients on the loopback address, with the simulated case as the source of
 * register values. listen() must succeed before run(), which handles connections and requests one
 * at a time in a single poll loop until the stop descriptor becomes readable. serve() takes one
 * request through decoding, faults, checks and journal to the reply, and its result tells the loop
 * whether to keep the connection. The connections share one libmodbus context, so a request is
 * finished before the next is received.
 */
#include "gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace norvex_sim {

// Also releases what a failed listen() left behind, as each handle is tested first. libmodbus does
// not close the sockets when its context is freed, so they are closed here.
Gateway::~Gateway() {
    for (auto& c : connections_) ::close(c.fd);
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (mapping_) modbus_mapping_free(mapping_);
    if (ctx_) modbus_free(ctx_);
}

bool Gateway::listen(int port, std::string& error) {
    ctx_ = modbus_new_tcp("127.0.0.1", port);
    // Only holding registers are given space, starting at address 0; coils, discrete inputs and
    // input registers get none.
    mapping_ = modbus_mapping_new_start_address(0, 0, 0, 0, 0, case_.gateway_slots(), 0, 0);
    if (!ctx_ || !mapping_) {
        error = "libmodbus: cannot create the gateway context";
        return false;
    }
    // A client that sends half a request must not hold the gateway for long.
    modbus_set_indication_timeout(ctx_, 1, 0);
    // Half a second, in microseconds, is the longest gap allowed between bytes of a request.
    modbus_set_byte_timeout(ctx_, 0, 500000);
    listen_fd_ = modbus_tcp_listen(ctx_, 8);
    if (listen_fd_ < 0) {
        error = "listen on 127.0.0.1:" + std::to_string(port) + ": " + modbus_strerror(errno);
        return false;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // Read back from the socket because port 0 lets the system choose the number.
    port_ = ntohs(addr.sin_port);
    return true;
}

// Serves as an interruptible sleep, or with 0 as an instant check. The stop descriptor is not
// read, so it stays readable and later checks see it too.
bool Gateway::wait_or_stop(int ms) {
    pollfd p{stop_fd_, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

void Gateway::run() {
    for (;;) {
        std::vector<pollfd> fds{{stop_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        // Puts connections_[i] at fds[i + 2]. New clients are accepted only after the serving
        // loop, which keeps the two lists aligned.
        for (auto& c : connections_) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        std::vector<Connection> keep;
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            Connection& c = connections_[i];
            bool alive = true;
            if (fds[i + 2].revents) alive = serve(c);
            if (alive)
                keep.push_back(c);
            else
                ::close(c.fd);
            // Checked after each connection, so a stop does not wait for the remaining ones to be
            // served.
            if (fds[0].revents || wait_or_stop(0)) {
                // Connections not yet visited are carried over for the destructor to close. Those
                // closed above are left out, so no descriptor is closed twice.
                for (std::size_t j = i + 1; j < connections_.size(); ++j) keep.push_back(connections_[j]);
                connections_ = keep;
                return;
            }
        }
        connections_ = keep;
        if (fds[1].revents & POLLIN) {
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd >= 0) connections_.push_back({fd, 0});
        }
    }
}

bool Gateway::serve(Connection& conn) {
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(ctx_, conn.fd);
    int length = modbus_receive(ctx_, query);
    if (length <= 0) return length == 0;  // -1: closed by the peer or a broken frame

    const int header = modbus_get_header_length(ctx_);  // 7: MBAP header, the unit id is its last byte
    JournalEntry e;
    e.link = "tcp";
    e.unit = query[header - 1];
    e.function = query[header];
    // Address and word are big-endian: bytes 00 05 00 0A give address 5 and word 10. A request too
    // short to hold them leaves both at -1, which the checks below refuse.
    int address = length >= header + 5 ? (query[header + 1] << 8) | query[header + 2] : -1;
    int word = length >= header + 5 ? (query[header + 3] << 8) | query[header + 4] : -1;
    e.address = address;
    if (e.function == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        e.value = word;
    } else {
        e.quantity = word;
    }
    // The values start after a byte count, at header + 6. The length test keeps the loop inside
    // the received bytes: two registers need 7 + 6 + 4 = 17. If it fails, values stays empty and
    // the count check refuses the write.
    if (e.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS && word > 0 && length >= header + 6 + 2 * word)
        for (int i = 0; i < word; ++i)
            e.values.push_back(
                static_cast<std::uint16_t>((query[header + 6 + 2 * i] << 8) | query[header + 7 + 2 * i]));
    bool is_write =
        e.function == MODBUS_FC_WRITE_SINGLE_REGISTER || e.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS;
    const int slots = case_.gateway_slots();
    if (address >= 0 && address < slots) {
        auto [name, reg] = case_.gateway_target(address, is_write);
        e.device = name;
        e.device_register = reg;
    }

    ++requests_;
    // One local copy serves the whole request, so a fault command arriving meanwhile cannot change
    // the rules halfway.
    const Faults faults = case_.faults();
    // With a limit of 3 the first three requests pass and the fourth onwards get no answer; a
    // negative limit turns this off. Returning true keeps the connection open, so the client sees
    // silence instead of a disconnect.
    if (faults.gateway_mute_after >= 0 && requests_ > faults.gateway_mute_after) {
        e.reply = "muted";
        journal_.record(e);
        return true;
    }
    if (faults.gateway_down) {
        e.reply = "gateway-down";
        journal_.record(e);
        return true;
    }

    int code = 0;
    if (e.unit != 1) {
        code = MODBUS_EXCEPTION_GATEWAY_TARGET;
    } else if (e.function == MODBUS_FC_READ_HOLDING_REGISTERS) {
        // Testing the count first also catches the -1 of a short request, so address is valid in
        // the next test. With 178 slots, 8 registers from 170 fit and 9 do not.
        if (word < 1 || word > MODBUS_MAX_READ_REGISTERS)
            code = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        else if (address + word > slots)
            code = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    } else if (e.function == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        code = address < 0 || address >= slots
                   ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS
                   : case_.gateway_write(address, static_cast<std::uint16_t>(word));
    } else if (e.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        if (word < 1 || word > MODBUS_MAX_WRITE_REGISTERS || static_cast<int>(e.values.size()) != word)
            code = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        else if (address + word > slots)
            code = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        // Stops at the first refusal and answers with its code; registers already written are not
        // rolled back here.
        for (int i = 0; code == 0 && i < word; ++i) code = case_.gateway_write(address + i, e.values[i]);
    } else {
        code = MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
    }
    e.reply = code == 0 ? "ok" : "exception " + std::to_string(code);
    if (code == 0) {
        // libmodbus answers from the mapping (and checks addresses and quantities itself).
        auto image = case_.gateway_image();
        // Refreshed from the case for each accepted request and after any write, so the reply
        // never uses values left in the mapping by an earlier one.
        std::copy(image.begin(), image.end(), mapping_->tab_registers);
        if (e.function == MODBUS_FC_READ_HOLDING_REGISTERS)
            e.answered.assign(image.begin() + address, image.begin() + address + word);
    }
    // Recorded before the delay and the send, so the entry shows the decision even if the reply
    // then fails.
    journal_.record(e);

    // The wait holds up the other clients as well. A stop during it closes the connection
    // unanswered.
    if (faults.tcp_delay_ms > 0 && wait_or_stop(faults.tcp_delay_ms)) return false;
    int rc =
        code == 0 ? modbus_reply(ctx_, query, length, mapping_) : modbus_reply_exception(ctx_, query, code);
    if (rc < 0) return false;
    ++conn.answered;
    // With a limit of 2 the connection closes after its second answer, exceptions included. Muted
    // requests returned earlier and do not count; zero or less means no limit.
    return faults.gateway_close_after <= 0 || conn.answered < faults.gateway_close_after;
}

}  // namespace norvex_sim
