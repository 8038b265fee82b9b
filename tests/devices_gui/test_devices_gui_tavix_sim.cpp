// Tavix relays against the simulator over the serial line: live values in both sections and
// windows, raise / lower reaching the command registers only when the gate allows, the reset,
// the Quelt following the Mestre's tap, and a relay LED showing the polled status word.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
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
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Tela_Tavix.h"
#include "abas.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"

namespace {

using namespace sim_gui;

using TavixSimulador = Caso_Simulador;

TEST_F(TavixSimulador, LiveValuesGateResetAndTapMirror) {
    // TR1: Remoto, Mestre, tap 105 (the Quelt shows 1005); TR2 is a follower. Relay 3 of TR1
    // reports bits 0 and 2.
    ASSERT_TRUE(Inicia({"--no-drift", "--set", "4:886=5"})) << Erro();
    app->link().Set_SerialEnable(true);
    app->link().Set_SerialPort(sim->pty());
    auto& mestre = static_cast<Tela_Tavix_Mestre&>(app->tela(EQ_TAVIX1));
    auto& seguidor = static_cast<Tela_Tavix_Seguidor&>(app->tela(EQ_TAVIX2));
    QMainWindow* tr1 = mestre.Janela();
    QMainWindow* tr2 = seguidor.Janela();
    mestre.show_Tela_Scan_TAVIX_Mestre();
    seguidor.show_Tela_Scan_TAVIX_Seguidor();
    app->Set_Scan_Play();

    // A field shows what its own read brings: each waits for its text.
    auto Mostra = [](QLineEdit* campo, const QString& texto) -> testing::AssertionResult {
        if (QTest::qWaitFor([&] { return campo->text() == texto; }, 30000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << campo->objectName().toStdString() << " shows "
                                           << campo->text().toStdString() << ", not " << texto.toStdString();
    };
    // Live values in the sections and the windows.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->text() == "P 5"; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap")->text() == "P 5"; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_Tavix1_Desvio_Tensao")->text() == "0.5 %"; },
        30000));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tensao_Carga"), "115.5 V"));
    // A field on a tab behind shows the live value once its tab is in front.
    Mostra_Abas(Widget<QLineEdit>(tr2, "lineEdit_Tavix2_FatorPotencia_Fase_C"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(tr2, "lineEdit_Tavix2_FatorPotencia_Fase_C")->text() == "0.95"; },
        30000));
    Mostra_Abas(Widget<QLineEdit>(tr1, "lineEdit_Tavix1_TP_Fase_A"));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(tr1, "lineEdit_Tavix1_TP_Fase_A"), "115.0 V"));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(tr1, "lineEdit_Tavix1_Frequencia"), "60.0 Hz"));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(tr2, "lineEdit_Tavix2_Tensao_Ref"), "115.0 V"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QComboBox>(tr1, "comboBox_TAVIX1_Controle_Paralelismo")->currentIndex() == 1; },
        30000));
    EXPECT_EQ(Widget<QComboBox>(tr2, "comboBox_TAVIX2_Controle_Paralelismo")->currentIndex(), 0);

    // The gate: TR1 allows, TR2 (follower) refuses and its buttons stay disabled.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled(); }, 30000));
    EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_Tavix2_Up")->isEnabled());
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_Tavix1_Up"), Qt::LeftButton);
    seguidor.Sobe_Tensao_TAVIX2();
    seguidor.Desce_Tensao_TAVIX2();
    QTest::mouseClick(Widget<QPushButton>(tr2, "pushButton_Tavix2_ResetBloqueio"), Qt::LeftButton);

    // The raise steps TR1 to tap 106; the Quelt then follows it.
    const Pedido esperado[] = {Escrita(4, 292, 1), Escrita(5, 798, 4), Escrita(9, 7, 1006)};
    std::vector<QJsonObject> journal;
    const bool todos = Espera_Journal(*sim, esperado, journal);
    for (const Pedido& e : esperado) EXPECT_TRUE(Contem(journal, e)) << e;
    EXPECT_TRUE(todos);
    EXPECT_FALSE(Contem(journal, Escrita(5, 292, 1))) << "refused raise reached TR2";
    EXPECT_FALSE(Contem(journal, Escrita(5, 293, 1))) << "refused lower reached TR2";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text() == "P 6"; }, 30000));

    // A relay LED shows the polled status word.
    Widget<QTabWidget>(tr1, "tabWidget")->setCurrentIndex(1);
    QTest::mouseClick(Widget<QLabel>(tr1, "Imagem_TAVIX1_led_RL03"), Qt::LeftButton);
    QDialog* dialogo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Sinalizacao") && w->isVisible())
            dialogo = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialogo, nullptr);
    const qint64 on = app->leds().Imagem_Led_ON.cacheKey();
    auto Aceso = [&](QLabel* led) {
        return QTest::qWaitFor([&] { return led->pixmap(Qt::ReturnByValue).cacheKey() == on; }, 30000);
    };
    EXPECT_TRUE(Aceso(Widget<QLabel>(dialogo, "Imagem_TAVIX1_led_Bit_00")));
    EXPECT_NE(Widget<QLabel>(dialogo, "Imagem_TAVIX1_led_Bit_01")->pixmap(Qt::ReturnByValue).cacheKey(), on);
    EXPECT_TRUE(Aceso(Widget<QLabel>(dialogo, "Imagem_TAVIX1_led_Bit_02")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(tr1, "Imagem_TAVIX1_led_RL03")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Tavix1_Led_Event")));

    app->Set_Scan_Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Widget<QAction>(painel, "action_Play")->isEnabled(); }, 10000));
    app.reset();  // waits for the scan task
    EXPECT_EQ(sim->Para(SIGTERM), 0) << sim->Le_Erros();
}

}  // namespace
