// 10 Fiora temperature transducer: its detail window, its main-panel field and its refresh
// routine. The operator writes nothing to it.
#pragma once

#include <memory>

#include "Eq_10_Fiora.h"
#include "Campo_Valor.h"
#include "Tela_Equipamento.h"

class QLineEdit;
class Ui_Display_Fiora;

class Tela_Fiora : public Tela_Equipamento {
  public:
    explicit Tela_Fiora(Contexto_Tela& contexto);
    ~Tela_Fiora() override;

    void Atualiza() override { Atualiza_tela_FIORA(); }
    void Abre() override { show_Tela_Scan_FIORA(); }

    void show_Tela_Scan_FIORA() { Mostra_Janela(); }
    void Atualiza_tela_FIORA();

  private:
    void Liga_Secao() override;

    std::unique_ptr<Ui_Display_Fiora> App_FIORA;
    Campo_Valor sensor_;  // main panel
    Campo_Valor sensor_detalhe_;
};
