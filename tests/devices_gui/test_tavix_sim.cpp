// Tavix relays against the simulator over the serial line: live values in both sections and
// windows, raise / lower reaching the command registers only when the gate allows, the reset,
// the Quelt following the Mestre's tap, and a relay LED showing the polled status word.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "abas.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"
#include "ui_Display_Tavix_TR1.h"
#include "ui_Display_Tavix_TR2.h"
#include "ui_Sinaliza_Acionamento.h"
#include "ui_Tela_Inic_V03.h"

namespace {

using namespace sim_gui;

using TavixSimulador = Caso_Simulador;

TEST_F(TavixSimulador, LiveValuesGateResetAndTapMirror) {
    // TR1: Remoto, Mestre, tap 105 (the Quelt shows 1005); TR2 is a follower. Relay 3 of TR1
    // reports bits 0 and 2.
    ASSERT_TRUE(Inicia({"--no-drift", "--set", "4:886=5"})) << sim.error();
    supervisorio_Modbus.Set_SerialEnable(true);
    supervisorio_Modbus.Set_SerialPort(sim.rtu_path());
    app->show_Tela_Scan_TAVIX_Mestre();
    app->show_Tela_Scan_TAVIX_Seguidor();
    app->Set_Scan_Play();

    // Live values in the sections and the windows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->lineEdit_Tavix1_Tap->text() == "P 5"; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->lineEdit_Tavix2_Tap->text() == "P 5"; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->lineEdit_Tavix1_Desvio_Tensao->text() == "0.5 %"; }, 30000));
    EXPECT_EQ(ui->lineEdit_Tavix1_Tensao_Carga->text(), "115.5 V");
    // A field on a tab behind shows the live value once its tab is in front.
    Mostra_Abas(app->App_TAVIX_S->lineEdit_Tavix2_FatorPotencia_Fase_C);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return app->App_TAVIX_S->lineEdit_Tavix2_FatorPotencia_Fase_C->text() == "0.95"; }, 30000));
    Mostra_Abas(app->App_TAVIX_M->lineEdit_Tavix1_TP_Fase_A);
    EXPECT_EQ(app->App_TAVIX_M->lineEdit_Tavix1_TP_Fase_A->text(), "115.0 V");
    EXPECT_EQ(app->App_TAVIX_M->lineEdit_Tavix1_Frequencia->text(), "60.0 Hz");
    EXPECT_EQ(app->App_TAVIX_S->lineEdit_Tavix2_Tensao_Ref->text(), "115.0 V");
    EXPECT_EQ(app->App_TAVIX_M->comboBox_TAVIX1_Controle_Paralelismo->currentIndex(), 1);
    EXPECT_EQ(app->App_TAVIX_S->comboBox_TAVIX2_Controle_Paralelismo->currentIndex(), 0);

    // The gate: TR1 allows, TR2 (follower) refuses and its buttons stay disabled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->pushButton_Tavix1_Up->isEnabled(); }, 30000));
    EXPECT_FALSE(ui->pushButton_Tavix2_Up->isEnabled());
    QTest::mouseClick(ui->pushButton_Tavix1_Up, Qt::LeftButton);
    app->Sobe_Tensao_TAVIX2();
    app->Desce_Tensao_TAVIX2();
    QTest::mouseClick(app->App_TAVIX_S->pushButton_Tavix2_ResetBloqueio, Qt::LeftButton);

    // The raise steps TR1 to tap 106; the Quelt then follows it.
    const std::string esperado[] = {Escrita(4, 292, 1), Escrita(5, 798, 4), Escrita(9, 7, 1006)};
    std::string texto;
    const bool todos = Espera_Journal(journal, esperado, texto);
    for (const auto& e : esperado) EXPECT_NE(texto.find(e), std::string::npos) << e;
    EXPECT_TRUE(todos);
    EXPECT_EQ(texto.find(Escrita(5, 292, 1)), std::string::npos) << "refused raise reached TR2";
    EXPECT_EQ(texto.find(Escrita(5, 293, 1)), std::string::npos) << "refused lower reached TR2";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->lineEdit_QUELT_TAP->text() == "P 6"; }, 30000));

    // A relay LED shows the polled status word.
    app->App_TAVIX_M->tabWidget->setCurrentIndex(1);
    QTest::mouseClick(app->App_TAVIX_M->Imagem_TAVIX1_led_RL03, Qt::LeftButton);
    ASSERT_NE(app->App_Sinaliza_Rele, nullptr);
    const qint64 on = app->Imagem_Led_ON.cacheKey();
    EXPECT_EQ(app->App_Sinaliza_Rele->Imagem_TAVIX1_led_Bit_00->pixmap(Qt::ReturnByValue).cacheKey(), on);
    EXPECT_NE(app->App_Sinaliza_Rele->Imagem_TAVIX1_led_Bit_01->pixmap(Qt::ReturnByValue).cacheKey(), on);
    EXPECT_EQ(app->App_Sinaliza_Rele->Imagem_TAVIX1_led_Bit_02->pixmap(Qt::ReturnByValue).cacheKey(), on);
    EXPECT_EQ(app->App_TAVIX_M->Imagem_TAVIX1_led_RL03->pixmap(Qt::ReturnByValue).cacheKey(), on);
    EXPECT_EQ(ui->Imagem_Tavix1_Led_Event->pixmap(Qt::ReturnByValue).cacheKey(), on);

    app->Set_Scan_Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->action_Play->isEnabled(); }, 10000));
    app.reset();  // waits for the scan task
    EXPECT_EQ(sim.stop(SIGTERM), 0) << sim.stderr_text();
}

}  // namespace
