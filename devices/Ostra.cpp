// 06 Ostra tap position and parallelism controller: refresh routine, detail window and the
// tap, mode, parallelism and command writes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <array>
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
    // Selecting a row from code does not emit activated, so the refresh can call this without
    // queueing a write.
    if (valor >= 0 && valor < combo->count()) combo->setCurrentIndex(static_cast<int>(valor));
}

// Mode and parallelism writes: the combo row is the register value.
void Grava_Combo(QComboBox* combo, int slot_write) {
    // An empty selection gives -1, which the test below refuses along with rows above the maximum.
    const int linha = combo->currentIndex();
    if (linha < 0 || linha > MAX_LINHA_COMBO_OSTRA) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    Enfileira_Escrita(slot_write, Numero(linha), EQ_OSTRA, Numero(linha));
    Seleciona_Entrada(combo, linha);
}

// The Ostra's widgets: its main-panel section (null before the panel exists) and its detail
// window.
struct Telas_Ostra {
    // Null until the panel exists, so the refresh touches these four only under its App_show test.
    QLineEdit* painel_tap = nullptr;
    QLabel* painel_led_falha = nullptr;
    QPushButton* painel_sobe = nullptr;
    QPushButton* painel_desce = nullptr;

    QLineEdit* tap;
    // One LED per bit of the failure word: crown, raise, lower, synchronism, parallelism,
    // lowest tap, highest tap.
    std::array<QLabel*, 7> leds_falha;
    QComboBox* modo;
    QComboBox* paralelismo;
    QPushButton* reset;
};

Telas_Ostra Telas_Do_Ostra(const VisualizerApp& app) {
    Telas_Ostra t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_tap = p->lineEdit_OSTRA_TAP;
        t.painel_led_falha = p->Imagem_OSTRA_Led_Fail;
        t.painel_sobe = p->pushButton_OSTRA_Up;
        t.painel_desce = p->pushButton_OSTRA_Low;
    }
    const Ui_Display_Ostra* d = app.App_OSTRA;
    t.tap = d->lineEdit_Ostra_Tap;
    // The position in this array is the bit number in the failure word; reordering it would light
    // the wrong LED.
    t.leds_falha = {d->Imagem_Ostra_Led_Fail_Coroa,       d->Imagem_Ostra_Led_Fail_Subir_Tap,
                    d->Imagem_Ostra_Led_Fail_Descer_Tap,  d->Imagem_Ostra_Led_Fail_Sincro,
                    d->Imagem_Ostra_Led_Fail_Paralelismo, d->Imagem_Ostra_Led_Fail_Tap_Minimo,
                    d->Imagem_Ostra_Led_Fail_Tap_Maximo};
    t.modo = d->comboBox_Ostra_Modo_Operacao;
    t.paralelismo = d->comboBox_Ostra_Paralelismo;
    t.reset = d->pushButton_OSTRA_Reset;
    return t;
}

// Raise / lower from the main panel, without echo.
void Comando_Tap(const Telas_Ostra& t, int comando) {
    // The gate is checked again at the click, on the registers as they stand now, because they may
    // have changed since the last refresh enabled the buttons.
    if (!Comando_OSTRA_Permitido(Bits(Read_OSTRA_TIPO_PARALELISMO), Bits(Read_OSTRA_MODO_OPERACAO))) {
        // Refused: greyed out until the next refresh applies its own gate again.
        t.painel_sobe->setEnabled(false);
        t.painel_desce->setEnabled(false);
        return;
    }
    // With no fourth argument nothing is echoed, so the tap shown changes only when a new position
    // is read.
    Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(comando), EQ_OSTRA);
}

}  // namespace

void VisualizerApp::show_Tela_Scan_OSTRA() {
    Tela_App_OSTRA->close();
    Tela_App_OSTRA->show();
    // Connected on the first opening only; otherwise each reopening would add another write per
    // selection.
    if (OSTRA_conectado) return;
    OSTRA_conectado = true;
    const Telas_Ostra t = Telas_Do_Ostra(*this);
    QObject* ctx = Tela_App_OSTRA;
    // The signal activated fires only on the operator's choice, so rows set by the refresh are not
    // written back to the device. QOverload picks the version that carries the row number, and ctx
    // ends the connection when the window is destroyed.
    QObject::connect(t.modo, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_ModoOperacao(); });
    QObject::connect(t.paralelismo, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_Paralelismo(); });
    Conecta_Botao(t.reset, ctx, &VisualizerApp::Reset_TAP_OSTRA);
}

// Needs the panel to exist, because the pointers it connects are null before that.
void VisualizerApp::Conecta_Painel_OSTRA() {
    const Telas_Ostra t = Telas_Do_Ostra(*this);
    QObject* ctx = tela_escolha;
    Conecta_Campo(t.painel_tap, ctx, &Set_OSTRA_TAP, &VisualizerApp::TravaEscritaOSTRA_TAP,
                  &VisualizerApp::GravaEscritaOSTRA_TAP);
    Conecta_Botao(t.painel_sobe, ctx, &VisualizerApp::Sobe_TAP_OSTRA);
    Conecta_Botao(t.painel_desce, ctx, &VisualizerApp::Desce_TAP_OSTRA);
}

// Reads each register once and uses the same values for both windows, so the panel and the detail
// window agree within one refresh.
void VisualizerApp::Atualiza_tela_OSTRA() {
    Atualiza_Linha_Estatistica(EQ_OSTRA);
    const Telas_Ostra t = Telas_Do_Ostra(*this);

    const long long tap = Bits(Read_OSTRA_TAP_ATUAL);
    const long long falha = Bits(Read_OSTRA_ST_FALHA);
    const long long paralelismo = Bits(Read_OSTRA_TIPO_PARALELISMO);
    const long long modo = Bits(Read_OSTRA_MODO_OPERACAO);
    const QString texto_tap = QString::fromStdString(Texto_Posicao_Tap(Read_OSTRA_TAP_ATUAL, tap));

    if (App_show) {
        // The edit lock covers the panel field only; the detail field is display only and is
        // always rewritten.
        if (!Set_OSTRA_TAP) t.painel_tap->setText(texto_tap);
        Mostra_Led(t.painel_led_falha, falha != 0 ? Imagem_Led_ON : Imagem_Led_OF);
        // This also undoes the greying that Comando_Tap applies to a refused command, once the
        // mode and parallelism allow it again.
        const bool habilita = Botoes_OSTRA_Habilitados(paralelismo, modo);
        t.painel_sobe->setEnabled(habilita);
        t.painel_desce->setEnabled(habilita);
    }

    t.tap->setText(texto_tap);
    // The loop moves each bit down to position 0. For example, 34 is bits 1 and 5 and lights the
    // raise and lowest tap LEDs; a bit above 6 shows only on the panel's summary LED.
    for (int bit = 0; bit < 7; ++bit)
        Mostra_Led(t.leds_falha[bit], (falha >> bit) & 1 ? Imagem_Led_ON : Imagem_Led_OF);
    // A value with no matching row leaves the combo as it was, so the row on screen may then be
    // older than the register.
    Seleciona_Entrada(t.paralelismo, paralelismo);
    Seleciona_Entrada(t.modo, modo);
}

void VisualizerApp::TravaEscritaOSTRA_TAP() {
    Set_OSTRA_TAP = true;
}

void VisualizerApp::GravaEscritaOSTRA_TAP() {
    // Released first, so that a refused entry does not keep the refresh out of the field.
    Set_OSTRA_TAP = false;
    QLineEdit* campo = Telas_Do_Ostra(*this).painel_tap;
    const Entrada_Lida e = Le_Tap_Ostra(campo->text().toStdString());
    if (!Entrada_Aceita(e)) return;
    // The entry is carried as a real number, while the tap register and its text take a whole one.
    const auto valor = static_cast<long long>(e.valor);
    Enfileira_Escrita(Write_OSTRA_TAP_ATUAL, Numero(valor), EQ_OSTRA, Numero(valor));
    // Formatted with the read slot, as in the refresh, so the field looks the same before and
    // after the next poll.
    campo->setText(QString::fromStdString(Texto_Posicao_Tap(Read_OSTRA_TAP_ATUAL, valor)));
}

// Raise, lower and reset share one command slot and differ only in the number written; raise and
// lower pass through the gate in Comando_Tap.
void VisualizerApp::Sobe_TAP_OSTRA() {
    Comando_Tap(Telas_Do_Ostra(*this), COMANDO_OSTRA_SOBE);
}

void VisualizerApp::Desce_TAP_OSTRA() {
    Comando_Tap(Telas_Do_Ostra(*this), COMANDO_OSTRA_DESCE);
}

// Row i is written as value i, so the order of the rows in the form is part of the protocol and
// must not be changed on its own.
void VisualizerApp::GravaEscritaOSTRA_ModoOperacao() {
    Grava_Combo(Telas_Do_Ostra(*this).modo, Write_OSTRA_MODO_OPERACAO);
}

void VisualizerApp::GravaEscritaOSTRA_Paralelismo() {
    Grava_Combo(Telas_Do_Ostra(*this).paralelismo, Write_OSTRA_TIPO_PARALELISMO);
}

void VisualizerApp::Reset_TAP_OSTRA() {
    // No gate: a reset is always allowed.
    Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(COMANDO_OSTRA_RESET), EQ_OSTRA);
}
