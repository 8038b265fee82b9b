#include "mqtt_teste.h"

#include "porta_livre.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>

namespace mqtt_teste {

namespace {

// Shared by the subscriber and the one-off publisher: whichever runs first initialises the
// library, once for the process.
std::once_flag biblioteca;

// The command goes through the shell and its output is discarded; a caller learns only whether it
// exited with 0.
bool roda(const std::string& comando) {
    return std::system((comando + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

Pasta::Pasta() {
    char modelo[] = "/tmp/norvex_mqtt_XXXXXX";
    const char* p = ::mkdtemp(modelo);
    // mkdtemp fills in the X's in place and creates the folder for the owner alone, hence the
    // chmod that follows.
    caminho_ = p ? p : "/tmp";
    ::chmod(caminho_.c_str(), 0755);  // the broker may run as its own user
}

Pasta::~Pasta() {
    // A starts-with test: the fallback "/tmp" lacks the prefix, so the recursive delete cannot
    // reach the shared folder.
    if (caminho_.rfind("/tmp/norvex_mqtt_", 0) == 0) roda("rm -rf '" + caminho_ + "'");
}

std::string Pasta::escreve(const std::string& nome, const std::string& conteudo, mode_t modo) const {
    const std::string f = arquivo(nome);
    ::unlink(f.c_str());
    // Created private, then given its final mode by chmod, which the process umask does not reduce
    // as it would a mode passed to open.
    const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        const ssize_t n = ::write(fd, conteudo.data(), conteudo.size());
        (void)n;
        ::close(fd);
    }
    ::chmod(f.c_str(), modo);
    return f;
}


bool aceita_conexao(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(porta));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// ---- Broker ---------------------------------------------------------------------------------

Broker::Broker(bool tls, int porta, bool exige_certificado) : tls_(tls) {
    // The chosen port is kept and written into the config, so a restarted broker comes back where
    // its clients look for it.
    porta_ = porta > 0 ? porta : Porta_Livre();
    const std::string& d = pasta_.caminho();
    // With persistence off, retained messages and sessions are gone after a stop and a start.
    std::string conf = "listener " + std::to_string(porta_) + " 127.0.0.1\npersistence false\nset_tcp_nodelay true\n";
    if (tls_) {
        // A throwaway CA, a server certificate for 127.0.0.1 signed by it, and a CA that signed
        // nothing here.
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        pasta_.escreve("san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n", 0644);
        // The order matters: the CA must exist before it signs the server and client requests, and
        // the first failing command skips the rest. The key and the password file are made
        // world-readable for a broker running as another user.
        const bool certificados =
            roda("openssl req -x509 " + ec + " -keyout " + d + "/ca.key -out " + d +
                 "/ca.crt -days 2 -subj /CN=norvex-teste-ca") &&
            roda("openssl req -x509 " + ec + " -keyout " + d + "/outra-ca.key -out " + d +
                 "/outra-ca.crt -days 2 -subj /CN=norvex-outra-ca") &&
            roda("openssl req " + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj /CN=127.0.0.1") &&
            roda("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.crt -CAkey " + d + "/ca.key -CAcreateserial -out " +
                 d + "/server.crt -days 2 -extfile " + d + "/san.ext") &&
            roda("openssl req " + ec + " -keyout " + d + "/client.key -out " + d + "/client.csr -subj /CN=norvex-estacao") &&
            roda("openssl x509 -req -in " + d + "/client.csr -CA " + d + "/ca.crt -CAkey " + d +
                 "/ca.key -CAcreateserial -out " + d + "/client.crt -days 2") &&
            roda("chmod 644 " + d + "/server.key") &&
            roda("mosquitto_passwd -c -b " + d + "/passwd " + USUARIO + " " + SENHA) && roda("chmod 644 " + d + "/passwd");
        if (!certificados) {
            erro_ = "openssl or mosquitto_passwd failed";
            return;
        }
        conf += "cafile " + d + "/ca.crt\ncertfile " + d + "/server.crt\nkeyfile " + d + "/server.key\n";
        conf += "allow_anonymous false\npassword_file " + d + "/passwd\n";
        // Adds to the password check rather than replacing it: a client then needs both.
        if (exige_certificado) conf += "require_certificate true\n";
    } else {
        conf += "allow_anonymous true\n";
    }
    pasta_.escreve("mosquitto.conf", conf, 0644);
    ok_ = inicia();
}

// Runs before the members are destroyed, so the broker has been told to stop before its folder is
// deleted.
Broker::~Broker() { para(); }

bool Broker::inicia() {
    if (processo_.Vivo()) return true;
    const std::string conf = pasta_.arquivo("mosquitto.conf");
    const std::string log = pasta_.arquivo("broker.log");
    Processo::Opcoes opcoes;
    opcoes.saida = log;
    opcoes.erros = log;
    if (!processo_.Inicia("/usr/sbin/mosquitto", {"-c", conf}, opcoes)) {
        erro_ = processo_.Erro();
        return false;
    }
    // Up once it accepts connections; a broker that exits (the port taken meanwhile) is an error.
    const bool pronto = Espera_Ate([&] { return !processo_.Vivo() || aceita_conexao(porta_); }, 15000);
    // The wait also ends when the process dies, and another program holding the port could be what
    // accepted the connection, so being alive is checked again.
    if (!pronto || !processo_.Vivo()) {
        std::ifstream f(log);
        erro_ = "the broker did not start: " + std::string(std::istreambuf_iterator<char>(f), {});
        para();
        return false;
    }
    return true;
}

void Broker::para() {
    processo_.Para(SIGTERM);
}

// The kernel keeps a stopped process's sockets open, so clients meet silence instead of a
// disconnect.
void Broker::congela() {
    processo_.Sinal(SIGSTOP);
}

void Broker::descongela() {
    processo_.Sinal(SIGCONT);
}

// ---- Subscriber -------------------------------------------------------------------------------

Assinante::Assinante(const Broker& broker, bool tls, const std::string& filtro) : filtro_(filtro) {
    // Callbacks and credentials are set before the connection starts, because the loop thread may
    // call back at once. The constructor returns without waiting for the broker; inscrito() tells
    // when messages can be expected.
    std::call_once(biblioteca, [] { mosquitto_lib_init(); });
    m_ = mosquitto_new(nullptr, true, this);
    mosquitto_connect_callback_set(m_, &Assinante::ao_conectar);
    mosquitto_subscribe_callback_set(m_, &Assinante::ao_inscrever);
    mosquitto_message_callback_set(m_, &Assinante::ao_receber);
    if (tls) {
        // Only the CA is given, no client certificate, so a broker that requires one refuses this
        // subscriber.
        mosquitto_tls_set(m_, broker.ca().c_str(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_username_pw_set(m_, Broker::USUARIO, Broker::SENHA);
    }
    mosquitto_reconnect_delay_set(m_, 1, 2, false);
    mosquitto_connect_async(m_, "127.0.0.1", broker.porta(), 30);
    mosquitto_loop_start(m_);
}

Assinante::~Assinante() {
    // The loop thread ends only after a disconnect, and must have ended before the handle and the
    // members its callbacks use go away.
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, false);
    mosquitto_destroy(m_);
}

void Assinante::ao_conectar(mosquitto* m, void* dados, int rc) {
    auto* a = static_cast<Assinante*>(dados);
    // Subscribing here rather than in the constructor renews the subscription on each reconnect,
    // since a clean session forgets it.
    if (rc == 0) mosquitto_subscribe(m, nullptr, a->filtro_.c_str(), 1);
}

void Assinante::ao_inscrever(mosquitto*, void* dados, int, int, const int*) {
    auto* a = static_cast<Assinante*>(dados);
    std::lock_guard<std::mutex> trava(a->mutex_);
    // Stays true through a later disconnect: it means acknowledged at least once.
    a->inscrito_ = true;
}

void Assinante::ao_receber(mosquitto*, void* dados, const mosquitto_message* msg) {
    auto* a = static_cast<Assinante*>(dados);
    // Topic and payload are copied because the library frees the message after the callback. The
    // payload has a length and no guaranteed terminator.
    Mensagem m{msg->topic,
               std::string(static_cast<const char*>(msg->payload), static_cast<std::size_t>(msg->payloadlen)),
               msg->retain, std::chrono::steady_clock::now()};
    std::lock_guard<std::mutex> trava(a->mutex_);
    a->mensagens_.push_back(std::move(m));
}

bool Assinante::inscrito() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return inscrito_;
}

std::vector<Assinante::Mensagem> Assinante::mensagens() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return mensagens_;
}

std::map<std::string, std::string> Assinante::ultimas() const {
    std::lock_guard<std::mutex> trava(mutex_);
    std::map<std::string, std::string> out;
    // Messages are in arrival order, so a later one overwrites: 1 then 2 on a topic leaves 2.
    for (const Mensagem& m : mensagens_) out[m.topico] = m.payload;
    return out;
}

std::optional<std::string> Assinante::ultima(const std::string& topico) const {
    std::lock_guard<std::mutex> trava(mutex_);
    for (auto it = mensagens_.rbegin(); it != mensagens_.rend(); ++it)
        if (it->topico == topico) return it->payload;
    // No message at all, as distinct from an empty payload.
    return std::nullopt;
}

std::size_t Assinante::quantas(const std::string& topico) const {
    std::lock_guard<std::mutex> trava(mutex_);
    std::size_t n = 0;
    for (const Mensagem& m : mensagens_) n += m.topico == topico;
    return n;
}

void Assinante::limpa() {
    std::lock_guard<std::mutex> trava(mutex_);
    // The subscription stays active, so retained messages are not sent again because of this.
    mensagens_.clear();
}

bool publica_externo(const Broker& broker, const std::string& topico, const std::string& payload, bool retida) {
    std::call_once(biblioteca, [] { mosquitto_lib_init(); });
    // A plain bool is enough: the callback runs inside mosquitto_loop, on this same thread. At QoS
    // 1 it fires on the broker's acknowledgement. No TLS or user is set, so the broker must be a
    // plain one.
    bool confirmada = false;
    mosquitto* m = mosquitto_new(nullptr, true, &confirmada);
    mosquitto_publish_callback_set(m, [](mosquitto*, void* dados, int) { *static_cast<bool*>(dados) = true; });
    if (mosquitto_connect(m, "127.0.0.1", broker.porta(), 30) == MOSQ_ERR_SUCCESS &&
        mosquitto_publish(m, nullptr, topico.c_str(), static_cast<int>(payload.size()), payload.data(), 1, retida) ==
            MOSQ_ERR_SUCCESS) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Each pass waits up to 50 ms for traffic; a network error or 10 seconds without
        // acknowledgement ends it with false.
        while (!confirmada && std::chrono::steady_clock::now() < limite)
            if (mosquitto_loop(m, 50, 1) != MOSQ_ERR_SUCCESS) break;
        mosquitto_disconnect(m);
        mosquitto_loop(m, 10, 1);
    }
    mosquitto_destroy(m);
    return confirmada;
}

// ---- Payloads -------------------------------------------------------------------------------

Valor_Recebido le_valor(const std::string& payload) {
    // ok is set last, so a refused payload may leave other fields filled: check ok first.
    Valor_Recebido v;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return v;
    const QJsonObject o = doc.object();
    // Exactly five members and each expected name present together rule out extras.
    if (o.size() != 5) return v;
    for (const char* k : {"value", "unit", "raw", "quality", "t"})
        if (!o.contains(QLatin1String(k))) return v;
    const QJsonValue valor = o.value("value");
    // A number fills valor, null leaves it empty, and another type refuses the message.
    if (valor.isDouble()) v.valor = valor.toDouble();
    else if (!valor.isNull()) return v;
    if (!o.value("unit").isString() || !o.value("raw").isDouble() || !o.value("quality").isString()) return v;
    v.unidade = o.value("unit").toString().toStdString();
    v.bruto = static_cast<long>(o.value("raw").toDouble());
    v.qualidade = o.value("quality").toString().toStdString();
    const QJsonValue t = o.value("t");
    if (t.isString()) v.t = t.toString().toStdString();
    else if (!t.isNull()) return v;
    v.ok = true;
    return v;
}

long long ms_de_iso(const std::string& texto) {
    int ano, mes, dia, h, mi, s, ms;
    char z = 0;
    int lidos = 0;
    // %n stores the characters consumed and is not counted among the 8 conversions. Requiring 24
    // refuses shortened fields followed by trailing text.
    if (texto.size() != 24 ||
        std::sscanf(texto.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%n", &ano, &mes, &dia, &h, &mi, &s, &ms, &z, &lidos) != 8 ||
        z != 'Z' || lidos != 24)
        return -1;
    std::tm tm{};
    tm.tm_year = ano - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC whatever the machine's zone. "1970-01-01T00:00:01.500Z" gives
    // 1 second, so 1 * 1000 + 500 = 1500.
    return static_cast<long long>(::timegm(&tm)) * 1000 + ms;
}

}  // namespace mqtt_teste
