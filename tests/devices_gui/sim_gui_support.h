// Helpers shared by the tests that run the controller against the case simulator.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "application.h"
#include "esperas_teste.h"
#include "sim_process.h"
#include "widgets_teste.h"

namespace sim_gui {

inline std::string Le_Arquivo(const QString& caminho) {
    std::ifstream f(caminho.toStdString());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Journal text of a write request to one device register (any value, or the value given).
inline std::string Escrita(int unidade, int registro) {
    return "\"unit\":" + std::to_string(unidade) +
           ",\"function\":6,\"register\":" + std::to_string(registro) + ",";
}
inline std::string Escrita(int unidade, int registro, int valor) {
    return Escrita(unidade, registro) + "\"value\":" + std::to_string(valor);
}
// Journal text of a read request of one device register.
inline std::string Leitura(int unidade, int registro) {
    return "\"unit\":" + std::to_string(unidade) + ",\"function\":3,\"register\":" + std::to_string(registro);
}

// Waits (up to `ms`) until the simulator's journal holds every expected text; `texto` keeps the
// journal as last read, so a caller can say which text is missing.
template <typename Textos>
inline bool Espera_Journal(const QString& journal, const Textos& esperado, std::string& texto,
                           int ms = 60000) {
    return QTest::qWaitFor(
        [&] {
            texto = Le_Arquivo(journal);
            for (const auto& e : esperado)
                if (texto.find(e) == std::string::npos) return false;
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

// The case simulator, its journal in a scratch folder, and the controller as the program starts
// it (main panel shown, refresh timer running), with a state of its own. The engine's fixed waits
// are the real ones shortened twenty times: the same steps in the same order, sooner.
class Caso_Simulador : public ::testing::Test {
  protected:
    // Starts the simulator with `opcoes` and its journal, then the controller. False when the
    // simulator did not start (the reason in sim.error()).
    bool Inicia(std::vector<std::string> opcoes) {
        if (!pasta.isValid()) return false;
        journal = pasta.filePath("journal.jsonl");
        opcoes.push_back("--journal");
        opcoes.push_back(journal.toStdString());
        if (!sim.start(opcoes)) return false;
        app = std::make_unique<VisualizerApp>(std::make_unique<Esperas_Escaladas>(0.05));
        app->show_tela_escolha();
        painel = app->janela_principal();
        // The pictures are loaded: the engine's log files go to the scratch folder.
        anterior_ = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        return true;
    }
    void TearDown() override {
        app.reset();
        if (!anterior_.isEmpty()) QDir::setCurrent(anterior_);
    }

    QTemporaryDir pasta;
    QString journal;
    norvex_sim_test::SimProcess sim;
    std::unique_ptr<VisualizerApp> app;
    QMainWindow* painel = nullptr;

  private:
    QString anterior_;
};

}  // namespace sim_gui
