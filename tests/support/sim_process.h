// Runs norvex_sim as a child process for a test, talks to it with libmodbus and reads its journal.
#pragma once

#include <modbus.h>

#include <signal.h>

#include <QJsonObject>
#include <ostream>
#include <string>
#include <vector>

#include "processo.h"

namespace norvex_sim_test {

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator and waits (up to 10 s) for its ready line. False with the reason in error().
    bool start(const std::vector<std::string>& args);
    // Sends the signal and returns the exit status (-1 when it did not end within 10 s).
    int stop(int signal_number);
    // Waits for a process that ends by itself (bad command line); returns its exit status.
    int wait_exit();

    const std::string& ready_line() const { return ready_; }
    const std::string& rtu_path() const { return rtu_; }
    int tcp_port() const { return tcp_port_; }
    std::string error() const { return error_; }
    std::string stderr_text() { return process_.Le_Erros(); }

  private:
    Processo process_;
    std::string ready_;
    std::string rtu_;
    int tcp_port_ = -1;
    std::string error_;
};

// A libmodbus client; the constructor connects, ok() says whether it worked.
class Client {
  public:
    static Client rtu(const std::string& path, int timeout_ms = 500);
    static Client tcp(int port, int timeout_ms = 500);
    Client(Client&& other) noexcept : ctx_(other.ctx_) { other.ctx_ = nullptr; }
    Client(const Client&) = delete;
    ~Client();
    bool ok() const { return ctx_ != nullptr; }
    modbus_t* ctx() { return ctx_; }

    // 0 on success, else the libmodbus errno (ETIMEDOUT, EMBBADCRC, EMBXILADD, ...).
    int read(int unit, int reg, int count, std::vector<std::uint16_t>& out);
    int write(int unit, int reg, std::uint16_t value);
    int write_many(int unit, int reg, const std::vector<std::uint16_t>& values);

  private:
    explicit Client(modbus_t* ctx) : ctx_(ctx) {}
    modbus_t* ctx_ = nullptr;
};

// The simulator's journal: one JSON object per line; none when the file is missing. A line that
// is not a JSON object is kept in `mal_formadas` when given (the simulator never writes one).
std::vector<QJsonObject> read_journal(const std::string& path, std::vector<std::string>* mal_formadas = nullptr);

// A request as a test looks for it in the journal; a field left at -1, or a text left empty,
// matches any.
struct Pedido {
    std::string link;  // "rtu", "tcp"
    int unit = -1;
    int function = -1;
    int reg = -1;    // the first register
    int value = -1;  // a single write's value
    std::string reply;  // "ok", "exception 2", ...
    bool Casa(const QJsonObject& o) const;
};
// A single write (function 6) to a register of a unit, of any value or of `valor`, on either link.
Pedido Escrita(int unidade, int registro, int valor = -1);
// A read (function 3) from the register of a unit, on either link.
Pedido Leitura(int unidade, int registro);
std::ostream& operator<<(std::ostream& o, const Pedido& p);
// The lines of `journal` that match `p`.
std::vector<QJsonObject> Filtra(const std::vector<QJsonObject>& journal, const Pedido& p);
inline bool Contem(const std::vector<QJsonObject>& journal, const Pedido& p) { return !Filtra(journal, p).empty(); }

// The simulator every test that polls it starts: its serial line on a pty, its gateway on a free
// port of 127.0.0.1, no drift of its values, its journal in a scratch folder of its own. `extra`
// comes after those options (a later option wins: "--no-rtu", "--tcp-port N"). It is stopped
// (SIGTERM) when the object goes, unless a test stopped it already.
class Simulador {
  public:
    explicit Simulador(std::vector<std::string> extra = {});
    ~Simulador();
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

    // Started and its ready line read; else the reason in erro().
    bool ok() const { return ok_; }
    std::string erro() const { return erro_; }
    const std::string& pty() const { return sim_.rtu_path(); }
    int porta_tcp() const { return sim_.tcp_port(); }
    const std::string& linha_pronto() const { return sim_.ready_line(); }
    const std::string& caminho_journal() const { return journal_; }
    // Sends the signal and returns the exit status (0: a clean end; -1 when it did not end within 10 s).
    int Para(int sinal = SIGTERM);
    // What it wrote on its standard error so far.
    std::string Le_Erros() { return sim_.stderr_text(); }
    // Every journal line so far.
    std::vector<QJsonObject> journal() const;
    // Journal lines of requests with this link, unit and function (-1: any).
    std::vector<QJsonObject> pedidos(const char* link, int unit, int function) const;
    std::vector<QJsonObject> pedidos(const Pedido& p) const { return Filtra(journal(), p); }

  private:
    SimProcess sim_;
    std::string pasta_;
    std::string journal_;
    bool ok_ = false;
    bool parado_ = false;
    std::string erro_;
};

double monotonic_now();
std::string simulator_path();

}  // namespace norvex_sim_test
