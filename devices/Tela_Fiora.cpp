/*
 * Shows one temperature on the main panel and in the detail window, both from the same read slot,
 * with alarm and failure LEDs in the window.
 */
#include "Tela_Fiora.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Indicadores.h"
#include "ui_Display_Fiora.h"

Tela_Fiora::Tela_Fiora(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_FIORA, contexto, {"action_FIORA", "pushButton_FIORA", {"frame_FIORA"}}),
      App_FIORA(std::make_unique<Ui_Display_Fiora>()) {
    // Creates the widgets inside the base's window, so it must run before a field is bound to one.
    App_FIORA->setupUi(Janela());
    sensor_detalhe_ = Campo_Valor(App_FIORA->lineEdit_FIORA_Sensor, contexto.estado, Read_FIORA_TEMPERATURA);
}

// Defined here because deleting App_FIORA needs the complete Ui_Display_Fiora.
Tela_Fiora::~Tela_Fiora() = default;

void Tela_Fiora::Liga_Secao() {
    sensor_ = Campo_Valor(Do_Painel<QLineEdit>("lineEdit_FIORA_Sensor"), estado(), Read_FIORA_TEMPERATURA);
}

void Tela_Fiora::Atualiza_tela_FIORA() {
    Atualiza_Estatistica();
    const long long alarme = Bits(Read_FIORA_ALARME);
    const long long falha = Bits(Read_FIORA_FALHA);
    if (Painel() != nullptr) {
        // Any non-zero status hides the temperature; the next refresh that reads 0 brings it back.
        if (falha != 0)
            sensor_.Mostra(Texto(Registro_FIORA_Acionamento[0]));
        else
            sensor_.Atualiza();
    }
    // The detail window keeps the temperature and shows the failure on its LED.
    sensor_detalhe_.Atualiza();
    Led(App_FIORA->Imagem_FIORA_Led_Al1, alarme != 0);
    Led(App_FIORA->Imagem_FIORA_Led_Fail, falha != 0);
}
