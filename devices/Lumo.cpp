// 05 Lumo oil level monitor: refresh routine, detail window and the level write.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <string>

#include "Catalogo_Valores.h"
#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Formato_Monitores.h"
#include "Mapa_RS485.h"
#include "Slot_Tela.h"
#include "application.h"
#include "ui_Display_Lumo.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// Accepted levels: 0.0 to 150.0 %.
constexpr Faixa_Entrada FAIXA_NIVEL{1000, 2500};

// The Lumo's widgets: its main-panel section (null before the panel exists) and its detail
// window.
struct Telas_Lumo {
    // Null until the panel exists; Telas_Do_Lumo fills these three only when App_show is set.
    QLineEdit* painel_nivel = nullptr;
    QLabel* painel_led_baixo = nullptr;
    QLabel* painel_led_alto = nullptr;

    QLineEdit* nivel;
    QLineEdit* falha;
    QLineEdit* alarme;
    QLineEdit* trip;
};

Telas_Lumo Telas_Do_Lumo(const VisualizerApp& app) {
    Telas_Lumo t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_nivel = p->lineEdit_LUMO_Nivel;
        t.painel_led_baixo = p->Imagem_LUMO_Led_Nivel_baixo;
        t.painel_led_alto = p->Imagem_LUMO_Led_Nivel_Alto;
    }
    // Dereferenced without a test, so the detail form must exist even when only the panel members
    // are wanted.
    const Ui_Display_Lumo* d = app.App_LUMO;
    t.nivel = d->lineEdit_LUMO_Nivel;
    t.falha = d->lineEdit_LUMO_Falha;
    t.alarme = d->lineEdit_LUMO_Alarme;
    t.trip = d->lineEdit_LUMO_Trip;
    return t;
}

}  // namespace

// No signals are connected here: the detail window only displays, and the level is typed on the
// main panel.
void VisualizerApp::show_Tela_Scan_LUMO() {
    Tela_App_LUMO->close();
    Tela_App_LUMO->show();
}

// Must run after the panel exists, otherwise the field passed on is null.
void VisualizerApp::Conecta_Painel_LUMO() {
    Conecta_Campo(Telas_Do_Lumo(*this).painel_nivel, tela_escolha, &Set_LUMO_Nivel,
                  &VisualizerApp::TravaEscritaLUMO_Nivel, &VisualizerApp::GravaEscritaLUMO_Nivel);
}

void VisualizerApp::Atualiza_Tela_LUMO() {
    Atualiza_Linha_Estatistica(EQ_LUMO);
    const Telas_Lumo t = Telas_Do_Lumo(*this);

    const double nivel = Valor(Read_LUMO_NIVEL);
    const long long alarme = Bits(Read_LUMO_ALARME);

    if (App_show) {
        // The panel keeps its text during an edit or when the level fails the threshold.
        if (!Set_LUMO_Nivel && Mostra_No_Painel(Read_LUMO_NIVEL, nivel))
            t.painel_nivel->setText(Texto(Texto_Nivel(nivel)));
        // The bits are tested one by one, so an alarm value of 3 lights both LEDs.
        Mostra_Led(t.painel_led_baixo, (alarme & 1) ? Imagem_Led_ON : Imagem_Led_OF);
        Mostra_Led(t.painel_led_alto, (alarme & 2) ? Imagem_Led_ON : Imagem_Led_OF);
    }

    // Detail window: a reading failure replaces the level; no threshold and no edit lock here.
    if (Bits(Read_LUMO_FALHA) != 0) {
        t.nivel->setText(Texto(Registro_LUMO_Acionamento[7]));
        t.falha->setText(Texto(Registro_LUMO_Acionamento[2]));
    } else {
        t.nivel->setText(Texto(Texto_Nivel(nivel)));
        t.falha->setText(Texto(Registro_LUMO_Acionamento[1]));
    }

    // Here the whole value is compared, not its bits, so 3 matches no case and the register's own
    // text is shown. The table is not in status order: 1 takes entry 4 and 2 takes entry 3.
    switch (alarme) {
        case 0:
            t.alarme->setText(Texto(Registro_LUMO_Acionamento[0]));
            break;
        case 1:
            t.alarme->setText(Texto(Registro_LUMO_Acionamento[4]));
            break;
        case 2:
            t.alarme->setText(Texto(Registro_LUMO_Acionamento[3]));
            break;
        default:
            t.alarme->setText(Texto(Read_Regitro_RS485[Read_LUMO_ALARME].Value.texto()));
    }

    const long long trip = Bits(Read_LUMO_TRIP);
    // Only 0 and 1 have entries of their own; any other value, such as 2 or 3, shows entry 5.
    t.trip->setText(Texto(Registro_LUMO_Acionamento[trip == 0 ? 0 : trip == 1 ? 6 : 5]));
}

void VisualizerApp::TravaEscritaLUMO_Nivel() {
    Set_LUMO_Nivel = true;
}

void VisualizerApp::GravaEscritaLUMO_Nivel() {
    // Cleared before the check, so that a refused entry also gives the field back to the refresh.
    Set_LUMO_Nivel = false;
    QLineEdit* campo = Telas_Do_Lumo(*this).painel_nivel;
    // The limits in FAIXA_NIVEL are register values, not percentages: 1000 is 0.0 % and 2500 is
    // 150.0 %.
    const Entrada_Lida e = Le_Entrada(campo->text().toStdString(), {"%"}, Registro_Nivel_Lumo, FAIXA_NIVEL);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(e.valor), EQ_LUMO, Numero(e.valor));
    // Shows the accepted level in the standard form at once, even if the panel's threshold would
    // keep the refresh from doing so.
    campo->setText(Texto(Texto_Nivel(e.valor)));
}
