// The publisher against a real mosquitto broker on 127.0.0.1: what a subscriber receives and
// when, a broker that is down, frozen, restarted or refusing, TLS with a password file; then the
// scan engine polling the case simulator through its gateway while publishing, a whole cycle
// checked against the simulator's registers and a broker outage in the middle of polling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <unistd.h>
#include <algorithm>
#include <iostream>
#include <streambuf>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Fluxo_Amostras.h"
#include "Mapa_RS485.h"
#include "Mensagens_Mqtt.h"
#include "Motor_Scan.h"
#include "Publicador_Mqtt.h"
#include "Registro_Equipamentos.h"
#include "Tela_Scan.h"
#include "esperas_teste.h"
#include "mqtt_teste.h"
#include "ouvinte_mudo.h"
#include "scan_support.h"
#include "supervisorio_Modbus.h"
#include "so_habilita.h"

using namespace mqtt_teste;
using std::chrono::milliseconds;

namespace {

// The publisher's console lines.
class Console_Gravada {
  public:
    std::function<void(const std::string&)> escritor() {
        // The returned function keeps a pointer to this object, so the console must outlive the
        // publisher that uses it. The tests declare it first, which destroys it last.
        return [this](const std::string& l) {
            std::lock_guard<std::mutex> trava(mutex_);
            linhas_.push_back(l);
        };
    }
    std::vector<std::string> linhas() const {
        // Returns a copy, so a test can go through the lines while the publisher adds more.
        std::lock_guard<std::mutex> trava(mutex_);
        return linhas_;
    }
    // Lines that hold `parte`.
    std::size_t conta(const std::string& parte) const {
        std::lock_guard<std::mutex> trava(mutex_);
        return std::count_if(linhas_.begin(), linhas_.end(),
                             [&](const std::string& l) { return l.find(parte) != std::string::npos; });
    }
    std::string texto() const {
        std::string t;
        // Takes its copy through linhas(), which locks the mutex; locking here as well would
        // deadlock, because std::mutex is not recursive.
        for (const std::string& l : linhas()) t += l + "\n";
        return t;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> linhas_;
};

Config_Mqtt config_de(const Broker& broker, bool tls = false) {
    Config_Mqtt c;
    // Takes the port from the running broker. Station "st" puts the topics under norvex/st/, which
    // topico() and STATUS below rely on; tests with another station build their topics themselves.
    c.url = Url_Mqtt{tls, "127.0.0.1", broker.porta()};
    c.estacao = "st";
    if (tls) {
        c.arquivo_ca = broker.ca();
        c.credenciais = Credenciais_Mqtt{Broker::USUARIO, Broker::SENHA};
    }
    return c;
}

Publicador_Mqtt::Ajustes ajustes(Console_Gravada& console) {
    Publicador_Mqtt::Ajustes a;
    a.console = console.escritor();
    // Short reconnection waits, so that the sleeps of 1200 and 1500 ms in the tests are longer
    // than the longest wait and failed attempts really happen within them.
    a.espera_minima = milliseconds(200);
    a.espera_maxima = milliseconds(800);
    return a;
}

// Valid only for tests that keep station "st".
std::string topico(int slot) { return Topico_Valor(Catalogo_Do_Caso(), "norvex", "st", slot); }
const std::string STATUS = "norvex/st/status";

// The subscriber's last message on `topico` reads `bruto` with quality `q`.
bool tem(const Assinante& s, int slot, long bruto, const char* q) {
    const auto p = s.ultima(topico(slot));
    // No message yet counts as "not there", so this can be polled from the start. A payload that
    // le_valor refuses gives false too.
    if (!p) return false;
    const Valor_Recebido v = le_valor(*p);
    return v.ok && v.bruto == bruto && v.qualidade == q;
}

// Two measured values and one status word, so that the tests cover both a converted value and a
// plain number.
const int TEMP = Read_SOREL_TEMP_S1;
const int NIVEL = Read_LUMO_NIVEL;
const int ALARME = Read_SOREL_ST_ATA;

// ---- The publisher alone, fed as the scan engine feeds it ------------------------------------

// A supervision state of its own per test: its stream is what the publisher subscribes to.
class PublicadorMqtt : public ::testing::Test {
  protected:
    std::unique_ptr<Publicador_Mqtt> Inicia(const Config_Mqtt& config, Publicador_Mqtt::Ajustes a) {
        // The publisher reads from this fixture's stream. It is held by a local of the test body,
        // so it is gone before estado is destroyed.
        return Publicador_Mqtt::Inicia(config, estado.amostras, estado.catalogo(), std::move(a));
    }
    // Stands in for one read of the scan engine. The time is the caller's, so a test can predict
    // the "t" of the message exactly.
    void Le(int slot, long bruto, std::int64_t t_ms, Qualidade q = Qualidade::Boa) {
        Amostra a;
        a.slot = slot;
        a.bruto = bruto;
        a.qualidade = q;
        a.t_ms = t_ms;
        estado.amostras.Publica(a);
    }
    // The signal the engine gives when polling ends; the tests expect the values already known to
    // turn stale after it.
    void Fim_Scan() { estado.amostras.Publica_Fim_Scan(Agora_ms()); }

    Estado_Supervisao estado{Catalogo_Do_Caso()};
};

TEST_F(PublicadorMqtt, ChangesGoOutAtOnceUnchangedValuesOncePerPeriodAndStaleWhenPollingEnds) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Console_Gravada console;
    auto a = ajustes(console);
    a.repeticao = milliseconds(3000);
    auto pub = Inicia(config_de(broker), a);
    ASSERT_TRUE(pub);
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima(STATUS) == std::string("online"); })) << console.texto();
    EXPECT_EQ(console.linhas(), std::vector<std::string>{"MQTT: connected to mqtt://127.0.0.1:" +
                                                         std::to_string(broker.porta()) + ", publishing under norvex/st/"});

    const std::int64_t t0 = 1765800000000;
    Le(TEMP, 1253, t0);
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1253, "good"); }));
    const Valor_Recebido primeiro = le_valor(*sub.ultima(topico(TEMP)));
    EXPECT_EQ(primeiro.valor, std::optional<double>(25.3));
    EXPECT_EQ(primeiro.unidade, "°C");
    EXPECT_EQ(primeiro.t, std::optional<std::string>("2025-12-15T12:00:00.000Z"));

    // The same value read again is not sent again; the next change is (messages keep their order
    // on the one connection, so a repeat would arrive before it).
    for (int i = 1; i <= 5; ++i) Le(TEMP, 1253, t0 + i * 100);
    Le(NIVEL, 1753, t0 + 600);
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, NIVEL, 1753, "good"); }));
    EXPECT_EQ(sub.quantas(topico(TEMP)), 1u);

    // A failed read changes the quality (the value kept stays); a new value goes out at once.
    Le(TEMP, 1253, t0 + 700, Qualidade::Falha);
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1253, "bad"); }));
    // The period runs from the send, which comes after this read: it bounds the repeat's time below.
    const auto desde = std::chrono::steady_clock::now();
    Le(TEMP, 1254, t0 + 800);
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1254, "good"); }));
    EXPECT_EQ(sub.quantas(topico(TEMP)), 3u);
    Le(ALARME, 4, t0 + 900);
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, ALARME, 4, "good"); }));
    EXPECT_EQ(le_valor(*sub.ultima(topico(ALARME))).valor, std::optional<double>(4.0));  // status word: the number

    // Unchanged, it goes out again after the period, as it was (time of the read included).
    const std::string antes = *sub.ultima(topico(TEMP));
    ASSERT_TRUE(Espera_Ate([&] { return sub.quantas(topico(TEMP)) == 4; }, 15000));
    EXPECT_GE(std::chrono::steady_clock::now() - desde, milliseconds(2000));
    EXPECT_EQ(*sub.ultima(topico(TEMP)), antes);

    // Polling ends: every value known becomes stale, with its value and read time.
    Fim_Scan();
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1254, "stale") && tem(sub, NIVEL, 1753, "stale") && tem(sub, ALARME, 4, "stale"); }));
    EXPECT_EQ(le_valor(*sub.ultima(topico(NIVEL))).t, std::optional<std::string>("2025-12-15T12:00:00.600Z"));

    // Everything is retained: a subscriber that comes later gets the whole state at once.
    Assinante depois(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return depois.ultimas().size() == 4; }));
    for (const auto& m : depois.mensagens()) EXPECT_TRUE(m.retida) << m.topico;
    EXPECT_EQ(depois.ultima(STATUS), std::string("online"));
    EXPECT_TRUE(tem(depois, TEMP, 1254, "stale"));
    EXPECT_EQ(pub->Descartadas(), 0u);
}

TEST_F(PublicadorMqtt, ProgramEndSendsWhatIsPendingThenOfflineAndDisconnectsCleanly) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Console_Gravada console;
    auto pub = Inicia(config_de(broker), ajustes(console));
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    Le(TEMP, 1300, Agora_ms());
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1300, "good"); }));
    Fim_Scan();
    pub.reset();  // at once: the end of polling is still in the queue
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima(STATUS) == std::string("offline"); }));
    EXPECT_TRUE(tem(sub, TEMP, 1300, "stale"));
    const auto todas = sub.mensagens();
    EXPECT_EQ(todas.back().topico, STATUS);
    EXPECT_EQ(console.conta("MQTT: disconnected from mqtt://127.0.0.1:" + std::to_string(broker.porta()) +
                            " (the program ends)"),
              1u);
}

TEST_F(PublicadorMqtt, ProgramEndMarksEveryValueStaleEvenWithTheConnectionBehind) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Console_Gravada console;
    auto a = ajustes(console);
    a.atraso_maximo = 8;  // a few messages not yet written hold the others back
    auto pub = Inicia(config_de(broker), a);
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    const std::int64_t t = Agora_ms();
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) Le(n, 100 + n, t);
    auto todos = [&](const char* q) {
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
            if (!tem(sub, n, 100 + n, q)) return false;
        return true;
    };
    ASSERT_TRUE(Espera_Ate([&] { return todos("good"); }, 30000));
    Fim_Scan();
    pub.reset();
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima(STATUS) == std::string("offline"); }));
    EXPECT_TRUE(todos("stale"));
}

// The operator switches a device off while polling runs: its values are read no more.
TEST_F(PublicadorMqtt, ValuesOfADeviceSwitchedOffGoStaleAndGoodAgainOnceItIsRead) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Console_Gravada console;
    auto pub = Inicia(config_de(broker), ajustes(console));
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    So_Habilita(estado, {EQ_SOREL, EQ_LUMO});
    Le(TEMP, 1253, Agora_ms());
    Le(NIVEL, 1753, Agora_ms());
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1253, "good") && tem(sub, NIVEL, 1753, "good"); }));

    So_Habilita(estado, {EQ_LUMO});  // the Sorel switched off
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1253, "stale"); }, 5000));
    EXPECT_TRUE(tem(sub, NIVEL, 1753, "good"));

    So_Habilita(estado, {EQ_SOREL, EQ_LUMO});  // and on again: its next read is live
    Le(TEMP, 1255, Agora_ms());
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1255, "good"); }));
    std::this_thread::sleep_for(milliseconds(1500));  // a while later: it stays live
    EXPECT_TRUE(tem(sub, TEMP, 1255, "good"));
}

TEST_F(PublicadorMqtt, BrokerAbsentAtStartIsReportedOnceAndJoinedWhenItComes) {
    const int porta = Porta_Livre();
    Console_Gravada console;
    Config_Mqtt c;
    c.url = Url_Mqtt{false, "127.0.0.1", porta};
    c.estacao = "st";
    auto pub = Inicia(c, ajustes(console));
    ASSERT_TRUE(pub);
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(porta);
    ASSERT_TRUE(Espera_Ate([&] { return console.conta("cannot connect") > 0; }));
    Le(TEMP, 1400, Agora_ms());  // kept while the broker is away
    std::this_thread::sleep_for(milliseconds(1500));  // a few more attempts: still one line
    EXPECT_EQ(console.linhas(), std::vector<std::string>{"MQTT: cannot connect to " + url + ": Connection refused; retrying"});
    EXPECT_FALSE(pub->conectado());

    Broker broker(false, porta);
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1400, "good") && sub.ultima(STATUS) == std::string("online"); }))
        << console.texto();
    EXPECT_EQ(console.conta("MQTT: connected to " + url), 1u);
}

TEST_F(PublicadorMqtt, BrokerRestartGivesOneLineEachWayAndTheWholeStateIsPublishedAgain) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Console_Gravada console;
    auto pub = Inicia(config_de(broker), ajustes(console));
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    Le(TEMP, 1253, Agora_ms());
    Le(NIVEL, 1753, Agora_ms());
    {
        Assinante sub(broker, false, "norvex/st/#");
        ASSERT_TRUE(Espera_Ate([&] { return tem(sub, TEMP, 1253, "good") && tem(sub, NIVEL, 1753, "good"); }));
    }

    broker.para();  // this broker keeps nothing: whatever it holds after the restart was sent again
    ASSERT_TRUE(Espera_Ate([&] { return !pub->conectado(); }));
    Le(TEMP, 1260, Agora_ms());  // read during the outage
    std::this_thread::sleep_for(milliseconds(1200));  // failed attempts meanwhile: no more lines
    ASSERT_TRUE(broker.inicia());
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] {
        return tem(sub, TEMP, 1260, "good") && tem(sub, NIVEL, 1753, "good") && sub.ultima(STATUS) == std::string("online");
    }));
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.porta());
    const auto linhas = console.linhas();
    ASSERT_EQ(linhas.size(), 3u) << console.texto();
    EXPECT_EQ(linhas[0], "MQTT: connected to " + url + ", publishing under norvex/st/");
    // The reason is the system's: the broker closed the connection, or reset it.
    const std::string fora = "MQTT: disconnected from " + url + " (";
    EXPECT_EQ(linhas[1].rfind(fora, 0), 0u) << linhas[1];
    EXPECT_NE(linhas[1].find("); reconnecting"), std::string::npos) << linhas[1];
    EXPECT_EQ(linhas[2], linhas[0]);
}

TEST_F(PublicadorMqtt, SilentPeerOrBrokerIsLeftAfterTheKeepaliveAndJoinedAgain) {
    Console_Gravada console;
    auto a = ajustes(console);
    a.keepalive_s = 5;
    // Something that takes connections and never answers (a wrong port, say).
    {
        Ouvinte_Mudo mudo;
        ASSERT_TRUE(mudo.ok());
        Config_Mqtt c;
        c.url = Url_Mqtt{false, "127.0.0.1", mudo.Porta()};
        c.estacao = "st";
        auto pub = Inicia(c, a);
        ASSERT_TRUE(Espera_Ate([&] { return console.linhas().size() == 1; }, 15000));
        EXPECT_EQ(console.linhas()[0], "MQTT: cannot connect to mqtt://127.0.0.1:" + std::to_string(mudo.Porta()) +
                                           ": no answer from the broker for 5 s; retrying");
        EXPECT_FALSE(pub->conectado());
    }

    // A broker that stops answering while connected.
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Console_Gravada console2;
    auto a2 = ajustes(console2);
    a2.keepalive_s = 5;
    auto pub = Inicia(config_de(broker), a2);
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    broker.congela();
    ASSERT_TRUE(Espera_Ate([&] { return !pub->conectado(); }, 15000));
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.porta());
    ASSERT_EQ(console2.linhas().size(), 2u) << console2.texto();
    EXPECT_EQ(console2.linhas()[1], "MQTT: disconnected from " + url + " (no answer from the broker for 5 s); reconnecting");
    Le(NIVEL, 1777, Agora_ms());
    broker.descongela();
    Assinante sub(broker, false, "norvex/st/#");
    ASSERT_TRUE(Espera_Ate([&] { return tem(sub, NIVEL, 1777, "good"); })) << console2.texto();
}

TEST_F(PublicadorMqtt, FrozenBrokerNeverHoldsTheReadsAndTheNewestValuesArriveWhenItThaws) {
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Console_Gravada console;
    auto a = ajustes(console);
    a.capacidade_fila = 1000;
    a.atraso_maximo = 64;
    auto pub = Inicia(config_de(broker), a);
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));

    broker.congela();  // it reads nothing more: the connection's buffers fill, then the queue
    const long total = 300000;
    std::vector<long> ultimo(TOTAL_SCAN_EQUIPAMENTO, -1);
    for (long i = 0; i < total; ++i) {
        const int slot = static_cast<int>(i % TOTAL_SCAN_EQUIPAMENTO);
        Le(slot, i, Agora_ms());
        ultimo[slot] = i;
    }
    // Every read was handed over while the broker stood still; the oldest were dropped.
    ASSERT_TRUE(Espera_Ate([&] { return pub->Descartadas() > 0; }, 10000));
    // Said while the broker still stands still.
    ASSERT_TRUE(Espera_Ate([&] { return console.conta("MQTT: publishing fell behind: ") > 0; }, 10000)) << console.texto();
    EXPECT_LE(pub->maior_atraso(), a.atraso_maximo + 1);  // the library's backlog stays bounded
    EXPECT_TRUE(pub->conectado());

    Assinante sub(broker, false, "norvex/st/#");  // connects once the broker thaws
    broker.descongela();
    ASSERT_TRUE(Espera_Ate(
        [&] {
            for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
                if (!tem(sub, n, ultimo[n], "good")) return false;
            return true;
        },
        60000))
        << console.texto();
    EXPECT_EQ(console.conta("disconnected"), 0u) << console.texto();
}

// ---- TLS with a password file ----------------------------------------------------------------

TEST_F(PublicadorMqtt, TlsBrokerWithPasswordFileAcceptsTheRightLoginOnlyAndNothingPrintsIt) {
    Broker broker(true);
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, true, "norvex/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));

    struct Caso {
        const char* descricao;
        std::string ca;
        std::optional<Credenciais_Mqtt> credenciais;
        std::string linha;  // the one line of the attempt
    };
    const Caso casos[] = {
        {"right login", broker.ca(), Credenciais_Mqtt{Broker::USUARIO, Broker::SENHA}, "MQTT: connected to mqtts://"},
        {"wrong password", broker.ca(), Credenciais_Mqtt{Broker::USUARIO, "errada-S3nha"},
         "refused the connection: not authorised (check the credentials file); retrying"},
        {"no credentials", broker.ca(), std::nullopt,
         "refused the connection: not authorised (check the credentials file); retrying"},
        {"certificate of another CA", broker.outra_ca(), Credenciais_Mqtt{Broker::USUARIO, Broker::SENHA},
         "cannot connect to mqtts://127.0.0.1:" + std::to_string(broker.porta()) +
             ": TLS: error:0A000086:SSL routines::certificate verify failed; retrying"},
    };
    int estacao = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        Console_Gravada console;
        Config_Mqtt config = config_de(broker, true);
        config.estacao = "tls" + std::to_string(++estacao);
        config.arquivo_ca = c.ca;
        config.credenciais = c.credenciais;
        auto pub = Inicia(config, ajustes(console));
        ASSERT_TRUE(pub);
        const std::string t = Topico_Valor(estado.catalogo(), "norvex", config.estacao, TEMP);
        Le(TEMP, 1111 + estacao, Agora_ms());
        ASSERT_TRUE(Espera_Ate([&] { return console.linhas().size() >= 1; })) << console.texto();
        if (c.credenciais && c.ca == broker.ca() && c.credenciais->senha == Broker::SENHA) {
            ASSERT_TRUE(Espera_Ate([&] { return sub.ultima(t).has_value(); }));
            EXPECT_EQ(le_valor(*sub.ultima(t)).bruto, 1111 + estacao);
        } else {
            std::this_thread::sleep_for(milliseconds(1500));  // more attempts, no more lines
            EXPECT_FALSE(pub->conectado());
            EXPECT_FALSE(sub.ultima(t).has_value());
        }
        const auto linhas = console.linhas();
        ASSERT_EQ(linhas.size(), 1u) << console.texto();
        EXPECT_NE(linhas[0].find(c.linha), std::string::npos) << linhas[0];
        pub.reset();
        for (const std::string& l : console.linhas()) {
            EXPECT_EQ(l.find(Broker::SENHA), std::string::npos) << l;
            EXPECT_EQ(l.find("errada-S3nha"), std::string::npos) << l;
            EXPECT_EQ(l.find(Broker::USUARIO), std::string::npos) << l;
        }
    }
}

TEST_F(PublicadorMqtt, ClientCertificateAndKeyAreShownToABrokerThatAsksForThem) {
    Broker broker(true, 0, true);
    ASSERT_TRUE(broker.ok()) << broker.erro();
    for (const bool com_certificado : {true, false}) {
        SCOPED_TRACE(com_certificado ? "with the certificate" : "without");
        Console_Gravada console;
        Config_Mqtt config = config_de(broker, true);
        if (com_certificado) {
            config.certificado = broker.certificado_cliente();
            config.chave = broker.chave_cliente();
        }
        auto pub = Inicia(config, ajustes(console));
        ASSERT_TRUE(pub);
        ASSERT_TRUE(Espera_Ate([&] { return console.linhas().size() >= 1; })) << console.texto();
        const std::string url = "mqtts://127.0.0.1:" + std::to_string(broker.porta());
        if (com_certificado) {
            EXPECT_EQ(console.linhas()[0], "MQTT: connected to " + url + ", publishing under norvex/st/");
            EXPECT_TRUE(Espera_Ate([&] { return pub->conectado(); }));  // the line comes before the state
        } else {
            EXPECT_EQ(console.linhas()[0].rfind("MQTT: cannot connect to " + url + ": ", 0), 0u) << console.linhas()[0];
            EXPECT_FALSE(pub->conectado());
        }
    }
}

// ---- The scan engine polling the simulator's gateway while publishing -------------------------

class Tela_Nula : public Tela_Scan {
  public:
    void Mostra_Status_Scan(const QString&, const QString&) override {}
    void Prepara_Mensagem_Erro(const QString&) override {}
    void Pergunta_Erro_Porta() override {}
    void Para_Scan() override {}
    void Fim_Do_Scan() override { ++fins; }
    int fins = 0;
};

long erros_de_leitura(const Estado_Supervisao& estado) {
    long n = 0;
    // Adds up the error counters of all devices; two sums taken at different moments show whether
    // a read failed in between.
    for (const auto& c : estado.Contadores_Equipamento) n += c.Error.load();
    return n;
}

// Swallows what is written to it: the engine's console lines (a line per read) while the test's
// own messages, written by GoogleTest through stdio, still show.
class Descarte : public std::streambuf {
  protected:
    // Both functions report everything as written, so the stream never enters a failed state.
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class PublicacaoDoScan : public ::testing::Test {
  protected:
    void SetUp() override {
        cout_antes = std::cout.rdbuf(&descarte);  // no engine runs yet
        // The state as the program starts it (tables, initial values, addresses, the Wexa off),
        // then every device polled, the Wexa too.
        pasta = std::make_unique<scan_test::Pasta_Trabalho>();
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) iniciais.push_back(estado.Read_Regitro_RS485[n].Value.load().toInt());
        for (int eq = 1; eq <= estado.Total_Equipamentos(); ++eq) estado.Desabilita_leitura(eq, true);
    }
    void TearDown() override {
        estado.Set_Scan_Equipamento = false;
        pool.waitForDone();
        QCoreApplication::processEvents();
        motor.reset();
        pasta.reset();
        std::cout.rdbuf(cout_antes);  // the engine's task has ended
    }
    void Play(int porta, double escala) {
        motor = std::make_unique<Motor_Scan>(estado, tela, pool, std::make_unique<Esperas_Escaladas>(escala));
        motor->supervisorio_Modbus.Set_SerialEnable(false);
        motor->supervisorio_Modbus.Set_TCP_IP("127.0.0.1");
        motor->supervisorio_Modbus.Set_PORT_TCP_IP(porta);
        estado.Set_Scan_Equipamento = true;
        motor->Set_Scan();
    }
    void Pause() {
        estado.Set_Scan_Equipamento = false;
        ASSERT_TRUE(scan_test::Ate([&] { return motor->tarefas_scan() == 0 && tela.fins > 0; }));
    }
    // Every slot's retained message agrees with `esperado` (raw value) and `qualidade`.
    bool todos(const Assinante& sub, const std::string& estacao, const std::vector<long>& esperado,
                      const char* qualidade) {
        const auto ultimas = sub.ultimas();
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
            const auto it = ultimas.find(Topico_Valor(estado.catalogo(), "norvex", estacao, n));
            if (it == ultimas.end()) return false;
            const Valor_Recebido v = le_valor(it->second);
            if (!v.ok || v.bruto != esperado[n] || v.qualidade != qualidade) return false;
        }
        return true;
    }

    Descarte descarte;
    std::streambuf* cout_antes = nullptr;
    // Declared before the engine, which holds references to it, to the screen and to the pool;
    // members are destroyed in reverse order.
    Estado_Supervisao estado{Catalogo_Do_Caso()};
    Tela_Nula tela;
    QThreadPool pool;
    std::unique_ptr<Motor_Scan> motor;
    std::unique_ptr<scan_test::Pasta_Trabalho> pasta;
    std::vector<long> iniciais;
};

TEST_F(PublicacaoDoScan, WholeGatewayCycleReachesTheSubscriberInEngineeringUnits) {
    // The Quelt's tap register answers 65535, the devices' "error reading".
    scan_test::Simulador sim({"--value-65535", "9:7", "--set", "6:65=3"});
    ASSERT_TRUE(sim.ok()) << sim.erro();
    std::vector<long> esperado = scan_test::Imagem_Gateway(sim);
    ASSERT_EQ(esperado.size(), static_cast<std::size_t>(TOTAL_SCAN_EQUIPAMENTO));
    ASSERT_EQ(esperado[Read_QUELT_TAP_ATUAL], 65535);
    esperado[Read_QUELT_TAP_ATUAL] = iniciais[Read_QUELT_TAP_ATUAL];  // a failed read keeps the value held
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, false, "norvex/gw/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Console_Gravada console;
    Config_Mqtt c = config_de(broker);
    c.estacao = "gw";
    auto pub = Publicador_Mqtt::Inicia(c, estado.amostras, estado.catalogo(), ajustes(console));
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));

    const std::int64_t inicio = Agora_ms();
    Play(sim.porta_tcp(), 0.05);
    ASSERT_TRUE(scan_test::Ate([&] {
        const auto u = sub.ultimas();
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
            const auto it = u.find(Topico_Valor(estado.catalogo(), "norvex", "gw", n));
            if (it == u.end()) return false;
            const Valor_Recebido v = le_valor(it->second);
            if (!v.ok || v.bruto != esperado[n] || v.qualidade != (n == Read_QUELT_TAP_ATUAL ? "bad" : "good")) return false;
        }
        return true;
    })) << console.texto();
    const std::int64_t fim = Agora_ms();

    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        SCOPED_TRACE(topico(n));
        const Valor_Catalogo& cat = estado.catalogo().Slot(n);
        const Valor_Recebido v = le_valor(*sub.ultima(Topico_Valor(estado.catalogo(), "norvex", "gw", n)));
        EXPECT_EQ(v.unidade, cat.unidade);
        ASSERT_TRUE(v.t.has_value());
        const long long t = ms_de_iso(*v.t);
        EXPECT_GE(t, inicio);
        EXPECT_LE(t, fim);
        if (cat.tipo == Tipo_Valor::Bits) {
            EXPECT_EQ(v.valor, std::optional<double>(static_cast<double>(esperado[n])));
        } else {
            const auto e = Valor_Engenharia(cat, esperado[n]);
            ASSERT_EQ(v.valor.has_value(), e.has_value());
            if (e) {
                EXPECT_NEAR(*v.valor, *e, 0.5 * std::pow(10.0, -cat.casas) + 1e-9);
            }
        }
    }
    // A few values written out, independently of the catalogue.
    EXPECT_EQ(le_valor(*sub.ultima("norvex/gw/sorel1/status_alarme")).valor, std::optional<double>(3.0));
    EXPECT_EQ(esperado[Read_SOREL_ST_ATA], 3);

    // Whatever other clients publish under the station's topics (values, commands) reaches no
    // device: the program subscribes to nothing.
    const long tx_antes = estado.Contadores_Equipamento[EQ_SOREL].TX.load();
    for (const std::string& t : {std::string("norvex/gw/sorel1/temperatura_oleo"), std::string("norvex/gw/sorel1/set"),
                                 std::string("norvex/gw/quelt/posicao_tap/set"), std::string("norvex/gw")})
        ASSERT_TRUE(publica_externo(broker, t, "{\"value\": 99, \"raw\": 1099}", false)) << t;
    ASSERT_TRUE(publica_externo(broker, "norvex/gw/quelt/posicao_tap", "{\"value\": 9, \"raw\": 1009}", true));
    ASSERT_TRUE(scan_test::Ate([&] { return estado.Contadores_Equipamento[EQ_SOREL].TX.load() >= tx_antes + 2 * 13; }));
    EXPECT_TRUE(sim.pedidos("tcp", -1, 6).empty());
    EXPECT_TRUE(sim.pedidos("tcp", -1, 16).empty());
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO_WRITE; ++n) EXPECT_FALSE(estado.Write_Registro_RS485[n].Flag.load()) << n;

    // Polling ends: the whole case is stale, values unchanged.
    Pause();
    ASSERT_TRUE(Espera_Ate([&] { return todos(sub, "gw", esperado, "stale"); })) << console.texto();
    EXPECT_EQ(pub->Descartadas(), 0u);
}

TEST_F(PublicacaoDoScan, BrokerOutageCostsNoReadAndPublishingResumes) {
    scan_test::Simulador sim;
    ASSERT_TRUE(sim.ok()) << sim.erro();
    const std::vector<long> esperado = scan_test::Imagem_Gateway(sim);
    Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Console_Gravada console;
    Config_Mqtt c = config_de(broker);
    c.estacao = "gw";
    auto pub = Publicador_Mqtt::Inicia(c, estado.amostras, estado.catalogo(), ajustes(console));
    ASSERT_TRUE(Espera_Ate([&] { return pub->conectado(); }));
    // The test's own view of the reads: when each one was made and its verdict.
    auto leituras = std::make_shared<Fila_Amostras>(1000000);
    estado.amostras.Assina(leituras);

    Play(sim.porta_tcp(), 0.1);
    {
        Assinante sub(broker, false, "norvex/gw/#");
        ASSERT_TRUE(scan_test::Ate([&] { return todos(sub, "gw", esperado, "good"); })) << console.texto();
    }
    // Reads in a window of polling, and whether any failed.
    auto janela = [&](int ms) {
        std::vector<Amostra> lidas;
        leituras->Retira(lidas);
        lidas.clear();
        const std::int64_t de = Agora_ms();
        scan_test::Ate([] { return false; }, ms);
        const std::int64_t ate_ = Agora_ms();
        leituras->Retira(lidas);
        long n = 0, falhas = 0;
        for (const Amostra& a : lidas)
            if (a.tipo == Amostra::Tipo::Leitura && a.t_ms >= de && a.t_ms < ate_) {
                ++n;
                falhas += a.qualidade != Qualidade::Boa;
            }
        return std::make_pair(n * 1000.0 / static_cast<double>(ate_ - de), falhas);
    };
    const auto antes = janela(2000);
    const long erros_antes = erros_de_leitura(estado);

    broker.para();
    ASSERT_TRUE(scan_test::Ate([&] { return !pub->conectado(); }));
    const auto durante = janela(2000);
    EXPECT_EQ(durante.second, 0);
    EXPECT_EQ(erros_de_leitura(estado), erros_antes);
    // Reads go on at the same pace (a wide margin: the machine is shared).
    EXPECT_GT(antes.first, 100.0);
    EXPECT_GT(durante.first, 0.5 * antes.first) << "before " << antes.first << "/s, during " << durante.first << "/s";

    ASSERT_TRUE(broker.inicia());
    ASSERT_TRUE(scan_test::Ate([&] { return pub->conectado(); }));
    Assinante sub(broker, false, "norvex/gw/#");
    ASSERT_TRUE(scan_test::Ate([&] { return todos(sub, "gw", esperado, "good") && sub.ultima("norvex/gw/status") == std::string("online"); }))
        << console.texto();
    Pause();
    estado.amostras.Cancela(leituras);
    EXPECT_EQ(console.conta("MQTT: disconnected from"), 1u) << console.texto();
    EXPECT_EQ(console.conta("MQTT: connected to"), 2u) << console.texto();
}

}  // namespace
