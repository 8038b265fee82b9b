// 10 Fiora temperature transducer: refresh routine and detail window.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "ui_Display_Fiora.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// The Fiora's widgets: its main-panel field (null before the panel exists) and its detail window.
struct Telas_Fiora {
    QLineEdit* painel_sensor = nullptr;

    QLineEdit* sensor;
    QLabel* led_alarme;
    QLabel* led_falha;
};

Telas_Fiora Telas_Do_Fiora(const VisualizerApp& app) {
    Telas_Fiora t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) t.painel_sensor = p->lineEdit_FIORA_Sensor;
    t.sensor = app.App_FIORA->lineEdit_FIORA_Sensor;
    t.led_alarme = app.App_FIORA->Imagem_FIORA_Led_Al1;
    t.led_falha = app.App_FIORA->Imagem_FIORA_Led_Fail;
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_FIORA() {
    Tela_App_FIORA->close();
    Tela_App_FIORA->show();
}

void VisualizerApp::Atualiza_tela_FIORA() {
    Atualiza_Linha_Estatistica(EQ_FIORA);
    const Telas_Fiora t = Telas_Do_Fiora(*this);

    const QString temperatura = QString::fromStdString(
        Texto_Temperatura_Fiora(Read_Regitro_RS485[Read_FIORA_TEMPERATURA].Value.num()));
    const long long alarme = Read_Regitro_RS485[Read_FIORA_ALARME].Value.toInt();
    const long long falha = Read_Regitro_RS485[Read_FIORA_FALHA].Value.toInt();

    if (App_show)
        t.painel_sensor->setText(falha != 0 ? QString::fromUtf8(Registro_FIORA_Acionamento[0]) : temperatura);

    // The detail window keeps the temperature and shows the failure on its LED.
    t.sensor->setText(temperatura);
    Mostra_Led(t.led_alarme, alarme != 0 ? Imagem_Led_ON : Imagem_Led_OF);
    Mostra_Led(t.led_falha, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
}
