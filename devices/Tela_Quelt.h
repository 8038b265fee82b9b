// 07 Quelt tap position indicator: its detail window, its main-panel section (tap field and crown
// failure LED) and its refresh routine.
#pragma once

#include <memory>

#include "Campo_Operador.h"
#include "Eq_07_Quelt.h"
#include "Campo_Valor.h"
#include "Tela_Equipamento.h"

class QLabel;
class Ui_Dispay_Quelt;

class Tela_Quelt : public Tela_Equipamento {
  public:
    explicit Tela_Quelt(Contexto_Tela& contexto);
    ~Tela_Quelt() override;

    void Atualiza() override { Atualiza_tela_QUELT(); }
    void Abre() override { show_Tela_Scan_QUELT(); }

    void show_Tela_Scan_QUELT() { Mostra_Janela(); }
    void Atualiza_tela_QUELT();
    void GravaEscritaQUELT_TAP();

  private:
    void Liga_Secao() override;

    std::unique_ptr<Ui_Dispay_Quelt> App_QUELT;
    QLabel* led_falha_ = nullptr;  // main panel
    Campo_Operador tap_;           // main panel
    Campo_Valor tap_detalhe_, falha_;  // detail window
};
