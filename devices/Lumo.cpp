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

}  // namespace

void VisualizerApp::show_Tela_Scan_LUMO() {
    Tela_App_LUMO->close();
    Tela_App_LUMO->show();
}

void VisualizerApp::Atualiza_Tela_LUMO() {
    Atualiza_Linha_Estatistica(EQ_LUMO);

    const double nivel = Valor(Read_LUMO_NIVEL);
    const long long alarme = Bits(Read_LUMO_ALARME);

    if (Ui_Quiral_Apresentacao* ui = App_show) {
        if (!Set_LUMO_Nivel && Mostra_No_Painel(Read_LUMO_NIVEL, nivel))
            ui->lineEdit_LUMO_Nivel->setText(Texto(Texto_Nivel(nivel)));
        Mostra_Led(ui->Imagem_LUMO_Led_Nivel_baixo, (alarme & 1) ? Imagem_Led_ON : Imagem_Led_OF);
        Mostra_Led(ui->Imagem_LUMO_Led_Nivel_Alto, (alarme & 2) ? Imagem_Led_ON : Imagem_Led_OF);
    }

    // Detail window: a reading failure replaces the level; no threshold and no edit lock here.
    Ui_Display_Lumo* d = App_LUMO;
    if (Bits(Read_LUMO_FALHA) != 0) {
        d->lineEdit_LUMO_Nivel->setText(Texto(Registro_LUMO_Acionamento[7]));
        d->lineEdit_LUMO_Falha->setText(Texto(Registro_LUMO_Acionamento[2]));
    } else {
        d->lineEdit_LUMO_Nivel->setText(Texto(Texto_Nivel(nivel)));
        d->lineEdit_LUMO_Falha->setText(Texto(Registro_LUMO_Acionamento[1]));
    }

    switch (alarme) {
        case 0:
            d->lineEdit_LUMO_Alarme->setText(Texto(Registro_LUMO_Acionamento[0]));
            break;
        case 1:
            d->lineEdit_LUMO_Alarme->setText(Texto(Registro_LUMO_Acionamento[4]));
            break;
        case 2:
            d->lineEdit_LUMO_Alarme->setText(Texto(Registro_LUMO_Acionamento[3]));
            break;
        default:
            d->lineEdit_LUMO_Alarme->setText(Texto(Read_Regitro_RS485[Read_LUMO_ALARME].Value.texto()));
    }

    const long long trip = Bits(Read_LUMO_TRIP);
    d->lineEdit_LUMO_Trip->setText(Texto(Registro_LUMO_Acionamento[trip == 0 ? 0 : trip == 1 ? 6 : 5]));
}

void VisualizerApp::TravaEscritaLUMO_Nivel() {
    Set_LUMO_Nivel = true;
}

void VisualizerApp::GravaEscritaLUMO_Nivel() {
    Set_LUMO_Nivel = false;
    QLineEdit* campo = App_show->lineEdit_LUMO_Nivel;
    const Entrada_Lida e = Le_Entrada(campo->text().toStdString(), {"%"}, Registro_Nivel_Lumo, FAIXA_NIVEL);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(Write_LUMO_NIVEL, Numero(e.valor), EQ_LUMO, Numero(e.valor));
    campo->setText(Texto(Texto_Nivel(e.valor)));
}
