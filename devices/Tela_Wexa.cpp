/*
 * Shows one slot, the loop current, in three fields: as the slot's formatted text in the detail
 * window and the main panel, and as a current in the panel. The constructor binds the detail
 * field, Liga_Secao the panel's.
 */
#include "Tela_Wexa.h"

#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Indicadores.h"
#include "ui_Display_Wexa.h"

Tela_Wexa::Tela_Wexa(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_WEXA, contexto, {"action_WEXA", "pushButton_WEXA", {"frame_WEXA"}}),
      App_WEXA(std::make_unique<Ui_Display_Wexa>()) {
    App_WEXA->setupUi(Janela());
    valor_ = Campo_Valor(App_WEXA->lineEdit_WEXA_Valor, contexto.estado, Read_WEXA_READ_CORRENTE_RX);
}

Tela_Wexa::~Tela_Wexa() = default;

void Tela_Wexa::Liga_Secao() {
    temperatura_ = Campo_Valor(Do_Painel<QLineEdit>("lineEdit_WEXA_Sensor"), estado(), Read_WEXA_READ_CORRENTE_RX);
    corrente_ = Campo_Valor(Do_Painel<QLineEdit>("lineEdit_WEXA_Corrente"), estado(), Read_WEXA_READ_CORRENTE_RX);
}

void Tela_Wexa::Atualiza_tela_WEXA() {
    Atualiza_Estatistica();
    if (Painel() != nullptr) {
        temperatura_.Atualiza();
        // The slot's row gives the temperature text, so the current's text is built separately.
        corrente_.Mostra(Texto(Texto_Corrente_Wexa(Linha(Read_WEXA_READ_CORRENTE_RX), Valor(Read_WEXA_READ_CORRENTE_RX))));
    }
    valor_.Atualiza();
}
