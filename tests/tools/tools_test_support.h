// Shared pieces of the tool window tests: a controller with its main panel, console
// capture and window rendering.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QTimer>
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

// The case's eleven devices and a twelfth the forms do not list (unit 20, slots 178 and 179,
// statistics row 11, polled once the operator switches it on): a supervision state of their own.
namespace tools_teste {
inline constexpr Descricao_Registro REGISTROS_DECIMO_SEGUNDO[] = {
    {"TEMPERATURA", 3, "Temperatura", 0, "Temperatura", "temperatura", "°C", 0, 10, 1, Forma_Texto::Curta,
     Tipo_Valor::Medicao},
    {"ALARME", 4, "Alarme", 0, "Alarme", "alarme", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Bits},
};
inline constexpr Descricao_Equipamento DECIMO_SEGUNDO{
    12, "Termo", "Termômetro do Transformador - TERMO", "termo", "Termo: ", "Termo", 11, 11, 20, 178, false, -1,
    "\x1b[36m", "Read Termo - ", "Write Termo - ", 41, 41, REGISTROS_DECIMO_SEGUNDO,
    Tamanho(REGISTROS_DECIMO_SEGUNDO)};
}  // namespace tools_teste

struct Caso_Com_Decimo_Segundo {
    static std::vector<const Descricao_Equipamento*> Descricoes_() {
        std::vector<const Descricao_Equipamento*> d = Descricoes(Registro_Do_Caso());
        d.push_back(&tools_teste::DECIMO_SEGUNDO);
        return d;
    }
    const Catalogo catalogo{Descricoes_()};
    Estado_Supervisao estado{catalogo};
};
