// The program itself with --play and its publishing options, polling the case simulator on its
// serial line, against a broker of the test's own: what a subscriber sees, the last will when the
// program dies, bad options and a refused login that leave polling alone, and credentials that
// never appear in its output.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Mensagens_Mqtt.h"
#include "Registro_Equipamentos.h"
#include "mqtt_teste.h"
#include "processo.h"
#include "scan_support.h"
#include "sim_process.h"

using namespace mqtt_teste;

namespace {

// supervisorio_norvex in a scratch working folder (its log files land there), offscreen, its
// serial port the simulator's; standard output and error go to files.
class Programa {
  public:
    Programa(const std::string& porta_serial, const std::vector<std::string>& args,
             const std::vector<std::string>& ambiente = {}) {
        const std::string origem = std::getenv("NORVEX_SOURCE_DIR") ? std::getenv("NORVEX_SOURCE_DIR") : ".";
        ::symlink((origem + "/Imagem").c_str(), pasta_.arquivo("Imagem").c_str());
        Processo::Opcoes opcoes;
        opcoes.pasta = pasta_.caminho();
        opcoes.saida = pasta_.arquivo("stdout.txt");
        opcoes.erros = pasta_.arquivo("stderr.txt");
        opcoes.ambiente = {"NORVEX_MQTT", "QT_QPA_PLATFORM=offscreen", "NORVEX_SERIAL_PORT=" + porta_serial};
        opcoes.ambiente.insert(opcoes.ambiente.end(), ambiente.begin(), ambiente.end());
        processo_.Inicia(NORVEX_PROGRAM_PATH, args, opcoes);
    }

    bool ok() const { return processo_.Pid() > 0; }
    void mata() { processo_.Mata(); }
    bool vivo() { return processo_.Vivo(); }
    std::string saida() const { return le("stdout.txt"); }
    std::string erros() const { return le("stderr.txt"); }
    std::vector<std::string> linhas() const {
        std::vector<std::string> out;
        std::istringstream in(saida());
        std::string l;
        while (std::getline(in, l)) out.push_back(l);
        return out;
    }
    // Read lines the engine printed (successful reads of the serial line).
    std::size_t leituras() const {
        std::size_t n = 0;
        for (const std::string& l : linhas()) n += l.rfind("Read ", 0) == 0;
        return n;
    }
    bool tem_linha(const std::string& linha) const {
        for (const std::string& l : linhas())
            if (l == linha) return true;
        return false;
    }

  private:
    std::string le(const char* nome) const {
        std::ifstream f(pasta_.arquivo(nome));
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    Pasta pasta_;
    Processo processo_;
};

class ProgramaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.ok()) << sim.erro();
        imagem = scan_test::Imagem_Gateway(sim);
    }

    norvex_sim_test::Simulador sim;
    std::vector<long> imagem;
};

bool contem(const std::string& t, const std::string& p) { return t.find(p) != std::string::npos; }

TEST_F(ProgramaTest, PlayPublishesOverTlsWithAPasswordAndTheLastWillMarksAKilledStation) {
    Broker broker(true);
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Assinante sub(broker, true, "norvex/e2e/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    Pasta pasta;
    const std::string cred = pasta.escreve("broker-login",
                                           std::string("user=") + Broker::USUARIO + "\npassword=" + Broker::SENHA + "\n", 0600);
    Programa p(sim.pty(), {"--play", "--mqtt", "mqtts://127.0.0.1:" + std::to_string(broker.porta()), "--mqtt-cafile",
                                broker.ca(), "--mqtt-credentials", cred, "--mqtt-station", "e2e"});
    ASSERT_TRUE(p.ok());

    // The first devices of the serial pass, in engineering units, good.
    const int ate_slot = Read_SOREL + 13;  // Quelt, Lumo and Sorel
    ASSERT_TRUE(Espera_Ate(
        [&] {
            for (int n = 0; n < ate_slot; ++n) {
                const auto m = sub.ultima(Topico_Valor(Catalogo_Do_Caso(), "norvex", "e2e", n));
                if (!m) return false;
                const Valor_Recebido v = le_valor(*m);
                if (!v.ok || v.bruto != imagem[n] || v.qualidade != "good") return false;
            }
            return true;
        },
        60000))
        << p.saida() << p.erros();
    EXPECT_EQ(sub.ultima("norvex/e2e/status"), std::string("online"));
    const Valor_Recebido temp = le_valor(*sub.ultima("norvex/e2e/sorel1/temperatura_ambiente"));
    EXPECT_EQ(temp.unidade, "°C");
    ASSERT_TRUE(temp.valor.has_value());
    EXPECT_NEAR(*temp.valor, (imagem[Read_SOREL_TEMP_S1] - 1000) / 10.0, 1e-9);
    EXPECT_TRUE(p.tem_linha("MQTT: connected to mqtts://127.0.0.1:" + std::to_string(broker.porta()) +
                            ", publishing under norvex/e2e/"))
        << p.saida();
    EXPECT_TRUE(p.vivo());

    // Killed, it cannot say goodbye: the broker gives its last will.
    p.mata();
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima("norvex/e2e/status") == std::string("offline"); }));
    const std::string tudo = p.saida() + p.erros();
    EXPECT_FALSE(contem(tudo, Broker::SENHA));
    EXPECT_FALSE(contem(tudo, Broker::USUARIO));
}

struct Caso_Ruim {
    const char* descricao;
    std::vector<std::string> args;
    std::vector<std::string> ambiente;
    const char* linha;  // the start of the console line that says why
};

TEST_F(ProgramaTest, BadPublishingOptionsOrARefusedLoginLeavePollingAlone) {
    Broker broker(true);
    ASSERT_TRUE(broker.ok()) << broker.erro();
    Pasta pasta;
    const std::string url = "mqtts://127.0.0.1:" + std::to_string(broker.porta());
    const std::string errada = pasta.escreve("errada", std::string("user=") + Broker::USUARIO + "\npassword=Err4da-S3nha\n");
    const std::string aberta =
        pasta.escreve("aberta", std::string("user=") + Broker::USUARIO + "\npassword=" + Broker::SENHA + "\n", 0644);
    const Caso_Ruim casos[] = {
        {"port out of range", {"--play", "--mqtt", "mqtt://127.0.0.1:99999"}, {},
         "MQTT: invalid broker URL \"mqtt://127.0.0.1:99999\": the port must be a number from 1 to 65535"},
        {"password in the URL of the environment", {"--play"}, {"NORVEX_MQTT=mqtt://ana:Err4da-S3nha@127.0.0.1:1"},
         "MQTT: invalid broker URL in NORVEX_MQTT: a user name and a password go in a file named by --mqtt-credentials"},
        {"credentials file others may read", {"--play", "--mqtt", url, "--mqtt-cafile", broker.ca(), "--mqtt-credentials", aberta},
         {}, "MQTT: the credentials file"},
        {"wrong password", {"--play", "--mqtt", url, "--mqtt-cafile", broker.ca(), "--mqtt-credentials", errada}, {},
         "MQTT: the broker at mqtts://127.0.0.1:"},
    };
    for (const Caso_Ruim& c : casos) {
        SCOPED_TRACE(c.descricao);
        Programa p(sim.pty(), c.args, c.ambiente);
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(Espera_Ate([&] { return p.leituras() >= 8; }, 60000)) << p.saida() << p.erros();  // polling goes on
        ASSERT_TRUE(Espera_Ate([&] {
            for (const std::string& l : p.linhas())
                if (l.rfind(c.linha, 0) == 0) return true;
            return false;
        }, 20000)) << p.saida();
        EXPECT_TRUE(p.vivo());
        const std::string tudo = p.saida() + p.erros();
        EXPECT_FALSE(contem(tudo, "Err4da-S3nha")) << tudo;
        EXPECT_FALSE(contem(tudo, Broker::SENHA)) << tudo;
        EXPECT_FALSE(contem(tudo, Broker::USUARIO)) << tudo;
        EXPECT_FALSE(contem(tudo, "MQTT: connected")) << tudo;
    }
}

}  // namespace
