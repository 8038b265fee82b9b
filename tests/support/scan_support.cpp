/*
 * Reads the simulator's complete register image in blocks over Modbus TCP, moves the process into
 * a scratch folder and back, and splits text into lines. The working directory belongs to the
 * whole process, so nested Pasta_Trabalho objects must go in reverse order of their making.
 */
#include "scan_support.h"

#include "case_model.h"
#include "porta_livre.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>


namespace scan_test {

Pasta_Trabalho::Pasta_Trabalho() : anterior_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

// This body runs before dir_ is destroyed, so the process has left the folder by the time
// QTemporaryDir removes it.
Pasta_Trabalho::~Pasta_Trabalho() { QDir::setCurrent(anterior_); }

std::vector<std::string> Pasta_Trabalho::linhas(const char* nome) const {
    QFile f(caminho(nome));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return linhas_de(f.readAll().toStdString());
}

std::vector<std::string> linhas_de(const std::string& texto) {
    std::vector<std::string> out;
    std::istringstream in(texto);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

std::vector<long> Imagem_Gateway(const Simulador& sim) {
    auto c = norvex_sim_test::Client::tcp(sim.porta_tcp());
    const int total = norvex_sim::gateway_slots(norvex_sim::parse_device_table(norvex_sim::builtin_device_table()));
    std::vector<long> out;
    for (int inicio = 0; inicio < total; inicio += 100) {
        std::vector<std::uint16_t> bloco;
        // A total of 250 is read as 100, 100 and 50 registers, within Modbus's limit of 125 per
        // read.
        if (c.read(1, inicio, std::min(100, total - inicio), bloco) != 0)
            throw std::runtime_error("the simulator's gateway image could not be read");
        out.insert(out.end(), bloco.begin(), bloco.end());
    }
    return out;
}

int porta_fechada() {
    return Porta_Livre();  // nothing listens there: connecting is refused
}

}  // namespace scan_test
