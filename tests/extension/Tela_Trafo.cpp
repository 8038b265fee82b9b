/*
 * Looks up the TRAFO's slots by register name once, at construction, so an update only reads those
 * slots.
 */
#include "Tela_Trafo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Registro_Equipamentos.h"
#include "ui_Display_Trafo.h"

const Descricao_Equipamento& Trafo_Apos_O_Caso() {
    // Built on the first call, so static initialisers in other files can use it.
    static const Descricao_Equipamento trafo = Trafo_Apos(Catalogo_Do_Caso());
    return trafo;
}

Tela_Trafo::Tela_Trafo(Contexto_Tela& contexto)
    : Tela_Equipamento(Trafo_Apos_O_Caso(), contexto, {}),
      ui_(std::make_unique<Ui_Display_Trafo>()),
      alarme_(Slot_Leitura(Descricao(), "ALARME")),
      falha_(Slot_Leitura(Descricao(), "FALHA")) {
    // Creates the line edits that the fields below bind to, so it comes first.
    ui_->setupUi(Janela());
    temperatura_ = Campo_Valor(ui_->lineEdit_TRAFO_Temperatura, contexto.estado,
                               Slot_Leitura(Descricao(), "TEMPERATURA"));
    temp_maxima_ = Campo_Valor(ui_->lineEdit_TRAFO_Temp_Maxima, contexto.estado,
                               Slot_Leitura(Descricao(), "TEMP_MAXIMA"));
}

// Defined here because unique_ptr needs the complete Ui_Display_Trafo, which the header only
// forward-declares.
Tela_Trafo::~Tela_Trafo() = default;

void Tela_Trafo::Atualiza() {
    Atualiza_Estatistica();
    temperatura_.Atualiza();  // "65.3 °C"
    temp_maxima_.Atualiza();
    // Any set bit lights it: 1 (alarm) and 2 (trip) alike.
    Led(ui_->Imagem_TRAFO_Led_Alarme, Bits(alarme_) != 0);
    Led(ui_->Imagem_TRAFO_Led_Falha, Bits(falha_) != 0);
}
