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

void VisualizerApp::show_Tela_Scan_FIORA() {
    Tela_App_FIORA->close();
    Tela_App_FIORA->show();
}

void VisualizerApp::Atualiza_tela_FIORA() {
    Atualiza_Linha_Estatistica(EQ_FIORA);

    const QString temperatura = QString::fromStdString(
        Texto_Temperatura_Fiora(Read_Regitro_RS485[Read_FIORA_TEMPERATURA].Value.num()));
    const long long alarme = Read_Regitro_RS485[Read_FIORA_ALARME].Value.toInt();
    const long long falha = Read_Regitro_RS485[Read_FIORA_FALHA].Value.toInt();

    if (Ui_Quiral_Apresentacao* ui = App_show)
        ui->lineEdit_FIORA_Sensor->setText(falha != 0 ? QString::fromUtf8(Registro_FIORA_Acionamento[0])
                                                      : temperatura);

    // The detail window keeps the temperature and shows the failure on its LED.
    App_FIORA->lineEdit_FIORA_Sensor->setText(temperatura);
    Mostra_Led(App_FIORA->Imagem_FIORA_Led_Al1, alarme != 0 ? Imagem_Led_ON : Imagem_Led_OF);
    Mostra_Led(App_FIORA->Imagem_FIORA_Led_Fail, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
}
