// 04 Sorel temperature monitor: its detail window, its main-panel section, its operator fields and
// its refresh routine.
#pragma once

#include <array>
#include <memory>

#include "Campo_Operador.h"
#include "Campo_Valor.h"
#include "Eq_04_Sorel1.h"
#include "Tela_Equipamento.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Ui_Display_Sorel;

class Tela_Sorel : public Tela_Equipamento {
  public:
    explicit Tela_Sorel(Contexto_Tela& contexto);
    ~Tela_Sorel() override;

    void Atualiza() override { Atualiza_Tela_Sorel(); }
    void Abre() override { show_Tela_Scan_Sorel(); }

    void show_Tela_Scan_Sorel();
    void Atualiza_Tela_Sorel();
    // Fan groups 1 and 2: a click flips the group's own flag as the last refresh or click left it.
    void Set_Ventilacao_Sorel_GR1();
    void Set_Ventilacao_Sorel_GR2();
    void GravaEscritaSorel_S1() { Grava_Temperatura(temperatura_[0], Write_SOREL_TEMP_S1); }
    void GravaEscritaSorel_S2() { Grava_Temperatura(temperatura_[1], Write_SOREL_TEMP_S2); }
    void GravaEscritaSorel_TC() { corrente_secundaria_.Grava(); }

    // Each group's configuration, 0 or 1.
    int Set_Config_Sorel_GR1 = 0;
    int Set_Config_Sorel_GR2 = 0;

  private:
    void Liga_Secao() override;
    void Mostra_Ventilacao(const std::array<QPushButton*, 2>& botoes, bool com_espaco);
    void Enfileira_Ventilacao();
    void Grava_Temperatura(Campo_Operador& campo, int slot);

    std::unique_ptr<Ui_Display_Sorel> App_Sorel;
    struct No_Painel {
        Campo_Valor enrolamento;
        std::array<QPushButton*, 2> ventilacao{};
        std::array<QLabel*, 2> led_grupo{};
        QLabel* led_ata = nullptr;
        QLabel* led_dta = nullptr;
        QLabel* led_falha = nullptr;
    } painel_;
    std::array<Campo_Operador, 2> temperatura_;  // main panel: ambient (S1), oil (S2)
    Campo_Operador corrente_secundaria_;         // detail window
    // The detail window's "Indicação" fields that only show values.
    std::array<Campo_Valor, 6> indicacao_;
};
