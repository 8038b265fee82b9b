// 11 Wexa analog-to-digital converter: its detail window, its main-panel fields (the temperature
// the loop carries and the loop current) and its refresh routine. The operator writes nothing to it.
#pragma once

#include <memory>

#include "Eq_11_Wexa.h"
#include "Campo_Valor.h"
#include "Tela_Equipamento.h"

class QLineEdit;
class Ui_Display_Wexa;

class Tela_Wexa : public Tela_Equipamento {
  public:
    explicit Tela_Wexa(Contexto_Tela& contexto);
    ~Tela_Wexa() override;

    void Atualiza() override { Atualiza_tela_WEXA(); }
    void Abre() override { show_Tela_Scan_WEXA(); }

    void show_Tela_Scan_WEXA() { Mostra_Janela(); }
    void Atualiza_tela_WEXA();

  private:
    void Liga_Secao() override;

    std::unique_ptr<Ui_Display_Wexa> App_WEXA;
    Campo_Valor temperatura_;  // main panel
    Campo_Valor corrente_;     // main panel: the same slot as the loop current
    Campo_Valor valor_;        // detail window
};
