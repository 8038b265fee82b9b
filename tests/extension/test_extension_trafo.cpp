// A device added from outside the program, after the case's last: its description, its screen and
// its form live here, and the controller is given the case's registry plus its entry. The simulator
// plays the case's table plus the device; the program polls it on the serial line and through the
// gateway (whose image then runs past the case's), counts it on the status bar and in the statistics window,
// offers its values in the trends tree and publishes them to a broker of the test's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Ferramentas_Texto.h"
#include "Janela_Tendencias.h"
#include "Opcoes_Mqtt.h"
#include "Publicador_Mqtt.h"
#include "Registro_Equipamentos.h"
#include "Statistica_Lista.h"
#include "Tela_Trafo.h"
#include "Tendencias.h"
#include "application.h"
#include "case_model.h"
#include "espera.h"
#include "esperas_teste.h"
#include "mqtt_teste.h"
#include "scan_support.h"
#include "so_habilita.h"
#include "widgets_teste.h"

using namespace mqtt_teste;

namespace {

// The case's registry and the TRAFO after it.
const Registro_Equipamentos& Registro_Com_Trafo() {
    static const Registro_Equipamentos registro = [] {
        Registro_Equipamentos r = Registro_Do_Caso();
        r.push_back({&Trafo_Apos_O_Caso(), [](Contexto_Tela& c) -> std::unique_ptr<Tela_Equipamento> {
                         return std::make_unique<Tela_Trafo>(c);
                     }});
        return r;
    }();
    return registro;
}

// Where the TRAFO sits: after the case's devices.
const Descricao_Equipamento& TRAFO = Trafo_Apos_O_Caso();
const int EQ_TRAFO = TRAFO.numero;
const int Read_TRAFO_TEMPERATURA = Slot_Leitura(TRAFO, "TEMPERATURA");
const int Read_TRAFO_TEMP_MAXIMA = Slot_Leitura(TRAFO, "TEMP_MAXIMA");
const int Read_TRAFO_ALARME = Slot_Leitura(TRAFO, "ALARME");
const int Read_TRAFO_FALHA = Slot_Leitura(TRAFO, "FALHA");

// The TRAFO as the simulator plays it: its unit, its four registers in its slots, values other than
// the description's initial ones so a value shown was read.
std::string Tabela_Trafo() {
    return "\ndevice Trafo trafo " + std::to_string(TRAFO.endereco) + " " + std::to_string(TRAFO.primeiro_slot) +
           "\n"
           "slot TEMPERATURA        0   =  1653\n"
           "slot TEMP_MAXIMA        1   =  1712\n"
           "slot ALARME             2   =  1\n"
           "slot FALHA              3   =  2\n";
}
const long LIDOS[] = {1653, 1712, 1, 2};  // its four slots

// Swallows the engine's console lines (one per read); the test's own messages still show.
class Descarte : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class DecimoSegundo : public ::testing::TestWithParam<bool> {  // true: serial line, false: gateway
  protected:
    void SetUp() override {
        ASSERT_EQ(Catalogo(Descricoes(Registro_Com_Trafo())).total_slots(), Fim_Slots(TRAFO));
        const std::string tabela = pasta_.escreve("devices.txt", std::string(norvex_sim::builtin_device_table()) + Tabela_Trafo());
        sim_ = std::make_unique<scan_test::Simulador>(std::vector<std::string>{"--table", tabela});
        ASSERT_TRUE(sim_->ok()) << sim_->erro();
        ASSERT_TRUE(broker_.ok()) << broker_.erro();

        app = std::make_unique<VisualizerApp>(Registro_Com_Trafo(), std::make_unique<Esperas_Escaladas>(0.05));
        app->show_tela_escolha();
        painel = app->janela_principal();
        trabalho_ = std::make_unique<scan_test::Pasta_Trabalho>();  // the engine's log files
        cout_antes_ = std::cout.rdbuf(&descarte_);

        const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker_.porta());
        const char* argv[] = {"supervisorio_norvex", "--mqtt", url.c_str(), "--mqtt-station", "ext"};
        const Opcoes_Programa opcoes = Le_Opcoes_Programa(5, argv, nullptr);
        ASSERT_TRUE(opcoes.mqtt.has_value());
        app->Inicia_Publicacao(opcoes);
        ASSERT_NE(app->publicador(), nullptr);

        // The Quelt beside it: the serial pass stays short.
        So_Habilita(app->estado(), {EQ_QUELT, EQ_TRAFO});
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
            app->estado().Set_Scan_Equipamento = false;
            EXPECT_TRUE(Espera_Ate_Com_Eventos([this] { return app->tarefas_scan() == 0; }));
            app.reset();
        }
        if (cout_antes_ != nullptr) std::cout.rdbuf(cout_antes_);
        trabalho_.reset();
    }

    Estado_Supervisao& estado() { return app->estado(); }
    long Lido(int slot) { return estado().Read_Regitro_RS485[slot].Value.load().toInt(); }

    Pasta pasta_;
    Broker broker_;
    std::unique_ptr<scan_test::Simulador> sim_;
    std::unique_ptr<VisualizerApp> app;
    QMainWindow* painel = nullptr;
    std::unique_ptr<scan_test::Pasta_Trabalho> trabalho_;
    Descarte descarte_;
    std::streambuf* cout_antes_ = nullptr;
};

TEST_P(DecimoSegundo, IsPolledCountedOfferedInTrendsAndPublished) {
    Assinante sub(broker_, false, "norvex/ext/#");
    ASSERT_TRUE(Espera_Ate([&] { return sub.inscrito(); }));
    for (int k = 0; k < 4; ++k) ASSERT_NE(Lido(Read_TRAFO_TEMPERATURA + k), LIDOS[k]) << "slot " << Read_TRAFO_TEMPERATURA + k;

    // Polled: every one of its slots holds what the simulator's unit holds.
    Widget<QAction>(painel, "action_Play")->trigger();
    ASSERT_TRUE(Espera_Ate_Com_Eventos(
        [&] {
            for (int k = 0; k < 4; ++k)
                if (!estado().Lido_Do_Equipamento[Read_TRAFO_TEMPERATURA + k] || Lido(Read_TRAFO_TEMPERATURA + k) != LIDOS[k])
                    return false;
            return estado().Contadores_Equipamento[EQ_TRAFO].RX.load() >= 4;
        },
        30000));
    const Contadores_Msg& contadores = estado().Contadores_Equipamento[EQ_TRAFO];
    EXPECT_EQ(contadores.Error.load(), 0);
    EXPECT_TRUE(estado().Equipamento_Vivo(EQ_TRAFO));
    if (GetParam()) {
        // On the line: function 3 to its unit, each of its registers.
        std::vector<int> registros;
        for (const QJsonObject& p : sim_->pedidos("rtu", TRAFO.endereco, 3)) registros.push_back(p.value("register").toInt(-1));
        for (int r = 0; r < 4; ++r)
            EXPECT_NE(std::find(registros.begin(), registros.end(), r), registros.end()) << "register " << r;
    } else {
        // The gateway's second block runs to its last slot.
        bool bloco_ate_o_fim = false;
        for (const QJsonObject& p : sim_->pedidos("tcp", 1, 3))
            bloco_ate_o_fim =
                bloco_ate_o_fim || p.value("register").toInt() + p.value("quantity").toInt() == Fim_Slots(TRAFO);
        EXPECT_TRUE(bloco_ate_o_fim);
    }

    // Its window opens from its entry at the end of the Produto menu and shows what was read.
    Tela_Equipamento& tela = app->tela(EQ_TRAFO);
    EXPECT_EQ(tela.Equipamento(), EQ_TRAFO);
    QMenu* produto = Widget<QMenu>(painel, "menuProduto");
    ASSERT_TRUE(produto != nullptr && produto->actions().size() == EQ_TRAFO);
    QAction* entrada = produto->actions().back();
    EXPECT_EQ(entrada->text(), QStringLiteral("%1 - ").arg(EQ_TRAFO, 2, 10, QLatin1Char('0')) +
                                   QString::fromUtf8("Monitor de Temperatura do Transformador - TRAFO"));
    EXPECT_EQ(entrada->objectName(), QStringLiteral("action_TRAFO"));
    EXPECT_EQ(produto->actions().front()->text(), QString::fromUtf8("01 - Monitor de Temperatura - Kalder"));
    ASSERT_FALSE(tela.Janela()->isVisible());
    entrada->trigger();
    EXPECT_TRUE(tela.Janela()->isVisible());
    // Each field shows its register once a read of it has reached the window: both are waited for.
    const auto texto = [&](const char* nome) { return Widget<QLineEdit>(tela.Janela(), nome)->text(); };
    EXPECT_TRUE(Espera_Ate_Com_Eventos([&] {
        return texto("lineEdit_TRAFO_Temperatura") == QString::fromUtf8("65.3 °C") &&
               texto("lineEdit_TRAFO_Temp_Maxima") == QString::fromUtf8("71.2 °C");
    })) << texto("lineEdit_TRAFO_Temperatura").toStdString() << " / " << texto("lineEdit_TRAFO_Temp_Maxima").toStdString();

    // Published: each value on its own topic, in engineering units.
    ASSERT_TRUE(Espera_Ate([&] {
        const auto m = sub.ultima("norvex/ext/trafo/temperatura");
        return m && le_valor(*m).ok && le_valor(*m).bruto == 1653 && le_valor(*m).qualidade == "good";
    })) << "no good value of the TRAFO's temperature";
    const Valor_Recebido temperatura = le_valor(*sub.ultima("norvex/ext/trafo/temperatura"));
    EXPECT_EQ(temperatura.valor, std::optional<double>(65.3));
    EXPECT_EQ(temperatura.unidade, "°C");
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima("norvex/ext/trafo/alarme").has_value(); }));
    EXPECT_EQ(le_valor(*sub.ultima("norvex/ext/trafo/alarme")).valor, std::optional<double>(1.0));
    ASSERT_TRUE(Espera_Ate([&] { return sub.ultima("norvex/ext/trafo/temperatura_maxima").has_value(); }));

    // Offered in the trends tree under its name, its measures only; the history holds its reads.
    app->graficos().Abre();
    Janela_Tendencias* tendencias = app->graficos().janela();
    ASSERT_NE(tendencias, nullptr);
    QTreeWidgetItem* item = tendencias->Item_Do_Slot(Read_TRAFO_TEMPERATURA);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent()->text(0), QStringLiteral("TRAFO"));
    EXPECT_EQ(item->text(0), QString::fromUtf8("Temperatura (°C)"));
    ASSERT_NE(tendencias->Item_Do_Slot(Read_TRAFO_TEMP_MAXIMA), nullptr);
    EXPECT_EQ(tendencias->Item_Do_Slot(Read_TRAFO_ALARME), nullptr);
    EXPECT_EQ(tendencias->Item_Do_Slot(Read_TRAFO_FALHA), nullptr);
    ASSERT_TRUE(Espera_Ate_Com_Eventos([&] {
        const auto p = app->graficos().historia().Ultimo(Read_TRAFO_TEMPERATURA);
        return p && p->qualidade == Qualidade::Boa && p->bruto == 1653;
    }));
    tendencias->Seleciona(Read_TRAFO_TEMPERATURA, true);
    EXPECT_EQ(tendencias->Selecionados(), std::vector<int>{Read_TRAFO_TEMPERATURA});

    // Polling ends: counters stand still; the status bar and the statistics give them.
    Widget<QAction>(painel, "action_Pause")->trigger();
    ASSERT_TRUE(Espera_Ate_Com_Eventos([&] { return app->tarefas_scan() == 0; }));
    ASSERT_TRUE(Espera_Ate([&] {
        const auto m = sub.ultima("norvex/ext/trafo/temperatura");
        return m && le_valor(*m).qualidade == "stale";
    }));
    const long tx = contadores.TX.load(), rx = contadores.RX.load();
    EXPECT_GE(tx, rx);

    // The status bar: its caption and field after the case's devices, showing the counter chosen.
    QLineEdit* campo = Widget<QLineEdit>(painel, "lineEdit_Status_TRAFO");
    QLabel* rotulo = Widget<QLabel>(painel, "label_Status_TRAFO");
    ASSERT_TRUE(campo && rotulo);
    EXPECT_EQ(rotulo->text(), QStringLiteral("TRAFO: "));
    const QList<QLineEdit*> campos = painel->statusBar()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(campos.size(), EQ_TRAFO + 1);  // the status field, then a field per device
    EXPECT_EQ(campos.back(), campo);
    QComboBox* escolha = Widget<QComboBox>(painel, "comboBox_Status_Escolha");
    tela.Atualiza();
    EXPECT_EQ(campo->text(), QStringLiteral("0")) << "errors";
    for (const auto& [indice, valor] : {std::pair{0, tx}, std::pair{1, rx}}) {
        escolha->setCurrentIndex(indice);
        tela.Atualiza();
        EXPECT_EQ(campo->text(), QString::fromStdString(Texto_Inteiro(valor))) << escolha->currentText().toStdString();
    }

    // The statistics window: its own row with its address and counters, polled by its check box.
    app->Show_Tela_Status();
    QTreeWidget* tabela = Widget<QTreeWidget>(app->estatistica().Tela_Status(), "Tabela_RX_TX");
    ASSERT_NE(tabela, nullptr);
    ASSERT_EQ(tabela->topLevelItemCount(), EQ_TRAFO);
    QTreeWidgetItem* linha = tabela->topLevelItem(TRAFO.linha_estatistica);
    EXPECT_EQ(linha->text(0), QString::number(EQ_TRAFO));
    EXPECT_EQ(linha->text(1), QString::asprintf("%02d", TRAFO.endereco));
    EXPECT_EQ(linha->text(2), QString::fromUtf8(TRAFO.descricao));
    EXPECT_EQ(linha->text(3).trimmed(), QString::fromStdString(Texto_Inteiro(tx)));
    EXPECT_EQ(linha->text(4).trimmed(), QString::fromStdString(Texto_Inteiro(rx)));
    EXPECT_EQ(linha->text(5).trimmed(), QStringLiteral("0"));
    EXPECT_EQ(linha->checkState(0), Qt::Checked);
    linha->setCheckState(0, Qt::Unchecked);  // as the operator's click does
    EXPECT_FALSE(estado().Leitura_Habilitada(EQ_TRAFO));
    EXPECT_TRUE(estado().Leitura_Habilitada(EQ_QUELT));
    // Its reset entry clears its counters and no other device's.
    const long tx_quelt = estado().Contadores_Equipamento[EQ_QUELT].TX.load();
    Widget<QAction>(app->estatistica().Tela_Status(), "actionReset_TRAFO")->trigger();
    EXPECT_EQ(contadores.TX.load(), 0);
    EXPECT_EQ(contadores.RX.load(), 0);
    EXPECT_EQ(estado().Contadores_Equipamento[EQ_QUELT].TX.load(), tx_quelt);
}

INSTANTIATE_TEST_SUITE_P(Links, DecimoSegundo, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Serial" : "Gateway");
                         });

}  // namespace
