// The controller as the GUI tests start it: a fresh controller (its own state, nothing shared
// with the case before it), the main panel built and the refresh timer stopped (each test drives
// the refreshes it needs), pictures found through the link in the test program's own folder.
// One fixture for plain tests, one for parameterised ones. A test that sets escala_esperas before SetUp runs the scan task's waits
// that much shorter.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <memory>

#include "application.h"
#include "esperas_teste.h"
#include "widgets_teste.h"

template <typename Base>
class Controlador_Base : public Base {
  public:  // case tables outside the fixture reach the windows through it
    void SetUp() override {
        app = std::make_unique<VisualizerApp>(Registro_Do_Caso(), std::make_unique<Esperas_Escaladas>(escala_esperas),
                                              opcoes);
        app->relogio().stop();
        app->show_tela_escolha();
        painel = app->janela_principal();
    }
    void TearDown() override { app.reset(); }

    // The supervision state and its tables.
    Estado_Supervisao& estado() { return app->estado(); }
    Read_Registro_Dic& leitura(int slot) { return app->estado().Read_Regitro_RS485[slot]; }
    Write_Registro_Dic& escrita(int slot) { return app->estado().Write_Registro_RS485[slot]; }
    // A widget of the main panel, or of device eq's detail window, by object name.
    template <typename W>
    W* do_painel(const char* nome) { return Widget<W>(painel, nome); }
    template <typename W>
    W* da_janela(int eq, const char* nome) { return Widget<W>(app->tela(eq).Janela(), nome); }
    // Runs device eq's refresh routine, as the 10 ms tick does when its flag is raised.
    void atualiza(int eq) { app->tela(eq).Atualiza(); }
    // The main window as a window of that size on a desk, active, its panel laid out.
    void Desk(QSize tamanho) {
        painel->showNormal();
        painel->setGeometry(QRect(QPoint(0, 0), tamanho));
        painel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(painel));
        QApplication::processEvents();
    }

    double escala_esperas = 1.0;
    Opcoes_Controlador opcoes;  // no data folder: the store stays off unless a test gives one
    std::unique_ptr<VisualizerApp> app;
    QMainWindow* painel = nullptr;
};

using Controlador_Teste = Controlador_Base<::testing::Test>;
template <typename Param>
using Controlador_Teste_P = Controlador_Base<::testing::TestWithParam<Param>>;
