// Shared pieces of the tool window tests: a controller with its main panel, console
// capture and window rendering.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Catalogo.h"
#include "Defaut_Setup.h"
#include "Registro_Equipamentos.h"
#include "application.h"
#include "controlador_teste.h"

// Collects what is printed on std::cout while it lives.
class Console {
  public:
    Console() : antigo_(std::cout.rdbuf(buf_.rdbuf())) {}
    ~Console() { std::cout.rdbuf(antigo_); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    std::string texto() const { return buf_.str(); }
    void limpa() { buf_.str(""); }

  private:
    std::ostringstream buf_;
    std::streambuf* antigo_;
};

class ToolWindowTest : public Controlador_Teste {};

// The case's devices and one more the forms do not list, after the case's last: the next device
// number, unit address and statistics row, and the two slots after the case's last, polled once the
// operator switches it on. A supervision state of their own.
namespace tools_teste {
inline constexpr Descricao_Registro REGISTROS_DECIMO_SEGUNDO[] = {
    {"TEMPERATURA", 3, "Temperatura", 0, "Temperatura", "temperatura", "°C", 0, 10, 1, Forma_Texto::Curta,
     Tipo_Valor::Medicao},
    {"ALARME", 4, "Alarme", 0, "Alarme", "alarme", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Bits},
};
inline constexpr Descricao_Equipamento DECIMO_SEGUNDO{
    0, "Termo", "Termômetro do Transformador - TERMO", "termo", "Termo: ", "Termo", 0, 0, 0, 0, false, -1,
    "\x1b[36m", "Read Termo - ", "Write Termo - ", 41, 41, REGISTROS_DECIMO_SEGUNDO,
    Tamanho(REGISTROS_DECIMO_SEGUNDO)};

// DECIMO_SEGUNDO placed after the devices of `caso`.
inline Descricao_Equipamento Depois_Do_Caso(const Catalogo& caso) {
    Descricao_Equipamento d = DECIMO_SEGUNDO;
    d.numero = caso.Total_Equipamentos() + 1;
    d.posicao_barra = d.numero;
    int endereco = 0, linha = -1;
    for (const Descricao_Equipamento* e : caso.equipamentos()) {
        endereco = std::max(endereco, e->endereco);
        linha = std::max(linha, e->linha_estatistica);
    }
    d.endereco = endereco + 1;
    d.linha_estatistica = linha + 1;
    d.primeiro_slot = caso.total_slots();
    return d;
}
}  // namespace tools_teste

struct Caso_Com_Decimo_Segundo {
    std::vector<const Descricao_Equipamento*> Descricoes_() const {
        std::vector<const Descricao_Equipamento*> d = Descricoes(Registro_Do_Caso());
        d.push_back(&decimo_segundo);
        return d;
    }
    const Descricao_Equipamento decimo_segundo = tools_teste::Depois_Do_Caso(Catalogo_Do_Caso());
    const int numero = decimo_segundo.numero;
    const int slot = decimo_segundo.primeiro_slot;      // its first slot; the second follows
    const int linha = decimo_segundo.linha_estatistica;  // its row in the statistics and delay tables
    const QString endereco = QString::asprintf("%02d", decimo_segundo.endereco);
    const Catalogo catalogo{Descricoes_()};
    Estado_Supervisao estado{catalogo};
};
