// The case, served from the test's own process on a pty and on 127.0.0.1, so a test can change
// its values and faults while the program polls it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "case_model.h"
#include "gateway.h"
#include "journal.h"
#include "rtu_server.h"
#include "supervisorio_Modbus.h"

class Caso_Servido {
    using Case = norvex_sim::Case;
    using Faults = norvex_sim::Faults;
    using Journal = norvex_sim::Journal;
    using RtuServer = norvex_sim::RtuServer;
    using Gateway = norvex_sim::Gateway;

  public:
    Caso_Servido() : caso_(norvex_sim::parse_device_table(norvex_sim::builtin_device_table()), Faults{}) {
        if (::pipe(parada_) != 0) return;
        rtu_ = std::make_unique<RtuServer>(caso_, journal_, parada_[0]);
        gateway_ = std::make_unique<Gateway>(caso_, journal_, parada_[0]);
        std::string erro;
        link_ = (std::filesystem::temp_directory_path() /
                 ("norvex_caso_" + std::to_string(::getpid()) + "_" + std::to_string(++instancias())))
                    .string();
        if (!rtu_->open(link_, erro) || !gateway_->listen(0, erro)) return;
        threads_.emplace_back([this] { rtu_->run(); });
        threads_.emplace_back([this] { gateway_->run(); });
        ok_ = true;
    }
    ~Caso_Servido() {
        if (parada_[1] >= 0) (void)::write(parada_[1], "x", 1);
        for (auto& t : threads_) t.join();
        rtu_.reset();
        gateway_.reset();
        for (int fd : parada_)
            if (fd >= 0) ::close(fd);
    }
    bool ok() const { return ok_; }
    // Points the program's link at this case: its serial line, or its gateway.
    void Liga_Link(Supervisorio_Modbus& supervisorio_Modbus, bool serial) const {
        if (serial) {
            supervisorio_Modbus.Set_SerialEnable(true);
            supervisorio_Modbus.Set_SerialPort(pty());
            supervisorio_Modbus.Set_TimeOut(0.2);
        } else {
            supervisorio_Modbus.Set_SerialEnable(false);
            supervisorio_Modbus.Set_TCP_IP("127.0.0.1");
            supervisorio_Modbus.Set_PORT_TCP_IP(porta());
        }
    }
    const std::string& pty() const { return rtu_->path(); }
    int porta() const { return gateway_->port(); }
    void Silencia(int unidade, bool silencio) {
        Faults f = caso_.faults();
        if (silencio)
            f.silent_units.insert(unidade);
        else
            f.silent_units.erase(unidade);
        caso_.set_faults(f);
    }
    // The register behind `slot` on the device at `unidade` answers with exception `codigo` (0: no
    // more), or reads 65535.
    void Excecao(int unidade, int slot, int codigo) {
        Faults f = caso_.faults();
        if (codigo != 0)
            f.exceptions[{unidade, Registro(slot)}] = codigo;
        else
            f.exceptions.erase({unidade, Registro(slot)});
        caso_.set_faults(f);
    }
    void Le_65535(int unidade, int slot, bool sim) {
        Faults f = caso_.faults();
        if (sim)
            f.reads_65535.insert({unidade, Registro(slot)});
        else
            f.reads_65535.erase({unidade, Registro(slot)});
        caso_.set_faults(f);
    }
    // Every gateway reply waits this long first.
    void Atraso_Tcp(int ms) {
        Faults f = caso_.faults();
        f.tcp_delay_ms = ms;
        caso_.set_faults(f);
    }
    // The register behind a read slot, on the device at `unidade`.
    int Registro(int slot) const { return caso_.gateway_target(slot, false).second; }
    long Valor(int unidade, int slot) const { return caso_.peek(unidade, Registro(slot)); }
    bool Muda(int unidade, int slot, std::uint16_t bruto) { return caso_.set(unidade, Registro(slot), bruto); }

  private:
    static int& instancias() {
        static int n = 0;
        return n;
    }
    Case caso_;
    Journal journal_;
    int parada_[2] = {-1, -1};
    std::string link_;
    std::unique_ptr<RtuServer> rtu_;
    std::unique_ptr<Gateway> gateway_;
    std::vector<std::thread> threads_;
    bool ok_ = false;
};
