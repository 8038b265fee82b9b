#include "Tela_Fiora.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Indicadores.h"
#include "ui_Display_Fiora.h"

Tela_Fiora::Tela_Fiora(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_FIORA, contexto, {"action_FIORA", "pushButton_FIORA", {"frame_FIORA"}}),
      App_FIORA(std::make_unique<Ui_Display_Fiora>()) {
    App_FIORA->setupUi(Janela());
}

Tela_Fiora::~Tela_Fiora() = default;

void Tela_Fiora::Liga_Secao() {
    sensor_ = Do_Painel<QLineEdit>("lineEdit_FIORA_Sensor");
}

void Tela_Fiora::Atualiza_tela_FIORA() {
    Atualiza_Estatistica();
    const QString temperatura = Texto(Texto_Temperatura_Fiora(Valor(Read_FIORA_TEMPERATURA)));
    const long long alarme = Bits(Read_FIORA_ALARME);
    const long long falha = Bits(Read_FIORA_FALHA);
    if (Painel() != nullptr) Escreve_Campo(sensor_, falha != 0 ? Texto(Registro_FIORA_Acionamento[0]) : temperatura);
    // The detail window keeps the temperature and shows the failure on its LED.
    Escreve_Campo(App_FIORA->lineEdit_FIORA_Sensor, temperatura);
    Marca_Valor(sensor_, Read_FIORA_TEMPERATURA);
    Marca_Valor(App_FIORA->lineEdit_FIORA_Sensor, Read_FIORA_TEMPERATURA);
    Led(App_FIORA->Imagem_FIORA_Led_Al1, alarme != 0);
    Led(App_FIORA->Imagem_FIORA_Led_Fail, falha != 0);
}
