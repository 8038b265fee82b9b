// 04 Sorel temperature monitor: refresh routine, detail window and operator handlers.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <array>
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

// The unit is appended as given, so callers pass it with its leading space.
QString Medida(int slot, const char* unidade) {
    return Texto(Texto_Slot(slot, Valor(slot), unidade));
}

// Accepted temperatures: 0.1 to 200.0 °C.
constexpr Faixa_Entrada FAIXA_TEMPERATURA{1001, 3000};
// Accepted secondary currents: 0.001 to 9.999 A.
constexpr Faixa_Entrada FAIXA_CORRENTE{1, 9999};

// Flags from the polled register; the main panel and the detail window caption the
// buttons differently ("Liga Gr1" / "Liga Gr 1").
void Mostra_Ventilacao(const std::array<QPushButton*, 2>& botoes, bool com_espaco) {
    QPushButton* gr1 = botoes[0];
    QPushButton* gr2 = botoes[1];
    // Both flags are overwritten from the polled word before the captions are set, so the click
    // handlers start from what the last refresh decoded.
    const long long resf = Bits(Read_SOREL_RESF);
    Set_Config_Sorel_GR1 = Grupo_Sorel_Pelo_Registro(resf, 1);
    Set_Config_Sorel_GR2 = Grupo_Sorel_Pelo_Registro(resf, 2);
    // A caption names what a click will do, not the present state: a group that is on reads
    // "Desliga".
    if (com_espaco) {
        gr1->setText(Set_Config_Sorel_GR1 ? "Desliga Gr 1" : "Liga Gr 1");
        gr2->setText(Set_Config_Sorel_GR2 ? "Desliga Gr 2" : "Liga Gr 2");
    } else {
        gr1->setText(Set_Config_Sorel_GR1 ? "Desliga Gr1" : "Liga Gr1");
        gr2->setText(Set_Config_Sorel_GR2 ? "Desliga Gr2" : "Liga Gr2");
    }
}

// Both groups share one register, so the word is built from both flags: a click on one group sends
// the other group's flag again as it stands.
void Enfileira_Ventilacao() {
    const int valor = Registro_Ventilacao_Sorel(Set_Config_Sorel_GR1, Set_Config_Sorel_GR2);
    Enfileira_Escrita(Write_SOREL_RESF, Numero(valor), EQ_SOREL, Numero(valor));
}

// The range is checked in register units, after conversion: 0.1 °C is 1001 and 200.0 °C is 3000. A
// refused entry queues nothing and leaves the typed text in place.
void Grava_Temperatura(QLineEdit* campo, int slot) {
    const Entrada_Lida e =
        Le_Entrada(campo->text().toStdString(), {" \u00b0 C"}, Registro_Temperatura_Sorel, FAIXA_TEMPERATURA);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(slot, Numero(e.valor), EQ_SOREL, Numero(e.valor));
    // The text is rebuilt from the register value, so the field shows the panel's format and unit
    // whatever way the number was typed.
    campo->setText(Texto(Texto_Temperatura(slot, e.valor)));
}

// The Sorel's widgets: its main-panel section (null before the panel exists) and its detail
// window.
struct Telas_Sorel {
    QLineEdit* painel_s1 = nullptr;
    QLineEdit* painel_s2 = nullptr;
    QLineEdit* painel_enrolamento = nullptr;
    std::array<QPushButton*, 2> painel_ventilacao{};
    std::array<QLabel*, 2> painel_led_grupo{};
    QLabel* painel_led_ata = nullptr;
    QLabel* painel_led_dta = nullptr;
    QLabel* painel_led_falha = nullptr;

    // These have no initialiser; Telas_Do_Sorel assigns each one.
    QLineEdit* s1;
    QLineEdit* s2;
    QLineEdit* enrolamento;
    QLineEdit* corrente_secundaria;
    QLineEdit* corrente_primaria;
    QLineEdit* carga;
    QLineEdit* gradiente;
    std::array<QPushButton*, 2> ventilacao;
    // "Acionamento" tab: the LEDs this device drives.
    QLabel* led_ata_s2;
    QLabel* led_ata_enrolamento;
    QLabel* led_dta_s2;
    QLabel* led_dta_enrolamento;
    std::array<QLabel*, 3> led_falha;  // S1, S2, winding
};

// The pointers are collected again on each call, so a main panel created later is picked up
// without any cached state to renew.
Telas_Sorel Telas_Do_Sorel(const VisualizerApp& app) {
    Telas_Sorel t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_s1 = p->lineEdit_Sorel_Tem_S1;
        t.painel_s2 = p->lineEdit_Sorel_Tem_S2;
        t.painel_enrolamento = p->lineEdit_Sorel_Tem_Enr;
        t.painel_ventilacao = {p->pushButton_Sorel_Liga_Gr1, p->pushButton_Sorel_Liga_Gr2};
        t.painel_led_grupo = {p->Imagem_Sorel_Led_Gr1, p->Imagem_Sorel_Led_Gr2};
        t.painel_led_ata = p->Imagem_Sorel_Led_ATA;
        t.painel_led_dta = p->Imagem_Sorel_Led_DTA;
        t.painel_led_falha = p->Imagem_Sorel_Led_Fail;
    }
    // Unlike the main panel, the detail form is read without a test: App_Sorel must be set before
    // any refresh or handler runs.
    const Ui_Display_Sorel* d = app.App_Sorel;
    t.s1 = d->lineEdit_Sorel_Tem_S1;
    t.s2 = d->lineEdit_Sorel_Tem_S2;
    t.enrolamento = d->lineEdit_Sorel_Tem_Enr;
    t.corrente_secundaria = d->lineEdit_Sorel_Cor_Sec;
    t.corrente_primaria = d->lineEdit_Sorel_Cor_Pri;
    t.carga = d->lineEdit_Sorel_Car;
    t.gradiente = d->lineEdit_Sorel_Grad;
    t.ventilacao = {d->pushButton_Sorel_Liga_Gr1, d->pushButton_Sorel_Liga_Gr2};
    t.led_ata_s2 = d->Imagem_Sorel_Led_ATA_S2;
    t.led_ata_enrolamento = d->Imagem_Sorel_Led_ATA_Enr1;
    t.led_dta_s2 = d->Imagem_Sorel_Led_DTA_S2;
    t.led_dta_enrolamento = d->Imagem_Sorel_Led_DTA_Enr1;
    t.led_falha = {d->Imagem_Sorel_Led_Fail_S1, d->Imagem_Sorel_Led_Fail_S2, d->Imagem_Sorel_Led_Fail_Enr1};
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_Sorel() {
    // The window object must survive close(), because the same pointer is shown again at once.
    Tela_App_Sorel->close();
    Tela_App_Sorel->show();
    // Wiring is done on the first opening only; repeated on each opening, one click would run its
    // handler several times.
    if (Sorel_conectado) return;
    Sorel_conectado = true;
    const Telas_Sorel t = Telas_Do_Sorel(*this);
    QObject* ctx = Tela_App_Sorel;
    Conecta_Botao(t.ventilacao[0], ctx, &VisualizerApp::Set_Ventilacao_Sorel_GR1);
    Conecta_Botao(t.ventilacao[1], ctx, &VisualizerApp::Set_Ventilacao_Sorel_GR2);
    // The first callback locks the field, the second unlocks and writes, and the third unlocks
    // without writing.
    Conecta_Campo_Operador(
        t.corrente_secundaria, ctx, [this] { TravaEscritaSorel_Cor_TC(); }, [this] { GravaEscritaSorel_TC(); },
        [] { Set_Sorel_Cor_TC = false; });
}

// Needs App_show to be set, since the panel pointers are null before that. There is no once-only
// flag here as in show_Tela_Scan_Sorel, so the caller must call it once per panel.
void VisualizerApp::Conecta_Painel_Sorel() {
    const Telas_Sorel t = Telas_Do_Sorel(*this);
    QObject* ctx = tela_escolha;
    Conecta_Botao(t.painel_ventilacao[0], ctx, &VisualizerApp::Set_Ventilacao_Sorel_GR1);
    Conecta_Botao(t.painel_ventilacao[1], ctx, &VisualizerApp::Set_Ventilacao_Sorel_GR2);
    Conecta_Campo(t.painel_s1, ctx, &Set_Sorel_Temp_S1, &VisualizerApp::TravaEscritaSorel_S1,
                  &VisualizerApp::GravaEscritaSorel_S1);
    Conecta_Campo(t.painel_s2, ctx, &Set_Sorel_Temp_S2, &VisualizerApp::TravaEscritaSorel_S2,
                  &VisualizerApp::GravaEscritaSorel_S2);
}

void VisualizerApp::Atualiza_Tela_Sorel() {
    Atualiza_Linha_Estatistica(EQ_SOREL);
    const Telas_Sorel t = Telas_Do_Sorel(*this);
    auto led = [this](QLabel* l, bool aceso) { Mostra_Led(l, aceso ? Imagem_Led_ON : Imagem_Led_OF); };

    // Main panel (no threshold on the temperatures).
    if (App_show) {
        // While the operator is editing, the lock keeps the refresh from overwriting the
        // half-typed text.
        if (!Set_Sorel_Temp_S1) t.painel_s1->setText(Texto(Temperatura(Read_SOREL_TEMP_S1)));
        if (!Set_Sorel_Temp_S2) t.painel_s2->setText(Texto(Temperatura(Read_SOREL_TEMP_S2)));
        t.painel_enrolamento->setText(Texto(Temperatura(Read_SOREL_TEMP_ENR)));

        Mostra_Ventilacao(t.painel_ventilacao, false);

        // The panel has one LED per status word, lit by any set bit; the detail window below
        // splits the same words by sensor.
        led(t.painel_led_grupo[0], Bits(Read_SOREL_ST_TAR1) != 0);
        led(t.painel_led_grupo[1], Bits(Read_SOREL_ST_TAR2) != 0);
        led(t.painel_led_ata, Bits(Read_SOREL_ST_ATA) != 0);
        led(t.painel_led_dta, Bits(Read_SOREL_ST_DTA) != 0);
        led(t.painel_led_falha, Bits(Read_SOREL_ST_FAIL) != 0);
    }

    // Detail window, "Indicação" tab.
    Escreve_Campo(t.s1, Texto(Temperatura(Read_SOREL_TEMP_S1)));
    Escreve_Campo(t.s2, Texto(Temperatura(Read_SOREL_TEMP_S2)));
    Escreve_Campo(t.enrolamento, Texto(Temperatura(Read_SOREL_TEMP_ENR)));
    // This is the one field of the window wired for typing, so it alone is held by a lock. S1 and
    // S2 are edited on the main panel and are refreshed here even while locked there.
    if (!Set_Sorel_Cor_TC) Escreve_Campo(t.corrente_secundaria, Medida(Read_SOREL_COR_SEC, " A"));
    Escreve_Campo(t.corrente_primaria, Medida(Read_SOREL_COR_PRIM, " KA"));
    Escreve_Campo(t.carga, Medida(Read_SOREL_CARGA, " %"));
    Escreve_Campo(t.gradiente, Medida(Read_SOREL_GRAD_FINAL, " \u00b0 C"));

    // Runs with or without a main panel, so the group flags follow the register in both cases.
    Mostra_Ventilacao(t.ventilacao, true);

    // "Acionamento" tab: the device reports no ambient alarm or trip and no per-sensor fan
    // state, so those LEDs keep their picture.
    const long long ata = Bits(Read_SOREL_ST_ATA), dta = Bits(Read_SOREL_ST_DTA),
                    fail = Bits(Read_SOREL_ST_FAIL);
    // Bit 1 is S2 and bit 2 is the winding: an alarm word of 4 lights the winding LED here, and 6
    // lights both.
    led(t.led_ata_s2, ata & 2);
    led(t.led_ata_enrolamento, ata & 4);
    led(t.led_dta_s2, dta & 2);
    led(t.led_dta_enrolamento, dta & 4);
    // Bits 0, 1 and 2 follow the order of led_falha: a word of 5 lights S1 and the winding and
    // turns S2 off.
    for (int bit = 0; bit < 3; ++bit) led(t.led_falha[bit], (fail >> bit) & 1);
}

// A click flips the group's own flag as the last refresh or click left it.
void VisualizerApp::Set_Ventilacao_Sorel_GR1() {
    Set_Config_Sorel_GR1 = Inverte_Grupo_Sorel(Set_Config_Sorel_GR1);
    // The flip has to come first, because the queued word is built from the flags.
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
    // Cleared before the entry is checked, so a refused value does not leave the field frozen; the
    // next refresh puts the polled temperature back.
    Set_Sorel_Temp_S1 = false;
    Grava_Temperatura(Telas_Do_Sorel(*this).painel_s1, Write_SOREL_TEMP_S1);
}

void VisualizerApp::GravaEscritaSorel_S2() {
    Set_Sorel_Temp_S2 = false;
    Grava_Temperatura(Telas_Do_Sorel(*this).painel_s2, Write_SOREL_TEMP_S2);
}

// The field is rewritten by the refresh that follows.
void VisualizerApp::GravaEscritaSorel_TC() {
    Set_Sorel_Cor_TC = false;
    // The lambda turns amperes into the register value of this slot, and the limits apply to that
    // result: 0.001 A is 1 and 9.999 A is 9999.
    const Entrada_Lida e = Le_Entrada(
        Telas_Do_Sorel(*this).corrente_secundaria->text().toStdString(), {" A"},
        [](double amperes) { return Registro_De_Valor(Read_SOREL_COR_SEC, amperes); }, FAIXA_CORRENTE);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(Write_SOREL_COR_SEC, Numero(e.valor), EQ_SOREL, Numero(e.valor));
}
