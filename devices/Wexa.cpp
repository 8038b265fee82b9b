// 11 Wexa analog-to-digital converter: refresh routine and detail window. Its polling starts
// disabled; the statistics window switches it on.
#include <QLineEdit>
#include <QMainWindow>

#include "Defaut_Setup.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "ui_Display_Wexa.h"
#include "ui_Tela_Inic_V03.h"

void VisualizerApp::show_Tela_Scan_WEXA() {
    Tela_App_WEXA->close();
    Tela_App_WEXA->show();
}

void VisualizerApp::Atualiza_tela_WEXA() {
    Atualiza_Linha_Estatistica(EQ_WEXA);

    const double corrente = Read_Regitro_RS485[Read_WEXA_READ_CORRENTE_RX].Value.num();
    const QString temperatura = QString::fromStdString(Texto_Temperatura_Wexa(corrente));
    if (Ui_Quiral_Apresentacao* ui = App_show) {
        ui->lineEdit_WEXA_Sensor->setText(temperatura);
        ui->lineEdit_WEXA_Corrente->setText(QString::fromStdString(Texto_Corrente_Wexa(corrente)));
    }
    App_WEXA->lineEdit_WEXA_Valor->setText(temperatura);
}
