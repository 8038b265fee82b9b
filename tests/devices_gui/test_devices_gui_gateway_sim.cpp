// The whole case through the simulator's Modbus TCP gateway: Play over TCP fills every device
// section with the gateway's values, one operator write per device group reaches the gateway as
// register k = slot k (and the simulator hands it to the device register of that slot), and
// Pause ends in the Stop state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"

namespace {

using namespace sim_gui;

using GatewaySimulador = Caso_Simulador;

// A gateway write the simulator answered: register = slot, and the device register it maps to.
struct Escrita_Gateway {
    const char* nome;
    int slot;
    int valor;
    const char* equipamento;
    int registro_equipamento;
};

bool Chegou(const std::vector<QJsonObject>& journal, const Escrita_Gateway& e) {
    for (const QJsonObject& o : journal) {
        if (o.value("link").toString() == QLatin1String("tcp") && o.value("unit").toInt() == 1 &&
            o.value("function").toInt() == 6 && o.value("register").toInt() == e.slot &&
            o.value("value").toInt() == e.valor &&
            o.value("device").toString() == QLatin1String(e.equipamento) &&
            o.value("device_register").toInt() == e.registro_equipamento &&
            o.value("reply").toString() == "ok")
            return true;
    }
    return false;
}

TEST_F(GatewaySimulador, PlayOverTcpShowsEveryDeviceWritesReachTheirSlotsAndPauseStops) {
    ASSERT_TRUE(Inicia({"--no-rtu", "--no-drift", "--tcp-port", "0"})) << Erro();
    ASSERT_GT(sim->porta_tcp(), 0);
    // Images are loaded; the gateway logs go to the scratch folder.
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta.path());
    app->link().Set_SerialEnable(false);
    app->link().Set_TCP_IP("127.0.0.1");
    app->link().Set_PORT_TCP_IP(sim->porta_tcp());
    app->estado().Desabilita_leitura(EQ_WEXA,
                                     true);  // what ticking its statistics row does: all eleven are polled

    // Entries made before Play go out in the first write pass.
    Digita(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"), "30");  // "Temp. Óleo"
    Digita(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel"), "60");
    Digita(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP"), "P 7");
    Digita(Widget<QLineEdit>(painel, "lineEdit_Zefra_S2"), "0.47 bar");

    Widget<QAction>(painel, "action_Play")->trigger();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Status_Super")->text(), "On Line");

    // Every section shows values only the gateway brings (the simulator's set-points).
    const QString grau = U(" \u00b0 C");
    struct Campo {
        const char* nome;
        QLineEdit* campo;
        QString texto;
    };
    const Campo campos[] = {
        {"Kalder ambient", Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S2"), "25.3" + grau},
        {"Kalder oil, as written", Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"), "30.0" + grau},
        {"Kalder winding 1", Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_Enr1"), "60.1" + grau},
        {"Tavix TR1 tap", Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap"), "P 5"},
        {"Tavix TR1 load voltage", Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tensao_Carga"), "115.5 V"},
        {"Tavix TR2 tap", Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap"), "P 5"},
        {"Sorel oil", Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S2"), "45.2" + grau},
        {"Lumo level, as written", Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel"), "60.0 % "},
        {"Ostra tap, as written", Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP"), "P 7"},
        {"Zefra current", Widget<QLineEdit>(painel, "lineEdit_Zefra_S1"), "0.5 A"},
        {"Zefra pressure, as written", Widget<QLineEdit>(painel, "lineEdit_Zefra_S2"), "0.47 bar"},
        {"Fiora temperature", Widget<QLineEdit>(painel, "lineEdit_FIORA_Sensor"), U("25.7 \u00b0C")},
        {"Wexa current", Widget<QLineEdit>(painel, "lineEdit_WEXA_Corrente"), "12.000 mA"},
        {"Wexa sensor", Widget<QLineEdit>(painel, "lineEdit_WEXA_Sensor"), U("100.00 \u00b0C")},
    };
    for (const Campo& c : campos)
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.campo->text() == c.texto; }, 20000))
            << c.nome << ": " << c.campo->text().toStdString();
    // Each device was read through the gateway, without a failed read.
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return app->estado().Contadores_Equipamento[eq].RX.load() > 0; }, 10000))
            << eq;
        EXPECT_EQ(app->estado().Contadores_Equipamento[eq].Error.load(), 0) << eq;
    }
    const auto& kalder_oleo = app->estado().Read_Regitro_RS485[Read_KALDER_TEMP_S2].Value;
    EXPECT_TRUE(QTest::qWaitFor([&] { return kalder_oleo.load() == Numero(1300); }, 20000))
        << kalder_oleo.load().texto();  // polled back, whole

    // A Tavix command: the gate opens once TR1 reads Remoto and Mestre; the raise steps its tap
    // and the Quelt follows the Mestre's new tap.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled(); }, 20000));
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_Tavix1_Up"), Qt::LeftButton);

    const Escrita_Gateway escritas[] = {
        {"Kalder oil temperature", Write_KALDER_TEMP_S2, 1300, "Kalder", 53},
        {"Lumo level", Write_LUMO_NIVEL, 1600, "Lumo", 14},
        {"Ostra tap", Write_OSTRA_TAP_ATUAL, 1007, "Ostra", 29},
        {"Zefra pressure", Write_ZEFRA_GRANDEZA_S2, 1470, "Zefra", 150},
        {"Tavix TR1 raise", Write_TAVIX1_COMADO_SOBE, 1, "TavixTR1", 292},
        {"Quelt following the Mestre", Write_QUELT_TAP_ATUAL, 1006, "Quelt", 7},
    };
    std::vector<QJsonObject> lidas;
    const bool todas = QTest::qWaitFor(
        [&] {
            lidas = sim->journal();
            for (const auto& e : escritas)
                if (!Chegou(lidas, e)) return false;
            return true;
        },
        30000);
    for (const auto& e : escritas) EXPECT_TRUE(Chegou(lidas, e)) << e.nome;
    EXPECT_TRUE(todas);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->text() == "P 6"; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text() == "P 6"; }, 20000));

    // Nothing but unit 1 and the two block reads of the image went to the gateway.
    for (const QJsonObject& o : sim->journal()) {
        EXPECT_EQ(o.value("unit").toInt(), 1);
        if (o.value("function").toInt() == 3) {
            const int r = o.value("register").toInt(), q = o.value("quantity").toInt();
            EXPECT_TRUE((r == 0 && q == 100) || (r == 100 && q == TOTAL_SCAN_EQUIPAMENTO - 100)) << r << " " << q;
        }
    }

    // Live picture for a look by eye.
    const QString png = qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
    ASSERT_TRUE(QDir().mkpath(png));
    EXPECT_TRUE(
        painel->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))->grab().save(png + "/live_gateway_main_panel.png"));

    // Pause: the task ends after its slot and the controls come back as after Stop.
    Widget<QAction>(painel, "action_Pause")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return app->tarefas_scan() == 0 && Widget<QAction>(painel, "action_Play")->isEnabled() &&
                   !Widget<QAction>(painel, "action_Pause")->isEnabled() &&
                   !Widget<QAction>(painel, "action_Stop")->isEnabled();
        },
        20000));
    EXPECT_FALSE(app->estado().Set_Scan_Equipamento.load());
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Status_Super")->text(), "Off Line");
    EXPECT_EQ(app->link().viewError(), 0);

    app.reset();
    QDir::setCurrent(anterior);
    EXPECT_EQ(sim->Para(SIGTERM), 0) << sim->Le_Erros();
}

// The Quelt follows the Mestre relay's tap: after the operator enters another Quelt position,
// the mirror write of the Mestre's tap goes out once. The refresh that runs while that write is
// on the line still sees the Quelt as last read (the operator's position) and must not queue the
// same value again.
TEST_F(GatewaySimulador, QueltMirrorWriteGoesOutOnceAfterAnOperatorEntry) {
    ASSERT_TRUE(Inicia({"--no-rtu", "--no-drift", "--tcp-port", "0"})) << Erro();
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta.path());
    app->link().Set_SerialEnable(false);
    app->link().Set_TCP_IP("127.0.0.1");
    app->link().Set_PORT_TCP_IP(sim->porta_tcp());
    QLineEdit* tap_quelt = Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP");

    Widget<QAction>(painel, "action_Play")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->text() == "P 5"; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tap_quelt->text() == "P 5"; }, 20000));
    Digita(tap_quelt, "P 7");

    auto escritas_quelt = [&](int valor) {
        int n = 0;
        for (const QJsonObject& o : sim->journal())
            if (o.value("function").toInt() == 6 && o.value("register").toInt() == Write_QUELT_TAP_ATUAL &&
                o.value("value").toInt() == valor)
                ++n;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return escritas_quelt(1007) == 1; }, 20000))
        << escritas_quelt(1007) << " writes of P 7; the field reads " << tap_quelt->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return escritas_quelt(1005) >= 1; }, 20000));
    // Three more gateway cycles: the Quelt reads P 5 again and nothing more goes to it.
    const auto& lidas_quelt = app->estado().Contadores_Equipamento[EQ_QUELT].RX;
    const long rx = lidas_quelt.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lidas_quelt.load() >= rx + 3 * 2; }, 30000));
    EXPECT_EQ(escritas_quelt(1005), 1);
    EXPECT_EQ(escritas_quelt(1007), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tap_quelt->text() == "P 5"; }, 20000)) << tap_quelt->text().toStdString();

    Widget<QAction>(painel, "action_Pause")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return app->tarefas_scan() == 0 && Widget<QAction>(painel, "action_Play")->isEnabled(); },
        20000));
    app.reset();
    QDir::setCurrent(anterior);
    EXPECT_EQ(sim->Para(SIGTERM), 0) << sim->Le_Erros();
}

}  // namespace
