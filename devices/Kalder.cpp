// 01 Kalder winding temperature monitor: refresh routine, detail window and operator handlers.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <atomic>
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
#include "ui_Display_Kalder.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// Fan groups 1..3: bit value in RESF and the flag that holds the group's configuration.
const std::array<std::atomic<int>*, 3> FLAG_GRUPO{&Set_Config_Kalder_GR1, &Set_Config_Kalder_GR2,
                                                  &Set_Config_Kalder_GR3};
constexpr int BIT_GRUPO[3] = {1, 2, 4};
const char* const TEXTO_DESLIGA[3] = {"Desliga Gr 1", "Desliga Gr 2", "Desliga Gr 3"};
const char* const TEXTO_LIGA[3] = {"Liga Gr 1", "Liga Gr 2", "Liga Gr 3"};

// Flags from the polled register and the matching button captions.
void Mostra_Ventilacao(const std::array<QPushButton*, 3>& botoes) {
    const long long resf = Bits(Read_KALDER_RESF);
    for (int g = 0; g < 3; ++g) {
        const int flag = Grupo_Kalder_Pelo_Registro(resf, BIT_GRUPO[g]);
        FLAG_GRUPO[g]->store(flag);
        if (!Em_Aba_Oculta(botoes[g])) botoes[g]->setText(flag ? TEXTO_DESLIGA[g] : TEXTO_LIGA[g]);
    }
}

void Alterna_Grupo(int g) {
    FLAG_GRUPO[g]->store(Grupo_Kalder_Apos_Clique(Bits(Read_KALDER_RESF), BIT_GRUPO[g]));
    const int valor =
        Registro_Ventilacao_Kalder(Set_Config_Kalder_GR1, Set_Config_Kalder_GR2, Set_Config_Kalder_GR3);
    // Echoed at once so the next refresh already shows the new captions.
    Enfileira_Escrita(Write_KALDER_RESF, Numero(valor), EQ_KALDER, Numero(valor));
}

// Temperature typed on the main panel: "ºC" as the form first shows it, " ° C" as the
// refresh writes it.
Entrada_Lida Le_Temperatura(const QLineEdit* campo) {
    return Le_Entrada(campo->text().toStdString(), {"\u00baC", " \u00b0 C"}, Registro_Temperatura_Kalder);
}

Entrada_Lida Le_Corrente(const QLineEdit* campo, int slot) {
    return Le_Entrada(campo->text().toStdString(), {"A"},
                      [slot](double amperes) { return Registro_De_Valor(slot, amperes); });
}

}  // namespace

void VisualizerApp::show_Tela_Scan_Kalder() {
    Tela_App_Kalder->close();
    Tela_App_Kalder->show();
    if (Kalder_conectado) return;
    Kalder_conectado = true;
    Ui_Display_Kalder* ui = App_Kalder;
    QObject* ctx = Tela_App_Kalder;
    auto botao = [&](QPushButton* b, void (VisualizerApp::*h)()) { Conecta_Botao(b, ctx, h); };
    auto campo = [&](QLineEdit* f, bool* trava_ativa, void (VisualizerApp::*trava)(),
                     void (VisualizerApp::*grava)()) { Conecta_Campo(f, ctx, trava_ativa, trava, grava); };
    botao(ui->pushButton_Kalder_Ventilcao_Gr1, &VisualizerApp::Set_Ventilacao_Kalder_GR1);
    botao(ui->pushButton_Kalder_Ventilcao_Gr2, &VisualizerApp::Set_Ventilacao_Kalder_GR2);
    botao(ui->pushButton_Kalder_Ventilcao_Gr3, &VisualizerApp::Set_Ventilacao_Kalder_GR3);
    campo(ui->lineEdit_Kalder_Cor_Sec_Enr1, &Set_KALDER_TC1, &VisualizerApp::TravaEscritaKalder_TC1,
          &VisualizerApp::GravaEscritaKalder_TC1);
    campo(ui->lineEdit_Kalder_Cor_Sec_Enr2, &Set_KALDER_TC2, &VisualizerApp::TravaEscritaKalder_TC2,
          &VisualizerApp::GravaEscritaKalder_TC2);
    campo(ui->lineEdit_Kalder_Cor_Sec_Enr3, &Set_KALDER_TC3, &VisualizerApp::TravaEscritaKalder_TC3,
          &VisualizerApp::GravaEscritaKalder_TC3);
}

void VisualizerApp::Atualiza_tela_Kalder() {
    Atualiza_Linha_Estatistica(EQ_KALDER);

    // Main panel. Field names are crossed with the slots: Tem_S1 is the oil sensor (TEMP_S2).
    if (Ui_Quiral_Apresentacao* ui = App_show) {
        if (!Set_KALDER_Temp_S1 && Mostra_No_Painel(Read_KALDER_TEMP_S2, Valor(Read_KALDER_TEMP_S2)))
            ui->lineEdit_Kalder_Tem_S1->setText(Texto(Temperatura(Read_KALDER_TEMP_S2)));
        if (!Set_KALDER_Temp_S2 && Mostra_No_Painel(Read_KALDER_TEMP_S1, Valor(Read_KALDER_TEMP_S1)))
            ui->lineEdit_Kalder_Tem_S2->setText(Texto(Temperatura(Read_KALDER_TEMP_S1)));
        ui->lineEdit_Kalder_Tem_Enr1->setText(Texto(Temperatura(Read_KALDER_TEMP_ENR1)));
        ui->lineEdit_Kalder_Tem_Enr2->setText(Texto(Temperatura(Read_KALDER_TEMP_ENR2)));
        ui->lineEdit_Kalder_Tem_Enr3->setText(Texto(Temperatura(Read_KALDER_TEMP_ENR3)));

        Mostra_Ventilacao({ui->pushButton_Kalder_Ventilcao_Gr1, ui->pushButton_Kalder_Ventilcao_Gr2,
                           ui->pushButton_Kalder_Ventilcao_Gr3});

        auto led = [this](QLabel* l, int slot) {
            Mostra_Led(l, Bits(slot) != 0 ? Imagem_Led_ON : Imagem_Led_OF);
        };
        led(ui->Imagem_Kalder_Led_Gr1, Read_KALDER_ST_GR1);
        led(ui->Imagem_Kalder_Led_Gr2, Read_KALDER_ST_GR2);
        led(ui->Imagem_Kalder_Led_Gr3, Read_KALDER_ST_GR3);
        led(ui->Imagem_Kalder_Led_ATA, Read_KALDER_ST_ATA);
        led(ui->Imagem_Kalder_Led_DTA, Read_KALDER_ST_DTA);

        const std::pair<QProgressBar*, int> barras[3] = {
            {ui->progressBar_Vida_Enr1, Read_KALDER_PERCENTO_ENR1},
            {ui->progressBar_Vida_Enr2, Read_KALDER_PERCENTO_ENR2},
            {ui->progressBar_Vida_Enr3, Read_KALDER_PERCENTO_ENR3}};
        for (const auto& [barra, slot] : barras) {
            if (const auto vida = Barra_Vida_Kalder(slot, Valor(slot))) barra->setValue(*vida);
        }
    }

    // Detail window, "Indicação" tab: no threshold on the temperatures here.
    Ui_Display_Kalder* d = App_Kalder;
    Escreve_Campo(d->lineEdit_Kalder_Tem_S1, Texto(Temperatura(Read_KALDER_TEMP_S2)));
    Escreve_Campo(d->lineEdit_Kalder_Tem_S2, Texto(Temperatura(Read_KALDER_TEMP_S1)));
    struct Enrolamento {
        QLineEdit *tem, *grad, *car, *pri, *sec;
        int slot_tem, slot_grad, slot_car, slot_pri, slot_sec;
        bool trava;
    };
    const Enrolamento enr[3] = {
        {d->lineEdit_Kalder_Tem_Enr1, d->lineEdit_Kalder_Grad_Enr1, d->lineEdit_Kalder_Car_Enr1,
         d->lineEdit_Kalder_Cor_Pri_Enr1, d->lineEdit_Kalder_Cor_Sec_Enr1, Read_KALDER_TEMP_ENR1,
         Read_KALDER_GRAD_FINAL_ENR1, Read_KALDER_CARGA_ENR1, Read_KALDER_COR_PRI_TC1,
         Read_KALDER_COR_SEC_TC1, Set_KALDER_TC1},
        {d->lineEdit_Kalder_Tem_Enr2, d->lineEdit_Kalder_Grad_Enr2, d->lineEdit_Kalder_Car_Enr2,
         d->lineEdit_Kalder_Cor_Pri_Enr2, d->lineEdit_Kalder_Cor_Sec_Enr2, Read_KALDER_TEMP_ENR2,
         Read_KALDER_GRAD_FINAL_ENR2, Read_KALDER_CARGA_ENR2, Read_KALDER_COR_PRI_TC2,
         Read_KALDER_COR_SEC_TC2, Set_KALDER_TC2},
        {d->lineEdit_Kalder_Tem_Enr3, d->lineEdit_Kalder_Grad_Enr3, d->lineEdit_Kalder_Car_Enr3,
         d->lineEdit_Kalder_Cor_Pri_Enr3, d->lineEdit_Kalder_Cor_Sec_Enr3, Read_KALDER_TEMP_ENR3,
         Read_KALDER_GRAD_FINAL_ENR3, Read_KALDER_CARGA_ENR3, Read_KALDER_COR_PRI_TC3,
         Read_KALDER_COR_SEC_TC3, Set_KALDER_TC3},
    };
    for (const Enrolamento& e : enr) {
        Escreve_Campo(e.tem, Texto(Temperatura(e.slot_tem)));
        Escreve_Campo(e.grad, Texto(Texto_Slot(e.slot_grad, Valor(e.slot_grad), " \u00b0 C")));
        Escreve_Campo(e.car, Texto(Texto_Slot(e.slot_car, Valor(e.slot_car), " %")));
        Escreve_Campo(e.pri, Texto(Texto_Slot(e.slot_pri, Valor(e.slot_pri), " kA")));
        if (!e.trava) Escreve_Campo(e.sec, Texto(Texto_Slot(e.slot_sec, Valor(e.slot_sec), " A")));
    }

    Mostra_Ventilacao({d->pushButton_Kalder_Ventilcao_Gr1, d->pushButton_Kalder_Ventilcao_Gr2,
                       d->pushButton_Kalder_Ventilcao_Gr3});

    // "Acionamento" tab: one LED per bit of each status mask (rows S1, S2, Enr1..Enr3).
    const std::pair<int, std::array<QLabel*, 5>> colunas[6] = {
        {Read_KALDER_ST_GR1,
         {d->Imagem_Kalder_Led_Gr1_S1, d->Imagem_Kalder_Led_Gr1_S2, d->Imagem_Kalder_Led_Gr1_Enr1,
          d->Imagem_Kalder_Led_Gr1_Enr2, d->Imagem_Kalder_Led_Gr1_Enr3}},
        {Read_KALDER_ST_GR2,
         {d->Imagem_Kalder_Led_Gr2_S1, d->Imagem_Kalder_Led_Gr2_S2, d->Imagem_Kalder_Led_Gr2_Enr1,
          d->Imagem_Kalder_Led_Gr2_Enr2, d->Imagem_Kalder_Led_Gr2_Enr3}},
        {Read_KALDER_ST_GR3,
         {d->Imagem_Kalder_Led_Gr3_S1, d->Imagem_Kalder_Led_Gr3_S2, d->Imagem_Kalder_Led_Gr3_Enr1,
          d->Imagem_Kalder_Led_Gr3_Enr2, d->Imagem_Kalder_Led_Gr3_Enr3}},
        {Read_KALDER_ST_ATA,
         {d->Imagem_Kalder_Led_ATA_S1, d->Imagem_Kalder_Led_ATA_S2, d->Imagem_Kalder_Led_ATA_Enr1,
          d->Imagem_Kalder_Led_ATA_Enr2, d->Imagem_Kalder_Led_ATA_Enr3}},
        {Read_KALDER_ST_DTA,
         {d->Imagem_Kalder_Led_DTA_S1, d->Imagem_Kalder_Led_DTA_S2, d->Imagem_Kalder_Led_DTA_Enr1,
          d->Imagem_Kalder_Led_DTA_Enr2, d->Imagem_Kalder_Led_DTA_Enr3}},
        {Read_KALDER_ST_FAIL,
         {d->Imagem_Kalder_Led_Fail_S1, d->Imagem_Kalder_Led_Fail_S2, d->Imagem_Kalder_Led_Fail_Enr1,
          d->Imagem_Kalder_Led_Fail_Enr2, d->Imagem_Kalder_Led_Fail_Enr3}},
    };
    for (const auto& [slot, leds] : colunas) {
        const long long mascara = Bits(slot);
        for (int linha = 0; linha < 5; ++linha)
            Mostra_Led(leds[linha], (mascara & (1LL << linha)) ? Imagem_Led_ON : Imagem_Led_OF);
    }
}

void VisualizerApp::Set_Ventilacao_Kalder_GR1() {
    Alterna_Grupo(0);
}
void VisualizerApp::Set_Ventilacao_Kalder_GR2() {
    Alterna_Grupo(1);
}
void VisualizerApp::Set_Ventilacao_Kalder_GR3() {
    Alterna_Grupo(2);
}

void VisualizerApp::TravaEscritaKalder_S1() {
    Set_KALDER_Temp_S1 = true;
}
void VisualizerApp::TravaEscritaKalder_S2() {
    Set_KALDER_Temp_S2 = true;
}
void VisualizerApp::TravaEscritaKalder_TC1() {
    Set_KALDER_TC1 = true;
}
void VisualizerApp::TravaEscritaKalder_TC2() {
    Set_KALDER_TC2 = true;
}
void VisualizerApp::TravaEscritaKalder_TC3() {
    Set_KALDER_TC3 = true;
}

namespace {

void Grava_Temperatura(QLineEdit* campo, int slot) {
    const Entrada_Lida e = Le_Temperatura(campo);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(slot, Numero(e.valor), EQ_KALDER, Numero(e.valor));
    campo->setText(Texto(Texto_Temperatura(slot, e.valor)));
}

// The field is rewritten by the refresh that follows.
void Grava_Corrente(QLineEdit* campo, int slot) {
    const Entrada_Lida e = Le_Corrente(campo, slot);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(slot, Numero(e.valor), EQ_KALDER, Numero(e.valor));
}

}  // namespace

// "Temp. Óleo" writes the oil sensor, slot TEMP_S2 (register 53).
void VisualizerApp::GravaEscritaKalder_S1() {
    Set_KALDER_Temp_S1 = false;
    Grava_Temperatura(App_show->lineEdit_Kalder_Tem_S1, Write_KALDER_TEMP_S2);
}

// "Temp. Ambiente" writes the ambient sensor, slot TEMP_S1 (register 52).
void VisualizerApp::GravaEscritaKalder_S2() {
    Set_KALDER_Temp_S2 = false;
    Grava_Temperatura(App_show->lineEdit_Kalder_Tem_S2, Write_KALDER_TEMP_S1);
}

void VisualizerApp::GravaEscritaKalder_TC1() {
    Set_KALDER_TC1 = false;
    Grava_Corrente(App_Kalder->lineEdit_Kalder_Cor_Sec_Enr1, Write_KALDER_COR_SEC_TC1);
}

void VisualizerApp::GravaEscritaKalder_TC2() {
    Set_KALDER_TC2 = false;
    Grava_Corrente(App_Kalder->lineEdit_Kalder_Cor_Sec_Enr2, Write_KALDER_COR_SEC_TC2);
}

void VisualizerApp::GravaEscritaKalder_TC3() {
    Set_KALDER_TC3 = false;
    Grava_Corrente(App_Kalder->lineEdit_Kalder_Cor_Sec_Enr3, Write_KALDER_COR_SEC_TC3);
}
