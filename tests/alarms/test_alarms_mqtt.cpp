// The alarms over MQTT, with a real broker on 127.0.0.1: each alarm's state retained on
// <prefix>/<station>/alarms/<device>/<alarm>, each journal line on <prefix>/<station>/events
// (QoS 1, not retained); a subscriber that comes late finds every alarm's state; nothing received
// from the broker acts on an alarm.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>
#include <mosquitto.h>

#include "Equipamentos_Do_Caso.h"
#include "Opcoes_Mqtt.h"
#include "Publicador_Mqtt.h"
#include "Servico_Alarmes.h"
#include "application.h"
#include "espera.h"
#include "mqtt_teste.h"

namespace {

const std::string PREFIXO = "norvex";
const std::string ESTACAO = "teste-alarmes";
// The alarm id "kalder/trip_enrolamento_1" fills the last two topic levels, so this gives
// norvex/teste-alarmes/alarms/kalder/trip_enrolamento_1. The same id, without the prefix, is what
// the journal payloads carry in "alarm".
const std::string TRIP = PREFIXO + "/" + ESTACAO + "/alarms/kalder/trip_enrolamento_1";
const std::string EVENTOS = PREFIXO + "/" + ESTACAO + "/events";

class Alarmes_Mqtt : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(broker_.ok()) << broker_.erro();
        app_ = std::make_unique<VisualizerApp>();
        app_->relogio().stop();
        Opcoes_Programa opcoes;
        Config_Mqtt c;
        c.url.host = "127.0.0.1";
        c.url.porta = broker_.porta();
        c.prefixo = PREFIXO;
        c.estacao = ESTACAO;
        opcoes.mqtt = c;
        app_->Inicia_Publicacao(opcoes);
        ASSERT_NE(app_->publicador(), nullptr);
        ASSERT_TRUE(Espera_Ate([&] { return app_->publicador()->conectado(); }));
    }
    void Le(int slot, long valor) {
        app_->estado().amostras.Publica_Leitura_Boa(slot, valor, Agora_ms());
        app_->alarmes().Sincroniza();
    }
    // A JSON field's text, as the payload writes it ("state": "x" gives x; null gives "null").
    static std::string Campo(const std::string& json, const std::string& nome) {
        const auto p = json.find("\"" + nome + "\": ");
        if (p == std::string::npos) return "?";
        const std::size_t v = p + nome.size() + 4;
        if (json.compare(v, 4, "null") == 0) return "null";
        if (json[v] != '"') return json.substr(v, json.find_first_of(",}", v) - v);
        return json.substr(v + 1, json.find('"', v + 1) - v - 1);
    }

    // Declared before app_, so it is destroyed after it: the program shuts down while its broker
    // is still running.
    mqtt_teste::Broker broker_;
    std::unique_ptr<VisualizerApp> app_;
};

// "Programa iniciado" is journaled before publishing starts and before the broker answers: it
// goes out once the connection comes, once.
TEST(Alarmes_Mqtt_Inicio, TheJournalLinesBeforeTheConnectionGoOutOnceItComes) {
    mqtt_teste::Broker broker;
    ASSERT_TRUE(broker.ok()) << broker.erro();
    mqtt_teste::Assinante eventos(broker, false, EVENTOS);
    ASSERT_TRUE(Espera_Ate([&] { return eventos.inscrito(); }));
    const QByteArray fonte = qgetenv("NORVEX_SOURCE_DIR");
    if (!fonte.isEmpty()) QDir::setCurrent(QString::fromLocal8Bit(fonte));
    auto app = std::make_unique<VisualizerApp>();
    app->relogio().stop();
    app->alarmes().Sincroniza();  // the start's line is handed out before the publisher exists
    Opcoes_Programa opcoes;
    Config_Mqtt c;
    c.url.host = "127.0.0.1";
    c.url.porta = broker.porta();
    c.prefixo = PREFIXO;
    c.estacao = ESTACAO;
    opcoes.mqtt = c;
    app->Inicia_Publicacao(opcoes);
    ASSERT_NE(app->publicador(), nullptr);
    auto iniciados = [&] {
        int n = 0;
        for (const auto& m : eventos.mensagens()) n += m.payload.find("\"Programa iniciado\"") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(Espera_Ate([&] { return iniciados() >= 1; })) << eventos.mensagens().size() << " messages";
    app->alarmes().Registra_Sistema("depois");
    app->alarmes().Sincroniza();
    ASSERT_TRUE(Espera_Ate([&] {
        for (const auto& m : eventos.mensagens())
            if (m.payload.find("\"depois\"") != std::string::npos) return true;
        return false;
    }));
    EXPECT_EQ(iniciados(), 1);
}

TEST_F(Alarmes_Mqtt, StatesAreRetainedPerAlarmAndEveryJournalLineGoesOut) {
    mqtt_teste::Assinante alarmes(broker_, false, PREFIXO + "/" + ESTACAO + "/alarms/#");
    mqtt_teste::Assinante eventos(broker_, false, EVENTOS);
    ASSERT_TRUE(Espera_Ate([&] { return alarmes.inscrito() && eventos.inscrito(); }));

    Le(Read_KALDER_ST_DTA, 4);  // trip of winding 1
    ASSERT_TRUE(Espera_Ate([&] {
        const auto u = alarmes.ultima(TRIP);
        return u && Campo(*u, "state") == "active_unacknowledged";
    }));
    std::string trip = *alarmes.ultima(TRIP);
    EXPECT_EQ(Campo(trip, "severity"), "trip");
    EXPECT_EQ(Campo(trip, "text"), "Trip Enrolamento1");
    EXPECT_EQ(Campo(trip, "device"), "Kalder");
    EXPECT_NE(Campo(trip, "active_since"), "null");
    EXPECT_EQ(Campo(trip, "acknowledged_by"), "null");

    ASSERT_TRUE(app_->alarmes().Reconhece("kalder/trip_enrolamento_1", "operador-1"));
    app_->alarmes().Sincroniza();
    ASSERT_TRUE(Espera_Ate([&] { return Campo(*alarmes.ultima(TRIP), "state") == "active_acknowledged"; }));
    trip = *alarmes.ultima(TRIP);
    EXPECT_EQ(Campo(trip, "acknowledged_by"), "operador-1");
    EXPECT_NE(Campo(trip, "acknowledged_at"), "null");

    // The journal: the activation and the acknowledgement, as events, not retained.
    ASSERT_TRUE(Espera_Ate([&] {
        int vistos = 0;
        for (const auto& m : eventos.mensagens())
            if (Campo(m.payload, "alarm") == "kalder/trip_enrolamento_1") ++vistos;
        return vistos >= 2;
    }));
    bool acao = false;
    for (const auto& m : eventos.mensagens()) {
        EXPECT_FALSE(m.retida);
        if (Campo(m.payload, "type") == "action" && Campo(m.payload, "user") == "operador-1") acao = true;
    }
    EXPECT_TRUE(acao);

    // A subscriber that comes now finds every alarm's state, the ones that never fired included.
    mqtt_teste::Assinante tarde(broker_, false, PREFIXO + "/" + ESTACAO + "/alarms/#");
    const std::size_t total = static_cast<std::size_t>(app_->alarmes().Situacoes().size());
    ASSERT_TRUE(Espera_Ate([&] { return tarde.ultimas().size() == total; }))
        << tarde.ultimas().size() << " of " << total;
    EXPECT_EQ(Campo(*tarde.ultima(TRIP), "state"), "active_acknowledged");
    EXPECT_EQ(Campo(*tarde.ultima(PREFIXO + "/" + ESTACAO + "/alarms/wexa/comunicacao"), "state"), "out_of_service");
}

TEST_F(Alarmes_Mqtt, NothingReceivedFromTheBrokerActsOnAnAlarm) {
    Le(Read_KALDER_ST_DTA, 4);
    ASSERT_EQ(app_->alarmes().Contagem().nao_reconhecidos, 1);
    // Another client writes what an acknowledgement might look like, where the states are.
    mosquitto* m = mosquitto_new("intruso", true, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(mosquitto_connect(m, "127.0.0.1", broker_.porta(), 10), MOSQ_ERR_SUCCESS);
    for (const std::string& topico : {TRIP, TRIP + "/ack", EVENTOS}) {
        const std::string payload = "{\"state\": \"active_acknowledged\", \"ack\": true}";
        ASSERT_EQ(mosquitto_publish(m, nullptr, topico.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false),
                  MOSQ_ERR_SUCCESS);
    }
    mosquitto_loop(m, 200, 1);
    mosquitto_disconnect(m);
    mosquitto_destroy(m);
    QTest::qWait(500);
    app_->alarmes().Sincroniza();
    EXPECT_EQ(app_->alarmes().Contagem().nao_reconhecidos, 1);
}

}  // namespace
