// 02 / 03 Tavix voltage regulator relays TR1 ("Mestre") and TR2 ("Seguidor"): handlers of the
// controller, the two refresh routines and the relay signalling dialog.
//
// Both relays have the same 57 slots at two bases and the same widgets with another infix, so
// each handler binds its relay's slots and widgets and runs one shared routine.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>

#include "Campo_Operador.h"
#include "Catalogo_Valores.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Campo_Tela.h"
#include "Formato_Tavix.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "clickable.h"
#include "ui_Display_Tavix_TR1.h"
#include "ui_Display_Tavix_TR2.h"
#include "ui_Sinaliza_Acionamento.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// Offsets inside a relay's slot range (the same for TR1 and TR2).
constexpr int OFF(int slot_tr1) {
    // Subtracting TR1's first slot leaves a distance that can be added to either relay's base:
    // Read_TAVIX2 + OFF(Read_TAVIX1_TAP) is Read_TAVIX2_TAP.
    return slot_tr1 - Read_TAVIX1;
}
constexpr int FASE_REGULACAO = OFF(Read_TAVIX1_FASE_REGULACAO);
constexpr int MODO_REGULACAO = OFF(Read_TAVIX1_MODO_REGULACAO);
// In these arrays index 0, 1, 2 is phase A, B, C. The widget arrays and the edit locks use the
// same index, so one loop variable serves them all.
constexpr std::array<int, 3> TENSAO_PRI{OFF(Read_TAVIX1_TENSAO_PRI_A), OFF(Read_TAVIX1_TENSAO_PRI_B),
                                        OFF(Read_TAVIX1_TENSAO_PRI_C)};
constexpr std::array<int, 3> TENSAO_SEC{OFF(Read_TAVIX1_TENSAO_SEC_A), OFF(Read_TAVIX1_TENSAO_SEC_B),
                                        OFF(Read_TAVIX1_TENSAO_SEC_C)};
constexpr std::array<int, 3> CORRENTE_PRI{OFF(Read_TAVIX1_CORRENTE_PRI_A), OFF(Read_TAVIX1_CORRENTE_PRI_B),
                                          OFF(Read_TAVIX1_CORRENTE_PRI_C)};
constexpr std::array<int, 3> CORRENTE_SEC{OFF(Read_TAVIX1_CORRENTE_SEC_A), OFF(Read_TAVIX1_CORRENTE_SEC_B),
                                          OFF(Read_TAVIX1_CORRENTE_SEC_C)};
constexpr std::array<int, 3> POT_APARENTE{OFF(Read_TAVIX1_POT_APARENTE_A), OFF(Read_TAVIX1_POT_APARENTE_B),
                                          OFF(Read_TAVIX1_POT_APARENTE_C)};
constexpr std::array<int, 3> POT_ATIVA{OFF(Read_TAVIX1_POT_ATIVA_A), OFF(Read_TAVIX1_POT_ATIVA_B),
                                       OFF(Read_TAVIX1_POT_ATIVA_C)};
constexpr std::array<int, 3> POT_REATIVA{OFF(Read_TAVIX1_POT_REATIVA_A), OFF(Read_TAVIX1_POT_REATIVA_B),
                                         OFF(Read_TAVIX1_POT_REATIVA_C)};
constexpr std::array<int, 3> FATOR_POT{OFF(Read_TAVIX1_FATOR_POT_A), OFF(Read_TAVIX1_FATOR_POT_B),
                                       OFF(Read_TAVIX1_FATOR_POT_C)};
constexpr std::array<int, 3> CARGA_FASE{OFF(Read_TAVIX1_CARGA_FASE_A), OFF(Read_TAVIX1_CARGA_FASE_B),
                                        OFF(Read_TAVIX1_CARGA_FASE_C)};
constexpr int FREQUENCIA_LINHA = OFF(Read_TAVIX1_FREQUENCIA_LINHA);
constexpr int DESVIO_TENSAO_A = OFF(Read_TAVIX1_DESVIO_TENSAO_A);
constexpr int DESVIO_TENSAO_B = OFF(Read_TAVIX1_DESVIO_TENSAO_B);
constexpr int DESVIO_TENSAO_C = OFF(Read_TAVIX1_DESVIO_TENSAO_C);
constexpr int TENSAO_CARGA_A = OFF(Read_TAVIX1_TENSAO_CARGA_A);
constexpr int TENSAO_CARGA_B = OFF(Read_TAVIX1_TENSAO_CARGA_B);
constexpr int TENSAO_CARGA_C = OFF(Read_TAVIX1_TENSAO_CARGA_C);
constexpr int TENSAO_REFERENCIA = OFF(Read_TAVIX1_TENSAO_REFERENCIA);
constexpr int CJ_REGULACAO = OFF(Read_TAVIX1_CJ_REGULACAO);
constexpr int MODO_PARALELISMO = OFF(Read_TAVIX1_MODO_PARALELISMO);
constexpr int TAP = OFF(Read_TAVIX1_TAP);
constexpr int ST_RELE_01 = OFF(Read_TAVIX1_ST_RELE_01);
// Command offsets are also measured from Read_TAVIX1, so the write slots must be numbered on the
// same scale as the read slots for base + offset to reach them.
constexpr int COMANDO_RESET = OFF(Write_TAVIX1_COMANDO_RESET);
constexpr int COMANDO_DECE = OFF(Write_TAVIX1_COMANDO_DECE);
constexpr int COMADO_SOBE = OFF(Write_TAVIX1_COMADO_SOBE);
// Sizes the LED array and bounds each loop over the relay status words.
constexpr int RELES = 14;

// The loops reach relay n + 1 as ST_RELE_01 + n, so the fourteenth must lie exactly 13 slots after
// the first; a gap would show another quantity's value as a relay state.
static_assert(OFF(Read_TAVIX1_ST_RELE_14) == ST_RELE_01 + RELES - 1, "relay status words are contiguous");
// The tap stands as a sample for the whole layout; the other offsets rest on TR2's slots following
// the same order.
static_assert(Read_TAVIX2_TAP - Read_TAVIX2 == TAP, "both relays share the offsets");

// One relay: its slots, refresh flag and edit locks.
struct Rele {
    int base;
    int eq;
    // Locks are held by address, so the const TR1 and TR2 still read and clear the same flags that
    // the Trava and Grava handlers change.
    bool* trava_tap;
    std::array<bool*, 3> trava_tc;
    std::array<bool*, 3> trava_tp;
    bool mestre;  // TR1 mirrors its tap to the Quelt indicator

    Numero valor(int off) const { return Read_Regitro_RS485[base + off].Value.load(); }
    // Status words, modes and positions are read as whole numbers through this, measured
    // quantities through num. Each call reads the slot afresh, so a value used twice in one
    // refresh is better kept in a local.
    long long inteiro(int off) const { return Read_Regitro_RS485[base + off].Value.toInt(); }
    double num(int off) const { return Read_Regitro_RS485[base + off].Value.num(); }
};

// Initialised by position: the TC locks come before the TP locks. Both lists have the same type,
// so swapping them would compile and make typing in a current field hold back a voltage field.
const Rele TR1{Read_TAVIX1,
               EQ_TAVIX1,
               &Set_TAVIX1_TAP,
               {&Set_TAVIX1_TC_A, &Set_TAVIX1_TC_B, &Set_TAVIX1_TC_C},
               {&Set_TAVIX1_TP_A, &Set_TAVIX1_TP_B, &Set_TAVIX1_TP_C},
               true};
const Rele TR2{Read_TAVIX2,
               EQ_TAVIX2,
               &Set_TAVIX2_TAP,
               {&Set_TAVIX2_TC_A, &Set_TAVIX2_TC_B, &Set_TAVIX2_TC_C},
               {&Set_TAVIX2_TP_A, &Set_TAVIX2_TP_B, &Set_TAVIX2_TP_C},
               false};

// The widgets of one relay: its main panel section (null before the panel exists) and its
// detail window.
struct Telas_Tavix {
    QLineEdit* painel_tap = nullptr;
    QLineEdit* painel_desvio = nullptr;
    QLineEdit* painel_carga = nullptr;
    QPushButton* painel_sobe = nullptr;
    QPushButton* painel_desce = nullptr;
    QLabel* painel_evento = nullptr;

    // Each array holds phases A, B and C in that order. From here on the members have no
    // initialiser and rely on the detail macro assigning every one.
    std::array<QLineEdit*, 3> tp, tp_prim, tc, tc_prim, fator, ativa, reativa, aparente, carregamento;
    QLineEdit* tap;
    QLineEdit* frequencia;
    QLineEdit* tensao_ref;
    QLineEdit* fase;
    QLineEdit* desvio;
    QLineEdit* carga;
    QLineEdit* conjunto;
    QComboBox* modo;
    QComboBox* paralelismo;
    std::array<QLabel*, RELES> reles;
    QPushButton* reset;
};

// T is the widget infix (Tavix1), TT its upper-case form (TAVIX1).
#define NORVEX_TELAS_DETALHE(UI, T, TT)                                                                  \
    t.tp = {UI->lineEdit_##T##_TP_Fase_A, UI->lineEdit_##T##_TP_Fase_B, UI->lineEdit_##T##_TP_Fase_C};   \
    t.tp_prim = {UI->lineEdit_##T##_TP_Prim_Fase_A, UI->lineEdit_##T##_TP_Prim_Fase_B,                   \
                 UI->lineEdit_##T##_TP_Prim_Fase_C};                                                     \
    t.tc = {UI->lineEdit_##T##_CorrenteSecundario_Fase_A, UI->lineEdit_##T##_CorrenteSecundario_Fase_B,  \
            UI->lineEdit_##T##_CorrenteSecundario_Fase_C};                                               \
    t.tc_prim = {UI->lineEdit_##T##_CorrentePrimario_Fase_A, UI->lineEdit_##T##_CorrentePrimario_Fase_B, \
                 UI->lineEdit_##T##_CorrentePrimario_Fase_C};                                            \
    t.fator = {UI->lineEdit_##T##_FatorPotencia_Fase_A, UI->lineEdit_##T##_FatorPotencia_Fase_B,         \
               UI->lineEdit_##T##_FatorPotencia_Fase_C};                                                 \
    t.ativa = {UI->lineEdit_##T##_FaseA_PotenciaAtiva, UI->lineEdit_##T##_FaseB_PotenciaAtiva,           \
               UI->lineEdit_##T##_FaseC_PotenciaAtiva};                                                  \
    t.reativa = {UI->lineEdit_##T##_FaseA_Reativa, UI->lineEdit_##T##_FaseB_Reativa,                     \
                 UI->lineEdit_##T##_FaseC_Reativa};                                                      \
    t.aparente = {UI->lineEdit_##T##_PoteciaAparente_Fase_A, UI->lineEdit_##T##_PoteciaAparente_Fase_B,  \
                  UI->lineEdit_##T##_PoteciaAparente_Fase_C};                                            \
    t.carregamento = {UI->lineEdit_##T##_Carregamento_Fase_A, UI->lineEdit_##T##_Carregamento_Fase_B,    \
                      UI->lineEdit_##T##_Carregamento_Fase_C};                                           \
    t.tap = UI->lineEdit_##T##_Tap;                                                                      \
    t.frequencia = UI->lineEdit_##T##_Frequencia;                                                        \
    t.tensao_ref = UI->lineEdit_##T##_Tensao_Ref;                                                        \
    t.fase = UI->lineEdit_##T##_Fase_Regula;                                                             \
    t.desvio = UI->lineEdit_##T##_Desvio_Tensao;                                                         \
    t.carga = UI->lineEdit_##T##_Tensao_Carga;                                                           \
    t.conjunto = UI->lineEdit_##T##_Conj_Regulacao;                                                      \
    t.modo = UI->comboBox_##T##_Regulacao_Acionamneto;                                                   \
    t.paralelismo = UI->comboBox_##TT##_Controle_Paralelismo;                                            \
    t.reles = {UI->Imagem_##TT##_led_RL01, UI->Imagem_##TT##_led_RL02, UI->Imagem_##TT##_led_RL03,       \
               UI->Imagem_##TT##_led_RL04, UI->Imagem_##TT##_led_RL05, UI->Imagem_##TT##_led_RL06,       \
               UI->Imagem_##TT##_led_RL07, UI->Imagem_##TT##_led_RL08, UI->Imagem_##TT##_led_RL09,       \
               UI->Imagem_##TT##_led_RL10, UI->Imagem_##TT##_led_RL11, UI->Imagem_##TT##_led_RL12,       \
               UI->Imagem_##TT##_led_RL13, UI->Imagem_##TT##_led_RL14};                                  \
    t.reset = UI->pushButton_##T##_ResetBloqueio;

// Both relays have their panel section on the same form, so the infix alone tells them apart. With
// no panel yet, the pointers keep their null initialisers and the users of the buttons, tap field
// and event LED test for that.
#define NORVEX_TELAS_PAINEL(UI, T)                          \
    if (UI) {                                               \
        t.painel_tap = UI->lineEdit_##T##_Tap;              \
        t.painel_desvio = UI->lineEdit_##T##_Desvio_Tensao; \
        t.painel_carga = UI->lineEdit_##T##_Tensao_Carga;   \
        t.painel_sobe = UI->pushButton_##T##_Up;            \
        t.painel_desce = UI->pushButton_##T##_Low;          \
        t.painel_evento = UI->Imagem_##T##_Led_Event;       \
    }

// The widget names differ by infix, which a template cannot paste together, hence one macro
// expansion per relay. The detail form is read without a test, so App_TAVIX_M must be set before
// any TR1 refresh or handler runs.
Telas_Tavix Telas_TR1(const VisualizerApp& app) {
    Telas_Tavix t;
    NORVEX_TELAS_DETALHE(app.App_TAVIX_M, Tavix1, TAVIX1)
    NORVEX_TELAS_PAINEL(app.App_show, Tavix1)
    return t;
}

// Same collection for TR2, from its own detail form and the shared main panel; App_TAVIX_S must be
// set.
Telas_Tavix Telas_TR2(const VisualizerApp& app) {
    Telas_Tavix t;
    NORVEX_TELAS_DETALHE(app.App_TAVIX_S, Tavix2, TAVIX2)
    NORVEX_TELAS_PAINEL(app.App_show, Tavix2)
    return t;
}

#undef NORVEX_TELAS_DETALHE
#undef NORVEX_TELAS_PAINEL

// Rewrites a field only when its text changes, so a field being looked at keeps its cursor.
void Escreve(QLineEdit* campo, const std::string& texto) {
    Escreve_Campo(campo, QString::fromStdString(texto));
}

// An empty linha means the polled value has no row, and the combo keeps its selection.
// setCurrentIndex does not emit activated, the signal the write handlers listen to, so showing a
// polled mode does not queue a write back to the relay.
void Seleciona(QComboBox* combo, std::optional<int> linha) {
    if (linha && combo->currentIndex() != *linha) combo->setCurrentIndex(*linha);
}

// Single test for raise and lower, used both to enable the buttons and to accept the click, so the
// two cannot disagree on the rule. Both arguments are integers: parallelism goes first, and a swap
// would compile.
bool Gate_Permite(const Rele& r) {
    return ::Comando_Permitido(r.inteiro(MODO_PARALELISMO), r.inteiro(MODO_REGULACAO));
}

// Tap mirror of the Mestre relay to the Quelt indicator, while both are polled. Only a tap
// actually read from the Mestre counts: right after Play the Quelt is read long before the
// Mestre, and mirroring the Mestre's initial tap would drive the real indicator to P 1.
void Espelha_Tap_Quelt(const Rele& r) {
    // Enable says that a slot is being polled and Lido_Do_Equipamento that a value has come from
    // the device; the Mestre's tap needs both, the Quelt's slot only the first. An empty result
    // means there is nothing to mirror.
    const auto v = Espelho_Quelt(
        r.inteiro(TAP), Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value.toInt(),
        Read_Regitro_RS485[r.base + TAP].Enable.load() && Lido_Do_Equipamento[r.base + TAP].load(),
        Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Enable.load());
    if (!v) return;
    // That value is already waiting or on the line, and the Quelt has not been read back since:
    // queued again it would go out a second time. The panel shows it, as a new request would.
    const Write_Registro_Dic& w = Write_Registro_RS485[Write_QUELT_TAP_ATUAL];
    // Both conditions are needed: with 105 still waiting, a mirror of 105 only updates the
    // display, while a mirror of 106 goes on to be queued.
    if (w.Flag.load() && w.Value.load() == Numero(*v)) {
        Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value = Numero(*v);
        // The slot was changed here and not by a poll, so the Quelt's screen has to be flagged for
        // redrawing.
        Atualiza_Equipamento[EQ_QUELT] = true;
        return;
    }
    // Queued under the Quelt's device number, not the relay's, because the Quelt is the device
    // that receives it.
    Enfileira_Escrita(Write_QUELT_TAP_ATUAL, Numero(*v), EQ_QUELT, Numero(*v));
}

// Everything after the statistics row.
void Atualiza_Rele(VisualizerApp& app, const Rele& r, const Telas_Tavix& t) {
    // Read once, so the panel and the detail window show the same position even if the slot
    // changes during the refresh.
    const long long tap = r.inteiro(TAP);
    // The tap can be typed on the main panel only, so its lock holds back this field and not the
    // one in the detail window. Mostra_No_Painel may also withhold the value, and then the
    // previous text stays.
    if (t.painel_tap && !*r.trava_tap && Mostra_No_Painel(r.base + TAP, static_cast<double>(tap)))
        Escreve(t.painel_tap, Texto_Tap(r.base + TAP, tap));

    // A Mestre tap of 100 or below that differs from the Quelt makes no mirror write, and the
    // rest of the panel is still refreshed.
    if (r.mestre) Espelha_Tap_Quelt(r);

    const long long fase = r.inteiro(FASE_REGULACAO);
    // The regulating phase decides which deviation and which load voltage are shown. All six
    // readings are handed over, and the two resulting texts are used for the panel and again for
    // the detail window, so both show the same phase.
    const Textos_Fase por_fase =
        Textos_Por_Fase(fase, {r.num(DESVIO_TENSAO_A), r.num(DESVIO_TENSAO_B), r.num(DESVIO_TENSAO_C),
                               r.num(TENSAO_CARGA_A), r.num(TENSAO_CARGA_B), r.num(TENSAO_CARGA_C), r.base});
    Escreve(t.painel_desvio, por_fase.desvio);
    Escreve(t.painel_carga, por_fase.carga);

    // Follows the modes at each refresh, so buttons disabled by a refused command come back once
    // the modes allow it.
    const bool permitido = Gate_Permite(r);
    if (t.painel_sobe) t.painel_sobe->setEnabled(permitido);
    if (t.painel_desce) t.painel_desce->setEnabled(permitido);

    bool evento = false;
    // One panel LED sums up all the relays: any nonzero status word lights it. If only relay 9
    // reports, the loop finds it at n = 8 and skips reading the remaining words.
    for (int n = 0; n < RELES; ++n) evento = evento || r.inteiro(ST_RELE_01 + n) != 0;
    if (t.painel_evento)
        Mostra_Led(t.painel_evento, evento ? app.Imagem_Led_ON : app.Imagem_Led_OF);

    // The slot number goes along with the value, so the formatting can depend on the slot and not
    // just on the unit.
    auto medida = [&r](int off, const char* unidade) {
        return Texto_Medida(r.base + off, r.num(off), unidade);
    };
    // One pass per phase. Only the secondary voltage and secondary current can be typed in this
    // window, so only those two check a lock; the other readings are rewritten even while the
    // operator is editing.
    for (int f = 0; f < 3; ++f) {
        if (!*r.trava_tp[f]) Escreve(t.tp[f], medida(TENSAO_SEC[f], "V"));
        Escreve(t.tp_prim[f], medida(TENSAO_PRI[f], "kV"));
        if (!*r.trava_tc[f]) Escreve(t.tc[f], medida(CORRENTE_SEC[f], "A"));
        Escreve(t.tc_prim[f], medida(CORRENTE_PRI[f], "kA"));
        // Power factor has its own formatter and takes no unit.
        Escreve(t.fator[f], Texto_Fator_Potencia(r.base + FATOR_POT[f], r.num(FATOR_POT[f])));
        Escreve(t.ativa[f], medida(POT_ATIVA[f], "W"));
        Escreve(t.reativa[f], medida(POT_REATIVA[f], "VAr"));
        Escreve(t.aparente[f], medida(POT_APARENTE[f], "W"));  // the panel writes apparent power in W
        Escreve(t.carregamento[f], medida(CARGA_FASE[f], "%"));
    }
    Escreve(t.tap, Texto_Tap(r.base + TAP, tap));  // always, also at 100 or below
    Escreve(t.frequencia, medida(FREQUENCIA_LINHA, "Hz"));
    Escreve(t.tensao_ref, medida(TENSAO_REFERENCIA, "V"));

    Escreve(t.fase, Texto_Fase_Regulacao(fase));
    Escreve(t.desvio, por_fase.desvio);
    Escreve(t.carga, por_fase.carga);

    // Read as a whole number first, so a fraction in the slot does not reach the text.
    Escreve(t.conjunto, Texto_Valor(r.base + CJ_REGULACAO, static_cast<double>(r.inteiro(CJ_REGULACAO))));

    Seleciona(t.paralelismo, Linha_Paralelismo(r.inteiro(MODO_PARALELISMO)));
    Seleciona(t.modo, Linha_Modo_Regulacao(r.inteiro(MODO_REGULACAO)));

    // Unlike the panel's summary LED, each relay has its own LED here, and it is set in both
    // directions, so a relay that drops out goes dark at the next refresh.
    for (int n = 0; n < RELES; ++n)
        Mostra_Led(t.reles[n],
                                  r.inteiro(ST_RELE_01 + n) != 0 ? app.Imagem_Led_ON : app.Imagem_Led_OF);
}

// Console line of a refused entry; true when the entry was accepted.
bool Aceita(const Resultado_Entrada& e) {
    // Only a non-numeric entry has its own message; every other refusal, including any state added
    // later, is reported as out of range.
    switch (e.estado) {
        case Situacao_Entrada::Aceita:
            return true;
        case Situacao_Entrada::Nao_Numero:
            Escreve_Console(MSG_SOMENTE_NUMERO);
            return false;
        default:
            Escreve_Console(MSG_FORA_DA_FAIXA);
            return false;
    }
}

// Text field write: lock cleared first, whatever follows; an accepted value is queued and echoed.
bool Grava_Campo(bool* trava, QLineEdit* campo, Resultado_Entrada (*entrada)(const std::string&),
                 const Rele& r, int off) {
    *trava = false;
    // With no field to read, the lock is still released but nothing is queued.
    if (!campo) return false;
    // The caller's entrada function decides both the limits and the conversion, so the slot given
    // in off must be of the quantity that function handles.
    const Resultado_Entrada e = entrada(campo->text().toStdString());
    if (!Aceita(e)) return false;
    Enfileira_Escrita(r.base + off, e.valor, r.eq, e.valor);
    // True means that a write was queued, which also tells the caller that campo is not null.
    return true;
}

void Grava_Modo(const Rele& r, QComboBox* combo) {
    // The row number itself is the register value: row 0 writes 0. A combo without a selection
    // gives -1, which the check below refuses; the next refresh then shows the relay's polled mode
    // again if it has a row.
    const int linha = combo->currentIndex();
    if (linha < 0 || linha > MAX_LINHA_MODO_REGULACAO) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    Enfileira_Escrita(r.base + MODO_REGULACAO, Numero(linha), r.eq, Numero(linha));
    combo->setCurrentIndex(linha);
}

void Grava_Paralelismo(const Rele& r, QComboBox* combo) {
    const int linha = combo->currentIndex();
    // Same rule as Grava_Modo, with its own limit: the row is the value, so the order of the
    // combo's items must match the relay's codes.
    if (linha < 0 || linha > MAX_LINHA_PARALELISMO) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    Enfileira_Escrita(r.base + MODO_PARALELISMO, Numero(linha), r.eq, Numero(linha));
}

// Raise or lower: refused commands disable both main panel buttons and queue nothing.
void Comando_Tap(const Rele& r, const Telas_Tavix& t, int off_comando) {
    // Asked again at the click, because the modes may have changed since the last refresh enabled
    // the buttons. Disabling them here shows the refusal at once instead of at the next refresh.
    if (!Gate_Permite(r)) {
        if (t.painel_sobe) t.painel_sobe->setEnabled(false);
        if (t.painel_desce) t.painel_desce->setEnabled(false);
        return;
    }
    // A command is a pulse value and not a setting, so no fourth argument is passed as there is
    // for a typed value.
    Enfileira_Escrita(r.base + off_comando, Numero(1), r.eq);
}

}  // namespace

// ---- Refresh routines -------------------------------------------------------------------

void VisualizerApp::Atualiza_Tela_TAVIX_Mestre() {
    Atualiza_Linha_Estatistica(EQ_TAVIX1);
    // The widgets are collected on every refresh, so the panel part starts being updated as soon
    // as App_show exists.
    Atualiza_Rele(*this, TR1, Telas_TR1(*this));
}

void VisualizerApp::Atualiza_Tela_TAVIX_Seguidor() {
    Atualiza_Linha_Estatistica(EQ_TAVIX2);
    Atualiza_Rele(*this, TR2, Telas_TR2(*this));
}

// ---- Main panel handlers ----------------------------------------------------------------

void VisualizerApp::TravaEscritaTavix1_TAP() {
    // From here until the matching Grava handler, or a release without writing, the refresh leaves
    // the panel's tap field alone.
    Set_TAVIX1_TAP = true;
}
void VisualizerApp::TravaEscritaTavix2_TAP() {
    Set_TAVIX2_TAP = true;
}

void VisualizerApp::GravaEscritaTavix1_TAP() {
    // The refresh routine shows the new position.
    Grava_Campo(&Set_TAVIX1_TAP, Telas_TR1(*this).painel_tap, Entrada_Tap, TR1, TAP);
}

void VisualizerApp::GravaEscritaTavix2_TAP() {
    const Telas_Tavix t = Telas_TR2(*this);
    // On success the field is rewritten from the slot and not from the typed text, so it takes
    // Texto_Tap's form. The pointer needs no test here, because Grava_Campo returns false for a
    // null field.
    if (Grava_Campo(&Set_TAVIX2_TAP, t.painel_tap, Entrada_Tap, TR2, TAP))
        t.painel_tap->setText(QString::fromStdString(Texto_Tap(TR2.base + TAP, TR2.inteiro(TAP))));
}

// The raise and lower handlers differ only in relay and command offset. They pass the widgets
// along because a refused command has to disable both buttons, not just the one clicked.
void VisualizerApp::Sobe_Tensao_TAVIX1() {
    Comando_Tap(TR1, Telas_TR1(*this), COMADO_SOBE);
}
void VisualizerApp::Desce_Tensao_TAVIX1() {
    Comando_Tap(TR1, Telas_TR1(*this), COMANDO_DECE);
}
void VisualizerApp::Sobe_Tensao_TAVIX2() {
    Comando_Tap(TR2, Telas_TR2(*this), COMADO_SOBE);
}
void VisualizerApp::Desce_Tensao_TAVIX2() {
    Comando_Tap(TR2, Telas_TR2(*this), COMANDO_DECE);
}

// Needs App_show to be set, since the panel pointers are null before that. It keeps no once-only
// flag, unlike the detail windows, so each extra call would wire the same widgets again.
void VisualizerApp::Conecta_Painel_TAVIX1() {
    const Telas_Tavix t = Telas_TR1(*this);
    Conecta_Botao(t.painel_sobe, tela_escolha, &VisualizerApp::Sobe_Tensao_TAVIX1);
    Conecta_Botao(t.painel_desce, tela_escolha, &VisualizerApp::Desce_Tensao_TAVIX1);
    // The lock passed here must be the one that Atualiza_Rele tests through TR1 and that both
    // handlers change; with another flag, the refresh would overwrite the text being typed.
    Conecta_Campo(t.painel_tap, tela_escolha, &Set_TAVIX1_TAP, &VisualizerApp::TravaEscritaTavix1_TAP,
                  &VisualizerApp::GravaEscritaTavix1_TAP);
}

void VisualizerApp::Conecta_Painel_TAVIX2() {
    const Telas_Tavix t = Telas_TR2(*this);
    Conecta_Botao(t.painel_sobe, tela_escolha, &VisualizerApp::Sobe_Tensao_TAVIX2);
    Conecta_Botao(t.painel_desce, tela_escolha, &VisualizerApp::Desce_Tensao_TAVIX2);
    Conecta_Campo(t.painel_tap, tela_escolha, &Set_TAVIX2_TAP, &VisualizerApp::TravaEscritaTavix2_TAP,
                  &VisualizerApp::GravaEscritaTavix2_TAP);
}

// ---- Detail window handlers -------------------------------------------------------------

void VisualizerApp::TravaEscritaTAVIX1_TC_A() {
    // These twelve lock handlers take no argument, because they are stored as member pointers in
    // Handlers_Detalhe and called without one; the phase and relay are therefore fixed in each
    // body.
    Set_TAVIX1_TC_A = true;
}
void VisualizerApp::TravaEscritaTAVIX1_TC_B() {
    Set_TAVIX1_TC_B = true;
}
void VisualizerApp::TravaEscritaTAVIX1_TC_C() {
    Set_TAVIX1_TC_C = true;
}
// Holds back the secondary voltage field alone; the primary voltage of the same phase goes on
// being refreshed.
void VisualizerApp::TravaEscritaTAVIX1_TP_A() {
    Set_TAVIX1_TP_A = true;
}
void VisualizerApp::TravaEscritaTAVIX1_TP_B() {
    Set_TAVIX1_TP_B = true;
}
void VisualizerApp::TravaEscritaTAVIX1_TP_C() {
    Set_TAVIX1_TP_C = true;
}
// TR2 has its own flags, so typing in one relay's window does not freeze the fields of the other.
void VisualizerApp::TravaEscritaTAVIX2_TC_A() {
    Set_TAVIX2_TC_A = true;
}
void VisualizerApp::TravaEscritaTAVIX2_TC_B() {
    Set_TAVIX2_TC_B = true;
}
void VisualizerApp::TravaEscritaTAVIX2_TC_C() {
    Set_TAVIX2_TC_C = true;
}
void VisualizerApp::TravaEscritaTAVIX2_TP_A() {
    Set_TAVIX2_TP_A = true;
}
void VisualizerApp::TravaEscritaTAVIX2_TP_B() {
    Set_TAVIX2_TP_B = true;
}
void VisualizerApp::TravaEscritaTAVIX2_TP_C() {
    Set_TAVIX2_TP_C = true;
}

// Lock, field and offset must carry the same phase index. Nothing checks this at compile time: a
// wrong index would send phase A's entry to another phase's slot, or leave a field locked.
void VisualizerApp::GravaEscritaTAVIX1_TC_A() {
    Grava_Campo(&Set_TAVIX1_TC_A, Telas_TR1(*this).tc[0], Entrada_TC, TR1,
                CORRENTE_SEC[0]);
}
void VisualizerApp::GravaEscritaTAVIX1_TC_B() {
    Grava_Campo(&Set_TAVIX1_TC_B, Telas_TR1(*this).tc[1], Entrada_TC, TR1,
                CORRENTE_SEC[1]);
}
void VisualizerApp::GravaEscritaTAVIX1_TC_C() {
    Grava_Campo(&Set_TAVIX1_TC_C, Telas_TR1(*this).tc[2], Entrada_TC, TR1,
                CORRENTE_SEC[2]);
}
// Voltages pair Entrada_TP with TENSAO_SEC, and currents pair Entrada_TC with CORRENTE_SEC. Both
// functions have the same signature, so a mixed pair would compile and apply the wrong limits.
void VisualizerApp::GravaEscritaTAVIX1_TP_A() {
    Grava_Campo(&Set_TAVIX1_TP_A, Telas_TR1(*this).tp[0], Entrada_TP, TR1, TENSAO_SEC[0]);
}
void VisualizerApp::GravaEscritaTAVIX1_TP_B() {
    Grava_Campo(&Set_TAVIX1_TP_B, Telas_TR1(*this).tp[1], Entrada_TP, TR1, TENSAO_SEC[1]);
}
void VisualizerApp::GravaEscritaTAVIX1_TP_C() {
    Grava_Campo(&Set_TAVIX1_TP_C, Telas_TR1(*this).tp[2], Entrada_TP, TR1, TENSAO_SEC[2]);
}
// For TR2 the lock, the widget set and the relay all change together; with TR1 left in one place,
// the value typed in this window would go to the other relay.
void VisualizerApp::GravaEscritaTAVIX2_TC_A() {
    Grava_Campo(&Set_TAVIX2_TC_A, Telas_TR2(*this).tc[0], Entrada_TC, TR2,
                CORRENTE_SEC[0]);
}
void VisualizerApp::GravaEscritaTAVIX2_TC_B() {
    Grava_Campo(&Set_TAVIX2_TC_B, Telas_TR2(*this).tc[1], Entrada_TC, TR2,
                CORRENTE_SEC[1]);
}
void VisualizerApp::GravaEscritaTAVIX2_TC_C() {
    Grava_Campo(&Set_TAVIX2_TC_C, Telas_TR2(*this).tc[2], Entrada_TC, TR2,
                CORRENTE_SEC[2]);
}
void VisualizerApp::GravaEscritaTAVIX2_TP_A() {
    Grava_Campo(&Set_TAVIX2_TP_A, Telas_TR2(*this).tp[0], Entrada_TP, TR2, TENSAO_SEC[0]);
}
void VisualizerApp::GravaEscritaTAVIX2_TP_B() {
    Grava_Campo(&Set_TAVIX2_TP_B, Telas_TR2(*this).tp[1], Entrada_TP, TR2, TENSAO_SEC[1]);
}
void VisualizerApp::GravaEscritaTAVIX2_TP_C() {
    Grava_Campo(&Set_TAVIX2_TP_C, Telas_TR2(*this).tp[2], Entrada_TP, TR2, TENSAO_SEC[2]);
}

// Runs when the operator picks a row, not when the refresh moves the combo, so each call stands
// for a real choice.
void VisualizerApp::GravaEscritaTAVIX1_ModoOperacao() {
    Grava_Modo(TR1, Telas_TR1(*this).modo);
}
void VisualizerApp::GravaEscritaTAVIX2_ModoOperacao() {
    Grava_Modo(TR2, Telas_TR2(*this).modo);
}
// Parallelism is one of the two inputs of Gate_Permite, so a change here can enable or disable the
// raise and lower buttons once the slot shows the new mode.
void VisualizerApp::GravaEscritaTAVIX1_Paralelismo() {
    Grava_Paralelismo(TR1, Telas_TR1(*this).paralelismo);
}
void VisualizerApp::GravaEscritaTAVIX2_Paralelismo() {
    Grava_Paralelismo(TR2, Telas_TR2(*this).paralelismo);
}

// Queued without asking Gate_Permite, so a reset goes out whichever regulation and parallelism
// modes are set. Like raise and lower, it passes no value to echo.
void VisualizerApp::Comando_Reset_TAVIX1() {
    Enfileira_Escrita(Write_TAVIX1_COMANDO_RESET, Numero(4), EQ_TAVIX1);
}
void VisualizerApp::Comando_Reset_TAVIX2() {
    Enfileira_Escrita(Write_TAVIX2_COMANDO_RESET, Numero(4), EQ_TAVIX2);
}

// ---- Show handlers ----------------------------------------------------------------------

namespace {

// Handlers of one detail window, in the order the fields appear per phase.
struct Handlers_Detalhe {
    // Filled by position with four lists of the same type, so the order lock TC, write TC, lock
    // TP, write TP must be kept; a swap would compile and attach the wrong handler.
    std::array<void (VisualizerApp::*)(), 3> trava_tc, grava_tc, trava_tp, grava_tp;
    // Must be the same flags that the relay's Rele holds, because the refresh tests them there.
    std::array<bool*, 3> trava_ativa_tc, trava_ativa_tp;  // the locks the trava handlers set
    void (VisualizerApp::*modo)();
    void (VisualizerApp::*paralelismo)();
    void (VisualizerApp::*reset)();
};

void Conecta_Detalhe(VisualizerApp* app, QMainWindow* janela, const Rele& r, const Telas_Tavix& t,
                     const Handlers_Detalhe& h) {
    // The returned callback keeps app and the member pointer by value, since it is called long
    // after this function has returned.
    auto chama = [app](void (VisualizerApp::*f)()) { return [app, f] { (app->*f)(); }; };
    for (int f = 0; f < 3; ++f) {
        // The third callback releases the lock without writing. It copies the flag's address out
        // of h, because h is a temporary of the show handler and is gone by the time the callback
        // runs.
        Conecta_Campo_Operador(t.tc[f], janela, chama(h.trava_tc[f]), chama(h.grava_tc[f]),
                               [trava = h.trava_ativa_tc[f]] { *trava = false; });
        Conecta_Campo_Operador(t.tp[f], janela, chama(h.trava_tp[f]), chama(h.grava_tp[f]),
                               [trava = h.trava_ativa_tp[f]] { *trava = false; });
    }
    // QOverload picks the int form where the signal is overloaded. activated fires only on a
    // user's choice, also when the same row is picked again. With janela as context, the
    // connection ends with the window.
    QObject::connect(t.modo, QOverload<int>::of(&QComboBox::activated), janela,
                     [app, h](int) { (app->*h.modo)(); });
    QObject::connect(t.paralelismo, QOverload<int>::of(&QComboBox::activated), janela,
                     [app, h](int) { (app->*h.paralelismo)(); });
    QObject::connect(t.reset, &QPushButton::clicked, janela, chama(h.reset));
    // A relay LED shows the status word as it is at the moment of the click.
    for (int n = 0; n < RELES; ++n) {
        // Worked out now and captured by value, so the click handler does not depend on r. For TR2
        // and n = 4 it is TR2's base + ST_RELE_01 + 4, reported as relay 5.
        const int slot = r.base + ST_RELE_01 + n;
        // A QLabel has no clicked signal of its own, so the connection is made to the object that
        // clickable returns for it.
        QObject::connect(clickable(t.reles[n]), &Filtro_Click::clicked, janela, [app, slot, n] {
            app->Sinaliza_Acionamento_Rele(Read_Regitro_RS485[slot].Value.toInt(), n + 1);
        });
    }
}

}  // namespace

void VisualizerApp::show_Tela_Scan_TAVIX_Mestre() {
    // The window is reused and must survive close(), because it is shown again through the same
    // pointer.
    Tela_App_TAVIX_M->close();
    Tela_App_TAVIX_M->show();
    // The wiring below runs once per program run; without this flag each reopening would add a
    // second set of connections, and one entry would be queued several times.
    if (TAVIX_M_conectado) return;
    TAVIX_M_conectado = true;
    using V = VisualizerApp;
    // Every item of this list must belong to TR1, matching the relay and the widgets passed before
    // it. The lists are TC lock, TC write, TP lock, TP write, then the two sets of flags, then
    // mode, parallelism and reset.
    Conecta_Detalhe(this, Tela_App_TAVIX_M, TR1, Telas_TR1(*this),
                    {{&V::TravaEscritaTAVIX1_TC_A, &V::TravaEscritaTAVIX1_TC_B, &V::TravaEscritaTAVIX1_TC_C},
                     {&V::GravaEscritaTAVIX1_TC_A, &V::GravaEscritaTAVIX1_TC_B, &V::GravaEscritaTAVIX1_TC_C},
                     {&V::TravaEscritaTAVIX1_TP_A, &V::TravaEscritaTAVIX1_TP_B, &V::TravaEscritaTAVIX1_TP_C},
                     {&V::GravaEscritaTAVIX1_TP_A, &V::GravaEscritaTAVIX1_TP_B, &V::GravaEscritaTAVIX1_TP_C},
                     {&Set_TAVIX1_TC_A, &Set_TAVIX1_TC_B, &Set_TAVIX1_TC_C},
                     {&Set_TAVIX1_TP_A, &Set_TAVIX1_TP_B, &Set_TAVIX1_TP_C},
                     &V::GravaEscritaTAVIX1_ModoOperacao,
                     &V::GravaEscritaTAVIX1_Paralelismo,
                     &V::Comando_Reset_TAVIX1});
}

void VisualizerApp::show_Tela_Scan_TAVIX_Seguidor() {
    Tela_App_TAVIX_S->close();
    Tela_App_TAVIX_S->show();
    // TR2's window has its own flag, so opening one relay's window first does not leave the other
    // unwired.
    if (TAVIX_S_conectado) return;
    TAVIX_S_conectado = true;
    using V = VisualizerApp;
    // The same positional list as for TR1, with every handler and flag taken from TR2.
    Conecta_Detalhe(this, Tela_App_TAVIX_S, TR2, Telas_TR2(*this),
                    {{&V::TravaEscritaTAVIX2_TC_A, &V::TravaEscritaTAVIX2_TC_B, &V::TravaEscritaTAVIX2_TC_C},
                     {&V::GravaEscritaTAVIX2_TC_A, &V::GravaEscritaTAVIX2_TC_B, &V::GravaEscritaTAVIX2_TC_C},
                     {&V::TravaEscritaTAVIX2_TP_A, &V::TravaEscritaTAVIX2_TP_B, &V::TravaEscritaTAVIX2_TP_C},
                     {&V::GravaEscritaTAVIX2_TP_A, &V::GravaEscritaTAVIX2_TP_B, &V::GravaEscritaTAVIX2_TP_C},
                     {&Set_TAVIX2_TC_A, &Set_TAVIX2_TC_B, &Set_TAVIX2_TC_C},
                     {&Set_TAVIX2_TP_A, &Set_TAVIX2_TP_B, &Set_TAVIX2_TP_C},
                     &V::GravaEscritaTAVIX2_ModoOperacao,
                     &V::GravaEscritaTAVIX2_Paralelismo,
                     &V::Comando_Reset_TAVIX2});
}

// ---- Relay signalling dialog ------------------------------------------------------------

void VisualizerApp::Sinaliza_Acionamento_Rele(long long Valor, int Opcao) {
    (void)Opcao;  // the dialog does not show which relay it is
    // One dialog at a time: the new one replaces the one still open.
    if (Tela_Sinaliza_Rele) Tela_Sinaliza_Rele->close();
    // Replacing the owners releases the previous dialog and its form, and the old radio button
    // connections go with them.
    dono_sinaliza_ = std::make_unique<QDialog>();
    dono_form_sinaliza_ = std::make_unique<Ui_Sinalizacao>();
    // These plain pointers do not own anything and must be renewed right after the owners, since
    // the objects they pointed to before have just been released.
    Tela_Sinaliza_Rele = dono_sinaliza_.get();
    App_Sinaliza_Rele = dono_form_sinaliza_.get();
    // Creates the widgets, so it has to run before the radio buttons are connected or read.
    App_Sinaliza_Rele->setupUi(Tela_Sinaliza_Rele);
    Tela_Sinaliza_Rele->show();
    // The status word is captured by value: switching between alarm and failure redraws the word
    // of the original click, even if the relay has been polled again since.
    QObject::connect(App_Sinaliza_Rele->radioButton_Alarme, &QRadioButton::clicked, Tela_Sinaliza_Rele,
                     [this, Valor] { Sinaliza_Falha_Rele(1, Valor); });
    QObject::connect(App_Sinaliza_Rele->radioButton_Falha, &QRadioButton::clicked, Tela_Sinaliza_Rele,
                     [this, Valor] { Sinaliza_Falha_Rele(0, Valor); });
    // clicked is not emitted for a button that is already checked when the dialog opens, so the
    // first display has to be requested directly.
    Sinaliza_Falha_Rele(App_Sinaliza_Rele->radioButton_Alarme->isChecked() ? 1 : 0, Valor);
}

void VisualizerApp::Sinaliza_Falha_Rele(int Opcao, long long Status) {
    // Nothing to draw on until a dialog has been created.
    if (!App_Sinaliza_Rele) return;
    Ui_Sinalizacao* u = App_Sinaliza_Rele;
    // Position n must be the LED of bit n, because the loops below use the same index for the bit,
    // its LED and its text.
    const std::array<QLabel*, 16> leds{
        u->Imagem_TAVIX1_led_Bit_00, u->Imagem_TAVIX1_led_Bit_01, u->Imagem_TAVIX1_led_Bit_02,
        u->Imagem_TAVIX1_led_Bit_03, u->Imagem_TAVIX1_led_Bit_04, u->Imagem_TAVIX1_led_Bit_05,
        u->Imagem_TAVIX1_led_Bit_06, u->Imagem_TAVIX1_led_Bit_07, u->Imagem_TAVIX1_led_Bit_08,
        u->Imagem_TAVIX1_led_Bit_09, u->Imagem_TAVIX1_led_Bit_10, u->Imagem_TAVIX1_led_Bit_11,
        u->Imagem_TAVIX1_led_Bit_12, u->Imagem_TAVIX1_led_Bit_13, u->Imagem_TAVIX1_led_Bit_14,
        u->Imagem_TAVIX1_led_Bit_15};
    const std::array<QLabel*, 16> textos{
        u->Status_Bit_00, u->Status_Bit_01, u->Status_Bit_02, u->Status_Bit_03,
        u->Status_Bit_04, u->Status_Bit_05, u->Status_Bit_06, u->Status_Bit_07,
        u->Status_Bit_08, u->Status_Bit_09, u->Status_Bit_10, u->Status_Bit_11,
        u->Status_Bit_12, u->Status_Bit_13, u->Status_Bit_14, u->Status_Bit_15};
    // Clear bits leave their LED as it is: the dialog shows one status word, so a lit LED stays lit.
    for (int n = 0; n < 16; ++n)
        if (Bit_Ativo(Status, n)) leds[n]->setPixmap(Imagem_Led_ON);
    // Opcao, 1 for alarm and 0 for failure, changes only these captions; the LEDs depend on Status
    // alone. A word of 5 lights bits 0 and 2 under either choice, and bits above 15 are not shown.
    for (int n = 0; n < 16; ++n) textos[n]->setText(QString::fromUtf8(Texto_Bit_Rele(Opcao, n)));
}
