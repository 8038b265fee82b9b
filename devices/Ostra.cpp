// 06 Ostra tap position and parallelism controller: refresh routine, detail window and the
// tap, mode, parallelism and command writes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <string>

#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "Slot_Tela.h"
#include "application.h"
#include "ui_Display_Ostra.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// Entry i of each combo stands for register value i; a value without an entry leaves it.
void Seleciona_Entrada(QComboBox* combo, long long valor) {
    if (valor >= 0 && valor < combo->count()) combo->setCurrentIndex(static_cast<int>(valor));
}

// Mode and parallelism writes: the combo row is the register value.
void Grava_Combo(QComboBox* combo, int slot_write) {
    const int linha = combo->currentIndex();
    if (linha < 0 || linha > MAX_LINHA_COMBO_OSTRA) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    Enfileira_Escrita(slot_write, Numero(linha), EQ_OSTRA, Numero(linha));
    Seleciona_Entrada(combo, linha);
}

// Raise / lower, without echo.
void Comando_Tap(Ui_Quiral_Apresentacao* ui, int comando) {
    if (!Comando_OSTRA_Permitido(Bits(Read_OSTRA_TIPO_PARALELISMO), Bits(Read_OSTRA_MODO_OPERACAO))) {
        // Refused: greyed out until the next refresh applies its own gate again.
        ui->pushButton_OSTRA_Up->setEnabled(false);
        ui->pushButton_OSTRA_Low->setEnabled(false);
        return;
    }
    Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(comando), EQ_OSTRA);
}

}  // namespace

void VisualizerApp::show_Tela_Scan_OSTRA() {
    Tela_App_OSTRA->close();
    Tela_App_OSTRA->show();
    if (OSTRA_conectado) return;
    OSTRA_conectado = true;
    QObject* ctx = Tela_App_OSTRA;
    QObject::connect(App_OSTRA->comboBox_Ostra_Modo_Operacao, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_ModoOperacao(); });
    QObject::connect(App_OSTRA->comboBox_Ostra_Paralelismo, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_Paralelismo(); });
    QObject::connect(App_OSTRA->pushButton_OSTRA_Reset, &QPushButton::clicked, ctx,
                     [this] { Reset_TAP_OSTRA(); });
}

void VisualizerApp::Atualiza_tela_OSTRA() {
    Atualiza_Linha_Estatistica(EQ_OSTRA);

    const long long tap = Bits(Read_OSTRA_TAP_ATUAL);
    const long long falha = Bits(Read_OSTRA_ST_FALHA);
    const long long paralelismo = Bits(Read_OSTRA_TIPO_PARALELISMO);
    const long long modo = Bits(Read_OSTRA_MODO_OPERACAO);
    const QString texto_tap = QString::fromStdString(Texto_Posicao_Tap(Read_OSTRA_TAP_ATUAL, tap));

    if (Ui_Quiral_Apresentacao* ui = App_show) {
        if (!Set_OSTRA_TAP) ui->lineEdit_OSTRA_TAP->setText(texto_tap);
        Mostra_Led(ui->Imagem_OSTRA_Led_Fail, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
        const bool habilita = Botoes_OSTRA_Habilitados(paralelismo, modo);
        ui->pushButton_OSTRA_Up->setEnabled(habilita);
        ui->pushButton_OSTRA_Low->setEnabled(habilita);
    }

    Ui_Display_Ostra* d = App_OSTRA;
    d->lineEdit_Ostra_Tap->setText(texto_tap);
    QLabel* const leds[7] = {d->Imagem_Ostra_Led_Fail_Coroa,       d->Imagem_Ostra_Led_Fail_Subir_Tap,
                             d->Imagem_Ostra_Led_Fail_Descer_Tap,  d->Imagem_Ostra_Led_Fail_Sincro,
                             d->Imagem_Ostra_Led_Fail_Paralelismo, d->Imagem_Ostra_Led_Fail_Tap_Minimo,
                             d->Imagem_Ostra_Led_Fail_Tap_Maximo};
    for (int bit = 0; bit < 7; ++bit)
        Mostra_Led(leds[bit], (falha >> bit) & 1 ? Imagem_Led_ON : Imagem_Led_OF);
    Seleciona_Entrada(d->comboBox_Ostra_Paralelismo, paralelismo);
    Seleciona_Entrada(d->comboBox_Ostra_Modo_Operacao, modo);
}

void VisualizerApp::TravaEscritaOSTRA_TAP() {
    Set_OSTRA_TAP = true;
}

void VisualizerApp::GravaEscritaOSTRA_TAP() {
    Set_OSTRA_TAP = false;
    const Entrada_Lida e = Le_Tap_Ostra(App_show->lineEdit_OSTRA_TAP->text().toStdString());
    if (!Entrada_Aceita(e)) return;
    const auto valor = static_cast<long long>(e.valor);
    Enfileira_Escrita(Write_OSTRA_TAP_ATUAL, Numero(valor), EQ_OSTRA, Numero(valor));
    App_show->lineEdit_OSTRA_TAP->setText(
        QString::fromStdString(Texto_Posicao_Tap(Read_OSTRA_TAP_ATUAL, valor)));
}

void VisualizerApp::Sobe_TAP_OSTRA() {
    Comando_Tap(App_show, COMANDO_OSTRA_SOBE);
}

void VisualizerApp::Desce_TAP_OSTRA() {
    Comando_Tap(App_show, COMANDO_OSTRA_DESCE);
}

void VisualizerApp::GravaEscritaOSTRA_ModoOperacao() {
    Grava_Combo(App_OSTRA->comboBox_Ostra_Modo_Operacao, Write_OSTRA_MODO_OPERACAO);
}

void VisualizerApp::GravaEscritaOSTRA_Paralelismo() {
    Grava_Combo(App_OSTRA->comboBox_Ostra_Paralelismo, Write_OSTRA_TIPO_PARALELISMO);
}

void VisualizerApp::Reset_TAP_OSTRA() {
    // No gate: a reset is always allowed.
    Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(COMANDO_OSTRA_RESET), EQ_OSTRA);
}
