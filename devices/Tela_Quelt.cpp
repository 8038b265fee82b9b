#include "Tela_Quelt.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Indicadores.h"
#include "ui_Display_Quelt.h"

namespace {

Resultado_Entrada Le_Tap(const std::string& texto) {
    const Entrada_Lida e = Le_Tap_Quelt(texto);
    return {e.situacao, Numero(static_cast<long long>(e.valor))};
}

}  // namespace

Tela_Quelt::Tela_Quelt(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_QUELT, contexto, {"action_QUELT", "pushButton_QUELT", {"frame_QUELT"}}),
      App_QUELT(std::make_unique<Ui_Dispay_Quelt>()),
      // The panel shows what the command makes of the position, not the command itself.
      tap_(contexto.estado, EQ_QUELT, Write_QUELT_TAP_ATUAL, Le_Tap, false) {
    App_QUELT->setupUi(Janela());
    // Neither field of the window carries the mark of a bad read.
    tap_detalhe_ = Campo_Valor(App_QUELT->lineEdit_QUELT_TAP, contexto.estado, Read_QUELT_TAP_ATUAL);
    falha_ = Campo_Valor(App_QUELT->lineEdit_QUELT_Falha, contexto.estado, Read_QUELT_TAP_FALHA);
}

Tela_Quelt::~Tela_Quelt() = default;

void Tela_Quelt::Liga_Secao() {
    led_falha_ = Do_Painel<QLabel>("Imagem_QUELT_Led_Fail_Coroa");
    tap_.Liga(Do_Painel<QLineEdit>("lineEdit_QUELT_TAP"), Painel(), [this] { GravaEscritaQUELT_TAP(); });
}

void Tela_Quelt::Atualiza_tela_QUELT() {
    Atualiza_Estatistica();
    const long long falha = Bits(Read_QUELT_TAP_FALHA);
    // A crown reading failure replaces the position in both windows.
    const QString texto_tap = falha != 0 ? Texto(Registro_Falha_QUELT[2]) : tap_detalhe_.Texto();
    if (Painel() != nullptr) {
        tap_.Mostra(texto_tap);
        Led(led_falha_, falha != 0);
    }
    tap_detalhe_.Mostra(texto_tap);
    falha_.Atualiza();
}

void Tela_Quelt::GravaEscritaQUELT_TAP() {
    // The position as it is before the command: 0 is position 0, 1 and 2 step from here.
    const long long atual = Bits(Read_QUELT_TAP_ATUAL);
    if (const auto v = tap_.Grava())
        estado().Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value = Numero(Eco_Tap_Quelt(v->toInt(), atual));
}
