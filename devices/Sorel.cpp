// 04 Sorel temperature monitor: refresh routine, detail window and operator handlers.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <string>

#include "Campo_Operador.h"
#include "Catalogo_Valores.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Formato_Monitores.h"
#include "Mapa_RS485.h"
#include "Campo_Tela.h"
#include "Slot_Tela.h"
#include "application.h"
#include "ui_Display_Sorel1.h"
#include "ui_Tela_Inic_V03.h"

namespace {

QString Medida(int slot, const char* unidade) {
    return Texto(Texto_Slot(slot, Valor(slot), unidade));
}

// Accepted temperatures: 0.1 to 200.0 °C.
constexpr Faixa_Entrada FAIXA_TEMPERATURA{1001, 3000};
// Accepted secondary currents: 0.001 to 9.999 A.
constexpr Faixa_Entrada FAIXA_CORRENTE{1, 9999};

// Flags from the polled register; the main panel and the detail window caption the
// buttons differently ("Liga Gr1" / "Liga Gr 1").
void Mostra_Ventilacao(QPushButton* gr1, QPushButton* gr2, bool com_espaco) {
    const long long resf = Bits(Read_SOREL_RESF);
    Set_Config_Sorel_GR1 = Grupo_Sorel_Pelo_Registro(resf, 1);
    Set_Config_Sorel_GR2 = Grupo_Sorel_Pelo_Registro(resf, 2);
    if (com_espaco) {
        gr1->setText(Set_Config_Sorel_GR1 ? "Desliga Gr 1" : "Liga Gr 1");
        gr2->setText(Set_Config_Sorel_GR2 ? "Desliga Gr 2" : "Liga Gr 2");
    } else {
        gr1->setText(Set_Config_Sorel_GR1 ? "Desliga Gr1" : "Liga Gr1");
        gr2->setText(Set_Config_Sorel_GR2 ? "Desliga Gr2" : "Liga Gr2");
    }
}

void Enfileira_Ventilacao() {
    const int valor = Registro_Ventilacao_Sorel(Set_Config_Sorel_GR1, Set_Config_Sorel_GR2);
    Enfileira_Escrita(Write_SOREL_RESF, Numero(valor), EQ_SOREL, Numero(valor));
}

void Grava_Temperatura(QLineEdit* campo, int slot) {
    const Entrada_Lida e =
        Le_Entrada(campo->text().toStdString(), {" \u00b0 C"}, Registro_Temperatura_Sorel, FAIXA_TEMPERATURA);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(slot, Numero(e.valor), EQ_SOREL, Numero(e.valor));
    campo->setText(Texto(Texto_Temperatura(slot, e.valor)));
}

}  // namespace

void VisualizerApp::show_Tela_Scan_Sorel() {
    Tela_App_Sorel->close();
    Tela_App_Sorel->show();
    if (Sorel_conectado) return;
    Sorel_conectado = true;
    Ui_Display_Sorel* ui = App_Sorel;
    QObject* ctx = Tela_App_Sorel;
    QObject::connect(ui->pushButton_Sorel_Liga_Gr1, &QPushButton::clicked, ctx,
                     [this] { Set_Ventilacao_Sorel_GR1(); });
    QObject::connect(ui->pushButton_Sorel_Liga_Gr2, &QPushButton::clicked, ctx,
                     [this] { Set_Ventilacao_Sorel_GR2(); });
    Conecta_Campo_Operador(
        ui->lineEdit_Sorel_Cor_Sec, ctx, [this] { TravaEscritaSorel_Cor_TC(); },
        [this] { GravaEscritaSorel_TC(); }, [] { Set_Sorel_Cor_TC = false; });
}

void VisualizerApp::Atualiza_Tela_Sorel() {
    Atualiza_Linha_Estatistica(EQ_SOREL);

    auto led = [this](QLabel* l, bool aceso) { Mostra_Led(l, aceso ? Imagem_Led_ON : Imagem_Led_OF); };

    // Main panel (no threshold on the temperatures).
    if (Ui_Quiral_Apresentacao* ui = App_show) {
        if (!Set_Sorel_Temp_S1) ui->lineEdit_Sorel_Tem_S1->setText(Texto(Temperatura(Read_SOREL_TEMP_S1)));
        if (!Set_Sorel_Temp_S2) ui->lineEdit_Sorel_Tem_S2->setText(Texto(Temperatura(Read_SOREL_TEMP_S2)));
        ui->lineEdit_Sorel_Tem_Enr->setText(Texto(Temperatura(Read_SOREL_TEMP_ENR)));

        Mostra_Ventilacao(ui->pushButton_Sorel_Liga_Gr1, ui->pushButton_Sorel_Liga_Gr2, false);

        led(ui->Imagem_Sorel_Led_Gr1, Bits(Read_SOREL_ST_TAR1) != 0);
        led(ui->Imagem_Sorel_Led_Gr2, Bits(Read_SOREL_ST_TAR2) != 0);
        led(ui->Imagem_Sorel_Led_ATA, Bits(Read_SOREL_ST_ATA) != 0);
        led(ui->Imagem_Sorel_Led_DTA, Bits(Read_SOREL_ST_DTA) != 0);
        led(ui->Imagem_Sorel_Led_Fail, Bits(Read_SOREL_ST_FAIL) != 0);
    }

    // Detail window, "Indicação" tab.
    Ui_Display_Sorel* d = App_Sorel;
    Escreve_Campo(d->lineEdit_Sorel_Tem_S1, Texto(Temperatura(Read_SOREL_TEMP_S1)));
    Escreve_Campo(d->lineEdit_Sorel_Tem_S2, Texto(Temperatura(Read_SOREL_TEMP_S2)));
    Escreve_Campo(d->lineEdit_Sorel_Tem_Enr, Texto(Temperatura(Read_SOREL_TEMP_ENR)));
    if (!Set_Sorel_Cor_TC) Escreve_Campo(d->lineEdit_Sorel_Cor_Sec, Medida(Read_SOREL_COR_SEC, " A"));
    Escreve_Campo(d->lineEdit_Sorel_Cor_Pri, Medida(Read_SOREL_COR_PRIM, " KA"));
    Escreve_Campo(d->lineEdit_Sorel_Car, Medida(Read_SOREL_CARGA, " %"));
    Escreve_Campo(d->lineEdit_Sorel_Grad, Medida(Read_SOREL_GRAD_FINAL, " \u00b0 C"));

    Mostra_Ventilacao(d->pushButton_Sorel_Liga_Gr1, d->pushButton_Sorel_Liga_Gr2, true);

    // "Acionamento" tab: the device reports no ambient alarm or trip and no per-sensor fan
    // state, so those LEDs keep their picture.
    const long long ata = Bits(Read_SOREL_ST_ATA), dta = Bits(Read_SOREL_ST_DTA),
                    fail = Bits(Read_SOREL_ST_FAIL);
    led(d->Imagem_Sorel_Led_ATA_S2, ata & 2);
    led(d->Imagem_Sorel_Led_ATA_Enr1, ata & 4);
    led(d->Imagem_Sorel_Led_DTA_S2, dta & 2);
    led(d->Imagem_Sorel_Led_DTA_Enr1, dta & 4);
    led(d->Imagem_Sorel_Led_Fail_S1, fail & 1);
    led(d->Imagem_Sorel_Led_Fail_S2, fail & 2);
    led(d->Imagem_Sorel_Led_Fail_Enr1, fail & 4);
}

// A click flips the group's own flag as the last refresh or click left it.
void VisualizerApp::Set_Ventilacao_Sorel_GR1() {
    Set_Config_Sorel_GR1 = Inverte_Grupo_Sorel(Set_Config_Sorel_GR1);
    Enfileira_Ventilacao();
}

void VisualizerApp::Set_Ventilacao_Sorel_GR2() {
    Set_Config_Sorel_GR2 = Inverte_Grupo_Sorel(Set_Config_Sorel_GR2);
    Enfileira_Ventilacao();
}

void VisualizerApp::TravaEscritaSorel_S1() {
    Set_Sorel_Temp_S1 = true;
}
void VisualizerApp::TravaEscritaSorel_S2() {
    Set_Sorel_Temp_S2 = true;
}
void VisualizerApp::TravaEscritaSorel_Cor_TC() {
    Set_Sorel_Cor_TC = true;
}

void VisualizerApp::GravaEscritaSorel_S1() {
    Set_Sorel_Temp_S1 = false;
    Grava_Temperatura(App_show->lineEdit_Sorel_Tem_S1, Write_SOREL_TEMP_S1);
}

void VisualizerApp::GravaEscritaSorel_S2() {
    Set_Sorel_Temp_S2 = false;
    Grava_Temperatura(App_show->lineEdit_Sorel_Tem_S2, Write_SOREL_TEMP_S2);
}

// The field is rewritten by the refresh that follows.
void VisualizerApp::GravaEscritaSorel_TC() {
    Set_Sorel_Cor_TC = false;
    const Entrada_Lida e = Le_Entrada(
        App_Sorel->lineEdit_Sorel_Cor_Sec->text().toStdString(), {" A"},
        [](double amperes) { return Registro_De_Valor(Read_SOREL_COR_SEC, amperes); }, FAIXA_CORRENTE);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(Write_SOREL_COR_SEC, Numero(e.valor), EQ_SOREL, Numero(e.valor));
}
