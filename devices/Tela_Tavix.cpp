/*
 * Runs the screens of two regulating relays through one shared class, with two thin subclasses
 * that supply the equipment description, a name infix, the master flag and the callbacks. The
 * shared code names registers by their TR1 slots and maps them with Slot(), and it finds widgets
 * by names built from the infix. A refresh carries registers to the widgets; operator actions come
 * back through the callbacks and end as queued writes. The master's refresh also mirrors its tap
 * to the Quelt indicator. Clicking a relay LED opens a signalling dialog that both screens share.
 */
#include "Tela_Tavix.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "Eq_07_Quelt.h"
#include "Formato_Tavix.h"
#include "clickable.h"
#include "ui_Display_Tavix_TR1.h"
#include "ui_Display_Tavix_TR2.h"
#include "ui_Sinaliza_Acionamento.h"

namespace {

// Counts the relay LEDs and also the consecutive status words behind them, so the loops below use
// it for both.
constexpr int RELES = 14;
// In these tables position 0, 1, 2 is phase A, B, C, the same order as the letters and the tp_ and
// tc_ fields in Liga_Detalhe. They hold TR1 slots, which must go through Slot() before they are
// read, or the second relay would show the first one's values.
constexpr std::array<int, 3> TENSAO_PRI{Read_TAVIX1_TENSAO_PRI_A, Read_TAVIX1_TENSAO_PRI_B, Read_TAVIX1_TENSAO_PRI_C};
constexpr std::array<int, 3> TENSAO_SEC{Read_TAVIX1_TENSAO_SEC_A, Read_TAVIX1_TENSAO_SEC_B, Read_TAVIX1_TENSAO_SEC_C};
constexpr std::array<int, 3> CORRENTE_PRI{Read_TAVIX1_CORRENTE_PRI_A, Read_TAVIX1_CORRENTE_PRI_B,
                                          Read_TAVIX1_CORRENTE_PRI_C};
constexpr std::array<int, 3> CORRENTE_SEC{Read_TAVIX1_CORRENTE_SEC_A, Read_TAVIX1_CORRENTE_SEC_B,
                                          Read_TAVIX1_CORRENTE_SEC_C};
constexpr std::array<int, 3> POT_APARENTE{Read_TAVIX1_POT_APARENTE_A, Read_TAVIX1_POT_APARENTE_B,
                                          Read_TAVIX1_POT_APARENTE_C};
constexpr std::array<int, 3> POT_ATIVA{Read_TAVIX1_POT_ATIVA_A, Read_TAVIX1_POT_ATIVA_B, Read_TAVIX1_POT_ATIVA_C};
constexpr std::array<int, 3> POT_REATIVA{Read_TAVIX1_POT_REATIVA_A, Read_TAVIX1_POT_REATIVA_B,
                                         Read_TAVIX1_POT_REATIVA_C};
constexpr std::array<int, 3> FATOR_POT{Read_TAVIX1_FATOR_POT_A, Read_TAVIX1_FATOR_POT_B, Read_TAVIX1_FATOR_POT_C};
constexpr std::array<int, 3> CARGA_FASE{Read_TAVIX1_CARGA_FASE_A, Read_TAVIX1_CARGA_FASE_B, Read_TAVIX1_CARGA_FASE_C};
// The loops reach relay n + 1 by adding n to the first slot, so n = 13 has to land on RELE_14. The
// addition comes after Slot(), so the mapped words need to be consecutive as well.
static_assert(Read_TAVIX1_ST_RELE_14 == Read_TAVIX1_ST_RELE_01 + RELES - 1, "relay status words are contiguous");

// An empty row means the register has no matching entry, and the current selection stays. Because
// setCurrentIndex does not emit activated, a refresh that moves the combo does not send the value
// back as a write.
void Seleciona(QComboBox* combo, std::optional<int> linha) {
    if (linha && combo->currentIndex() != *linha) combo->setCurrentIndex(*linha);
}

// The slot given here is the relay's own, already mapped by the caller.
Campo_Operador Campo(Estado_Supervisao& e, int eq, int slot, Resultado_Entrada (*entrada)(const std::string&)) {
    return Campo_Operador(e, eq, slot, entrada);
}

}  // namespace

// ---- Relay signalling dialog --------------------------------------------------------------

Sinalizacao_Rele::Sinalizacao_Rele(const Imagens_Led& leds) : leds_(leds) {}

// Creates the dialog holder on first use and keeps it in the context, so the relay built second
// receives the same one. Opening a status word from either relay therefore replaces the dialog of
// the other.
std::shared_ptr<Sinalizacao_Rele> Sinalizacao_Rele::Do_Contexto(Contexto_Tela& contexto) {
    if (!contexto.sinalizacao_rele) contexto.sinalizacao_rele = std::make_shared<Sinalizacao_Rele>(contexto.leds);
    return contexto.sinalizacao_rele;
}

Sinalizacao_Rele::~Sinalizacao_Rele() = default;

// Every call builds a new dialog instead of reusing the old one. This is needed because
// Sinaliza_Falha_Rele lights LEDs and does not switch them off: on a reused dialog the bits of the
// previous status word would remain lit.
void Sinalizacao_Rele::Sinaliza_Acionamento_Rele(long long Valor, int Opcao) {
    (void)Opcao;  // the dialog does not show which relay it is
    if (Tela_Sinaliza_Rele_) Tela_Sinaliza_Rele_->close();
    Tela_Sinaliza_Rele_ = std::make_unique<QDialog>();
    // Replaced together with the dialog, since the old object's pointers lead to widgets that were
    // deleted with the old one.
    App_Sinaliza_Rele = std::make_unique<Ui_Sinalizacao>();
    App_Sinaliza_Rele->setupUi(Tela_Sinaliza_Rele_.get());
    Tela_Sinaliza_Rele_->show();
    // Valor is captured by value, so switching between alarm and failure keeps showing the word
    // from the moment of opening. The dialog is the context object, so these connections end when
    // it is replaced.
    QObject::connect(App_Sinaliza_Rele->radioButton_Alarme, &QRadioButton::clicked, Tela_Sinaliza_Rele_.get(),
                     [this, Valor] { Sinaliza_Falha_Rele(1, Valor); });
    QObject::connect(App_Sinaliza_Rele->radioButton_Falha, &QRadioButton::clicked, Tela_Sinaliza_Rele_.get(),
                     [this, Valor] { Sinaliza_Falha_Rele(0, Valor); });
    // Fills the dialog once without waiting for a click, following the radio button that the form
    // preselects; 1 chooses the alarm texts and 0 the failure texts.
    Sinaliza_Falha_Rele(App_Sinaliza_Rele->radioButton_Alarme->isChecked() ? 1 : 0, Valor);
}

void Sinalizacao_Rele::Sinaliza_Falha_Rele(int Opcao, long long Status) {
    // Before the first dialog has been opened there are no widgets to fill.
    if (!App_Sinaliza_Rele) return;
    Ui_Sinalizacao* u = App_Sinaliza_Rele.get();
    // Array position is the bit number, here and in the list of texts; both loops below rely on
    // that order.
    const std::array<QLabel*, 16> leds{
        u->Imagem_TAVIX1_led_Bit_00, u->Imagem_TAVIX1_led_Bit_01, u->Imagem_TAVIX1_led_Bit_02,
        u->Imagem_TAVIX1_led_Bit_03, u->Imagem_TAVIX1_led_Bit_04, u->Imagem_TAVIX1_led_Bit_05,
        u->Imagem_TAVIX1_led_Bit_06, u->Imagem_TAVIX1_led_Bit_07, u->Imagem_TAVIX1_led_Bit_08,
        u->Imagem_TAVIX1_led_Bit_09, u->Imagem_TAVIX1_led_Bit_10, u->Imagem_TAVIX1_led_Bit_11,
        u->Imagem_TAVIX1_led_Bit_12, u->Imagem_TAVIX1_led_Bit_13, u->Imagem_TAVIX1_led_Bit_14,
        u->Imagem_TAVIX1_led_Bit_15};
    const std::array<QLabel*, 16> textos{u->Status_Bit_00, u->Status_Bit_01, u->Status_Bit_02, u->Status_Bit_03,
                                         u->Status_Bit_04, u->Status_Bit_05, u->Status_Bit_06, u->Status_Bit_07,
                                         u->Status_Bit_08, u->Status_Bit_09, u->Status_Bit_10, u->Status_Bit_11,
                                         u->Status_Bit_12, u->Status_Bit_13, u->Status_Bit_14, u->Status_Bit_15};
    // Clear bits leave their LED as it is: the dialog shows one status word, so a lit LED stays lit.
    for (int n = 0; n < 16; ++n)
        if (Bit_Ativo(Status, n)) leds[static_cast<std::size_t>(n)]->setPixmap(leds_.Imagem_Led_ON);
    // All sixteen texts are rewritten, lit or not, so no caption of the other option is left after
    // a switch.
    for (int n = 0; n < 16; ++n)
        textos[static_cast<std::size_t>(n)]->setText(QString::fromUtf8(Texto_Bit_Rele(Opcao, n)));
}

void Sinalizacao_Rele::Silencia() {
    if (!Tela_Sinaliza_Rele_) return;
    // blockSignals affects just the object it is called on, hence the loop over the descendants,
    // which findChildren collects recursively. Afterwards a click on a radio button no longer
    // reaches the handlers that use this object. A dialog opened later is a new one and starts
    // unblocked.
    Tela_Sinaliza_Rele_->blockSignals(true);
    for (QObject* o : Tela_Sinaliza_Rele_->findChildren<QObject*>()) o->blockSignals(true);
}

// ---- One relay ------------------------------------------------------------------------

Tela_Tavix::Tela_Tavix(const Descricao_Equipamento& descricao, Contexto_Tela& contexto, const char* infixo,
                       bool mestre, Lugar_No_Painel lugar, Rotinas rotinas)
    : Tela_Equipamento(descricao, contexto, std::move(lugar)),
      infixo_(QString::fromLatin1(infixo)),
      infixo_maiusculo_(infixo_.toUpper()),
      mestre_(mestre),
      rotinas_(std::move(rotinas)),
      sinalizacao_(Sinalizacao_Rele::Do_Contexto(contexto)),
      tap_(Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_TAP), Entrada_Tap)),
      tc_{{Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_CORRENTE_SEC_A), Entrada_TC),
           Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_CORRENTE_SEC_B), Entrada_TC),
           Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_CORRENTE_SEC_C), Entrada_TC)}},
      tp_{{Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_TENSAO_SEC_A), Entrada_TP),
           Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_TENSAO_SEC_B), Entrada_TP),
           Campo(contexto.estado, descricao.numero, Slot(Write_TAVIX1_TENSAO_SEC_C), Entrada_TP)}} {}

Tela_Tavix::~Tela_Tavix() = default;

// Binds the detail window's fields by object name. The subclass constructors call it after their
// setupUi; called from the base constructor it would find no widgets, since the form does not
// exist yet at that point.
void Tela_Tavix::Liga_Detalhe() {
    // The forms use two spellings of the infix: "Tavix1" in the line edits, and "TAVIX1" in the
    // parallelism combo and the relay images.
    const QString& t = infixo_;
    const QString& tt = infixo_maiusculo_;
    const Estado_Supervisao& e = estado();
    auto campo = [this](const QString& nome) { return Da_Janela<QLineEdit>(nome); };
    auto valor = [&](const QString& nome, int slot_tr1) { return Campo_Valor(campo(nome), e, Slot(slot_tr1)); };
    const char* const letra[3] = {"A", "B", "C"};
    // Builds one field per phase, with the letter between the two name parts. For the first relay,
    // "_Fase" and "_PotenciaAtiva" give lineEdit_Tavix1_FaseA_PotenciaAtiva, then FaseB and FaseC;
    // an empty second part puts the letter last.
    auto fases = [&](const QString& antes, const QString& depois, const std::array<int, 3>& slots_tr1) {
        std::array<Campo_Valor, 3> f;
        for (std::size_t i = 0; i < 3; ++i) f[i] = valor(antes + QLatin1String(letra[i]) + depois, slots_tr1[i]);
        return f;
    };
    const QString l = QStringLiteral("lineEdit_") + t;
    tp_prim_ = fases(l + QStringLiteral("_TP_Prim_Fase_"), {}, TENSAO_PRI);
    tc_prim_ = fases(l + QStringLiteral("_CorrentePrimario_Fase_"), {}, CORRENTE_PRI);
    fator_ = fases(l + QStringLiteral("_FatorPotencia_Fase_"), {}, FATOR_POT);
    ativa_ = fases(l + QStringLiteral("_Fase"), QStringLiteral("_PotenciaAtiva"), POT_ATIVA);
    reativa_ = fases(l + QStringLiteral("_Fase"), QStringLiteral("_Reativa"), POT_REATIVA);
    // These strings have to match the forms letter for letter, unusual spellings included.
    // Changing one here without the form would leave the lookup without its widget.
    aparente_ = fases(l + QStringLiteral("_PoteciaAparente_Fase_"), {}, POT_APARENTE);
    carregamento_ = fases(l + QStringLiteral("_Carregamento_Fase_"), {}, CARGA_FASE);
    tap_detalhe_ = valor(l + QStringLiteral("_Tap"), Read_TAVIX1_TAP);
    frequencia_ = valor(l + QStringLiteral("_Frequencia"), Read_TAVIX1_FREQUENCIA_LINHA);
    tensao_ref_ = valor(l + QStringLiteral("_Tensao_Ref"), Read_TAVIX1_TENSAO_REFERENCIA);
    conjunto_ = valor(l + QStringLiteral("_Conj_Regulacao"), Read_TAVIX1_CJ_REGULACAO);
    fase_ = valor(l + QStringLiteral("_Fase_Regula"), Read_TAVIX1_FASE_REGULACAO);
    // Plain line edits rather than Campo_Valor, because their text is chosen among three phase
    // registers at each refresh and so has no single slot.
    desvio_ = campo(l + QStringLiteral("_Desvio_Tensao"));
    carga_ = campo(l + QStringLiteral("_Tensao_Carga"));
    modo_ = Da_Janela<QComboBox>(QStringLiteral("comboBox_") + t + QStringLiteral("_Regulacao_Acionamneto"));
    paralelismo_ = Da_Janela<QComboBox>(QStringLiteral("comboBox_") + tt + QStringLiteral("_Controle_Paralelismo"));
    // The relay number is padded to two digits: n = 0 gives Imagem_TAVIX1_led_RL01 and n = 13
    // gives Imagem_TAVIX1_led_RL14.
    for (int n = 0; n < RELES; ++n)
        reles_[static_cast<std::size_t>(n)] = Da_Janela<QLabel>(
            QStringLiteral("Imagem_%1_led_RL%2").arg(tt).arg(n + 1, 2, 10, QLatin1Char('0')));
    reset_ = Da_Janela<QPushButton>(QStringLiteral("pushButton_") + t + QStringLiteral("_ResetBloqueio"));
    // The window's fields are refreshed while it is closed too, so it always opens on current values.
    for (int f = 0; f < 3; ++f) {
        // One index selects the field, the letter and the callback, so the callbacks have to be
        // listed in the order A, B, C. They are already in place, as the base constructor stored
        // them.
        const std::size_t i = static_cast<std::size_t>(f);
        tc_[i].Liga(campo(l + QStringLiteral("_CorrenteSecundario_Fase_") + QLatin1String(letra[f])), Janela(),
                    rotinas_.tc[i]);
        tp_[i].Liga(campo(l + QStringLiteral("_TP_Fase_") + QLatin1String(letra[f])), Janela(), rotinas_.tp[i]);
    }
}

// Some names here equal those of the detail window, such as the one ending in _Desvio_Tensao. What
// separates them is the lookup: Do_Painel searches the main panel and Da_Janela the relay's own
// window.
void Tela_Tavix::Liga_Secao() {
    const QString& t = infixo_;
    painel_.desvio = Do_Painel<QLineEdit>(QStringLiteral("lineEdit_") + t + QStringLiteral("_Desvio_Tensao"));
    painel_.carga = Do_Painel<QLineEdit>(QStringLiteral("lineEdit_") + t + QStringLiteral("_Tensao_Carga"));
    painel_.sobe = Do_Painel<QPushButton>(QStringLiteral("pushButton_") + t + QStringLiteral("_Up"));
    painel_.desce = Do_Painel<QPushButton>(QStringLiteral("pushButton_") + t + QStringLiteral("_Low"));
    painel_.evento = Do_Painel<QLabel>(QStringLiteral("Imagem_") + t + QStringLiteral("_Led_Event"));
    QObject* ctx = Painel();
    Conecta(painel_.sobe, ctx, rotinas_.sobe);
    Conecta(painel_.desce, ctx, rotinas_.desce);
    tap_.Liga(Do_Painel<QLineEdit>(QStringLiteral("lineEdit_") + t + QStringLiteral("_Tap")), ctx, rotinas_.tap);
}

void Tela_Tavix::Abre_Rele() {
    // The handlers below are connected after this test, because connecting them at every opening
    // would make one choice queue its write several times.
    if (!Mostra_Janela()) return;
    QObject* janela = Janela();
    // activated is emitted for a choice by the user and not for setCurrentIndex, which keeps the
    // refresh from triggering writes.
    QObject::connect(modo_, QOverload<int>::of(&QComboBox::activated), janela, [this](int) { rotinas_.modo(); });
    QObject::connect(paralelismo_, QOverload<int>::of(&QComboBox::activated), janela,
                     [this](int) { rotinas_.paralelismo(); });
    Conecta(reset_, janela, rotinas_.reset);
    // A relay LED shows the status word as it is at the moment of the click.
    for (int n = 0; n < RELES; ++n) {
        const int slot = Slot(Read_TAVIX1_ST_RELE_01) + n;
        // A QLabel has no click signal, so clickable() supplies an object that has one. The slot
        // is captured as a number and read inside the handler; n + 1 passes the relay as 1 to 14.
        QObject::connect(clickable(reles_[static_cast<std::size_t>(n)]), &Filtro_Click::clicked, janela,
                         [this, slot, n] { sinalizacao_->Sinaliza_Acionamento_Rele(Bits(slot), n + 1); });
    }
}

// Reads both mode registers at each call. The refresh uses the answer to enable the buttons and
// Comando_Tap to accept a command, so what the panel offers and what is accepted follow one rule.
bool Tela_Tavix::Comandos_Liberados() const {
    return ::Comando_Permitido(Bits(Slot(Read_TAVIX1_MODO_PARALELISMO)), Bits(Slot(Read_TAVIX1_MODO_REGULACAO)));
}

// Tap mirror of the Mestre relay to the Quelt indicator, while both are polled. Only a tap actually
// read from the Mestre counts: right after Play the Quelt is read long before the Mestre, and
// mirroring the Mestre's initial tap would drive the real indicator to P 1.
void Tela_Tavix::Espelha_Tap_Quelt() {
    const Estado_Supervisao& e = estado();
    const int tap = Slot(Read_TAVIX1_TAP);
    // The decision takes both positions, whether the master's tap is enabled and was really read,
    // and whether the Quelt's tap is enabled. An empty answer means there is nothing to mirror.
    const auto v = Espelho_Quelt(Bits(tap), Bits(Read_QUELT_TAP_ATUAL),
                                 e.Read_Regitro_RS485[tap].Enable.load() && e.Lido_Do_Equipamento[tap].load(),
                                 e.Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Enable.load());
    if (!v) return;
    // That value is already waiting or on the line, and the Quelt has not been read back since:
    // queued again it would go out a second time. The panel shows it, as a new request would.
    Estado_Supervisao& es = estado();
    const Write_Registro_Dic& w = es.Write_Registro_RS485[Write_QUELT_TAP_ATUAL];
    // This test has to stand before the plain Flag test further down, which would return without
    // showing the waiting position.
    if (w.Flag.load() && w.Value.load() == Numero(*v)) {
        // Nothing is queued on this path, so the read register and the refresh request are set by
        // hand.
        es.Read_Regitro_RS485[Read_QUELT_TAP_ATUAL].Value = Numero(*v);
        es.Atualiza_Equipamento[EQ_QUELT] = true;
        return;
    }
    // Another value waits for the Quelt (an operator's entry): it goes out first, untouched; the
    // mirror follows once the Quelt has been read back.
    if (w.Flag.load()) return;
    es.Enfileira_Escrita_Automatica(Write_QUELT_TAP_ATUAL, Numero(*v), EQ_QUELT, Numero(*v));
}

void Tela_Tavix::Atualiza_Rele() {
    Atualiza_Estatistica();
    const Estado_Supervisao& e = estado();
    const int tap_slot = Slot(Read_TAVIX1_TAP);
    // Mostra_No_Painel decides by the raw value whether this tap may appear on the panel. The
    // panel test is repeated in the second branch because the first also fails when there is no
    // panel at all.
    if (Painel() != nullptr && Mostra_No_Painel(Linha(tap_slot), static_cast<double>(Bits(tap_slot))))
        tap_.Mostra(Campo_Valor::Texto(e, tap_slot));
    else if (Painel() != nullptr)
        tap_.Atualiza_Marca();  // its text kept, its mark current

    // A Mestre tap of 100 or below that differs from the Quelt makes no mirror write, and the rest
    // of the panel is still refreshed.
    if (mestre_) Espelha_Tap_Quelt();

    const long long fase = Bits(Slot(Read_TAVIX1_FASE_REGULACAO));
    // Pairs a phase's value with a pointer to its row, which supplies the formatting. The six
    // calls below go in a fixed order, deviation A to C and then load voltage A to C; swapping two
    // would compile and show the wrong phase.
    auto medida_fase = [this](int slot_tr1) {
        const int slot = Slot(slot_tr1);
        return Medida_Fase{&Linha(slot), Valor(slot)};
    };
    const Textos_Fase por_fase = Textos_Por_Fase(
        fase, {medida_fase(Read_TAVIX1_DESVIO_TENSAO_A), medida_fase(Read_TAVIX1_DESVIO_TENSAO_B),
               medida_fase(Read_TAVIX1_DESVIO_TENSAO_C), medida_fase(Read_TAVIX1_TENSAO_CARGA_A),
               medida_fase(Read_TAVIX1_TENSAO_CARGA_B), medida_fase(Read_TAVIX1_TENSAO_CARGA_C)});
    // Converted once and written to both the panel and the window, so the two agree within a
    // refresh.
    const QString desvio = Texto(por_fase.desvio);
    const QString carga = Texto(por_fase.carga);
    const bool permitido = Comandos_Liberados();
    bool evento = false;
    // The event LED sums up all fourteen words: a single relay with a nonzero word is enough. Once
    // one is found, the remaining words are no longer read.
    for (int n = 0; n < RELES; ++n) evento = evento || Bits(Slot(Read_TAVIX1_ST_RELE_01) + n) != 0;
    if (Painel() != nullptr) {
        Escreve_Campo(painel_.desvio, desvio);
        Escreve_Campo(painel_.carga, carga);
        // Besides following the gate, this lifts the disabling done by Comando_Tap as soon as
        // commands are permitted again.
        if (painel_.sobe->isEnabled() != permitido) painel_.sobe->setEnabled(permitido);
        if (painel_.desce->isEnabled() != permitido) painel_.desce->setEnabled(permitido);
        Marca_Comando(painel_.sobe, Slot(Write_TAVIX1_COMADO_SOBE));
        Marca_Comando(painel_.desce, Slot(Write_TAVIX1_COMANDO_DECE));
        Led(painel_.evento, evento);
    }

    for (std::size_t f = 0; f < 3; ++f) {
        // A field on a hidden tab keeps its text (Campo_Operador::Mostra): only its mark is current.
        for (auto [campo, slot] : {std::pair{&tp_[f], TENSAO_SEC[f]}, std::pair{&tc_[f], CORRENTE_SEC[f]}}) {
            // Whether the tab is hidden is asked just for a field that has a widget; one without
            // goes to Mostra.
            if (campo->Widget() != nullptr && Em_Aba_Oculta(campo->Widget()))
                campo->Atualiza_Marca();
            else
                campo->Mostra(Campo_Valor::Texto(e, Slot(slot)));
        }
        for (Campo_Valor* c : {&tp_prim_[f], &tc_prim_[f], &fator_[f], &ativa_[f], &reativa_[f], &aparente_[f],
                               &carregamento_[f]})
            c->Atualiza();
    }
    tap_detalhe_.Atualiza();
    frequencia_.Atualiza();
    tensao_ref_.Atualiza();
    conjunto_.Atualiza();

    // Shows the wording for the phase code read above in place of the register's own text.
    fase_.Mostra(Texto(Texto_Fase_Regulacao(fase)));
    Escreve_Campo(desvio_, desvio);
    Escreve_Campo(carga_, carga);

    // A register value without a row in the combo leaves the selection alone, so the combo can
    // keep showing an earlier mode.
    Seleciona(paralelismo_, Linha_Paralelismo(Bits(Slot(Read_TAVIX1_MODO_PARALELISMO))));
    Seleciona(modo_, Linha_Modo_Regulacao(Bits(Slot(Read_TAVIX1_MODO_REGULACAO))));

    for (int n = 0; n < RELES; ++n)
        Led(reles_[static_cast<std::size_t>(n)], Bits(Slot(Read_TAVIX1_ST_RELE_01) + n) != 0);
}

void Tela_Tavix::Grava_Tap() {
    // TR1 leaves the field to the refresh routine; TR2 shows the new position at once.
    if (tap_.Grava() && !mestre_) {
        const int tap = Slot(Read_TAVIX1_TAP);
        tap_.Widget()->setText(Campo_Valor::Texto(estado(), tap));
    }
}

void Tela_Tavix::Grava_Modo() {
    const int linha = modo_->currentIndex();
    // No selection gives -1. It is refused like a row above the limit: a console message and no
    // write.
    if (linha < 0 || linha > MAX_LINHA_MODO_REGULACAO) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    // The slot and the equipment number are both the relay's own, which lets one body serve the
    // two relays. The row is passed as the value and again as the echo.
    estado().Enfileira_Escrita(Slot(Write_TAVIX1_MODO_REGULACAO), Numero(linha), Equipamento(), Numero(linha));
    modo_->setCurrentIndex(linha);
}

void Tela_Tavix::Grava_Paralelismo() {
    const int linha = paralelismo_->currentIndex();
    // The limit belongs to this combo and is separate from the one for the regulation mode.
    if (linha < 0 || linha > MAX_LINHA_PARALELISMO) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    estado().Enfileira_Escrita(Slot(Write_TAVIX1_MODO_PARALELISMO), Numero(linha), Equipamento(), Numero(linha));
}

// Raise or lower: a refused command disables both main panel buttons and queues nothing.
void Tela_Tavix::Comando_Tap(int slot_comando) {
    // The registers may have changed since the refresh that enabled the buttons, so the gate is
    // asked again at the click.
    if (!Comandos_Liberados()) {
        // The pointers stay null until the main-panel section is bound, so they are tested first.
        if (painel_.sobe) painel_.sobe->setEnabled(false);
        if (painel_.desce) painel_.desce->setEnabled(false);
        return;
    }
    // The slot carries the direction: raise and lower are two registers, and both receive 1. No
    // echo is passed.
    estado().Enfileira_Escrita(slot_comando, Numero(1), Equipamento());
}

// Does not ask Comandos_Liberados, so a reset is queued even in modes that refuse raise and lower.
void Tela_Tavix::Comando_Reset() {
    estado().Enfileira_Escrita(Slot(Write_TAVIX1_COMANDO_RESET), Numero(4), Equipamento());
}

// ---- The two relays -------------------------------------------------------------------

Tela_Tavix_Mestre::Tela_Tavix_Mestre(Contexto_Tela& contexto)
    : Tela_Tavix(DESCRICAO_TAVIX1, contexto, "Tavix1", true,
                 {"action_TAVIX_Mestre", "pushButton_TAVIX1", {"frame_TAVIX1"}},
                 {[this] { Sobe_Tensao_TAVIX1(); },
                  [this] { Desce_Tensao_TAVIX1(); },
                  [this] { Comando_Reset_TAVIX1(); },
                  [this] { GravaEscritaTavix1_TAP(); },
                  {{[this] { GravaEscritaTAVIX1_TC_A(); }, [this] { GravaEscritaTAVIX1_TC_B(); },
                    [this] { GravaEscritaTAVIX1_TC_C(); }}},
                  {{[this] { GravaEscritaTAVIX1_TP_A(); }, [this] { GravaEscritaTAVIX1_TP_B(); },
                    [this] { GravaEscritaTAVIX1_TP_C(); }}},
                  [this] { GravaEscritaTAVIX1_ModoOperacao(); },
                  [this] { GravaEscritaTAVIX1_Paralelismo(); }}),
      App_TAVIX_M(std::make_unique<Ui_Display_Tavix_Mestre>()) {
    // The order matters: setupUi creates the named widgets that Liga_Detalhe then looks up. The
    // callbacks handed to the base capture this object before it is fully built; that works
    // because the base constructor stores them without calling them.
    App_TAVIX_M->setupUi(Janela());
    Liga_Detalhe();
}

Tela_Tavix_Mestre::~Tela_Tavix_Mestre() = default;

// Built like the master, with the flag false: its refresh makes no Quelt mirror, and an accepted
// tap is redrawn at once. The callbacks are matched by position (raise, lower, reset, tap, the TC
// and TP triples, mode, parallelism), so exchanging two of the same type would compile and swap
// their actions.
Tela_Tavix_Seguidor::Tela_Tavix_Seguidor(Contexto_Tela& contexto)
    : Tela_Tavix(DESCRICAO_TAVIX2, contexto, "Tavix2", false,
                 {"action_TAVIX_Sequidor", "pushButton_TAVIX2", {"frame_TAVIX2"}},
                 {[this] { Sobe_Tensao_TAVIX2(); },
                  [this] { Desce_Tensao_TAVIX2(); },
                  [this] { Comando_Reset_TAVIX2(); },
                  [this] { GravaEscritaTavix2_TAP(); },
                  {{[this] { GravaEscritaTAVIX2_TC_A(); }, [this] { GravaEscritaTAVIX2_TC_B(); },
                    [this] { GravaEscritaTAVIX2_TC_C(); }}},
                  {{[this] { GravaEscritaTAVIX2_TP_A(); }, [this] { GravaEscritaTAVIX2_TP_B(); },
                    [this] { GravaEscritaTAVIX2_TP_C(); }}},
                  [this] { GravaEscritaTAVIX2_ModoOperacao(); },
                  [this] { GravaEscritaTAVIX2_Paralelismo(); }}),
      App_TAVIX_S(std::make_unique<Ui_Display_Tavix_TR2>()) {
    // As in the master, the form has to exist before its fields are bound by name, here with names
    // such as lineEdit_Tavix2_Tap.
    App_TAVIX_S->setupUi(Janela());
    Liga_Detalhe();
}

Tela_Tavix_Seguidor::~Tela_Tavix_Seguidor() = default;
