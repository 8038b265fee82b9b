#include "Publicador_Mqtt.h"

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <set>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Ferramentas_Texto.h"
#include "Fluxo_Amostras.h"
#include "Mapa_RS485.h"
#include "Mensagens_Mqtt.h"

namespace {

using Relogio = std::chrono::steady_clock;

std::once_flag biblioteca_iniciada;

// The broker's reason for refusing a CONNECT (MQTT 3.1.1 return codes).
std::string Texto_Recusa(int rc) {
    switch (rc) {
        case 1:
            return "unacceptable protocol version";
        case 2:
            return "client identifier rejected";
        case 3:
            return "server unavailable";
        case 4:
            return "bad user name or password (check the credentials file)";
        case 5:
            return "not authorised (check the credentials file)";
    }
    return "return code " + std::to_string(rc);
}

// A key file protected by a passphrase is refused rather than asked about on the terminal.
int Sem_Frase_Senha(char*, int, int, void*) { return 0; }

}  // namespace

struct Publicador_Mqtt::Interno {
    Config_Mqtt config;
    Ajustes aj;
    std::string url;  // as the console names it
    std::string topico_status;
    std::string topico_eventos;
    const Catalogo* catalogo = nullptr;
    Fluxo_Amostras* fluxo = nullptr;
    int total_slots = 0;
    std::vector<std::string> topicos;
    mosquitto* m = nullptr;
    std::shared_ptr<Fila_Amostras> fila;

    // Shared by the two threads and the library's callbacks (which run on the network thread).
    std::atomic<bool> fim_fila{false};
    std::atomic<bool> fim_rede{false};
    std::atomic<bool> conectado{false};
    std::atomic<bool> republica{false};  // the connection is new: everything goes out again
    std::atomic<long> atraso{0};         // messages handed to the library and not yet written
    std::atomic<std::size_t> maior_atraso{0};
    std::atomic<std::uint64_t> mensagens{0};
    std::mutex mutex;  // the waits of both threads
    std::condition_variable sinal;
    std::mutex mutex_log;
    std::string erro_log;  // the library's last error text (a TLS failure says why here)

    // Network thread only.
    std::string recusa;             // the broker's answer to the last refused CONNECT
    std::string ultima_recusa;      // the refusal printed last
    bool falhas_caladas = false;    // an outage already has its console line
    int mid_offline = -1;
    bool offline_confirmado = false;

    // Alarms: handed over by the alarm thread, published by the queue thread.
    static constexpr std::size_t MAX_EVENTOS_PENDENTES = 10'000;
    std::mutex mutex_alarmes;
    std::unordered_map<std::string, Definicao_Alarme> definicoes;
    std::vector<Situacao_Alarme> situacoes_recebidas;
    std::deque<Evento> eventos_recebidos;
    std::uint64_t eventos_descartados = 0;
    // Queue thread only: every alarm's latest state, the ones still to go out, the lines to go out.
    std::unordered_map<std::string, Situacao_Alarme> situacoes;
    std::set<std::string> situacoes_sujas;
    std::deque<Evento> eventos;

    // Queue thread only.
    struct Slot {
        bool conhecido = false;  // read at least once since the start
        bool sujo = false;       // its state differs from what was published, or is due again
        bool publicado = false;
        long bruto = 0;
        Qualidade qualidade = Qualidade::Sem_Leitura;
        std::int64_t t_ms = 0;
        long bruto_publicado = 0;
        Qualidade qualidade_publicada = Qualidade::Sem_Leitura;
        Relogio::time_point publicado_em{};
        bool parado = false;     // its device is switched off
    };
    std::vector<Slot> slots;
    int proximo_sujo = 0;
    std::uint64_t descartes_avisados = 0;
    Relogio::time_point proximo_aviso_descarte{};

    std::thread rede;
    std::thread escoamento;

    void Console(const std::string& linha) {
        if (aj.console) aj.console(linha);
        else Escreve_Console(linha);
    }

    // ---- Queue thread -------------------------------------------------------------------

    bool Publica(const std::string& topico, const std::string& payload, int qos, int* mid = nullptr,
                 bool retido = true) {
        const long a = ++atraso;
        std::size_t maior = maior_atraso.load();
        while (static_cast<std::size_t>(a) > maior && !maior_atraso.compare_exchange_weak(maior, a)) {
        }
        const int rc = mosquitto_publish(m, mid, topico.c_str(), static_cast<int>(payload.size()), payload.data(), qos,
                                         retido);
        if (rc != MOSQ_ERR_SUCCESS) {
            --atraso;
            return false;
        }
        return true;
    }

    void Aplica(const Amostra& a) {
        if (a.tipo == Amostra::Tipo::Fim_Scan) {
            // Polling has ended: every value known is old from now on.
            for (Slot& s : slots)
                if (s.conhecido && s.qualidade != Qualidade::Sem_Leitura) {
                    s.qualidade = Qualidade::Sem_Leitura;
                    s.sujo = true;
                }
            return;
        }
        if (a.tipo == Amostra::Tipo::Equipamento_Desligado || a.tipo == Amostra::Tipo::Equipamento_Ligado) {
            if (a.equipamento < 1 || a.equipamento > catalogo->Total_Equipamentos()) return;
            const Descricao_Equipamento& d = catalogo->Equipamento(a.equipamento);
            for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n)
                slots[static_cast<std::size_t>(n)].parado = a.tipo == Amostra::Tipo::Equipamento_Desligado;
            return;
        }
        if (a.tipo != Amostra::Tipo::Leitura) return;
        if (a.slot < 0 || a.slot >= total_slots) return;
        Slot& s = slots[a.slot];
        s.conhecido = true;
        s.bruto = a.bruto;
        s.qualidade = a.qualidade;
        s.t_ms = a.t_ms;
        if (!s.publicado || s.bruto_publicado != a.bruto || s.qualidade_publicada != a.qualidade) s.sujo = true;
    }

    // The last pass, at the program's end, hands over every pending value whatever the backlog (one
    // message per slot at most), so the values left retained say how polling ended.
    void Publica_Sujos(bool ultima_passada = false) {
        if (!conectado.load()) return;
        // From where the last pass stopped, so a connection that stays behind still gets to every slot.
        for (int k = 0; k < total_slots; ++k) {
            const int n = (proximo_sujo + k) % total_slots;
            Slot& s = slots[n];
            if (!s.sujo) continue;
            if ((!ultima_passada && atraso.load() >= static_cast<long>(aj.atraso_maximo)) ||
                !Publica(topicos[n], Payload_Valor(catalogo->Slot(n), s.bruto, s.qualidade, s.t_ms), 0)) {
                proximo_sujo = n;  // the rest when it has caught up
                return;
            }
            s.sujo = false;
            s.publicado = true;
            s.bruto_publicado = s.bruto;
            s.qualidade_publicada = s.qualidade;
            s.publicado_em = Relogio::now();
            mensagens.fetch_add(1);
        }
    }

    // Once a second: what is due again, and the values of a device the operator switched off,
    // which are no longer read: old from now on, like those of a polling that has ended.
    void Varre(Relogio::time_point agora) {
        for (int n = 0; n < total_slots; ++n) {
            Slot& s = slots[static_cast<std::size_t>(n)];
            if (s.conhecido && s.qualidade != Qualidade::Sem_Leitura && s.parado) {
                s.qualidade = Qualidade::Sem_Leitura;
                s.sujo = true;
            }
            if (s.publicado && !s.sujo && agora - s.publicado_em >= aj.repeticao) s.sujo = true;
        }
        Avisa_Descartes(agora);
    }

    // What the alarm thread handed over: the newest state of each alarm, the journal lines in order.
    void Recolhe_Alarmes() {
        std::vector<Situacao_Alarme> novas;
        std::deque<Evento> novos;
        {
            std::lock_guard<std::mutex> trava(mutex_alarmes);
            novas.swap(situacoes_recebidas);
            novos.swap(eventos_recebidos);
        }
        for (Situacao_Alarme& s : novas) {
            situacoes_sujas.insert(s.id);
            situacoes[s.id] = std::move(s);
        }
        for (Evento& e : novos) eventos.push_back(std::move(e));
        while (eventos.size() > MAX_EVENTOS_PENDENTES) {
            eventos.pop_front();
            ++eventos_descartados;
        }
    }

    // Alarm states (retained, QoS 1) and journal lines (QoS 1), while connected and not behind;
    // the last pass hands over whatever is pending.
    void Publica_Alarmes(bool ultima_passada) {
        if (!conectado.load()) return;
        auto atrasado = [&] { return !ultima_passada && atraso.load() >= static_cast<long>(aj.atraso_maximo); };
        for (auto it = situacoes_sujas.begin(); it != situacoes_sujas.end() && !atrasado();) {
            const auto s = situacoes.find(*it);
            std::string payload;
            {
                std::lock_guard<std::mutex> trava(mutex_alarmes);
                const auto d = definicoes.find(*it);
                if (s != situacoes.end() && d != definicoes.end()) payload = Payload_Alarme(d->second, s->second);
            }
            if (!payload.empty() && !Publica(Topico_Alarme(config.prefixo, config.estacao, *it), payload, 1)) return;
            it = situacoes_sujas.erase(it);
        }
        while (!eventos.empty() && !atrasado()) {
            if (!Publica(topico_eventos, Payload_Evento(eventos.front()), 1, nullptr, false)) return;
            eventos.pop_front();
        }
    }

    // A console line when the queue has dropped samples since the last one (one every 10 s at most).
    void Avisa_Descartes(Relogio::time_point agora) {
        const std::uint64_t d = fila->Descartadas();
        if (d > descartes_avisados && agora >= proximo_aviso_descarte) {
            Console("MQTT: publishing fell behind: " + std::to_string(d) + " values dropped so far, oldest first");
            descartes_avisados = d;
            proximo_aviso_descarte = agora + std::chrono::seconds(10);
        }
    }

    void Escoa() {
        std::vector<Amostra> lote;
        lote.reserve(aj.capacidade_fila);
        auto proxima_varredura = Relogio::now() + std::chrono::seconds(1);
        for (;;) {
            const bool fim = fim_fila.load();
            if (!fim && conectado.load() && atraso.load() >= static_cast<long>(aj.atraso_maximo)) {
                // The connection is behind: the samples wait in the queue, which drops the oldest.
                std::unique_lock<std::mutex> trava(mutex);
                sinal.wait_for(trava, std::chrono::milliseconds(20), [&] {
                    return fim_fila.load() || atraso.load() < static_cast<long>(aj.atraso_maximo);
                });
                trava.unlock();
                Avisa_Descartes(Relogio::now());
                continue;
            }
            if (!fim) {
                const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(proxima_varredura -
                                                                                          Relogio::now());
                fila->Espera(static_cast<int>(std::clamp<long long>(falta.count(), 1, 1000)));
            }
            lote.clear();
            fila->Retira(lote);
            for (const Amostra& a : lote) Aplica(a);
            Recolhe_Alarmes();
            if (republica.exchange(false)) {
                for (Slot& s : slots)
                    if (s.conhecido) s.sujo = true;
                for (const auto& par : situacoes) situacoes_sujas.insert(par.first);
            }
            const auto agora = Relogio::now();
            if (agora >= proxima_varredura) {
                Varre(agora);
                proxima_varredura = agora + std::chrono::seconds(1);
            }
            Publica_Alarmes(fim);
            Publica_Sujos(fim);
            if (fim) return;
        }
    }

    // ---- Network thread -----------------------------------------------------------------

    std::string Motivo(int rc, int erro_sistema) {
        if (rc == MOSQ_ERR_CONN_REFUSED && !recusa.empty()) return recusa;
        if (rc == MOSQ_ERR_ERRNO && erro_sistema != 0) return std::strerror(erro_sistema);
        if (rc == MOSQ_ERR_TLS) {
            std::lock_guard<std::mutex> trava(mutex_log);
            if (!erro_log.empty()) return "TLS: " + erro_log;
        }
        if (rc == MOSQ_ERR_EAI) return "the host name cannot be resolved";
        if (rc == MOSQ_ERR_KEEPALIVE)
            return "no answer from the broker for " + std::to_string(aj.keepalive_s) + " s";
        // "The connection was lost." as part of a line: "the connection was lost".
        std::string t = mosquitto_strerror(rc);
        if (!t.empty() && t.back() == '.') t.pop_back();
        if (t.size() > 1 && t[0] >= 'A' && t[0] <= 'Z' && t[1] >= 'a' && t[1] <= 'z') t[0] = static_cast<char>(t[0] - 'A' + 'a');
        return t;
    }

    // A connection attempt failed (or was refused by the broker).
    void Falhou(int rc, const std::string& motivo) {
        if (rc == MOSQ_ERR_CONN_REFUSED && !recusa.empty()) {
            // The broker answered and said no: worth a line even during an outage, once.
            if (motivo != ultima_recusa)
                Console("MQTT: the broker at " + url + " refused the connection: " + motivo + "; retrying");
            ultima_recusa = motivo;
            falhas_caladas = true;
            return;
        }
        if (!falhas_caladas) Console("MQTT: cannot connect to " + url + ": " + motivo + "; retrying");
        falhas_caladas = true;
    }

    void Conectou() {
        // Whatever the lost connection still held is gone with it.
        atraso.store(0);
        recusa.clear();
        ultima_recusa.clear();
        falhas_caladas = false;
        // The line is said before the state changes and before "online" goes out: whoever sees
        // either sees the line too.
        Console("MQTT: connected to " + url + ", publishing under " + config.prefixo + "/" + config.estacao + "/");
        static const std::string online = "online";
        Publica(topico_status, online, 1);
        conectado.store(true);
        republica.store(true);
        fila->Acorda();
    }

    void Rede() {
        auto espera = aj.espera_minima;
        auto proxima = Relogio::now();
        bool aberta = false;  // a socket is open: connecting or connected
        while (!fim_rede.load()) {
            if (!aberta) {
                {
                    std::unique_lock<std::mutex> trava(mutex);
                    if (sinal.wait_until(trava, proxima, [&] { return fim_rede.load(); })) break;
                }
                {
                    std::lock_guard<std::mutex> trava(mutex_log);
                    erro_log.clear();
                }
                recusa.clear();
                errno = 0;
                const int rc = mosquitto_connect_async(m, config.url.host.c_str(), config.url.porta, aj.keepalive_s);
                const int erro_sistema = errno;
                if (rc != MOSQ_ERR_SUCCESS) {
                    Falhou(rc, Motivo(rc, erro_sistema));
                    proxima = Relogio::now() + espera;
                    espera = std::min(espera * 2, aj.espera_maxima);
                    continue;
                }
                aberta = true;
            }
            errno = 0;
            const int rc = mosquitto_loop(m, 100, 1);
            const int erro_sistema = errno;
            if (rc == MOSQ_ERR_SUCCESS) {
                if (conectado.load()) espera = aj.espera_minima;
                continue;
            }
            aberta = false;
            const std::string motivo = Motivo(rc, erro_sistema);
            // Only this thread changes the state; the line goes out before it does.
            if (conectado.load()) {
                Console("MQTT: disconnected from " + url + " (" + motivo + "); reconnecting");
                conectado.store(false);
                falhas_caladas = true;
            } else {
                Falhou(rc, motivo);
            }
            proxima = Relogio::now() + espera;
            espera = std::min(espera * 2, aj.espera_maxima);
        }
        Encerra(aberta);
    }

    // The program ends: "offline" (confirmed by the broker, 2 s at most), then a clean DISCONNECT,
    // which tells the broker not to send the last will.
    void Encerra(bool aberta) {
        if (!aberta) return;
        if (!conectado.load()) {
            mosquitto_disconnect(m);
            return;
        }
        static const std::string offline = "offline";
        int mid = -1;
        if (Publica(topico_status, offline, 1, &mid)) mid_offline = mid;
        auto limite = Relogio::now() + std::chrono::seconds(2);
        while (mid_offline >= 0 && !offline_confirmado && Relogio::now() < limite)
            if (mosquitto_loop(m, 50, 1) != MOSQ_ERR_SUCCESS) break;
        mosquitto_disconnect(m);
        limite = Relogio::now() + std::chrono::seconds(1);
        while (Relogio::now() < limite)
            if (mosquitto_loop(m, 50, 1) != MOSQ_ERR_SUCCESS) break;
        Console("MQTT: disconnected from " + url + " (the program ends)");
        conectado.store(false);
    }

    // ---- Library callbacks (network thread) -----------------------------------------------

    static void Ao_Conectar(mosquitto*, void* dados, int rc) {
        auto* in = static_cast<Interno*>(dados);
        if (rc != 0) {
            in->recusa = Texto_Recusa(rc);
            return;
        }
        in->Conectou();
    }

    static void Ao_Publicar(mosquitto*, void* dados, int mid) {
        auto* in = static_cast<Interno*>(dados);
        const long a = --in->atraso;
        if (mid == in->mid_offline) in->offline_confirmado = true;
        if (a == static_cast<long>(in->aj.atraso_maximo) / 2) in->sinal.notify_all();
    }

    static void Ao_Registrar(mosquitto*, void* dados, int nivel, const char* texto) {
        if (nivel != MOSQ_LOG_ERR || texto == nullptr) return;
        auto* in = static_cast<Interno*>(dados);
        std::string t = texto;
        // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed"
        if (t.rfind("OpenSSL Error[", 0) == 0 && t.find("]: ") != std::string::npos) t = t.substr(t.find("]: ") + 3);
        std::lock_guard<std::mutex> trava(in->mutex_log);
        in->erro_log = t;
    }
};

Publicador_Mqtt::Publicador_Mqtt(std::unique_ptr<Interno> interno) : interno_(std::move(interno)) {}

std::unique_ptr<Publicador_Mqtt> Publicador_Mqtt::Inicia(const Config_Mqtt& config, Fluxo_Amostras& fluxo,
                                                         const Catalogo& catalogo) {
    return Inicia(config, fluxo, catalogo, Ajustes{});
}

std::unique_ptr<Publicador_Mqtt> Publicador_Mqtt::Inicia(const Config_Mqtt& config, Fluxo_Amostras& fluxo,
                                                         const Catalogo& catalogo, Ajustes ajustes) {
    std::call_once(biblioteca_iniciada, [] { mosquitto_lib_init(); });
    auto in = std::make_unique<Interno>();
    in->config = config;
    if (in->config.estacao.empty()) in->config.estacao = Estacao_Padrao();
    in->aj = std::move(ajustes);
    in->aj.atraso_maximo = std::max<std::size_t>(in->aj.atraso_maximo, 2);
    in->aj.keepalive_s = std::max(in->aj.keepalive_s, 5);  // the least the library takes
    in->url = Texto_Url(config.url);
    in->topico_status = Topico_Status(in->config.prefixo, in->config.estacao);
    in->topico_eventos = Topico_Eventos(in->config.prefixo, in->config.estacao);
    in->catalogo = &catalogo;
    in->fluxo = &fluxo;
    in->total_slots = catalogo.total_slots();
    in->slots.resize(static_cast<std::size_t>(in->total_slots));
    in->topicos.resize(static_cast<std::size_t>(in->total_slots));
    for (int n = 0; n < in->total_slots; ++n)
        if (catalogo.Em_Uso(n)) in->topicos[static_cast<std::size_t>(n)] = Topico_Valor(catalogo, in->config.prefixo, in->config.estacao, n);

    auto falha = [&](const std::string& texto) {
        in->Console("MQTT: " + texto + "; publishing is off");
        if (in->m) mosquitto_destroy(in->m);
        return nullptr;
    };
    // Client identifier: at most 23 characters, which every broker accepts; one per station and
    // process, so two stations (or two programs on one) never take each other's session.
    std::uint32_t h = 2166136261u;  // FNV-1a of the station name
    for (unsigned char ch : in->config.estacao) h = (h ^ ch) * 16777619u;
    char id[32];
    std::snprintf(id, sizeof id, "nvx-%08x-%d", static_cast<unsigned>(h), static_cast<int>(::getpid() % 10000000));
    in->m = mosquitto_new(id, true, in.get());
    if (in->m == nullptr) return falha(std::string("cannot create the client: ") + std::strerror(errno));
    mosquitto_threaded_set(in->m, true);  // our own network thread runs the loop
    mosquitto_int_option(in->m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(in->m, MOSQ_OPT_TCP_NODELAY, 1);  // a read goes out at once, not with the next one
    mosquitto_connect_callback_set(in->m, &Interno::Ao_Conectar);
    mosquitto_publish_callback_set(in->m, &Interno::Ao_Publicar);
    mosquitto_log_callback_set(in->m, &Interno::Ao_Registrar);
    static const char offline[] = "offline";
    if (mosquitto_will_set(in->m, in->topico_status.c_str(), static_cast<int>(sizeof offline - 1), offline, 1, true) !=
        MOSQ_ERR_SUCCESS)
        return falha("cannot set the last will");
    if (in->config.credenciais &&
        mosquitto_username_pw_set(in->m, in->config.credenciais->usuario.c_str(),
                                  in->config.credenciais->senha.c_str()) != MOSQ_ERR_SUCCESS)
        return falha("cannot use the user name of the credentials file");
    if (in->config.url.tls) {
        const char* ca = in->config.arquivo_ca.empty() ? nullptr : in->config.arquivo_ca.c_str();
        const int rc = mosquitto_tls_set(in->m, ca, ca ? nullptr : "/etc/ssl/certs",
                                         in->config.certificado.empty() ? nullptr : in->config.certificado.c_str(),
                                         in->config.chave.empty() ? nullptr : in->config.chave.c_str(), &Sem_Frase_Senha);
        if (rc != MOSQ_ERR_SUCCESS) return falha(std::string("cannot use the TLS files: ") + mosquitto_strerror(rc));
    }

    in->fila = std::make_shared<Fila_Amostras>(in->aj.capacidade_fila);
    fluxo.Assina(in->fila);
    Interno* p = in.get();
    in->escoamento = std::thread([p] { p->Escoa(); });
    in->rede = std::thread([p] { p->Rede(); });
    return std::unique_ptr<Publicador_Mqtt>(new Publicador_Mqtt(std::move(in)));
}

Publicador_Mqtt::~Publicador_Mqtt() {
    Interno& in = *interno_;
    in.fluxo->Cancela(in.fila);
    // The queue thread publishes what is left (the end of polling, say), then the network
    // thread sends it, says "offline" and disconnects.
    in.fim_fila.store(true);
    in.fila->Acorda();
    in.sinal.notify_all();
    in.escoamento.join();
    {
        std::lock_guard<std::mutex> trava(in.mutex);
        in.fim_rede.store(true);
    }
    in.sinal.notify_all();
    in.rede.join();
    mosquitto_destroy(in.m);
}

void Publicador_Mqtt::Define_Alarmes(const std::vector<Definicao_Alarme>& alarmes) {
    std::lock_guard<std::mutex> trava(interno_->mutex_alarmes);
    for (const Definicao_Alarme& d : alarmes) interno_->definicoes[d.id] = d;
}

void Publicador_Mqtt::Recebe_Eventos(const std::vector<Evento>& eventos) {
    {
        std::lock_guard<std::mutex> trava(interno_->mutex_alarmes);
        for (const Evento& e : eventos) {
            interno_->eventos_recebidos.push_back(e);
            if (interno_->eventos_recebidos.size() > Interno::MAX_EVENTOS_PENDENTES) {
                interno_->eventos_recebidos.pop_front();
                ++interno_->eventos_descartados;
            }
        }
    }
    interno_->fila->Acorda();
}

void Publicador_Mqtt::Recebe_Situacoes(const std::vector<Situacao_Alarme>& situacoes) {
    {
        std::lock_guard<std::mutex> trava(interno_->mutex_alarmes);
        for (const Situacao_Alarme& s : situacoes) interno_->situacoes_recebidas.push_back(s);
    }
    interno_->fila->Acorda();
}

bool Publicador_Mqtt::conectado() const { return interno_->conectado.load(); }
std::uint64_t Publicador_Mqtt::Descartadas() const { return interno_->fila->Descartadas(); }
std::uint64_t Publicador_Mqtt::mensagens() const { return interno_->mensagens.load(); }
std::size_t Publicador_Mqtt::maior_atraso() const { return interno_->maior_atraso.load(); }

std::unique_ptr<Publicador_Mqtt> Inicia_Publicacao(const Opcoes_Programa& opcoes, Fluxo_Amostras& fluxo,
                                                   const Catalogo& catalogo) {
    for (const std::string& linha : opcoes.mensagens) Escreve_Console(linha);
    if (!opcoes.mqtt) return nullptr;
    return Publicador_Mqtt::Inicia(*opcoes.mqtt, fluxo, catalogo);
}
