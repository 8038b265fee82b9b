// The presenter's scenarios as the program shows them: the simulator runs as its own process,
// each scenario is started through its control file, and the program polls it on the serial line
// and through the gateway. Each scenario runs at a pace ("ritmo") that leaves every phase far more
// time than its checks need; once a phase's checks are done the test raises the pace, so the
// scenario's next steps come due at once instead of at their time. Every check waits for what it
// asserts.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "Equipamentos_Do_Caso.h"
#include "Marca_Qualidade.h"
#include "Servico_Alarmes.h"
#include "controlador_teste.h"
#include "sim_process.h"
#include "so_habilita.h"
#include "supervisorio_Modbus.h"

namespace {

// The section shows the program's "no communication" mark.
bool Marcado(QWidget* secao) {
    QWidget* pai = secao->parentWidget();
    auto* marca = pai->findChild<Folha_Marca*>(QStringLiteral("semComunicacao_") + secao->objectName(),
                                               Qt::FindDirectChildrenOnly);
    return marca != nullptr && marca->isVisibleTo(pai) && marca->ativa();
}

std::string Le(const QString& caminho) {
    std::ifstream f(caminho.toStdString());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Cenario_No_Programa : public Controlador_Teste_P<bool> {  // true: serial line, false: gateway
  protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        controle_ = pasta_.filePath("controle");
        registro_ = pasta_.filePath("controle.log");
        sim_.emplace(std::vector<std::string>{"--control", controle_.toStdString(), "--control-log", registro_.toStdString()});
        ASSERT_TRUE(sim_->ok()) << sim_->erro();
        escala_esperas = 0.01;
        opcoes.pasta_dados = pasta_.filePath("dados").toStdString();
        Controlador_Teste_P<bool>::SetUp();
        // The windows are built (their pictures read from the source folder): the scan task's
        // logs go to the test's own folder.
        QDir::setCurrent(pasta_.path());
        Supervisorio_Modbus& link = app->link();
        if (GetParam()) {
            link.Set_SerialEnable(true);
            link.Set_SerialPort(sim_->pty());
            link.Set_TimeOut(0.2);
        } else {
            link.Set_SerialEnable(false);
            link.Set_TCP_IP("127.0.0.1");
            link.Set_PORT_TCP_IP(sim_->porta_tcp());
        }
    }
    void TearDown() override {
        if (app) {
            estado().Set_Scan_Equipamento = false;
            EXPECT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
        }
        Controlador_Teste_P<bool>::TearDown();
        QDir::setCurrent(QDir::tempPath());
        if (sim_ && sim_->ok()) {
            EXPECT_EQ(sim_->Para(SIGTERM), 0) << sim_->Le_Erros();
        }
    }

    // Appends commands to the control file and waits until the simulator has logged the last.
    void Comanda(std::initializer_list<const char*> linhas) {
        std::FILE* f = std::fopen(controle_.toLocal8Bit().constData(), "a");
        ASSERT_NE(f, nullptr);
        for (const char* l : linhas) std::fprintf(f, "%s\n", l);
        std::fclose(f);
        const std::string ultima = *(linhas.end() - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Le(registro_).find(ultima) != std::string::npos; }, 10000))
            << ultima << " not done:\n"
            << Le(registro_);
        EXPECT_EQ(Le(registro_).find("recusado"), std::string::npos) << Le(registro_);
    }
    // The scenario's steps still to come are due now (a pace that high brings their times to the
    // present): the next phase starts as soon as the checks of this one are done.
    void Proxima_Fase() { Comanda({"ritmo 10000"}); }
    void Inicia(std::initializer_list<int> equipamentos) {
        So_Habilita(estado(), equipamentos);
        app->relogio().start();  // refresh ticks: the panel's values and marks follow the reads
        app->Set_Scan_Play();
    }
    const Situacao_Alarme* Situacao(const std::string& id) {
        situacoes_ = app->alarmes().Situacoes();
        for (const Situacao_Alarme& s : situacoes_)
            if (s.id == id) return &s;
        return nullptr;
    }
    bool Espera_Estado(const std::string& id, Estado_Alarme e, int ms = 30000) {
        return QTest::qWaitFor(
            [&] {
                app->Manipula_Tela_Apresentacao();
                const Situacao_Alarme* s = Situacao(id);
                return s != nullptr && s->estado == e;
            },
            ms);
    }
    bool Espera(const std::function<bool()>& ok, int ms = 30000) { return QTest::qWaitFor(ok, ms); }
    // A picture of the main panel, in NORVEX_SIM_PICTURES when given, else in the test's folder.
    void Foto(const char* nome) {
        const QString pasta = qEnvironmentVariable("NORVEX_SIM_PICTURES", pasta_.path());
        QDir().mkpath(pasta);
        const QString arquivo = QStringLiteral("%1/%2_%3.png").arg(pasta, nome, GetParam() ? "serial" : "gateway");
        painel->resize(1366, 768);
        QTest::qWait(50);  // a refresh tick at the new size
        EXPECT_TRUE(painel->grab().save(arquivo)) << arquivo.toStdString();
    }
    double Valor(int slot) { return leitura(slot).Value.num(); }
    Qualidade Qual(int slot) { return estado().qualidade.Do_Slot(slot); }
    // Waits for `n` more good reads of a slot.
    bool Espera_Leituras(int slot, int n) {
        std::int64_t ultima = estado().qualidade.Ultima_Leitura_Boa(slot);
        int vistas = 0;
        return Espera([&] {
            const std::int64_t agora = estado().qualidade.Ultima_Leitura_Boa(slot);
            if (agora != ultima) {
                ultima = agora;
                ++vistas;
            }
            return vistas >= n;
        });
    }

    QTemporaryDir pasta_;
    QString controle_, registro_;
    std::optional<norvex_sim_test::Simulador> sim_;
    std::vector<Situacao_Alarme> situacoes_;
};

TEST_P(Cenario_No_Programa, SobrecargaTR1HeatsTheWindingsStartsTheFansAlarmsTripsAndClears) {
    Inicia({EQ_KALDER});
    ASSERT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_ENR2) == Qualidade::Boa; }));
    const double antes = Valor(Read_KALDER_TEMP_ENR2);
    Comanda({"fator-tempo 480", "ritmo 2", "cenario Sobrecarga TR1"});
    // The load shows at once; the windings climb and the first fan group starts.
    ASSERT_TRUE(Espera([&] { return Valor(Read_KALDER_CARGA_ENR1) == 1500; }));
    ASSERT_TRUE(Espera([&] { return Valor(Read_KALDER_ST_GR1) == 0x1F; }));
    EXPECT_GT(Valor(Read_KALDER_TEMP_ENR2), antes + 10 * 10);
    ASSERT_TRUE(Espera_Estado("kalder/alarme_enrolamento_2", Estado_Alarme::Ativo_Nao_Reconhecido));
    ASSERT_TRUE(Espera_Estado("kalder/trip_enrolamento_2", Estado_Alarme::Ativo_Nao_Reconhecido));
    EXPECT_GE(Valor(Read_KALDER_TEMP_ENR2), 1000 + 10 * 120 - 10 * 5);
    Foto("sobrecarga_tr1");
    // The load drops: back to normal, waiting for the operator's acknowledgement.
    Proxima_Fase();
    ASSERT_TRUE(Espera([&] { return Valor(Read_KALDER_CARGA_ENR1) == 600; }));
    ASSERT_TRUE(Espera_Estado("kalder/trip_enrolamento_2", Estado_Alarme::Retornou_Nao_Reconhecido));
    ASSERT_TRUE(Espera_Estado("kalder/alarme_enrolamento_2", Estado_Alarme::Retornou_Nao_Reconhecido));
}

TEST_P(Cenario_No_Programa, PerdaDeComunicacaoSilencesTheQueltThenTheLineAndBothComeBack) {
    Inicia({EQ_KALDER, EQ_QUELT});
    ASSERT_TRUE(Espera([&] { return Qual(Read_QUELT_TAP_ATUAL) == Qualidade::Boa; }));
    Comanda({"ritmo 1.5", "cenario Perda de comunicação"});
    ASSERT_TRUE(Espera([&] { return Qual(Read_QUELT_TAP_ATUAL) == Qualidade::Falha; }));
    EXPECT_TRUE(Espera([&] { return Marcado(Widget<QWidget>(painel, "frame_QUELT")); }));
    EXPECT_FALSE(Marcado(Widget<QWidget>(painel, "frame_Kalder"))) << "the Kalder still answers";
    ASSERT_TRUE(Espera_Estado("quelt/comunicacao", Estado_Alarme::Ativo_Nao_Reconhecido));
    EXPECT_EQ(Situacao("kalder/comunicacao")->estado, Estado_Alarme::Normal);
    // The whole line dies: the Kalder too, and the one cause is one alarm, the line's; the
    // Kalder's own communication alarm waits.
    ASSERT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_S2) == Qualidade::Falha; }));
    EXPECT_TRUE(Espera([&] { return Marcado(Widget<QWidget>(painel, "frame_Kalder")); }));
    ASSERT_TRUE(Espera_Estado("linha/resposta", Estado_Alarme::Ativo_Nao_Reconhecido));
    EXPECT_EQ(Situacao("kalder/comunicacao")->estado, Estado_Alarme::Normal);
    Foto("perda_de_comunicacao");
    // And everything comes back.
    ASSERT_TRUE(Espera_Estado("linha/resposta", Estado_Alarme::Retornou_Nao_Reconhecido));
    ASSERT_TRUE(Espera_Estado("quelt/comunicacao", Estado_Alarme::Retornou_Nao_Reconhecido));
    EXPECT_EQ(Situacao("kalder/comunicacao")->estado, Estado_Alarme::Normal);
    ASSERT_TRUE(Espera([&] { return !Marcado(Widget<QWidget>(painel, "frame_QUELT")); }));
    EXPECT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_S2) == Qualidade::Boa; }));
}

TEST_P(Cenario_No_Programa, ComutadorSemRespostaAcceptsTheRaiseTheTapStaysAndTheProgramSaysSo) {
    Inicia({EQ_TAVIX1});
    // Far slower than the program's 20 s look at a tap that does not move.
    Comanda({"ritmo 0.5", "cenario Comutador sem resposta"});
    ASSERT_TRUE(Espera([&] { return Valor(Read_TAVIX1_MODO_REGULACAO) == 2 && Valor(Read_TAVIX1_TAP) == 105; }));
    auto* sobe = Widget<QPushButton>(painel, "pushButton_Tavix1_Up");
    ASSERT_TRUE(Espera([&] { return sobe->isEnabled(); })) << "the gate opens in \"Remoto\"";
    QTest::mouseClick(sobe, Qt::LeftButton);
    // The relay takes the command...
    norvex_sim_test::Pedido escrita =
        GetParam() ? norvex_sim_test::Escrita(4, 292, 1) : norvex_sim_test::Escrita(1, Write_TAVIX1_COMADO_SOBE, 1);
    escrita.link = GetParam() ? "rtu" : "tcp";
    ASSERT_TRUE(Espera([&] { return sim_->pedidos(escrita).size() == 1; })) << escrita;
    {
        escrita.reply = "ok";
        EXPECT_EQ(sim_->pedidos(escrita).size(), 1u) << escrita;
    }
    // ...and three reads of the tap later it has not moved.
    ASSERT_TRUE(Espera_Leituras(Read_TAVIX1_TAP, 3));
    EXPECT_EQ(Valor(Read_TAVIX1_TAP), 105);
    // The operator learns that the equipment did not obey.
    ASSERT_TRUE(Espera_Estado("tavix_tr1/tap_sem_efeito", Estado_Alarme::Ativo_Nao_Reconhecido, 40000));
    EXPECT_EQ(Valor(Read_TAVIX1_TAP), 105);
    // Once the scenario is over the same command moves it.
    Proxima_Fase();
    ASSERT_TRUE(Espera([&] { return Le(registro_).find("fim do cenário") != std::string::npos; }));
    ASSERT_TRUE(Espera([&] { return sobe->isEnabled(); }));
    QTest::mouseClick(sobe, Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return Valor(Read_TAVIX1_TAP) == 106; }));
    ASSERT_TRUE(Espera_Estado("tavix_tr1/tap_sem_efeito", Estado_Alarme::Retornou_Nao_Reconhecido));
}

TEST_P(Cenario_No_Programa, AvalancheDeAlarmesRaisesDozensAndAllReturn) {
    Inicia({EQ_KALDER, EQ_TAVIX1, EQ_TAVIX2, EQ_SOREL, EQ_LUMO, EQ_ZEFRA, EQ_HYLO, EQ_FIORA});
    ASSERT_TRUE(Espera([&] { return Qual(Read_LUMO_ALARME) == Qualidade::Boa; }));
    Comanda({"ritmo 2", "cenario Avalanche de alarmes"});
    const char* const ids[] = {"kalder/alarme_enrolamento_3", "kalder/trip_enrolamento_1", "sorel1/alarme_oleo",
                               "lumo/alarme_nivel_baixo",     "hylo/alarme",               "fiora/alarme",
                               "zefra/alarme_umidade"};
    auto ativos = [&] {
        app->Manipula_Tela_Apresentacao();
        int n = 0;
        for (const Situacao_Alarme& s : app->alarmes().Situacoes()) n += s.ativo ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(Espera([&] { return ativos() >= 20; })) << ativos();
    for (const char* id : ids) {
        const Situacao_Alarme* s = Situacao(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->estado, Estado_Alarme::Ativo_Nao_Reconhecido) << id;
    }
    Proxima_Fase();
    ASSERT_TRUE(Espera([&] { return ativos() == 0; })) << ativos();
    for (const char* id : ids) EXPECT_TRUE(Espera_Estado(id, Estado_Alarme::Retornou_Nao_Reconhecido, 5000)) << id;
}

TEST_P(Cenario_No_Programa, FalhaDeSensorShowsTheFailureBitAndTheFailureValue) {
    Inicia({EQ_KALDER, EQ_LUMO});
    ASSERT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_S2) == Qualidade::Boa; }));
    Comanda({"ritmo 2", "cenario Falha de sensor"});
    ASSERT_TRUE(Espera_Estado("kalder/falha_sensor_2", Estado_Alarme::Ativo_Nao_Reconhecido));
    // The oil sensor reads 65535, the devices' "cannot read": on both links the program counts the
    // reading failed and keeps the value it had.
    ASSERT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_S2) == Qualidade::Falha; }));
    EXPECT_EQ(Valor(Read_KALDER_TEMP_S2), 1452);
    EXPECT_EQ(Qual(Read_KALDER_TEMP_S1), Qualidade::Boa) << "the other sensor reads on";
    ASSERT_TRUE(Espera_Estado("lumo/falha_leitura_nivel", Estado_Alarme::Ativo_Nao_Reconhecido));
    Proxima_Fase();
    ASSERT_TRUE(Espera_Estado("kalder/falha_sensor_2", Estado_Alarme::Retornou_Nao_Reconhecido));
    ASSERT_TRUE(Espera_Estado("lumo/falha_leitura_nivel", Estado_Alarme::Retornou_Nao_Reconhecido));
    ASSERT_TRUE(Espera([&] { return Qual(Read_KALDER_TEMP_S2) == Qualidade::Boa && Valor(Read_KALDER_TEMP_S2) == 1452; }));
}

INSTANTIATE_TEST_SUITE_P(Links, Cenario_No_Programa, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "serial" : "gateway"; });

}  // namespace
