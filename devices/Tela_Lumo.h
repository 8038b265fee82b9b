// 05 Lumo oil level monitor: its detail window, its main-panel section (the level field and the
// two level LEDs) and its refresh routine.
#pragma once

#include <memory>

#include "Campo_Operador.h"
#include "Campo_Valor.h"
#include "Eq_05_Lumo.h"
#include "Tela_Equipamento.h"

class QLabel;
class Ui_Display_Lumo;

class Tela_Lumo : public Tela_Equipamento {
  public:
    explicit Tela_Lumo(Contexto_Tela& contexto);
    ~Tela_Lumo() override;

    void Atualiza() override { Atualiza_Tela_LUMO(); }
    void Abre() override { show_Tela_Scan_LUMO(); }

    void show_Tela_Scan_LUMO() { Mostra_Janela(); }
    void Atualiza_Tela_LUMO();
    void GravaEscritaLUMO_Nivel();

  private:
    void Liga_Secao() override;

    std::unique_ptr<Ui_Display_Lumo> App_LUMO;
    QLabel* led_baixo_ = nullptr;  // main panel
    QLabel* led_alto_ = nullptr;
    Campo_Operador nivel_;  // main panel
    // The detail window's fields: level, reading failure, alarm and trip, each as its row writes it.
    Campo_Valor nivel_detalhe_, falha_, alarme_, trip_;
};
