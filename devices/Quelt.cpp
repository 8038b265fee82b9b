// 07 Quelt tap position indicator: refresh routine, detail window and the tap write.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <string>

#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "ui_Display_Quelt.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// The Quelt's widgets: its main-panel section (null before the panel exists) and its detail
// window.
struct Telas_Quelt {
    QLineEdit* painel_tap = nullptr;
    QLabel* painel_led_falha = nullptr;

    QLineEdit* tap;
    QLineEdit* falha;
};

Telas_Quelt Telas_Do_Quelt(const VisualizerApp& app) {
    Telas_Quelt t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_tap = p->lineEdit_QUELT_TAP;
        t.painel_led_falha = p->Imagem_QUELT_Led_Fail_Coroa;
    }
    t.tap = app.App_QUELT->lineEdit_QUELT_TAP;
    t.falha = app.App_QUELT->lineEdit_QUELT_Falha;
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_QUELT() {
    Tela_App_QUELT->close();
    Tela_App_QUELT->show();
}

void VisualizerApp::Conecta_Painel_QUELT() {
    Conecta_Campo(Telas_Do_Quelt(*this).painel_tap, tela_escolha, &Set_QUELT_TAP,
                  &VisualizerApp::TravaEscritaQUELT_TAP, &VisualizerApp::GravaEscritaQUELT_TAP);
}

void VisualizerApp::Atualiza_tela_QUELT() {
    Atualiza_Linha_Estatistica(EQ_QUELT);
    const Telas_Quelt t = Telas_Do_Quelt(*this);

    const long long falha = Read_Regitro_RS485[Read_QUELT_TAP_FALHA].Value.toInt();
    const long long tap = Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value.toInt();
    // A crown reading failure replaces the position in both windows.
    const QString texto_tap = falha != 0
                                  ? QString::fromUtf8(Registro_Falha_QUELT[2])
                                  : QString::fromStdString(Texto_Posicao_Tap(Read_QUELT_TAP_ATUAL, tap));

    if (App_show) {
        if (!Set_QUELT_TAP) t.painel_tap->setText(texto_tap);
        Mostra_Led(t.painel_led_falha, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
    }

    t.tap->setText(texto_tap);
    t.falha->setText(QString::fromUtf8(Registro_Falha_QUELT[falha != 0 ? 1 : 0]));
}

void VisualizerApp::TravaEscritaQUELT_TAP() {
    Set_QUELT_TAP = true;
}

void VisualizerApp::GravaEscritaQUELT_TAP() {
    Set_QUELT_TAP = false;
    const Entrada_Lida e = Le_Tap_Quelt(Telas_Do_Quelt(*this).painel_tap->text().toStdString());
    if (!Entrada_Aceita(e)) return;
    const auto valor = static_cast<long long>(e.valor);
    // The panel follows the command at once: 0 is position 0, 1 and 2 step from where it is.
    const long long mostrar = Eco_Tap_Quelt(valor, Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value.toInt());
    Enfileira_Escrita(Write_QUELT_TAP_ATUAL, Numero(valor), EQ_QUELT, Numero(mostrar));
}
