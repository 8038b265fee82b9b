// 09 Hylo bag-and-membrane relay: its detail window, its two main-panel LEDs and its refresh
// routine. The operator writes nothing to it.
#pragma once

#include <memory>

#include "Eq_09_Hylo.h"
#include "Campo_Valor.h"
#include "Tela_Equipamento.h"

class QLabel;
class Ui_Hylo;

class Tela_Hylo : public Tela_Equipamento {
  public:
    explicit Tela_Hylo(Contexto_Tela& contexto);
    ~Tela_Hylo() override;

    void Atualiza() override { Atualiza_tela_HYLO(); }
    void Abre() override { show_Tela_Scan_HYLO(); }

    void show_Tela_Scan_HYLO() { Mostra_Janela(); }
    void Atualiza_tela_HYLO();

  private:
    void Liga_Secao() override;

    std::unique_ptr<Ui_Hylo> App_HYLO;
    QLabel* led_alarme_ = nullptr;  // main panel
    QLabel* led_falha_ = nullptr;
    Campo_Valor alarme_, falha_;  // detail window: bit 0 of each status
};
