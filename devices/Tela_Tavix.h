// 02 / 03 Tavix voltage regulator relays TR1 ("Mestre") and TR2 ("Seguidor"): detail windows,
// main-panel sections, operator fields, refresh routines and the relay signalling dialog.
//
// Both relays have the same 57 slots at two bases and the same widgets with another infix
// (Tavix1 / Tavix2): one class does the work, and each relay's class gives it the names the
// program has always used for its routines.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "Campo_Operador.h"
#include "Campo_Valor.h"
#include "Eq_Tavix.h"
#include "Tela_Equipamento.h"

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class Ui_Display_Tavix_Mestre;
class Ui_Display_Tavix_TR2;
class Ui_Sinalizacao;

// The relay signalling dialog: one at a time for both relays, opened by a click on a relay LED with
// that relay's status word at the moment of the click.
class Sinalizacao_Rele {
  public:
    explicit Sinalizacao_Rele(const Imagens_Led& leds);
    // The context's dialog, made when the first relay asks for it.
    static std::shared_ptr<Sinalizacao_Rele> Do_Contexto(Contexto_Tela& contexto);
    ~Sinalizacao_Rele();
    // Opens a new dialog for one status word (the relay number is not shown); the one still open goes.
    void Sinaliza_Acionamento_Rele(long long Valor, int Opcao);
    // Fills the open dialog: Opcao 1 the alarm texts, any other the failure texts.
    void Sinaliza_Falha_Rele(int Opcao = 1, long long Status = 0);
    QDialog* Tela_Sinaliza_Rele() const { return Tela_Sinaliza_Rele_.get(); }
    void Silencia();

  private:
    const Imagens_Led& leds_;
    std::unique_ptr<QDialog> Tela_Sinaliza_Rele_;
    std::unique_ptr<Ui_Sinalizacao> App_Sinaliza_Rele;
};

class Tela_Tavix : public Tela_Equipamento {
  public:
    ~Tela_Tavix() override;

  protected:
    // The routines the relay's buttons, fields and combos run: each relay's own, under the names
    // it gives them.
    struct Rotinas {
        std::function<void()> sobe, desce, reset;
        std::function<void()> tap;                    // main panel tap field
        std::array<std::function<void()>, 3> tc, tp;  // detail window, phases A, B, C
        std::function<void()> modo, paralelismo;
    };

    Tela_Tavix(const Descricao_Equipamento& descricao, Contexto_Tela& contexto, const char* infixo,
               bool mestre, Lugar_No_Painel lugar, Rotinas rotinas);

    // The detail window's widgets, once its form is applied.
    void Liga_Detalhe();
    void Atualiza_Rele();
    void Abre_Rele();
    void Grava_Tap();
    void Grava_TC(int f) { tc_[static_cast<std::size_t>(f)].Grava(); }
    void Grava_TP(int f) { tp_[static_cast<std::size_t>(f)].Grava(); }
    void Grava_Modo();
    void Grava_Paralelismo();
    void Comando_Tap(int slot_comando);
    void Comando_Reset();
    // Both relays run the same routines on their own slots: slot = base + offset.
    int Slot(int slot_tr1) const { return Descricao().primeiro_slot + (slot_tr1 - Read_TAVIX1); }

  private:
    void Liga_Secao() override;
    void Espelha_Tap_Quelt();
    bool Comandos_Liberados() const;

    const QString infixo_;  // "Tavix1" or "Tavix2"
    const QString infixo_maiusculo_;
    const bool mestre_;     // TR1 mirrors its tap to the Quelt indicator
    const Rotinas rotinas_;
    std::shared_ptr<Sinalizacao_Rele> sinalizacao_;

    struct No_Painel {
        QLineEdit* desvio = nullptr;
        QLineEdit* carga = nullptr;
        QPushButton* sobe = nullptr;
        QPushButton* desce = nullptr;
        QLabel* evento = nullptr;
    } painel_;
    Campo_Operador tap_;                // main panel
    std::array<Campo_Operador, 3> tc_;  // detail window, phases A, B, C
    std::array<Campo_Operador, 3> tp_;

    // Detail window: each field shows its slot as the slot's row says.
    std::array<Campo_Valor, 3> tp_prim_, tc_prim_, fator_, ativa_, reativa_, aparente_, carregamento_;
    Campo_Valor tap_detalhe_;  // also at 100 or below, where the main panel keeps its text
    Campo_Valor frequencia_;
    Campo_Valor tensao_ref_;
    Campo_Valor conjunto_;
    Campo_Valor fase_;  // the phase's name
    // The deviation and the load voltage of the phase of regulation (a slot of three).
    QLineEdit* desvio_;
    QLineEdit* carga_;
    QComboBox* modo_;
    QComboBox* paralelismo_;
    std::array<QLabel*, 14> reles_;
    QPushButton* reset_;
};

class Tela_Tavix_Mestre : public Tela_Tavix {
  public:
    explicit Tela_Tavix_Mestre(Contexto_Tela& contexto);
    ~Tela_Tavix_Mestre() override;
    void Atualiza() override { Atualiza_Tela_TAVIX_Mestre(); }
    void Abre() override { show_Tela_Scan_TAVIX_Mestre(); }

    void show_Tela_Scan_TAVIX_Mestre() { Abre_Rele(); }
    // Refresh, with the tap mirror to the Quelt indicator.
    void Atualiza_Tela_TAVIX_Mestre() { Atualiza_Rele(); }
    void GravaEscritaTavix1_TAP() { Grava_Tap(); }
    void Sobe_Tensao_TAVIX1() { Comando_Tap(Write_TAVIX1_COMADO_SOBE); }
    void Desce_Tensao_TAVIX1() { Comando_Tap(Write_TAVIX1_COMANDO_DECE); }
    void GravaEscritaTAVIX1_TC_A() { Grava_TC(0); }
    void GravaEscritaTAVIX1_TC_B() { Grava_TC(1); }
    void GravaEscritaTAVIX1_TC_C() { Grava_TC(2); }
    void GravaEscritaTAVIX1_TP_A() { Grava_TP(0); }
    void GravaEscritaTAVIX1_TP_B() { Grava_TP(1); }
    void GravaEscritaTAVIX1_TP_C() { Grava_TP(2); }
    void GravaEscritaTAVIX1_ModoOperacao() { Grava_Modo(); }
    void GravaEscritaTAVIX1_Paralelismo() { Grava_Paralelismo(); }
    void Comando_Reset_TAVIX1() { Comando_Reset(); }

  private:
    std::unique_ptr<Ui_Display_Tavix_Mestre> App_TAVIX_M;
};

class Tela_Tavix_Seguidor : public Tela_Tavix {
  public:
    explicit Tela_Tavix_Seguidor(Contexto_Tela& contexto);
    ~Tela_Tavix_Seguidor() override;
    void Atualiza() override { Atualiza_Tela_TAVIX_Seguidor(); }
    void Abre() override { show_Tela_Scan_TAVIX_Seguidor(); }

    void show_Tela_Scan_TAVIX_Seguidor() { Abre_Rele(); }
    void Atualiza_Tela_TAVIX_Seguidor() { Atualiza_Rele(); }
    void GravaEscritaTavix2_TAP() { Grava_Tap(); }
    void Sobe_Tensao_TAVIX2() { Comando_Tap(Write_TAVIX2_COMADO_SOBE); }
    void Desce_Tensao_TAVIX2() { Comando_Tap(Write_TAVIX2_COMANDO_DECE); }
    void GravaEscritaTAVIX2_TC_A() { Grava_TC(0); }
    void GravaEscritaTAVIX2_TC_B() { Grava_TC(1); }
    void GravaEscritaTAVIX2_TC_C() { Grava_TC(2); }
    void GravaEscritaTAVIX2_TP_A() { Grava_TP(0); }
    void GravaEscritaTAVIX2_TP_B() { Grava_TP(1); }
    void GravaEscritaTAVIX2_TP_C() { Grava_TP(2); }
    void GravaEscritaTAVIX2_ModoOperacao() { Grava_Modo(); }
    void GravaEscritaTAVIX2_Paralelismo() { Grava_Paralelismo(); }
    void Comando_Reset_TAVIX2() { Comando_Reset(); }

  private:
    std::unique_ptr<Ui_Display_Tavix_TR2> App_TAVIX_S;
};
