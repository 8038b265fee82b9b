// The controller as the GUI tests start it: fresh shared state, the main panel built and the
// refresh timer stopped (each test drives the refreshes it needs), pictures found from the
// source folder. One fixture for plain tests, one for parameterised ones. A test that sets
// escala_esperas before SetUp runs the scan task's waits that much shorter.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>
#include <memory>

#include "Defaut_Setup.h"
#include "application.h"
#include "esperas_teste.h"
#include "estado_teste.h"

template <typename Base>
class Controlador_Base : public Base {
  public:  // case tables outside the fixture reach the forms through it
    void SetUp() override {
        const QByteArray fonte = qgetenv("NORVEX_SOURCE_DIR");
        if (!fonte.isEmpty()) QDir::setCurrent(QString::fromLocal8Bit(fonte));  // Imagem/ is there
        Reinicia_Estado_Para_Teste();
        app = std::make_unique<VisualizerApp>(std::make_unique<Esperas_Escaladas>(escala_esperas));
        app->timer->stop();
        app->show_tela_escolha();
        ui = app->App_show;
    }
    void TearDown() override {
        app.reset();
        Reinicia_Estado_Para_Teste();
    }

    double escala_esperas = 1.0;
    std::unique_ptr<VisualizerApp> app;
    Ui_Quiral_Apresentacao* ui = nullptr;
};

using Controlador_Teste = Controlador_Base<::testing::Test>;
template <typename Param>
using Controlador_Teste_P = Controlador_Base<::testing::TestWithParam<Param>>;
