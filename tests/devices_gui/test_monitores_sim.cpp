// Kalder, Sorel and Lumo against the simulator over the serial line: each operator entry and
// fan-group click reaches the device as the right register value, a refused entry sends
// nothing, and the polled values reach the main panel and the detail windows.
#include <gtest/gtest.h>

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
#include "Equipamentos.h"
#include "Mapa_RS485.h"
#include "abas.h"
#include "application.h"
#include "sim_gui_support.h"
#include "sim_process.h"
#include "supervisorio_Modbus.h"
#include "ui_Display_Kalder.h"
#include "ui_Display_Lumo.h"
#include "ui_Display_Sorel1.h"
#include "ui_Tela_Inic_V03.h"

namespace {

using namespace sim_gui;

using MonitoresSimulador = Caso_Simulador;

TEST_F(MonitoresSimulador, EntriesReachTheDevicesAndReadsReachTheWindows) {
    ASSERT_TRUE(Inicia({"--no-drift"})) << sim.error();
    Ui_Display_Kalder* k = app->App_Kalder;
    Ui_Display_Sorel* s = app->App_Sorel;
    Ui_Display_Lumo* l = app->App_LUMO;
    supervisorio_Modbus.Set_SerialEnable(true);
    supervisorio_Modbus.Set_SerialPort(sim.rtu_path());
    // Only the three monitors are polled, so each cycle is short.
    for (auto* desliga : {Desabilita_leitura_TAVIX1, Desabilita_leitura_TAVIX2, Desabilita_leitura_OSTRA,
                          Desabilita_leitura_QUELT, Desabilita_leitura_Zefra, Desabilita_leitura_HYLO,
                          Desabilita_leitura_FIORA})
        desliga(false);

    testing::internal::CaptureStdout();
    Digita(ui->lineEdit_Kalder_Tem_S1, "30");    // "Temp. Óleo": register 53
    Digita(ui->lineEdit_Kalder_Tem_S2, "-150");  // would wrap to 65036: refused
    app->show_Tela_Scan_Kalder();
    Digita(k->lineEdit_Kalder_Cor_Sec_Enr2, "1.5 A");
    QTest::mouseClick(ui->pushButton_Kalder_Ventilcao_Gr2, Qt::LeftButton);
    Digita(ui->lineEdit_Sorel_Tem_S1, "0.1");
    app->show_Tela_Scan_Sorel();
    Digita(s->lineEdit_Sorel_Cor_Sec, "2.25");
    QTest::mouseClick(ui->pushButton_Sorel_Liga_Gr1, Qt::LeftButton);
    Digita(ui->lineEdit_LUMO_Nivel, "60");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\x1b[41m Error - valor fora da faixa\x1b[0;0;0m\n"), std::string::npos)
        << console;

    app->Set_Scan_Play();
    const std::string esperado[] = {
        Escrita(3, 53, 1300),  // Kalder oil temperature
        Escrita(3, 69, 1500),  // Kalder secondary current, winding 2
        Escrita(3, 47, 2),     // Kalder fan group 2
        Escrita(6, 49, 1001),  // Sorel ambient temperature
        Escrita(6, 61, 2250),  // Sorel secondary current
        Escrita(6, 18, 1),     // Sorel fan group 1
        Escrita(7, 14, 1600),  // Lumo level
    };
    std::string texto;
    const bool todos = Espera_Journal(journal, esperado, texto);
    for (const auto& e : esperado) EXPECT_NE(texto.find(e), std::string::npos) << e;
    ASSERT_TRUE(todos);

    // Polled values (the simulator's set-points and what was written back) in the Parts' formats.
    // The handlers echo an accepted entry at once, so each check waits for a value only a poll brings.
    const QString grau = U(" \u00b0 C");
    auto aceso = [&](QLabel* led) {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->Imagem_Led_ON.cacheKey();
    };
    struct Espera {
        const char* nome;
        std::function<bool()> pronto;
    };
    const Espera esperas[] = {
        {"Kalder ambient", [&] { return ui->lineEdit_Kalder_Tem_S2->text() == "25.3" + grau; }},
        {"Kalder winding 1", [&] { return ui->lineEdit_Kalder_Tem_Enr1->text() == "60.1" + grau; }},
        {"Kalder gradient 1", [&] { return k->lineEdit_Kalder_Grad_Enr1->text() == "15.2" + grau; }},
        {"Kalder primary 3", [&] { return k->lineEdit_Kalder_Cor_Pri_Enr3->text() == "1.26 kA"; }},
        {"Kalder life bar 1", [&] { return ui->progressBar_Vida_Enr1->value() == 95; }},
        // The simulator lights group 2 for every sensor and winding once RESF has it.
        // (The detail window's LEDs are on its "Acionamento" tab, brought to the front for them.)
        {"Kalder group 2 LEDs",
         [&] {
             Mostra_Abas(k->Imagem_Kalder_Led_Gr2_Enr3);
             return aceso(ui->Imagem_Kalder_Led_Gr2) && aceso(k->Imagem_Kalder_Led_Gr2_Enr3);
         }},
        {"Sorel oil", [&] { return ui->lineEdit_Sorel_Tem_S2->text() == "45.2" + grau; }},
        {"Sorel load", [&] { return s->lineEdit_Sorel_Car->text() == "57 %"; }},
        {"Sorel primary", [&] { return s->lineEdit_Sorel_Cor_Pri->text() == "1.25 KA"; }},
        {"Sorel group 1 LED", [&] { return aceso(ui->Imagem_Sorel_Led_Gr1); }},
    };
    // A serial cycle of the case takes about 8 s, longer on a loaded machine.
    for (const Espera& e : esperas) EXPECT_TRUE(QTest::qWaitFor(e.pronto, 40000)) << e.nome;
    Mostra_Abas(k->lineEdit_Kalder_Tem_S1);
    // What was written, as the device now reports it.
    EXPECT_EQ(ui->lineEdit_Kalder_Tem_S1->text(), "30.0" + grau);
    EXPECT_EQ(k->lineEdit_Kalder_Tem_S1->text(), "30.0" + grau);
    EXPECT_EQ(k->lineEdit_Kalder_Cor_Sec_Enr2->text(), "1.5 A");
    EXPECT_EQ(ui->pushButton_Kalder_Ventilcao_Gr1->text(), "Liga Gr 1");
    EXPECT_EQ(ui->pushButton_Kalder_Ventilcao_Gr2->text(), "Desliga Gr 2");
    EXPECT_EQ(k->pushButton_Kalder_Ventilcao_Gr2->text(), "Desliga Gr 2");
    EXPECT_FALSE(aceso(k->Imagem_Kalder_Led_Gr1_S1));
    EXPECT_EQ(ui->lineEdit_Sorel_Tem_S1->text(), "0.1" + grau);
    EXPECT_EQ(s->lineEdit_Sorel_Cor_Sec->text(), "2.25 A");
    EXPECT_EQ(ui->pushButton_Sorel_Liga_Gr1->text(), "Desliga Gr1");
    EXPECT_EQ(s->pushButton_Sorel_Liga_Gr1->text(), "Desliga Gr 1");
    EXPECT_EQ(ui->lineEdit_LUMO_Nivel->text(), "60.0 % ");
    EXPECT_EQ(l->lineEdit_LUMO_Nivel->text(), "60.0 % ");
    EXPECT_EQ(l->lineEdit_LUMO_Alarme->text(), "Desacionado");
    EXPECT_EQ(l->lineEdit_LUMO_Falha->text(), "Sem Falha");
    // Polled as whole numbers now, no longer the handlers' real echoes.
    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_TEMP_S2].Value.load(), Numero(1300));
    EXPECT_EQ(Read_Regitro_RS485[Read_LUMO_NIVEL].Value.load(), Numero(1600));

    // The refused entry sent nothing to register 52.
    texto = Le_Arquivo(journal);
    EXPECT_EQ(texto.find(Escrita(3, 52)), std::string::npos);

    // Live pictures for a look by eye.
    const QString png = qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
    ASSERT_TRUE(QDir().mkpath(png));
    app->show_Tela_Scan_LUMO();
    QApplication::processEvents();
    EXPECT_TRUE(
        app->tela_escolha->findChild<QScrollArea*>()->widget()->grab().save(png + "/live_main_panel.png"));
    EXPECT_TRUE(app->Tela_App_Kalder->grab().save(png + "/live_kalder.png"));
    k->tabWidget->setCurrentIndex(1);
    EXPECT_TRUE(app->Tela_App_Kalder->grab().save(png + "/live_kalder_acionamento.png"));
    EXPECT_TRUE(app->Tela_App_Sorel->grab().save(png + "/live_sorel.png"));
    EXPECT_TRUE(app->Tela_App_LUMO->grab().save(png + "/live_lumo.png"));

    app->Set_Scan_Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->action_Play->isEnabled(); }, 10000));
    app.reset();  // waits for the scan task
    EXPECT_EQ(sim.stop(SIGTERM), 0) << sim.stderr_text();
}

}  // namespace
