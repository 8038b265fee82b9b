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
// These are masks, not bit positions: group 3 is tested with 4, and a register holding 5 has
// groups 1 and 3 set.
constexpr int BIT_GRUPO[3] = {1, 2, 4};
// A caption names what the next click will do, so a group that is on shows "Desliga" and one that
// is off shows "Liga".
const char* const TEXTO_DESLIGA[3] = {"Desliga Gr 1", "Desliga Gr 2", "Desliga Gr 3"};
const char* const TEXTO_LIGA[3] = {"Liga Gr 1", "Liga Gr 2", "Liga Gr 3"};

// Flags from the polled register and the matching button captions.
void Mostra_Ventilacao(const std::array<QPushButton*, 3>& botoes) {
    // Read once, so that all three groups are judged on the same register value.
    const long long resf = Bits(Read_KALDER_RESF);
    for (int g = 0; g < 3; ++g) {
        const int flag = Grupo_Kalder_Pelo_Registro(resf, BIT_GRUPO[g]);
        FLAG_GRUPO[g]->store(flag);
        // Only the caption depends on the tab being visible. The flag above is stored in either
        // case, because Alterna_Grupo builds its write from all three flags.
        if (!Em_Aba_Oculta(botoes[g])) botoes[g]->setText(flag ? TEXTO_DESLIGA[g] : TEXTO_LIGA[g]);
    }
}

// Sets the clicked group's flag from the register, then queues one value built from all three
// flags. The other two groups go out as their flags stand, normally as Mostra_Ventilacao last set
// them, so the new flag must be stored before the value is computed.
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

// The slot goes into the conversion because the step from amperes to register value is chosen per
// slot.
Entrada_Lida Le_Corrente(const QLineEdit* campo, int slot) {
    return Le_Entrada(campo->text().toStdString(), {"A"},
                      [slot](double amperes) { return Registro_De_Valor(slot, amperes); });
}

// The slots of windings 1..3.
struct Slots_Enrolamento {
    // These are indexes into the register table, not readings; Valor or Temperatura fetches the
    // reading at each refresh.
    int temperatura, gradiente, carga, primaria, secundaria, vida;
};
// Entry 0 is winding 1. The columns are matched to the struct by position and are all plain ints,
// so two swapped slots would still compile and show one quantity in another's field.
constexpr Slots_Enrolamento SLOT_ENROLAMENTO[3] = {
    {Read_KALDER_TEMP_ENR1, Read_KALDER_GRAD_FINAL_ENR1, Read_KALDER_CARGA_ENR1, Read_KALDER_COR_PRI_TC1,
     Read_KALDER_COR_SEC_TC1, Read_KALDER_PERCENTO_ENR1},
    {Read_KALDER_TEMP_ENR2, Read_KALDER_GRAD_FINAL_ENR2, Read_KALDER_CARGA_ENR2, Read_KALDER_COR_PRI_TC2,
     Read_KALDER_COR_SEC_TC2, Read_KALDER_PERCENTO_ENR2},
    {Read_KALDER_TEMP_ENR3, Read_KALDER_GRAD_FINAL_ENR3, Read_KALDER_CARGA_ENR3, Read_KALDER_COR_PRI_TC3,
     Read_KALDER_COR_SEC_TC3, Read_KALDER_PERCENTO_ENR3},
};
// The status masks in the order of the binding's LED columns; the first three are the fan
// groups the main panel lights.
constexpr int SLOT_STATUS[6] = {Read_KALDER_ST_GR1, Read_KALDER_ST_GR2, Read_KALDER_ST_GR3,
                                Read_KALDER_ST_ATA, Read_KALDER_ST_DTA, Read_KALDER_ST_FAIL};

// The Kalder's widgets: its main-panel section (null before the panel exists) and its detail
// window. The panel's "Temp. Óleo" field is named S1 but shows the oil sensor, TEMP_S2.
struct Telas_Kalder {
    // The panel members start as null and stay so until App_show is set, so they may be used only
    // where the panel is known to exist.
    QLineEdit* painel_oleo = nullptr;
    QLineEdit* painel_ambiente = nullptr;
    std::array<QLineEdit*, 3> painel_enrolamento{};
    std::array<QPushButton*, 3> painel_ventilacao{};
    std::array<QLabel*, 3> painel_led_grupo{};
    QLabel* painel_led_ata = nullptr;
    QLabel* painel_led_dta = nullptr;
    std::array<QProgressBar*, 3> painel_vida{};

    // From here on the members have no initialiser and hold nothing usable until Telas_Do_Kalder
    // has assigned them; a member added here must be assigned there too.
    QLineEdit* oleo;
    QLineEdit* ambiente;
    // Per winding 1..3.
    std::array<QLineEdit*, 3> temperatura, gradiente, carga, corrente_primaria, corrente_secundaria;
    std::array<QPushButton*, 3> ventilacao;
    // "Acionamento" tab: a column of LEDs per status mask (GR1, GR2, GR3, ATA, DTA, FAIL), one
    // LED per bit, that is per row (S1, S2, Enr1..Enr3).
    std::array<std::array<QLabel*, 5>, 6> leds_acionamento;
};

// Collects the widget pointers afresh on each call, so a panel created since the last call is
// picked up. The struct only borrows the widgets. App_Kalder is dereferenced without a test, so
// the detail form must exist before any caller runs.
Telas_Kalder Telas_Do_Kalder(const VisualizerApp& app) {
    Telas_Kalder t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_oleo = p->lineEdit_Kalder_Tem_S1;
        // The names are crossed here as well: the S2 field shows the ambient sensor, which is slot
        // TEMP_S1.
        t.painel_ambiente = p->lineEdit_Kalder_Tem_S2;
        t.painel_enrolamento = {p->lineEdit_Kalder_Tem_Enr1, p->lineEdit_Kalder_Tem_Enr2,
                                p->lineEdit_Kalder_Tem_Enr3};
        t.painel_ventilacao = {p->pushButton_Kalder_Ventilcao_Gr1, p->pushButton_Kalder_Ventilcao_Gr2,
                               p->pushButton_Kalder_Ventilcao_Gr3};
        t.painel_led_grupo = {p->Imagem_Kalder_Led_Gr1, p->Imagem_Kalder_Led_Gr2, p->Imagem_Kalder_Led_Gr3};
        t.painel_led_ata = p->Imagem_Kalder_Led_ATA;
        t.painel_led_dta = p->Imagem_Kalder_Led_DTA;
        t.painel_vida = {p->progressBar_Vida_Enr1, p->progressBar_Vida_Enr2, p->progressBar_Vida_Enr3};
    }
    const Ui_Display_Kalder* d = app.App_Kalder;
    // The detail window has the same crossing: its S1 field is the oil and its S2 field the
    // ambient temperature.
    t.oleo = d->lineEdit_Kalder_Tem_S1;
    t.ambiente = d->lineEdit_Kalder_Tem_S2;
    t.temperatura = {d->lineEdit_Kalder_Tem_Enr1, d->lineEdit_Kalder_Tem_Enr2, d->lineEdit_Kalder_Tem_Enr3};
    t.gradiente = {d->lineEdit_Kalder_Grad_Enr1, d->lineEdit_Kalder_Grad_Enr2, d->lineEdit_Kalder_Grad_Enr3};
    t.carga = {d->lineEdit_Kalder_Car_Enr1, d->lineEdit_Kalder_Car_Enr2, d->lineEdit_Kalder_Car_Enr3};
    t.corrente_primaria = {d->lineEdit_Kalder_Cor_Pri_Enr1, d->lineEdit_Kalder_Cor_Pri_Enr2,
                           d->lineEdit_Kalder_Cor_Pri_Enr3};
    t.corrente_secundaria = {d->lineEdit_Kalder_Cor_Sec_Enr1, d->lineEdit_Kalder_Cor_Sec_Enr2,
                             d->lineEdit_Kalder_Cor_Sec_Enr3};
    t.ventilacao = {d->pushButton_Kalder_Ventilcao_Gr1, d->pushButton_Kalder_Ventilcao_Gr2,
                    d->pushButton_Kalder_Ventilcao_Gr3};
    // The rows must keep the order of SLOT_STATUS and the columns the order of the bits, because
    // the refresh finds each LED by those two indexes alone.
    t.leds_acionamento = {{
        {d->Imagem_Kalder_Led_Gr1_S1, d->Imagem_Kalder_Led_Gr1_S2, d->Imagem_Kalder_Led_Gr1_Enr1,
         d->Imagem_Kalder_Led_Gr1_Enr2, d->Imagem_Kalder_Led_Gr1_Enr3},
        {d->Imagem_Kalder_Led_Gr2_S1, d->Imagem_Kalder_Led_Gr2_S2, d->Imagem_Kalder_Led_Gr2_Enr1,
         d->Imagem_Kalder_Led_Gr2_Enr2, d->Imagem_Kalder_Led_Gr2_Enr3},
        {d->Imagem_Kalder_Led_Gr3_S1, d->Imagem_Kalder_Led_Gr3_S2, d->Imagem_Kalder_Led_Gr3_Enr1,
         d->Imagem_Kalder_Led_Gr3_Enr2, d->Imagem_Kalder_Led_Gr3_Enr3},
        {d->Imagem_Kalder_Led_ATA_S1, d->Imagem_Kalder_Led_ATA_S2, d->Imagem_Kalder_Led_ATA_Enr1,
         d->Imagem_Kalder_Led_ATA_Enr2, d->Imagem_Kalder_Led_ATA_Enr3},
        {d->Imagem_Kalder_Led_DTA_S1, d->Imagem_Kalder_Led_DTA_S2, d->Imagem_Kalder_Led_DTA_Enr1,
         d->Imagem_Kalder_Led_DTA_Enr2, d->Imagem_Kalder_Led_DTA_Enr3},
        {d->Imagem_Kalder_Led_Fail_S1, d->Imagem_Kalder_Led_Fail_S2, d->Imagem_Kalder_Led_Fail_Enr1,
         d->Imagem_Kalder_Led_Fail_Enr2, d->Imagem_Kalder_Led_Fail_Enr3},
    }};
    return t;
}

}  // namespace

void VisualizerApp::show_Tela_Scan_Kalder() {
    // Calling show() on a window that is already visible does nothing, so it is closed first and
    // then mapped again.
    Tela_App_Kalder->close();
    Tela_App_Kalder->show();
    // The window can be opened many times, but its signals are connected only the first time;
    // repeated connections would run a handler several times for one click.
    if (Kalder_conectado) return;
    Kalder_conectado = true;
    const Telas_Kalder t = Telas_Do_Kalder(*this);
    QObject* ctx = Tela_App_Kalder;
    Conecta_Botao(t.ventilacao[0], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR1);
    Conecta_Botao(t.ventilacao[1], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR2);
    Conecta_Botao(t.ventilacao[2], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR3);
    Conecta_Campo(t.corrente_secundaria[0], ctx, &Set_KALDER_TC1, &VisualizerApp::TravaEscritaKalder_TC1,
                  &VisualizerApp::GravaEscritaKalder_TC1);
    Conecta_Campo(t.corrente_secundaria[1], ctx, &Set_KALDER_TC2, &VisualizerApp::TravaEscritaKalder_TC2,
                  &VisualizerApp::GravaEscritaKalder_TC2);
    Conecta_Campo(t.corrente_secundaria[2], ctx, &Set_KALDER_TC3, &VisualizerApp::TravaEscritaKalder_TC3,
                  &VisualizerApp::GravaEscritaKalder_TC3);
}

// Needs the main panel, since the panel pointers are null without it. There is no once-only flag
// as in show_Tela_Scan_Kalder, so the caller decides how often it runs. The fan buttons share
// their handlers with the detail window.
void VisualizerApp::Conecta_Painel_Kalder() {
    const Telas_Kalder t = Telas_Do_Kalder(*this);
    QObject* ctx = tela_escolha;
    Conecta_Botao(t.painel_ventilacao[0], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR1);
    Conecta_Botao(t.painel_ventilacao[1], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR2);
    Conecta_Botao(t.painel_ventilacao[2], ctx, &VisualizerApp::Set_Ventilacao_Kalder_GR3);
    Conecta_Campo(t.painel_oleo, ctx, &Set_KALDER_Temp_S1, &VisualizerApp::TravaEscritaKalder_S1,
                  &VisualizerApp::GravaEscritaKalder_S1);
    Conecta_Campo(t.painel_ambiente, ctx, &Set_KALDER_Temp_S2, &VisualizerApp::TravaEscritaKalder_S2,
                  &VisualizerApp::GravaEscritaKalder_S2);
}

// Brings the statistics line, the main panel and the detail window up to date from the register
// table. The panel part is skipped while there is no panel; the detail part runs every time.
void VisualizerApp::Atualiza_tela_Kalder() {
    Atualiza_Linha_Estatistica(EQ_KALDER);
    const Telas_Kalder t = Telas_Do_Kalder(*this);
    auto led = [this](QLabel* l, bool aceso) { Mostra_Led(l, aceso ? Imagem_Led_ON : Imagem_Led_OF); };

    // Main panel.
    if (App_show) {
        // The field keeps its present text while the operator is editing it, or when the reading
        // does not pass the panel's threshold.
        if (!Set_KALDER_Temp_S1 && Mostra_No_Painel(Read_KALDER_TEMP_S2, Valor(Read_KALDER_TEMP_S2)))
            t.painel_oleo->setText(Texto(Temperatura(Read_KALDER_TEMP_S2)));
        if (!Set_KALDER_Temp_S2 && Mostra_No_Painel(Read_KALDER_TEMP_S1, Valor(Read_KALDER_TEMP_S1)))
            t.painel_ambiente->setText(Texto(Temperatura(Read_KALDER_TEMP_S1)));
        // The winding fields have no edit lock because Conecta_Painel_Kalder attaches no write
        // handler to them.
        for (int e = 0; e < 3; ++e)
            t.painel_enrolamento[e]->setText(Texto(Temperatura(SLOT_ENROLAMENTO[e].temperatura)));

        Mostra_Ventilacao(t.painel_ventilacao);

        // One LED sums up a whole mask: any sensor that calls the group lights it.
        for (int g = 0; g < 3; ++g) led(t.painel_led_grupo[g], Bits(SLOT_STATUS[g]) != 0);
        led(t.painel_led_ata, Bits(Read_KALDER_ST_ATA) != 0);
        led(t.painel_led_dta, Bits(Read_KALDER_ST_DTA) != 0);

        for (int e = 0; e < 3; ++e) {
            const int slot = SLOT_ENROLAMENTO[e].vida;
            // With no value returned, the bar stays where it was.
            if (const auto vida = Barra_Vida_Kalder(slot, Valor(slot))) t.painel_vida[e]->setValue(*vida);
        }
    }

    // Detail window, "Indicação" tab: no threshold on the temperatures here.
    Escreve_Campo(t.oleo, Texto(Temperatura(Read_KALDER_TEMP_S2)));
    Escreve_Campo(t.ambiente, Texto(Temperatura(Read_KALDER_TEMP_S1)));
    // Gathered into an array so that the loop can pick the lock by winding number.
    const bool trava_secundaria[3] = {Set_KALDER_TC1, Set_KALDER_TC2, Set_KALDER_TC3};
    for (int e = 0; e < 3; ++e) {
        const Slots_Enrolamento& s = SLOT_ENROLAMENTO[e];
        Escreve_Campo(t.temperatura[e], Texto(Temperatura(s.temperatura)));
        Escreve_Campo(t.gradiente[e], Texto(Texto_Slot(s.gradiente, Valor(s.gradiente), " \u00b0 C")));
        Escreve_Campo(t.carga[e], Texto(Texto_Slot(s.carga, Valor(s.carga), " %")));
        Escreve_Campo(t.corrente_primaria[e], Texto(Texto_Slot(s.primaria, Valor(s.primaria), " kA")));
        // Without this test the refresh would wipe out the current being typed. The other fields
        // of the row are display only and need no lock.
        if (!trava_secundaria[e])
            Escreve_Campo(t.corrente_secundaria[e],
                          Texto(Texto_Slot(s.secundaria, Valor(s.secundaria), " A")));
    }

    // Second pass, for the detail window's buttons; it also keeps the flags current when there is
    // no main panel.
    Mostra_Ventilacao(t.ventilacao);

    // "Acionamento" tab: one LED per bit of each status mask.
    for (int linha = 0; linha < 6; ++linha) {
        const long long mascara = Bits(SLOT_STATUS[linha]);
        // Bits 0 to 4 are S1, S2, Enr1, Enr2 and Enr3, so a mask of 5 lights S1 and Enr1. A higher
        // bit shows nowhere in this tab, though it would light the panel's summary LED.
        for (int bit = 0; bit < 5; ++bit) led(t.leds_acionamento[linha][bit], (mascara & (1LL << bit)) != 0);
    }
}

// The group index counts from zero, so GR1 is entry 0 of the flag, mask and caption tables.
void VisualizerApp::Set_Ventilacao_Kalder_GR1() {
    Alterna_Grupo(0);
}
void VisualizerApp::Set_Ventilacao_Kalder_GR2() {
    Alterna_Grupo(1);
}
void VisualizerApp::Set_Ventilacao_Kalder_GR3() {
    Alterna_Grupo(2);
}

// Keeps the refresh off the panel's oil field until GravaEscritaKalder_S1 clears the flag.
void VisualizerApp::TravaEscritaKalder_S1() {
    Set_KALDER_Temp_S1 = true;
}
void VisualizerApp::TravaEscritaKalder_S2() {
    Set_KALDER_Temp_S2 = true;
}
// The three TC locks guard the secondary currents in the detail window, one per winding, so
// editing one leaves the other two refreshing.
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
    // A refused entry queues nothing and leaves the typed text in place; with the lock already
    // released, a later refresh can replace it.
    if (!Entrada_Aceita(e)) return;
    // The number is passed twice, first as the value to write and then as the echo that the
    // refresh will read back.
    Enfileira_Escrita(slot, Numero(e.valor), EQ_KALDER, Numero(e.valor));
    // Rewritten here because the panel refresh skips readings below its threshold and could leave
    // the operator's raw text standing.
    campo->setText(Texto(Texto_Temperatura(slot, e.valor)));
}

// The field is rewritten by the refresh that follows.
void Grava_Corrente(QLineEdit* campo, int slot) {
    // The same slot sets the scale of the conversion and the destination of the write, so the two
    // cannot disagree.
    const Entrada_Lida e = Le_Corrente(campo, slot);
    if (!Entrada_Aceita(e)) return;
    Enfileira_Escrita(slot, Numero(e.valor), EQ_KALDER, Numero(e.valor));
}

}  // namespace

// "Temp. Óleo" writes the oil sensor, slot TEMP_S2 (register 53).
void VisualizerApp::GravaEscritaKalder_S1() {
    // Released before the entry is checked, so that a refused entry does not leave the field
    // locked against the refresh.
    Set_KALDER_Temp_S1 = false;
    Grava_Temperatura(Telas_Do_Kalder(*this).painel_oleo, Write_KALDER_TEMP_S2);
}

// "Temp. Ambiente" writes the ambient sensor, slot TEMP_S1 (register 52).
void VisualizerApp::GravaEscritaKalder_S2() {
    Set_KALDER_Temp_S2 = false;
    Grava_Temperatura(Telas_Do_Kalder(*this).painel_ambiente, Write_KALDER_TEMP_S1);
}

void VisualizerApp::GravaEscritaKalder_TC1() {
    // As with the temperatures, the lock goes first, whatever becomes of the entry.
    Set_KALDER_TC1 = false;
    Grava_Corrente(Telas_Do_Kalder(*this).corrente_secundaria[0], Write_KALDER_COR_SEC_TC1);
}

void VisualizerApp::GravaEscritaKalder_TC2() {
    Set_KALDER_TC2 = false;
    Grava_Corrente(Telas_Do_Kalder(*this).corrente_secundaria[1], Write_KALDER_COR_SEC_TC2);
}

void VisualizerApp::GravaEscritaKalder_TC3() {
    Set_KALDER_TC3 = false;
    Grava_Corrente(Telas_Do_Kalder(*this).corrente_secundaria[2], Write_KALDER_COR_SEC_TC3);
}
