// 08 Zefra universal monitor: its detail window, its main-panel section (three sensor fields with
// their alarm LEDs), and the main panel's load demand (Demanda_Carga: the bar follows the Kalder's
// load step and is redrawn with this device; its two buttons queue the demand commands).
#pragma once

#include <array>
#include <memory>

#include "Campo_Operador.h"
#include "Campo_Valor.h"
#include "Demanda_Carga.h"
#include "Eq_08_Zefra.h"
#include "Tela_Equipamento.h"

class QLabel;
class Ui_Display_Zefra;

class Tela_Zefra : public Tela_Equipamento {
  public:
    explicit Tela_Zefra(Contexto_Tela& contexto);
    ~Tela_Zefra() override;

    void Atualiza() override { Atualiza_tela_Zefra(); }
    // The load demand follows the Kalder's liveness at every tick.
    void Apos_Despacho() override { demanda_.Mostra(); }
    void Abre() override { show_Tela_Scan_Zefra(); }

    void show_Tela_Scan_Zefra() { Mostra_Janela(); }
    void Atualiza_tela_Zefra();
    void GravaEscritaZefra_S1() { Grava_Sensor(0); }
    void GravaEscritaZefra_S2() { Grava_Sensor(1); }
    void GravaEscritaZefra_S3() { Grava_Sensor(2); }
    // The load demand buttons: four writes each, to the Lumo, the Kalder and both Tavix relays.
    void AumentaCarga() { demanda_.AumentaCarga(); }
    void AbaixaCarga() { demanda_.AbaixaCarga(); }

  private:
    void Liga_Secao() override;
    void Grava_Sensor(int i);

    std::unique_ptr<Ui_Display_Zefra> App_Zefra;
    std::array<Campo_Operador, 3> sensor_;  // main panel
    std::array<QLabel*, 3> led_alarme_{};   // main panel
    std::array<Campo_Valor, 3> detalhe_;    // detail window
    Demanda_Carga demanda_;
};
