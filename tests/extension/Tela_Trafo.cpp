#include "Tela_Trafo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Registro_Equipamentos.h"
#include "ui_Display_Trafo.h"

const Descricao_Equipamento& Trafo_Apos_O_Caso() {
    static const Descricao_Equipamento trafo = Trafo_Apos(Catalogo_Do_Caso());
    return trafo;
}

Tela_Trafo::Tela_Trafo(Contexto_Tela& contexto)
    : Tela_Equipamento(Trafo_Apos_O_Caso(), contexto, {}),
      ui_(std::make_unique<Ui_Display_Trafo>()),
      temperatura_(Slot_Leitura(Descricao(), "TEMPERATURA")),
      temp_maxima_(Slot_Leitura(Descricao(), "TEMP_MAXIMA")),
      alarme_(Slot_Leitura(Descricao(), "ALARME")),
      falha_(Slot_Leitura(Descricao(), "FALHA")) {
    ui_->setupUi(Janela());
}

Tela_Trafo::~Tela_Trafo() = default;

void Tela_Trafo::Atualiza() {
    Atualiza_Estatistica();
    for (const auto& [campo, slot] : {std::pair{ui_->lineEdit_TRAFO_Temperatura, temperatura_},
                                      std::pair{ui_->lineEdit_TRAFO_Temp_Maxima, temp_maxima_}})
        Escreve_Campo(campo, Texto(Texto_Valor(Linha(slot), Valor(slot)) + " " + Linha(slot).unidade));
    Led(ui_->Imagem_TRAFO_Led_Alarme, Bits(alarme_) != 0);
    Led(ui_->Imagem_TRAFO_Led_Falha, Bits(falha_) != 0);
}
