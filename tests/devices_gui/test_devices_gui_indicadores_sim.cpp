// Ostra, Quelt, Zefra, Hylo, Fiora and Wexa against the simulator over the serial line: each
// operator write reaches the device as the right register value, the polled values reach the
// windows, and the converter is read once its polling is switched on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Tela_Ostra.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"

namespace {

using namespace sim_gui;

using IndicadoresSimulador = Caso_Simulador;

TEST_F(IndicadoresSimulador, WritesReachTheDevicesAndReadsReachTheWindows) {
    ASSERT_TRUE(Inicia({"--no-drift"})) << Erro();
    app->link().Set_SerialEnable(true);
    app->link().Set_SerialPort(sim->pty());
    // What ticking the converter's row in the statistics window does.
    app->estado().Desabilita_leitura(EQ_WEXA, true);
    // The Mestre relay's tap mirror would replace the Quelt entry while both are polled.
    app->estado().Desabilita_leitura(EQ_TAVIX1, false);

    Digita(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP"), "P 7");
    Digita(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP"), "P 12");
    Digita(Widget<QLineEdit>(painel, "lineEdit_Zefra_S2"), "0.47 bar");
    static_cast<Tela_Ostra&>(app->tela(EQ_OSTRA)).Reset_TAP_OSTRA();

    app->Set_Scan_Play();
    const Pedido esperado[] = {
        Escrita(8, 29, 1007),    // Ostra tap
        Escrita(8, 18, 4),       // Ostra reset command
        Escrita(9, 7, 1012),     // Quelt tap
        Escrita(13, 150, 1470),  // Zefra pressure
        Leitura(16, 5),          // Wexa loop current
        Leitura(11, 2),          // Hylo failure
        Leitura(12, 19),         // Fiora failure, after its temperature
    };
    bool todos = false;
    std::vector<QJsonObject> journal;
    todos = Espera_Journal(*sim, esperado, journal);
    for (const Pedido& e : esperado) EXPECT_TRUE(Contem(journal, e)) << e;
    ASSERT_TRUE(todos);

    // The values read show in the windows (the simulator's set-points).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_WEXA_Corrente")->text() == "12.000 mA"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_WEXA_Sensor")->text() == QString::fromUtf8("100.00 \u00b0C"); },
        10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Widget<QLineEdit>(painel, "lineEdit_FIORA_Sensor")->text() ==
                   QString::fromUtf8("25.7 \u00b0C");
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(app->tela(EQ_HYLO).Janela(), "lineEdit_HYLO_Alarme")->text() == "Desativado"; },
        10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Zefra_S2")->text() == "0.47 bar"; }, 10000));

    app->Set_Scan_Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Widget<QAction>(painel, "action_Play")->isEnabled(); }, 10000));
    app.reset();  // waits for the scan task
    EXPECT_EQ(sim->Para(SIGTERM), 0) << sim->Le_Erros();
}

}  // namespace
