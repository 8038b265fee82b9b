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

namespace {

// The Wexa's widgets: its main-panel fields (null before the panel exists) and its detail window.
struct Telas_Wexa {
    QLineEdit* painel_temperatura = nullptr;
    QLineEdit* painel_corrente = nullptr;

    QLineEdit* temperatura;
};

Telas_Wexa Telas_Do_Wexa(const VisualizerApp& app) {
    Telas_Wexa t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_temperatura = p->lineEdit_WEXA_Sensor;
        t.painel_corrente = p->lineEdit_WEXA_Corrente;
    }
    t.temperatura = app.App_WEXA->lineEdit_WEXA_Valor;
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_WEXA() {
    Tela_App_WEXA->close();
    Tela_App_WEXA->show();
}

void VisualizerApp::Atualiza_tela_WEXA() {
    Atualiza_Linha_Estatistica(EQ_WEXA);
    const Telas_Wexa t = Telas_Do_Wexa(*this);

    const double corrente = Read_Regitro_RS485[Read_WEXA_READ_CORRENTE_RX].Value.num();
    const QString temperatura = QString::fromStdString(Texto_Temperatura_Wexa(corrente));
    if (App_show) {
        t.painel_temperatura->setText(temperatura);
        t.painel_corrente->setText(QString::fromStdString(Texto_Corrente_Wexa(corrente)));
    }
    t.temperatura->setText(temperatura);
}
