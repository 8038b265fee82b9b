/*
 * Starts the simulator as a child process, learns its serial path and TCP port from the ready
 * line, and sends it Modbus requests through libmodbus. Simulador hands SimProcess a journal path
 * in a scratch folder, and its queries read that file anew each time, so a test can ask while the
 * simulator still runs. Pedido then picks out the entries that matter to the test.
 */
#include "sim_process.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace norvex_sim_test {

std::string simulator_path() {
    return NORVEX_SIM_PATH;
}

// Seconds from an arbitrary start, unaffected by changes to the wall clock; only the difference
// between two calls has a meaning.
double monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool SimProcess::start(const std::vector<std::string>& args) {
    Processo::Opcoes opcoes;
#if defined(__SANITIZE_ADDRESS__)
    // Built with AddressSanitizer, the simulator ends without its leak check: on a busy machine of
    // two cores that check has waited at the end for more than a minute for the process to stop
    // for it. Its parts are leak-checked in the tests' own processes (tests/sim).
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The caller's options are kept and ours goes last, because a later option overrides an
    // earlier one: "verbosity=1" becomes "verbosity=1:detect_leaks=0".
    opcoes.ambiente.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                              "detect_leaks=0");
#endif
    if (!process_.Inicia(simulator_path(), args, opcoes)) {
        error_ = process_.Erro();
        return false;
    }
    // The ready line, or end of output when the simulator gives up.
    const std::optional<std::string> line = process_.Linha(10'000);
    // After a timeout the child is still running; it is killed when process_ is destroyed, unless
    // the caller stops it first.
    if (!line) {
        error_ = process_.Saida_Terminou() ? "simulator ended: " + stderr_text() : "no ready line within 10 s";
        return false;
    }
    ready_ = *line;
    std::istringstream words(ready_);
    std::string w;
    while (words >> w) {
        if (w.rfind("rtu=", 0) == 0) rtu_ = w.substr(4);
        if (w.rfind("tcp=127.0.0.1:", 0) == 0) tcp_port_ = std::atoi(w.c_str() + 14);
    }
    return true;
}

int SimProcess::stop(int signal_number) {
    return process_.Para(signal_number);
}

int SimProcess::wait_exit() {
    return process_.Espera_Fim();
}

namespace {

// Takes ownership of ctx: it comes back connected, or is freed here and null comes back, which
// Client::ok() reports as false.
modbus_t* prepare(modbus_t* ctx, int timeout_ms) {
    if (!ctx) return nullptr;
    // libmodbus takes whole seconds and the remaining microseconds: 1500 ms becomes 1 and 500000.
    modbus_set_response_timeout(ctx, timeout_ms / 1000, (timeout_ms % 1000) * 1000);
    if (modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return nullptr;
    }
    return ctx;
}

// Must follow the libmodbus call directly, before another call can overwrite errno.
int result(int rc) {
    return rc < 0 ? errno : 0;
}

}  // namespace

Client Client::rtu(const std::string& path, int timeout_ms) {
    return Client(prepare(modbus_new_rtu(path.c_str(), 57600, 'N', 8, 2), timeout_ms));
}

Client Client::tcp(int port, int timeout_ms) {
    return Client(prepare(modbus_new_tcp("127.0.0.1", port), timeout_ms));
}

Client::~Client() {
    // A moved-from client holds null, so the context is closed and freed once, by its last owner.
    if (ctx_) {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
}

int Client::read(int unit, int reg, int count, std::vector<std::uint16_t>& out) {
    // Sized before the call because libmodbus writes straight into this buffer.
    out.assign(static_cast<std::size_t>(count), 0);
    modbus_set_slave(ctx_, unit);
    int rc = modbus_read_registers(ctx_, reg, count, out.data());
    return rc == count ? 0 : result(rc < 0 ? rc : -1);
}

int Client::write(int unit, int reg, std::uint16_t value) {
    modbus_set_slave(ctx_, unit);
    return result(modbus_write_register(ctx_, reg, value));
}

int Client::write_many(int unit, int reg, const std::vector<std::uint16_t>& values) {
    modbus_set_slave(ctx_, unit);
    return result(modbus_write_registers(ctx_, reg, static_cast<int>(values.size()), values.data()));
}

std::vector<QJsonObject> read_journal(const std::string& path, std::vector<std::string>* mal_formadas) {
    std::vector<QJsonObject> out;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        // The newline that ends the last entry leaves an empty piece after the split.
        if (linha.isEmpty()) continue;
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(linha, &erro);
        // An entry caught half written also fails to parse and is left out of the result.
        if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
            if (mal_formadas) mal_formadas->push_back(linha.toStdString());
            continue;
        }
        out.push_back(doc.object());
    }
    return out;
}

bool Pedido::Casa(const QJsonObject& o) const {
    // An absent key reads as -1, so it cannot pass for an expected 0. An absent text reads as
    // empty, which likewise differs from any text asked for.
    auto igual = [&](const char* chave, int esperado) { return esperado < 0 || o.value(chave).toInt(-1) == esperado; };
    auto texto = [&](const char* chave, const std::string& esperado) {
        return esperado.empty() || o.value(chave).toString() == QString::fromStdString(esperado);
    };
    return texto("link", link) && igual("unit", unit) && igual("function", function) && igual("register", reg) &&
           igual("value", value) && texto("reply", reply);
}

Pedido Escrita(int unidade, int registro, int valor) {
    Pedido p;
    p.unit = unidade;
    p.function = 6;
    p.reg = registro;
    p.value = valor;
    return p;
}

Pedido Leitura(int unidade, int registro) {
    Pedido p;
    p.unit = unidade;
    p.function = 3;
    p.reg = registro;
    return p;
}

// Prints only the fields that restrict the match: Escrita(1, 40, 5) gives "{unit:1, function:6,
// register:40, value:5}", and a Pedido left at its defaults gives "{}".
std::ostream& operator<<(std::ostream& o, const Pedido& p) {
    o << "{";
    const char* sep = "";
    auto campo = [&](const char* chave, int v) {
        if (v >= 0) o << sep << chave << ":" << v, sep = ", ";
    };
    if (!p.link.empty()) o << "link:" << p.link, sep = ", ";
    campo("unit", p.unit);
    campo("function", p.function);
    campo("register", p.reg);
    campo("value", p.value);
    if (!p.reply.empty()) o << sep << "reply:" << p.reply;
    return o << "}";
}

std::vector<QJsonObject> Filtra(const std::vector<QJsonObject>& journal, const Pedido& p) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& o : journal)
        if (p.Casa(o)) out.push_back(o);
    return out;
}

Simulador::Simulador(std::vector<std::string> extra) {
    // A writable array, since mkdtemp puts the name it chose in place of the X's.
    char modelo[] = "/tmp/norvex_sim_XXXXXX";
    if (!::mkdtemp(modelo)) {
        erro_ = "no scratch folder for the journal";
        return;
    }
    pasta_ = modelo;
    journal_ = pasta_ + "/journal.jsonl";
    // Port 0 lets the system choose, so simulators running side by side do not collide; the real
    // port is known only from the ready line.
    std::vector<std::string> args{"--no-drift", "--tcp-port", "0", "--journal", journal_};
    args.insert(args.end(), extra.begin(), extra.end());
    ok_ = sim_.start(args);
    if (!ok_) erro_ = sim_.error();
}

Simulador::~Simulador() {
    // Stopped before the clean-up, so that the journal is no longer being written when it is
    // removed. rmdir takes only an empty folder, so another file left there would keep it.
    if (ok_ && !parado_) sim_.stop(SIGTERM);
    if (!pasta_.empty()) {
        std::remove(journal_.c_str());
        ::rmdir(pasta_.c_str());
    }
}

int Simulador::Para(int sinal) {
    // Set whatever the outcome, so the destructor does not signal and wait a second time.
    parado_ = true;
    return sim_.stop(sinal);
}

std::vector<QJsonObject> Simulador::journal() const {
    return read_journal(journal_);
}

// An empty link matches both links; null is not allowed, as the text is copied into a std::string.
std::vector<QJsonObject> Simulador::pedidos(const char* link, int unit, int function) const {
    Pedido p;
    p.link = link;
    p.unit = unit;
    p.function = function;
    return pedidos(p);
}

}  // namespace norvex_sim_test
