#include "Tela_Wexa.h"

#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Indicadores.h"
#include "ui_Display_Wexa.h"

Tela_Wexa::Tela_Wexa(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_WEXA, contexto, {"action_WEXA", "pushButton_WEXA", {"frame_WEXA"}}),
      App_WEXA(std::make_unique<Ui_Display_Wexa>()) {
    App_WEXA->setupUi(Janela());
}

Tela_Wexa::~Tela_Wexa() = default;

void Tela_Wexa::Liga_Secao() {
    temperatura_ = Do_Painel<QLineEdit>("lineEdit_WEXA_Sensor");
    corrente_ = Do_Painel<QLineEdit>("lineEdit_WEXA_Corrente");
}

void Tela_Wexa::Atualiza_tela_WEXA() {
    Atualiza_Estatistica();
    const double corrente = Valor(Read_WEXA_READ_CORRENTE_RX);
    const QString temperatura = Texto(Texto_Temperatura_Wexa(corrente));
    if (Painel() != nullptr) {
        Escreve_Campo(temperatura_, temperatura);
        Escreve_Campo(corrente_, Texto(Texto_Corrente_Wexa(corrente)));
    }
    Escreve_Campo(App_WEXA->lineEdit_WEXA_Valor, temperatura);
    for (QWidget* campo : {static_cast<QWidget*>(temperatura_), static_cast<QWidget*>(corrente_),
                           static_cast<QWidget*>(App_WEXA->lineEdit_WEXA_Valor)})
        Marca_Valor(campo, Read_WEXA_READ_CORRENTE_RX);
}
