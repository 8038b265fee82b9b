// Shared pieces of the publishing tests: a mosquitto broker of the test's own on 127.0.0.1 (plain,
// or TLS with a throwaway CA and a password file), a subscriber that records what it receives,
// and the decoding of a value message.
#pragma once

#include "espera.h"
#include "porta_livre.h"
#include "processo.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace mqtt_teste {

// A scratch folder, removed with everything in it.
class Pasta {
  public:
    Pasta();
    ~Pasta();
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;
    const std::string& caminho() const { return caminho_; }
    std::string arquivo(const std::string& nome) const { return caminho_ + "/" + nome; }
    // Writes a file with this mode.
    std::string escreve(const std::string& nome, const std::string& conteudo, mode_t modo = 0600) const;

  private:
    std::string caminho_;
};

// Whether a TCP connection to 127.0.0.1:porta is accepted.
bool aceita_conexao(int porta);

// The broker, started with a config of its own. With `tls`: a TLS listener whose certificate
// (for 127.0.0.1) is signed by a CA made for the test, anonymous clients refused, one user.
class Broker {
  public:
    static constexpr const char* USUARIO = "estacao-teste";
    static constexpr const char* SENHA = "s3nha-Secreta-0600";

    // `porta` 0: a free one. `exige_certificado` (TLS): a client must show a certificate signed by
    // the CA too.
    explicit Broker(bool tls = false, int porta = 0, bool exige_certificado = false);
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool ok() const { return ok_; }
    const std::string& erro() const { return erro_; }
    int porta() const { return porta_; }
    std::string ca() const { return pasta_.arquivo("ca.crt"); }
    // A CA that signed nothing of this broker.
    std::string outra_ca() const { return pasta_.arquivo("outra-ca.crt"); }
    // A client certificate signed by the CA, and its key.
    std::string certificado_cliente() const { return pasta_.arquivo("client.crt"); }
    std::string chave_cliente() const { return pasta_.arquivo("client.key"); }
    const Pasta& pasta() const { return pasta_; }

    // Starts it (again, on the same port) and waits until it accepts connections.
    bool inicia();
    // Stops it (SIGTERM) and waits for its end.
    void para();
    // Freezes and thaws it (SIGSTOP, SIGCONT): a broker that stops reading.
    void congela();
    void descongela();

  private:
    Pasta pasta_;
    bool tls_;
    int porta_ = 0;
    Processo processo_;
    bool ok_ = false;
    std::string erro_;
};

// A subscriber on the broker: records every message of `filtro`, retained or not.
class Assinante {
  public:
    struct Mensagem {
        std::string topico;
        std::string payload;
        bool retida;
        std::chrono::steady_clock::time_point chegada;
    };
    // `broker` gives the port and, for a TLS broker, its CA and user.
    Assinante(const Broker& broker, bool tls, const std::string& filtro);
    ~Assinante();
    Assinante(const Assinante&) = delete;
    Assinante& operator=(const Assinante&) = delete;

    bool inscrito() const;  // the subscription was acknowledged
    std::vector<Mensagem> mensagens() const;
    // The last payload of each topic.
    std::map<std::string, std::string> ultimas() const;
    std::optional<std::string> ultima(const std::string& topico) const;
    std::size_t quantas(const std::string& topico) const;
    void limpa();

  private:
    static void ao_conectar(mosquitto*, void*, int);
    static void ao_inscrever(mosquitto*, void*, int, int, const int*);
    static void ao_receber(mosquitto*, void*, const mosquitto_message*);

    mosquitto* m_ = nullptr;
    std::string filtro_;
    mutable std::mutex mutex_;
    std::vector<Mensagem> mensagens_;
    bool inscrito_ = false;
};

// Publishes one message (QoS 1, retained or not) as another client of the broker would; true once
// the broker has it.
bool publica_externo(const Broker& broker, const std::string& topico, const std::string& payload, bool retida);

// A value message as a subscriber reads it.
struct Valor_Recebido {
    bool ok = false;                 // the payload is a JSON object with the five members
    std::optional<double> valor;     // null: no value
    std::string unidade;
    long bruto = 0;
    std::string qualidade;
    std::optional<std::string> t;    // null: no time
};
Valor_Recebido le_valor(const std::string& payload);

// Milliseconds since the epoch of an ISO 8601 UTC time "YYYY-MM-DDTHH:MM:SS.mmmZ"; -1 when not one.
long long ms_de_iso(const std::string& texto);

}  // namespace mqtt_teste
