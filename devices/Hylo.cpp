// 09 Hylo bag-and-membrane relay: refresh routine and detail window.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "ui_Display_Hylo.h"
#include "ui_Tela_Inic_V03.h"

namespace {

const char* const ESTILO_ATIVADO = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);";
const char* const ESTILO_DESATIVADO = "color: rgb(255, 255, 255);\nbackground-color: rgb(0, 0, 0);";

// The detail window looks only at bit 0 of the status.
void Mostra_Status(QLineEdit* campo, long long status) {
    const bool ativado = (status & 1) != 0;
    // A style sheet set again is applied again (a repolish): set it only when it changes.
    const QString estilo = QString::fromLatin1(ativado ? ESTILO_ATIVADO : ESTILO_DESATIVADO);
    if (campo->styleSheet() != estilo) campo->setStyleSheet(estilo);
    campo->setText(QString::fromUtf8(Registro_HYLO_Acionamento[ativado ? 1 : 0]));
}

// The Hylo's widgets: its main-panel LEDs (null before the panel exists) and its detail window.
struct Telas_Hylo {
    QLabel* painel_led_alarme = nullptr;
    QLabel* painel_led_falha = nullptr;

    QLineEdit* alarme;
    QLineEdit* falha;
};

Telas_Hylo Telas_Do_Hylo(const VisualizerApp& app) {
    Telas_Hylo t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_led_alarme = p->Imagem_HYLO_Led_Alarme;
        t.painel_led_falha = p->Imagem_HYLO_Led_Falha;
    }
    t.alarme = app.App_HYLO->lineEdit_HYLO_Alarme;
    t.falha = app.App_HYLO->lineEdit_HYLO_Falha;
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_HYLO() {
    Tela_App_HYLO->close();
    Tela_App_HYLO->show();
}

void VisualizerApp::Atualiza_tela_HYLO() {
    Atualiza_Linha_Estatistica(EQ_HYLO);
    const Telas_Hylo t = Telas_Do_Hylo(*this);

    const long long sensor = Read_Regitro_RS485[Read_HYLO_ALARME].Value.toInt();
    const long long falha = Read_Regitro_RS485[Read_HYLO_FALHA].Value.toInt();

    // The main panel lights on any non-zero status.
    if (App_show) {
        Mostra_Led(t.painel_led_alarme, sensor != 0 ? Imagem_Led_ON : Imagem_Led_OF);
        Mostra_Led(t.painel_led_falha, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
    }
    Mostra_Status(t.alarme, sensor);
    Mostra_Status(t.falha, falha);
}
