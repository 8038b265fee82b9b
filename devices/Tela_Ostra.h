// 06 Ostra tap position and parallelism controller: its detail window (failure LEDs, mode and
// parallelism, reset), its main-panel section (tap field, failure LED, raise and lower) and its
// refresh routine.
#pragma once

#include <memory>

#include "Campo_Operador.h"
#include "Eq_06_Ostra.h"
#include "Campo_Valor.h"
#include "Tela_Equipamento.h"

class QComboBox;
class QLabel;
class QPushButton;
class Ui_Display_Ostra;

class Tela_Ostra : public Tela_Equipamento {
  public:
    explicit Tela_Ostra(Contexto_Tela& contexto);
    ~Tela_Ostra() override;

    void Atualiza() override { Atualiza_tela_OSTRA(); }
    void Abre() override { show_Tela_Scan_OSTRA(); }

    void show_Tela_Scan_OSTRA();
    void Atualiza_tela_OSTRA();
    void GravaEscritaOSTRA_TAP();
    void Sobe_TAP_OSTRA();
    void Desce_TAP_OSTRA();
    void GravaEscritaOSTRA_ModoOperacao();
    void GravaEscritaOSTRA_Paralelismo();
    void Reset_TAP_OSTRA();

  private:
    void Liga_Secao() override;
    void Comando_Tap(int comando);
    void Grava_Combo(QComboBox* combo, int slot_write);

    std::unique_ptr<Ui_Display_Ostra> App_OSTRA;
    QLabel* led_falha_ = nullptr;  // main panel
    QPushButton* sobe_ = nullptr;
    QPushButton* desce_ = nullptr;
    Campo_Operador tap_;  // main panel
    Campo_Valor tap_detalhe_;
};
