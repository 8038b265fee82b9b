// Helpers shared by the tests that run the controller against the case simulator.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <QJsonObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "application.h"
#include "esperas_teste.h"
#include "sim_process.h"
#include "widgets_teste.h"

namespace sim_gui {

using norvex_sim_test::Contem;
using norvex_sim_test::Escrita;
using norvex_sim_test::Leitura;
using norvex_sim_test::Pedido;
using norvex_sim_test::Simulador;

// Waits (up to `ms`) until the simulator's journal holds a request matching each of `esperado`;
// `lido` keeps the journal as last read, so a caller can say which request is missing.
template <typename Pedidos>
inline bool Espera_Journal(const Simulador& sim, const Pedidos& esperado, std::vector<QJsonObject>& lido,
                           int ms = 60000) {
    return QTest::qWaitFor(
        [&] {
            lido = sim.journal();
            for (const Pedido& e : esperado)
                if (!Contem(lido, e)) return false;
            return true;
        },
        ms);
}

inline QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Types an entry the way an operator does: select the field's text, type, Return.
inline void Digita(QLineEdit* campo, const char* texto) {
    campo->window()->show();
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, U(texto));
    QTest::keyClick(campo, Qt::Key_Return);
}

// The case simulator (tests/support, started with `opcoes`: its journal in a scratch folder) and
// the controller as the program starts it (main panel shown, refresh timer running), with a state
// of its own. The engine's fixed waits are the real ones shortened twenty times: the same steps in
// the same order, sooner.
class Caso_Simulador : public ::testing::Test {
  protected:
    // Starts the simulator with `opcoes`, then the controller. False when the simulator did not
    // start (the reason in Erro()).
    bool Inicia(std::vector<std::string> opcoes) {
        if (!pasta.isValid()) return false;
        sim.emplace(std::move(opcoes));
        if (!sim->ok()) return false;
        app = std::make_unique<VisualizerApp>(std::make_unique<Esperas_Escaladas>(0.05));
        app->show_tela_escolha();
        painel = app->janela_principal();
        // The pictures are loaded: the engine's log files go to the scratch folder.
        anterior_ = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        return true;
    }
    // Why the simulator did not start.
    std::string Erro() const { return sim ? sim->erro() : "no scratch folder"; }
    void TearDown() override {
        app.reset();
        if (!anterior_.isEmpty()) QDir::setCurrent(anterior_);
    }

    QTemporaryDir pasta;
    std::optional<Simulador> sim;
    std::unique_ptr<VisualizerApp> app;
    QMainWindow* painel = nullptr;

  private:
    QString anterior_;
};

}  // namespace sim_gui
