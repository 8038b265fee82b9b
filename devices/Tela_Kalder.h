// 01 Kalder winding temperature monitor: its detail window, its main-panel section (temperatures,
// fan groups, alarm and trip LEDs, life bars, and the transformer health LEDs that follow its trip
// and alarm), its operator fields and its refresh routine.
#pragma once

#include <array>
#include <memory>

#include "Campo_Operador.h"
#include "Campo_Valor.h"
#include "Eq_01_Kalder.h"
#include "Tela_Equipamento.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Ui_Display_Kalder;

class Tela_Kalder : public Tela_Equipamento {
  public:
    explicit Tela_Kalder(Contexto_Tela& contexto);
    ~Tela_Kalder() override;

    void Atualiza() override { Atualiza_tela_Kalder(); }
    void Abre() override { show_Tela_Scan_Kalder(); }
    void Apos_Despacho() override { Atualiza_Qualidadede_Vida(); }

    void show_Tela_Scan_Kalder();
    void Atualiza_tela_Kalder();
    // Transformer health LEDs of the main panel, from the trip and the alarm masks; every tick.
    void Atualiza_Qualidadede_Vida();

    // Fan groups 1 to 3, on the main panel and in the detail window alike.
    void Set_Ventilacao_Kalder_GR1() { Alterna_Grupo(0); }
    void Set_Ventilacao_Kalder_GR2() { Alterna_Grupo(1); }
    void Set_Ventilacao_Kalder_GR3() { Alterna_Grupo(2); }
    // The main panel's "Temp. Óleo" (S1) and "Temp. Ambiente" (S2) fields, and the detail
    // window's secondary currents.
    void GravaEscritaKalder_S1();
    void GravaEscritaKalder_S2();
    void GravaEscritaKalder_TC1() { Grava_Corrente(0); }
    void GravaEscritaKalder_TC2() { Grava_Corrente(1); }
    void GravaEscritaKalder_TC3() { Grava_Corrente(2); }

    // Each group's configuration: its bit value (1, 2, 4) when on, else 0.
    const std::array<int, 3>& Set_Config_Kalder() const { return Set_Config_Kalder_; }

  private:
    void Liga_Secao() override;
    void Alterna_Grupo(int g);
    void Mostra_Ventilacao(const std::array<QPushButton*, 3>& botoes);
    void Grava_Corrente(int e);

    std::unique_ptr<Ui_Display_Kalder> App_Kalder;
    std::array<int, 3> Set_Config_Kalder_{};

    // The main panel's widgets (null before the panel exists). Its "Temp. Óleo" field is named S1
    // but shows the oil sensor, TEMP_S2.
    struct No_Painel {
        std::array<Campo_Valor, 3> enrolamento{};
        std::array<QPushButton*, 3> ventilacao{};
        std::array<QLabel*, 3> led_grupo{};
        QLabel* led_ata = nullptr;
        QLabel* led_dta = nullptr;
        std::array<QProgressBar*, 3> vida{};
        QLabel* saude_critico = nullptr;
        QLabel* saude_ruim = nullptr;
        QLabel* saude_bom = nullptr;
    } painel_;
    Campo_Operador oleo_;      // main panel, TEMP_S2
    Campo_Operador ambiente_;  // main panel, TEMP_S1
    std::array<Campo_Operador, 3> corrente_secundaria_;  // detail window

    // The detail window's widgets.
    Campo_Valor oleo_detalhe_;
    Campo_Valor ambiente_detalhe_;
    std::array<Campo_Valor, 3> temperatura_, gradiente_, carga_, corrente_primaria_;
    std::array<QPushButton*, 3> ventilacao_;
    // "Acionamento" tab: a column of LEDs per status mask (GR1, GR2, GR3, ATA, DTA, FAIL), one LED
    // per bit, that is per row (S1, S2, Enr1..Enr3).
    std::array<std::array<QLabel*, 5>, 6> leds_acionamento_;
};
