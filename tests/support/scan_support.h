// Shared pieces of the tests that poll the simulator: its whole gateway image, a scratch working
// folder for the log files, a port where nothing listens.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "espera.h"
#include "sim_process.h"

namespace scan_test {

using norvex_sim_test::Simulador;

// The simulator's whole gateway image (every slot of its built-in table), read by a client of the
// test's own.
std::vector<long> Imagem_Gateway(const Simulador& sim);

// Makes a scratch directory the working directory for the life of the object.
class Pasta_Trabalho {
  public:
    Pasta_Trabalho();
    ~Pasta_Trabalho();
    QString caminho(const char* nome) const { return dir_.filePath(QString::fromLatin1(nome)); }
    // Lines of a file in the scratch directory (empty when it does not exist).
    std::vector<std::string> linhas(const char* nome) const;

  private:
    QTemporaryDir dir_;
    QString anterior_;
};

// Lines of a captured output.
std::vector<std::string> linhas_de(const std::string& texto);

// A TCP port on 127.0.0.1 with nothing listening.
int porta_fechada();


// Runs the event loop until `condicao` holds (true) or `ms` have passed (false).
inline bool Ate(const std::function<bool()>& condicao, int ms = 20000) {
    return Espera_Ate_Com_Eventos(condicao, ms);
}

}  // namespace scan_test
