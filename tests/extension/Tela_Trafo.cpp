/*
 * Builds the TRAFO window from its form and, on each refresh, rewrites its statistics,
 * temperatures and LEDs from the device's slots.
 */
#include "Tela_Trafo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "ui_Display_Trafo.h"

Tela_Trafo::Tela_Trafo(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_TRAFO, contexto, {}), ui_(std::make_unique<Ui_Display_Trafo>()) {
    ui_->setupUi(Janela());
}

// Defined here because unique_ptr needs the complete form type, which the header only
// forward-declares.
Tela_Trafo::~Tela_Trafo() = default;

void Tela_Trafo::Atualiza() {
    Atualiza_Estatistica();
    // Raw 1653 shows as "65.3 °C": (1653 - 1000) / 10.
    for (const auto& [campo, slot] : {std::pair{ui_->lineEdit_TRAFO_Temperatura, Read_TRAFO_TEMPERATURA},
                                      std::pair{ui_->lineEdit_TRAFO_Temp_Maxima, Read_TRAFO_TEMP_MAXIMA}})
        Escreve_Campo(campo, Texto(Texto_Valor(Linha(slot), Valor(slot)) + " " + Linha(slot).unidade));
    // Either alarm bit lights it, so trip alone (2) does too.
    Led(ui_->Imagem_TRAFO_Led_Alarme, Bits(Read_TRAFO_ALARME) != 0);
    Led(ui_->Imagem_TRAFO_Led_Falha, Bits(Read_TRAFO_FALHA) != 0);
}
