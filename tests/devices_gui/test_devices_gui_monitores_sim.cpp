// Kalder, Sorel and Lumo against the simulator over the serial line: each operator entry and
// fan-group click reaches the device as the right register value, a refused entry sends
// nothing, and the polled values reach the main panel and the detail windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Tela_Kalder.h"
#include "Tela_Lumo.h"
#include "Tela_Sorel.h"
#include "abas.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"

namespace {

using namespace sim_gui;

using MonitoresSimulador = Caso_Simulador;

TEST_F(MonitoresSimulador, EntriesReachTheDevicesAndReadsReachTheWindows) {
    ASSERT_TRUE(Inicia({"--no-drift"})) << Erro();
    QMainWindow* k = app->tela(EQ_KALDER).Janela();
    QMainWindow* s = app->tela(EQ_SOREL).Janela();
    QMainWindow* l = app->tela(EQ_LUMO).Janela();
    app->link().Set_SerialEnable(true);
    app->link().Set_SerialPort(sim->pty());
    // Only the three monitors are polled, so each cycle is short.
    for (int eq : {EQ_TAVIX1, EQ_TAVIX2, EQ_OSTRA, EQ_QUELT, EQ_ZEFRA, EQ_HYLO, EQ_FIORA})
        app->estado().Desabilita_leitura(eq, false);

    testing::internal::CaptureStdout();
    Digita(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"), "30");    // "Temp. Óleo": register 53
    Digita(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S2"), "-150");  // would wrap to 65036: refused
    static_cast<Tela_Kalder&>(app->tela(EQ_KALDER)).show_Tela_Scan_Kalder();
    Digita(Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Sec_Enr2"), "1.5 A");
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr2"), Qt::LeftButton);
    Digita(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S1"), "0.1");
    static_cast<Tela_Sorel&>(app->tela(EQ_SOREL)).show_Tela_Scan_Sorel();
    Digita(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Sec"), "2.25");
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr1"), Qt::LeftButton);
    Digita(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel"), "60");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\x1b[41m Error - valor fora da faixa\x1b[0;0;0m\n"), std::string::npos)
        << console;

    app->Set_Scan_Play();
    const Pedido esperado[] = {
        Escrita(3, 53, 1300),  // Kalder oil temperature
        Escrita(3, 69, 1500),  // Kalder secondary current, winding 2
        Escrita(3, 47, 2),     // Kalder fan group 2
        Escrita(6, 49, 1001),  // Sorel ambient temperature
        Escrita(6, 61, 2250),  // Sorel secondary current
        Escrita(6, 18, 1),     // Sorel fan group 1
        Escrita(7, 14, 1600),  // Lumo level
    };
    std::vector<QJsonObject> journal;
    const bool todos = Espera_Journal(*sim, esperado, journal);
    for (const Pedido& e : esperado) EXPECT_TRUE(Contem(journal, e)) << e;
    ASSERT_TRUE(todos);

    // Polled values (the simulator's set-points and what was written back) in the Parts' formats.
    // The handlers echo an accepted entry at once, so each check waits for a value only a poll brings.
    const QString grau = U(" \u00b0 C");
    auto aceso = [&](QLabel* led) {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->leds().Imagem_Led_ON.cacheKey();
    };
    struct Espera {
        const char* nome;
        std::function<bool()> pronto;
    };
    const Espera esperas[] = {
        {"Kalder ambient",
         [&] { return Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S2")->text() == "25.3" + grau; }},
        {"Kalder winding 1",
         [&] { return Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_Enr1")->text() == "60.1" + grau; }},
        {"Kalder gradient 1",
         [&] { return Widget<QLineEdit>(k, "lineEdit_Kalder_Grad_Enr1")->text() == "15.2" + grau; }},
        {"Kalder primary 3",
         [&] { return Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Pri_Enr3")->text() == "1.26 kA"; }},
        {"Kalder life bar 1",
         [&] { return Widget<QProgressBar>(painel, "progressBar_Vida_Enr1")->value() == 95; }},
        // The simulator lights group 2 for every sensor and winding once RESF has it.
        // (The detail window's LEDs are on its "Acionamento" tab, brought to the front for them.)
        {"Kalder group 2 LEDs",
         [&] {
             Mostra_Abas(Widget<QLabel>(k, "Imagem_Kalder_Led_Gr2_Enr3"));
             return aceso(Widget<QLabel>(painel, "Imagem_Kalder_Led_Gr2")) &&
                    aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_Gr2_Enr3"));
         }},
        {"Sorel oil",
         [&] { return Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S2")->text() == "45.2" + grau; }},
        {"Sorel load", [&] { return Widget<QLineEdit>(s, "lineEdit_Sorel_Car")->text() == "57 %"; }},
        {"Sorel primary",
         [&] { return Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Pri")->text() == "1.25 KA"; }},
        {"Sorel group 1 LED", [&] { return aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_Gr1")); }},
    };
    // A serial cycle of the case takes about 8 s, longer on a loaded machine.
    for (const Espera& e : esperas) EXPECT_TRUE(QTest::qWaitFor(e.pronto, 40000)) << e.nome;
    Mostra_Abas(Widget<QLineEdit>(k, "lineEdit_Kalder_Tem_S1"));
    // What was written, as the device now reports it: each waits for its own device's poll.
    auto Mostra = [](auto* campo, const QString& texto) -> testing::AssertionResult {
        if (QTest::qWaitFor([&] { return campo->text() == texto; }, 40000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << campo->objectName().toStdString() << " shows "
                                           << campo->text().toStdString() << ", not " << texto.toStdString();
    };
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"), "30.0" + grau));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(k, "lineEdit_Kalder_Tem_S1"), "30.0" + grau));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Sec_Enr2"), "1.5 A"));
    EXPECT_TRUE(Mostra(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr1"), "Liga Gr 1"));
    EXPECT_TRUE(Mostra(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr2"), "Desliga Gr 2"));
    EXPECT_TRUE(Mostra(Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr2"), "Desliga Gr 2"));
    EXPECT_FALSE(aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_Gr1_S1")));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S1"), "0.1" + grau));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Sec"), "2.25 A"));
    EXPECT_TRUE(Mostra(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr1"), "Desliga Gr1"));
    EXPECT_TRUE(Mostra(Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr1"), "Desliga Gr 1"));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel"), "60.0 % "));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(l, "lineEdit_LUMO_Nivel"), "60.0 % "));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(l, "lineEdit_LUMO_Alarme"), "Desacionado"));
    EXPECT_TRUE(Mostra(Widget<QLineEdit>(l, "lineEdit_LUMO_Falha"), "Sem Falha"));
    // Polled as whole numbers now, no longer the handlers' real echoes.
    auto lido = [&](int slot) { return app->estado().Read_Regitro_RS485[slot].Value.load(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return lido(Read_KALDER_TEMP_S2) == Numero(1300); }, 40000))
        << lido(Read_KALDER_TEMP_S2).texto();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lido(Read_LUMO_NIVEL) == Numero(1600); }, 40000))
        << lido(Read_LUMO_NIVEL).texto();

    // The refused entry sent nothing to register 52.
    EXPECT_FALSE(Contem(sim->journal(), Escrita(3, 52)));

    // Live pictures for a look by eye.
    const QString png = qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
    ASSERT_TRUE(QDir().mkpath(png));
    static_cast<Tela_Lumo&>(app->tela(EQ_LUMO)).show_Tela_Scan_LUMO();
    QApplication::processEvents();
    EXPECT_TRUE(painel->findChild<QWidget*>(QStringLiteral("scrollAreaWidgetContents"))->grab().save(png + "/live_main_panel.png"));
    EXPECT_TRUE(k->grab().save(png + "/live_kalder.png"));
    Widget<QTabWidget>(k, "tabWidget")->setCurrentIndex(1);
    EXPECT_TRUE(k->grab().save(png + "/live_kalder_acionamento.png"));
    EXPECT_TRUE(s->grab().save(png + "/live_sorel.png"));
    EXPECT_TRUE(l->grab().save(png + "/live_lumo.png"));

    app->Set_Scan_Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Widget<QAction>(painel, "action_Play")->isEnabled(); }, 10000));
    app.reset();  // waits for the scan task
    EXPECT_EQ(sim->Para(SIGTERM), 0) << sim->Le_Erros();
}

}  // namespace
