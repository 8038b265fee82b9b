// What the program is told about publishing and what it sends, without a broker: the broker URL,
// the credentials file, the command line and $NORVEX_MQTT, the topics and the JSON payloads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"
#include "Mensagens_Mqtt.h"
#include "Opcoes_Mqtt.h"
#include "Registro_Equipamentos.h"
#include "mqtt_teste.h"

using namespace mqtt_teste;

namespace {

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// ---- Broker URL ---------------------------------------------------------------------------

struct Caso_Url {
    const char* texto;
    bool aceita;
    bool tls;
    const char* host;
    int porta;
    const char* motivo;  // part of the reason when refused
};

TEST(MqttUrl, AcceptsOnlyAnMqttOrMqttsSchemeAHostAndAPortInRange) {
    const Caso_Url casos[] = {
        {"mqtt://127.0.0.1:1883", true, false, "127.0.0.1", 1883, ""},
        {"mqtts://broker.example.com:8884", true, true, "broker.example.com", 8884, ""},
        {"mqtt://localhost", true, false, "localhost", 1883, ""},
        {"mqtts://localhost", true, true, "localhost", 8883, ""},
        {"mqtt://[::1]:1884", true, false, "::1", 1884, ""},
        {"mqtt://host-1.plant:65535/", true, false, "host-1.plant", 65535, ""},
        {"mqtt://h:1", true, false, "h", 1, ""},
        {"", false, false, "", 0, "scheme"},
        {"127.0.0.1:1883", false, false, "", 0, "scheme"},
        {"http://host:1883", false, false, "", 0, "scheme"},
        {"tcp://host:1883", false, false, "", 0, "scheme"},
        {"mqtt://", false, false, "", 0, "host is missing"},
        {"mqtt://:1883", false, false, "", 0, "host is missing"},
        {"mqtt://host:0", false, false, "", 0, "port"},
        {"mqtt://host:65536", false, false, "", 0, "port"},
        {"mqtt://host:", false, false, "", 0, "port"},
        {"mqtt://host:-5", false, false, "", 0, "port"},
        {"mqtt://host:18 83", false, false, "", 0, "port"},
        {"mqtt://host:1883x", false, false, "", 0, "port"},
        {"mqtt://host:99999999999999999999", false, false, "", 0, "port"},
        {"mqtt://ho st:1883", false, false, "", 0, "host"},
        {"mqtt://host_1:1883", false, false, "", 0, "host"},
        {"mqtt://host:1883/norvex", false, false, "", 0, "path"},
        {"mqtt://host:1883?x=1", false, false, "", 0, "path"},
        {"mqtt://[::1:1883", false, false, "", 0, "]"},
        {"mqtt://[zz]:1883", false, false, "", 0, "IPv6"},
        {"mqtt://[::1]1883", false, false, "", 0, "after the address"},
        {"mqtt://ana:S3cr3t@host:1883", false, false, "", 0, "--mqtt-credentials"},
        {"mqtt://S3cr3t@host", false, false, "", 0, "--mqtt-credentials"},
    };
    for (const Caso_Url& c : casos) {
        SCOPED_TRACE(c.texto);
        Url_Mqtt u;
        std::string erro;
        ASSERT_EQ(Le_Url_Mqtt(c.texto, u, erro), c.aceita) << erro;
        if (c.aceita) {
            EXPECT_EQ(u.tls, c.tls);
            EXPECT_EQ(u.host, c.host);
            EXPECT_EQ(u.porta, c.porta);
            EXPECT_TRUE(erro.empty());
        } else {
            EXPECT_TRUE(contem(erro, c.motivo)) << erro;
            EXPECT_FALSE(contem(erro, "S3cr3t")) << erro;
            EXPECT_FALSE(contem(erro, "ana")) << erro;
        }
    }
}

TEST(MqttUrl, ConsoleTextGivesTheSchemeHostAndPortInFull) {
    Url_Mqtt u;
    std::string erro;
    ASSERT_TRUE(Le_Url_Mqtt("mqtts://broker", u, erro));
    EXPECT_EQ(Texto_Url(u), "mqtts://broker:8883");
    ASSERT_TRUE(Le_Url_Mqtt("mqtt://[fe80::1]:1999", u, erro));
    EXPECT_EQ(Texto_Url(u), "mqtt://[fe80::1]:1999");
}

// ---- Credentials file -----------------------------------------------------------------------

struct Caso_Credenciais {
    const char* descricao;
    const char* conteudo;
    mode_t modo;
    bool aceita;
    const char* usuario;
    const char* senha;
    const char* motivo;
};

TEST(MqttCredentials, FileOfTheOwnerOnlyWithAUserAndAPasswordLine) {
    const Caso_Credenciais casos[] = {
        {"plain", "user=ana\npassword=S3cr3t\n", 0600, true, "ana", "S3cr3t", ""},
        {"read-only for the owner", "user=ana\npassword=S3cr3t", 0400, true, "ana", "S3cr3t", ""},
        {"comments, blank lines, CRLF, '=' in the password", "# broker login\n\nuser=ana\r\npassword=a=b S3cr3t\r\n",
         0600, true, "ana", "a=b S3cr3t", ""},
        {"empty password", "user=ana\npassword=\n", 0600, true, "ana", "", ""},
        {"group may read", "user=ana\npassword=S3cr3t\n", 0640, false, "", "", "mode 0640"},
        {"others may read", "user=ana\npassword=S3cr3t\n", 0604, false, "", "", "mode 0604"},
        {"everyone may read", "user=ana\npassword=S3cr3t\n", 0644, false, "", "", "chmod 600"},
        {"no password line", "user=ana\n", 0600, false, "", "", "no password=SECRET line"},
        {"no user line", "password=S3cr3t\n", 0600, false, "", "", "no user=NAME line"},
        {"empty user", "user=\npassword=S3cr3t\n", 0600, false, "", "", "no user=NAME line"},
        {"two bare lines", "ana\nS3cr3t\n", 0600, false, "", "", "line 1: expected user=NAME or password=SECRET"},
        {"misspelt key", "user=ana\npasswd=S3cr3t\n", 0600, false, "", "", "line 2: expected"},
        {"user twice", "user=ana\nuser=bob\npassword=S3cr3t\n", 0600, false, "", "", "line 2: user is given twice"},
        {"empty file", "", 0600, false, "", "", "no user=NAME line"},
    };
    Pasta pasta;
    for (const Caso_Credenciais& c : casos) {
        SCOPED_TRACE(c.descricao);
        const std::string f = pasta.escreve("credenciais", c.conteudo, c.modo);
        Credenciais_Mqtt lidas;
        std::string erro;
        ASSERT_EQ(Le_Credenciais_Mqtt(f, lidas, erro), c.aceita) << erro;
        if (c.aceita) {
            EXPECT_EQ(lidas.usuario, c.usuario);
            EXPECT_EQ(lidas.senha, c.senha);
        } else {
            EXPECT_TRUE(contem(erro, c.motivo)) << erro;
            EXPECT_TRUE(contem(erro, f)) << erro;
            EXPECT_FALSE(contem(erro, "S3cr3t")) << erro;
        }
    }
}

TEST(MqttCredentials, MissingFileAndFolderAreRefusedWithTheSystemReason) {
    Pasta pasta;
    Credenciais_Mqtt lidas;
    std::string erro;
    EXPECT_FALSE(Le_Credenciais_Mqtt(pasta.arquivo("nenhum"), lidas, erro));
    EXPECT_TRUE(contem(erro, "cannot read the credentials file " + pasta.arquivo("nenhum") + ": No such file")) << erro;
    EXPECT_FALSE(Le_Credenciais_Mqtt(pasta.caminho(), lidas, erro));
    EXPECT_TRUE(contem(erro, "not a regular file")) << erro;
    // A named pipe nobody writes to: refused at once, not waited on.
    const std::string fifo = pasta.arquivo("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Le_Credenciais_Mqtt(fifo, lidas, erro));
    EXPECT_TRUE(contem(erro, "not a regular file")) << erro;
    const char* argv[] = {"p", "--mqtt", "mqtts://h", "--mqtt-cafile", fifo.c_str()};
    const Opcoes_Programa o = Le_Opcoes_Programa(5, argv, nullptr);
    EXPECT_FALSE(o.mqtt.has_value());
    ASSERT_FALSE(o.mensagens.empty());
    EXPECT_TRUE(contem(o.mensagens[0], "cannot read the CA file " + fifo + ": not a regular file")) << o.mensagens[0];
}

// ---- Command line and NORVEX_MQTT --------------------------------------------------------------

struct Caso_Linha {
    const char* descricao;
    std::vector<std::string> args;
    const char* ambiente;
    bool play;
    bool publica;
    const char* host;       // when it publishes
    const char* prefixo;    // when it publishes
    const char* estacao;    // when it publishes; "" = the host name
    const char* mensagem;   // part of the first console line; "" = no line
};

TEST(MqttOptions, CommandLineAndEnvironmentTurnPublishingOnOrSayWhyNot) {
    Pasta pasta;
    const std::string boas = pasta.escreve("boas", "user=ana\npassword=S3cr3t\n", 0600);
    const std::string abertas = pasta.escreve("abertas", "user=ana\npassword=S3cr3t\n", 0644);
    const std::string ca = pasta.escreve("ca.crt", "x", 0644);
    const std::string nenhum = pasta.arquivo("nenhum.crt");
    const Caso_Linha casos[] = {
        {"nothing", {}, nullptr, false, false, "", "", "", ""},
        {"Qt's options are not ours", {"-platform", "offscreen", "--style=fusion"}, nullptr, false, false, "", "", "", ""},
        {"play only", {"--play"}, nullptr, true, false, "", "", "", ""},
        {"URL", {"--mqtt", "mqtt://127.0.0.1:1883"}, nullptr, false, true, "127.0.0.1", "norvex", "", ""},
        {"every option, = form", {"--play", "--mqtt=mqtts://b:1", "--mqtt-cafile=" + ca, "--mqtt-credentials", boas,
          "--mqtt-prefix", "plant/north", "--mqtt-station=tr-01.a"}, nullptr, true, true, "b", "plant/north", "tr-01.a", ""},
        {"environment", {}, "mqtt://env-host:1", false, true, "env-host", "norvex", "", ""},
        {"command line over environment", {"--mqtt", "mqtt://cli:1"}, "mqtt://env-host:1", false, true, "cli", "norvex", "", ""},
        {"empty environment", {}, "", false, false, "", "", "", ""},
        {"bad URL", {"--play", "--mqtt", "mqtt://host:70000"}, nullptr, true, false, "", "", "",
         "MQTT: invalid broker URL \"mqtt://host:70000\": the port must be a number from 1 to 65535"},
        {"bad URL in the environment", {}, "mqtt:/host", false, false, "", "", "", "invalid broker URL \"mqtt:/host\" in NORVEX_MQTT"},
        {"URL with a password is not repeated", {"--mqtt", "mqtt://ana:S3cr3t@h:1"}, nullptr, false, false, "", "", "",
         "MQTT: invalid broker URL: a user name and a password go in a file named by --mqtt-credentials"},
        {"no value", {"--mqtt"}, nullptr, false, false, "", "", "", "MQTT: --mqtt needs a value"},
        {"TLS files for a plain broker", {"--mqtt", "mqtt://h", "--mqtt-cafile", ca}, nullptr, false, false, "", "", "",
         "are for an mqtts:// broker"},
        {"certificate without its key", {"--mqtt", "mqtts://h", "--mqtt-cert", ca}, nullptr, false, false, "", "", "",
         "MQTT: --mqtt-cert and --mqtt-key go together"},
        {"unreadable CA file", {"--mqtt", "mqtts://h", "--mqtt-cafile", nenhum}, nullptr, false, false, "", "", "",
         "cannot read the CA file"},
        {"credentials readable by others", {"--mqtt", "mqtt://h", "--mqtt-credentials", abertas}, nullptr, false, false, "",
         "", "", "can be read by other users (mode 0644)"},
        {"credentials without a broker", {"--play", "--mqtt-credentials", boas}, nullptr, true, false, "", "", "",
         "without a broker"},
        {"station with a slash", {"--mqtt", "mqtt://h", "--mqtt-station", "a/b"}, nullptr, false, false, "", "", "",
         "the station name may hold only"},
        {"prefix with a wildcard", {"--mqtt", "mqtt://h", "--mqtt-prefix", "a/+/b"}, nullptr, false, false, "", "", "",
         "the topic prefix may hold only"},
        {"prefix with an empty level", {"--mqtt", "mqtt://h", "--mqtt-prefix", "a//b"}, nullptr, false, false, "", "", "",
         "the topic prefix may hold only"},
    };
    for (const Caso_Linha& c : casos) {
        SCOPED_TRACE(c.descricao);
        std::vector<const char*> argv{"supervisorio_norvex"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        const Opcoes_Programa o = Le_Opcoes_Programa(static_cast<int>(argv.size()), argv.data(), c.ambiente);
        EXPECT_EQ(o.play, c.play);
        ASSERT_EQ(o.mqtt.has_value(), c.publica);
        if (c.publica) {
            EXPECT_EQ(o.mqtt->url.host, c.host);
            EXPECT_EQ(o.mqtt->prefixo, c.prefixo);
            EXPECT_EQ(o.mqtt->estacao, *c.estacao ? std::string(c.estacao) : Estacao_Padrao());
            EXPECT_TRUE(o.mensagens.empty());
        }
        if (*c.mensagem) {
            ASSERT_GE(o.mensagens.size(), 2u);
            EXPECT_TRUE(contem(o.mensagens.front(), c.mensagem)) << o.mensagens.front();
            EXPECT_EQ(o.mensagens.back(), "MQTT: publishing is off");
        } else if (!c.publica) {
            EXPECT_TRUE(o.mensagens.empty());
        }
        for (const std::string& m : o.mensagens) EXPECT_FALSE(contem(m, "S3cr3t")) << m;
    }
}

// --version and --help end the start with what they print; an option nobody knows, or an argument
// that is no option, stops it with the usage. Qt's options (one dash or two, a value apart or after
// '=') are Qt's.
TEST(ProgramOptions, VersionHelpAndMistakes) {
    struct Caso {
        const char* descricao;
        std::vector<std::string> args;
        bool versao;
        bool ajuda;
        std::vector<std::string> erros;
    };
    const Caso casos[] = {
        {"version", {"--version"}, true, false, {}},
        {"help", {"--help"}, false, true, {}},
        {"short help", {"-h"}, false, true, {}},
        {"Qt's options", {"-style", "fusion", "--platform", "offscreen", "-reverse", "--stylesheet=a.qss", "-qwindowtitle", "x y"}, false, false, {}},
        {"unknown option", {"--verbose"}, false, false, {"opção desconhecida: --verbose"}},
        {"unknown option of publishing", {"--mqtt", "mqtt://h", "--mqtt-qos=1"}, false, false,
         {"opção desconhecida: --mqtt-qos"}},
        {"unknown single-dash option", {"-x"}, false, false, {"opção desconhecida: -x"}},
        {"stray argument", {"--play", "Log_Read.txt"}, false, false, {"argumento inesperado: Log_Read.txt"}},
        {"a lone dash", {"-"}, false, false, {"argumento inesperado: -"}},
        {"a value is not an option", {"--mqtt-prefix", "--play"}, false, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        std::vector<const char*> argv{"supervisorio_norvex"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        const Opcoes_Programa o = Le_Opcoes_Programa(static_cast<int>(argv.size()), argv.data(), nullptr);
        EXPECT_EQ(o.versao, c.versao);
        EXPECT_EQ(o.ajuda, c.ajuda);
        EXPECT_EQ(o.erros, c.erros);
    }
    const std::string uso = Uso_Programa("supervisorio_norvex", "1.0.2");
    for (const char* opcao : {"--play", "--mqtt URL", "--mqtt-cafile", "--mqtt-cert", "--mqtt-key",
                              "--mqtt-credentials", "--mqtt-prefix", "--mqtt-station", "--version", "--help", "1.0.2"})
        EXPECT_TRUE(contem(uso, opcao)) << opcao;
}

TEST(MqttOptions, CredentialsAndTlsFilesAreCarriedToThePublisher) {
    Pasta pasta;
    const std::string cred = pasta.escreve("cred", "user=ana\npassword=S3cr3t\n", 0600);
    const std::string ca = pasta.escreve("ca.crt", "x", 0644);
    const std::string cert = pasta.escreve("c.crt", "x", 0644);
    const std::string chave = pasta.escreve("c.key", "x", 0600);
    const char* argv[] = {"p", "--mqtt", "mqtts://b:8883", "--mqtt-cafile", ca.c_str(), "--mqtt-cert", cert.c_str(),
                          "--mqtt-key", chave.c_str(), "--mqtt-credentials", cred.c_str()};
    const Opcoes_Programa o = Le_Opcoes_Programa(11, argv, nullptr);
    ASSERT_TRUE(o.mqtt.has_value());
    EXPECT_TRUE(o.mqtt->url.tls);
    EXPECT_EQ(o.mqtt->arquivo_ca, ca);
    EXPECT_EQ(o.mqtt->certificado, cert);
    EXPECT_EQ(o.mqtt->chave, chave);
    ASSERT_TRUE(o.mqtt->credenciais.has_value());
    EXPECT_EQ(o.mqtt->credenciais->usuario, "ana");
    EXPECT_EQ(o.mqtt->credenciais->senha, "S3cr3t");
}

TEST(MqttOptions, DefaultStationIsTheHostNameAsATopicLevel) {
    const std::string e = Estacao_Padrao();
    EXPECT_TRUE(Estacao_Valida(e)) << e;
    char buf[256] = {};
    ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
    if (Estacao_Valida(buf)) {
        EXPECT_EQ(e, buf);
    }
}

// ---- Topics and payloads --------------------------------------------------------------------

TEST(MqttMessages, EverySlotHasItsOwnFourLevelAsciiTopic) {
    const Catalogo& catalogo = Catalogo_Do_Caso();
    std::set<std::string> vistos;
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const std::string t = Topico_Valor(catalogo, "plant/north", "tr-01", n);
        const Valor_Catalogo& c = catalogo.Slot(n);
        EXPECT_EQ(t, std::string("plant/north/tr-01/") + catalogo.Equipamento(catalogo.Equipamento_Do_Slot(n)).nome_ascii +
                         "/" + c.grandeza_ascii);
        const std::string resto = t.substr(std::string("plant/north/tr-01/").size());
        EXPECT_EQ(std::count(resto.begin(), resto.end(), '/'), 1) << t;
        for (char ch : resto) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '/') << t;
        EXPECT_TRUE(vistos.insert(t).second) << "twice: " << t;
    }
    EXPECT_EQ(Topico_Status("norvex", "st"), "norvex/st/status");
    EXPECT_EQ(vistos.count("plant/north/tr-01/status"), 0u);
}

struct Caso_Payload {
    const char* descricao;
    int slot;
    long bruto;
    Qualidade qualidade;
    std::int64_t t_ms;
    const char* texto;  // the exact payload
};

TEST(MqttMessages, PayloadCarriesEngineeringValueUnitRawQualityAndReadTime) {
    const std::int64_t t = 1765800000123;  // 2025-12-15T12:00:00.123Z
    const Caso_Payload casos[] = {
        {"temperature", Read_SOREL_TEMP_S1, 1253, Qualidade::Boa, t,
         "{\"value\": 25.3, \"unit\": \"°C\", \"raw\": 1253, \"quality\": \"good\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"below the offset", Read_SOREL_TEMP_S1, 853, Qualidade::Boa, t,
         "{\"value\": -14.7, \"unit\": \"°C\", \"raw\": 853, \"quality\": \"good\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"three decimals", Read_SOREL_COR_SEC, 2500, Qualidade::Boa, t,
         "{\"value\": 2.500, \"unit\": \"A\", \"raw\": 2500, \"quality\": \"good\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"tap position", Read_QUELT_TAP_ATUAL, 1005, Qualidade::Boa, t,
         "{\"value\": 5, \"unit\": \"\", \"raw\": 1005, \"quality\": \"good\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"status word: the register value", Read_SOREL_ST_ATA, 5, Qualidade::Boa, t,
         "{\"value\": 5, \"unit\": \"\", \"raw\": 5, \"quality\": \"good\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"error reading", Read_SOREL_TEMP_S1, 65535, Qualidade::Falha, t,
         "{\"value\": null, \"unit\": \"°C\", \"raw\": 65535, \"quality\": \"bad\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"failed read keeps the older value", Read_LUMO_NIVEL, 1753, Qualidade::Falha, t,
         "{\"value\": 75.3, \"unit\": \"%\", \"raw\": 1753, \"quality\": \"bad\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"stale", Read_LUMO_NIVEL, 1753, Qualidade::Sem_Leitura, t,
         "{\"value\": 75.3, \"unit\": \"%\", \"raw\": 1753, \"quality\": \"stale\", \"t\": \"2025-12-15T12:00:00.123Z\"}"},
        {"no read time", Read_LUMO_NIVEL, 1753, Qualidade::Sem_Leitura, 0,
         "{\"value\": 75.3, \"unit\": \"%\", \"raw\": 1753, \"quality\": \"stale\", \"t\": null}"},
    };
    for (const Caso_Payload& c : casos) {
        SCOPED_TRACE(c.descricao);
        const std::string p = Payload_Valor(Slot_Do_Caso(c.slot), c.bruto, c.qualidade, c.t_ms);
        EXPECT_EQ(p, c.texto);
        EXPECT_TRUE(le_valor(p).ok) << p;
    }
}

TEST(MqttMessages, EverySlotsPayloadIsValidJsonWithTheCatalogueValueAndUnit) {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const Valor_Catalogo& c = Slot_Do_Caso(n);
        for (long bruto : {0L, 1L, 1234L, 4321L, 20000L, 65534L, 65535L}) {
            SCOPED_TRACE(std::to_string(n) + " raw " + std::to_string(bruto));
            const Valor_Recebido v = le_valor(Payload_Valor(c, bruto, Qualidade::Boa, 1));
            ASSERT_TRUE(v.ok);
            EXPECT_EQ(v.bruto, bruto);
            EXPECT_EQ(v.unidade, c.unidade);
            EXPECT_EQ(v.qualidade, "good");
            if (c.tipo == Tipo_Valor::Bits) {
                ASSERT_TRUE(v.valor.has_value());
                EXPECT_EQ(*v.valor, static_cast<double>(bruto));
            } else if (const auto e = Valor_Engenharia(c, bruto)) {
                ASSERT_TRUE(v.valor.has_value());
                EXPECT_NEAR(*v.valor, *e, 0.5 * std::pow(10.0, -c.casas) + 1e-9);
            } else {
                EXPECT_FALSE(v.valor.has_value());
            }
        }
    }
}

TEST(MqttMessages, QualityNamesAndIsoTimes) {
    EXPECT_STREQ(Texto_Qualidade_Mqtt(Qualidade::Boa), "good");
    EXPECT_STREQ(Texto_Qualidade_Mqtt(Qualidade::Falha), "bad");
    EXPECT_STREQ(Texto_Qualidade_Mqtt(Qualidade::Sem_Leitura), "stale");
    EXPECT_EQ(Hora_ISO8601(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(Hora_ISO8601(951782400999), "2000-02-29T00:00:00.999Z");
    EXPECT_EQ(Hora_ISO8601(4102444799001), "2099-12-31T23:59:59.001Z");
    for (std::int64_t ms : {1LL, 999LL, 1000LL, 1765800000123LL, 1798761599999LL})
        EXPECT_EQ(ms_de_iso(Hora_ISO8601(ms)), ms) << ms;
}

// ---- Console -------------------------------------------------------------------------------

TEST(MqttConsole, LinesOfThePublisherAndOfTheScanThreadNeverMix) {
    const std::string a = "MQTT: connected to mqtt://127.0.0.1:1883, publishing under norvex/st/";
    const std::string b = "Read 012:  49 -> Temp. Ambiente : 1253";
    const int vezes = 20000;
    ::testing::internal::CaptureStdout();
    std::thread outra([&] {
        for (int i = 0; i < vezes; ++i) Escreve_Console(b);
    });
    for (int i = 0; i < vezes; ++i) Escreve_Console(a);
    outra.join();
    const std::string saida = ::testing::internal::GetCapturedStdout();
    std::size_t inicio = 0, linhas = 0, estranhas = 0;
    while (inicio < saida.size()) {
        auto fim = saida.find('\n', inicio);
        if (fim == std::string::npos) fim = saida.size();
        const std::string l = saida.substr(inicio, fim - inicio);
        ++linhas;
        estranhas += l != a && l != b;
        inicio = fim + 1;
    }
    EXPECT_EQ(linhas, 2u * vezes);
    EXPECT_EQ(estranhas, 0u);
}

}  // namespace
