// Tavix relays with the controller: refresh texts on the main panel and the detail windows,
// typed entries, the raise / lower gate, combo writes, reset, the tap mirror to the Quelt and
// the relay signalling dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Marca_Campo.h"
#include "Tela_Tavix.h"
#include "abas.h"
#include "application.h"
#include "controlador_teste.h"

// A failed comparison shows the texts as the operator reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The handlers' range refusal is compared as a whole, colour codes and newline included, so a
// changed space on either side fails the tests. The entry table further down keeps bare pointers
// into this string and the next one, so both must live for the whole program and stay unmodified.
const std::string FORA = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m\n";
const std::string SOMENTE = "somente numero\n";

// Captures what the handlers print on the console.
class Console {
  public:
    // rdbuf with an argument installs the new buffer and returns the old one, which is kept for
    // the destructor. From here on anything sent to std::cout lands in buf_ instead of the
    // terminal.
    Console() : antigo_(std::cout.rdbuf(buf_.rdbuf())) {}
    // The body runs before the members are destroyed, so std::cout gets its own buffer back while
    // buf_ still exists. Without this the stream would keep pointing at a dead buffer after the
    // test scope ends.
    ~Console() { std::cout.rdbuf(antigo_); }
    // Returns everything printed since construction; reading does not empty the buffer. Tests
    // therefore create the object right before the handler they watch.
    std::string texto() const { return buf_.str(); }

  private:
    // Must stay declared before antigo_: members are built in declaration order and the
    // initializer of antigo_ already hands out this stream's buffer.
    std::ostringstream buf_;
    std::streambuf* antigo_;
};

// Pictures shared from one loaded pixmap keep its cache key.
qint64 Chave(const QLabel* led) {
    // The key tells identity, not equal pixels: the same image loaded twice gives two keys. The
    // comparisons hold only when the window sets its labels from the pixmaps in app->leds(). A
    // label with no picture yields key 0, so a "not ON" check passes for it too.
    return led->pixmap(Qt::ReturnByValue).cacheKey();
}

// A test puts readings into the shared slots, runs a refresh or a handler by hand, then looks at
// the widgets or at the write slots. The master relay is EQ_TAVIX1 and the follower EQ_TAVIX2, and
// the two have separate classes with differently named methods, hence the paired accessors.
class TavixGui : public Controlador_Teste {
  public:  // the case tables reach the windows
    void SetUp() override {
        // gtest calls only the most derived SetUp, so the base one has to be called here.
        Controlador_Teste::SetUp();
        // Every device polled (the Wexa too) and no refresh pending.
        estado().Desabilita_leitura(EQ_WEXA, true);
        // Later checks expect these flags to become true through the action under test, so none
        // may be set beforehand.
        for (auto& f : estado().Atualiza_Equipamento) f = false;
    }

    // The cast is unchecked: it relies on the screen registered under EQ_TAVIX1 being a
    // Tela_Tavix_Mestre, and the next accessor likewise on EQ_TAVIX2 being a Tela_Tavix_Seguidor.
    Tela_Tavix_Mestre& mestre() { return static_cast<Tela_Tavix_Mestre&>(app->tela(EQ_TAVIX1)); }
    Tela_Tavix_Seguidor& seguidor() { return static_cast<Tela_Tavix_Seguidor&>(app->tela(EQ_TAVIX2)); }
    QMainWindow* tr1() { return app->tela(EQ_TAVIX1).Janela(); }
    QMainWindow* tr2() { return app->tela(EQ_TAVIX2).Janela(); }

    // A value as the scan engine stores it from a device reading.
    void Define(int slot, Numero v) {
        // Storing the value alone is not enough to look like a reading. The flag set next
        // separates a polled value from an initial one, and the tap mirror to the Quelt acts only
        // on polled values.
        leitura(slot).Value = v;
        estado().Lido_Do_Equipamento[slot] = true;
    }
    Numero Lido(int slot) { return leitura(slot).Value.load(); }

    // Clears every pending write so a test sees only what it caused.
    void Limpa_Escritas() {
        // Only the flag is dropped; value, register, retries and the request counter keep what the
        // last write left. Checks must therefore look at Flag before trusting Value, and count
        // requests as a difference of Pedido.
        for (auto& w : estado().Write_Registro_RS485) w.Flag = false;
        for (auto& f : estado().Atualiza_Equipamento) f = false;
    }

    // The relay signalling dialog open now (one at a time for both relays), or null.
    static QDialog* Dialogo() {
        // The dialog is a top level widget of its own, so it is searched by object name over the
        // application rather than under a relay window. The visibility test skips one that has
        // been closed but still exists. The first match is returned, so this cannot reveal a
        // second open dialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Sinalizacao") && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }
};

// ---- Refresh ----

TEST_F(TavixGui, InitialValuesShowBeforeAnyPoll) {
    mestre().Atualiza_Tela_TAVIX_Mestre();
    seguidor().Atualiza_Tela_TAVIX_Seguidor();
    // A tap slot holds 100 plus the position, so the text "P 1" stands for an initial slot value
    // of 101.
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->text(), "P 1");
    // TR2 starts at 100, which is not above 100: the panel keeps the form's text.
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap")->text(), "0");
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tap")->text(), "P 1");
    // The detail window has no threshold at 100: the same initial 100 that leaves the panel alone
    // is shown here as 100 - 100, "P 0".
    EXPECT_EQ(Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Tap")->text(), "P 0");
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FatorPotencia_Fase_B")->text(), "0.0");
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Fase_Regula")->text(), "Fase A");
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Conj_Regulacao")->text(), "1");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix1_Desvio_Tensao")->text(), "0.0 %");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tensao_Carga")->text(), "0.0 V");
    // Mode 0 (Automático) and parallelism 0 refuse commands.
    EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled());
    EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_Tavix2_Low")->isEnabled());
}

// Both relays get the same raw values and must show the same texts. Slots are written as offsets
// from Read_TAVIX1 and added to either base, which works only while the two relays' blocks keep
// the same layout.
TEST_F(TavixGui, MeasurementsInTheirFormats) {
    // Raw integers as the registers carry them. The scale differs by quantity, so a value here has
    // to be read together with its expected text in the table below.
    struct {
        int off;
        Numero v;
    } valores[] = {
        {Read_TAVIX1_TENSAO_SEC_A - Read_TAVIX1, 12750},
        {Read_TAVIX1_TENSAO_PRI_B - Read_TAVIX1, 1380},
        {Read_TAVIX1_CORRENTE_SEC_C - Read_TAVIX1, 500},
        {Read_TAVIX1_CORRENTE_PRI_A - Read_TAVIX1, 5},
        {Read_TAVIX1_FATOR_POT_A - Read_TAVIX1, 2950},
        {Read_TAVIX1_FATOR_POT_C - Read_TAVIX1, 1500},
        {Read_TAVIX1_POT_ATIVA_B - Read_TAVIX1, 12345},
        {Read_TAVIX1_POT_REATIVA_C - Read_TAVIX1, 100},
        {Read_TAVIX1_POT_APARENTE_A - Read_TAVIX1, 250},
        {Read_TAVIX1_CARGA_FASE_B - Read_TAVIX1, 755},
        {Read_TAVIX1_FREQUENCIA_LINHA - Read_TAVIX1, 6000},
        {Read_TAVIX1_TENSAO_REFERENCIA - Read_TAVIX1, 1200},
        {Read_TAVIX1_CJ_REGULACAO - Read_TAVIX1, 3},
        {Read_TAVIX1_TAP - Read_TAVIX1, 112},
    };
    // Everything is stored before a single refresh per relay. Neither window is open, so fields on
    // all tabs are written and can be read without bringing a tab forward.
    for (int base : {Read_TAVIX1, Read_TAVIX2})
        for (const auto& v : valores) Define(base + v.off, v.v);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    seguidor().Atualiza_Tela_TAVIX_Seguidor();

    // Most quantities are hundredths: 12750 gives "127.5 V" and 5 gives "0.05 kA". Load and
    // reference voltage are tenths: 755 gives "75.5 %" and 1200 gives "120.0 V". The power factor
    // is shifted as well as scaled: 2950 reads 0.95 and 1500 reads -0.5. The regulation set stays
    // a plain 3, and tap 112 is position 12. Trailing zeros are trimmed down to one decimal.
    struct {
        QLineEdit* tr1;
        QLineEdit* tr2;
        const char* texto;
    } casos[] = {
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_TP_Fase_A"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_TP_Fase_A"), "127.5 V"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_TP_Prim_Fase_B"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_TP_Prim_Fase_B"), "13.8 kV"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_C"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_CorrenteSecundario_Fase_C"), "5.0 A"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrentePrimario_Fase_A"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_CorrentePrimario_Fase_A"), "0.05 kA"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FatorPotencia_Fase_A"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_FatorPotencia_Fase_A"), "0.95"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FatorPotencia_Fase_C"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_FatorPotencia_Fase_C"), "-0.5"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FaseB_PotenciaAtiva"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_FaseB_PotenciaAtiva"), "123.45 W"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FaseC_Reativa"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_FaseC_Reativa"), "1.0 VAr"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_PoteciaAparente_Fase_A"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_PoteciaAparente_Fase_A"), "2.5 W"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Carregamento_Fase_B"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Carregamento_Fase_B"), "75.5 %"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Frequencia"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Frequencia"), "60.0 Hz"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tensao_Ref"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Tensao_Ref"), "120.0 V"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Conj_Regulacao"),
         Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Conj_Regulacao"), "3"},
        {Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tap"), Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Tap"),
         "P 12"},
        {Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap"), Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap"),
         "P 12"},
    };
    // The object name goes into the message because many rows share similar texts and the row
    // itself is not printed.
    for (const auto& c : casos) {
        EXPECT_EQ(c.tr1->text().toStdString(), c.texto) << c.tr1->objectName().toStdString();
        EXPECT_EQ(c.tr2->text().toStdString(), c.texto) << c.tr2->objectName().toStdString();
    }
}

// An open window's refresh leaves the fields of its hidden tabs alone; the tab brought to the
// front shows the current values before it paints. A closed window's fields always follow, so it
// opens on current values.
// Each detail field stands for its own slot: a read that failed marks that field, not its neighbours,
// on both relays, until a good read of the slot.
TEST_F(TavixGui, ABadReadMarksTheDetailFieldThatShowsIt) {
    // Offsets from the relay's base again, so one table serves both relays. The fields cover a
    // plain scaled number, the shifted power factor, a phase name and the tap, whose texts are
    // built in different ways.
    const struct {
        int off;
        const char* campo;  // "%1" is the relay's infix
    } casos[] = {
        {Read_TAVIX1_FREQUENCIA_LINHA - Read_TAVIX1, "lineEdit_%1_Frequencia"},
        {Read_TAVIX1_FATOR_POT_B - Read_TAVIX1, "lineEdit_%1_FatorPotencia_Fase_B"},
        {Read_TAVIX1_POT_REATIVA_C - Read_TAVIX1, "lineEdit_%1_FaseC_Reativa"},
        {Read_TAVIX1_FASE_REGULACAO - Read_TAVIX1, "lineEdit_%1_Fase_Regula"},
        {Read_TAVIX1_TAP - Read_TAVIX1, "lineEdit_%1_Tap"},
    };
    const struct {
        int base;
        const char* infixo;
        // The window is fetched through a function when the loop needs it, which lets one row
        // describe a relay without repeating the loop body.
        std::function<QMainWindow*()> janela;
    } reles[] = {{Read_TAVIX1, "Tavix1", [this] { return tr1(); }}, {Read_TAVIX2, "Tavix2", [this] { return tr2(); }}};
    auto atualiza = [this] {
        mestre().Atualiza_Tela_TAVIX_Mestre();
        seguidor().Atualiza_Tela_TAVIX_Seguidor();
    };
    for (const auto& r : reles)
        for (const auto& c : casos) {
            // Names the field in every failure below; otherwise the nested loops would not tell
            // which relay and case broke.
            SCOPED_TRACE(QString::fromLatin1(c.campo).arg(QLatin1String(r.infixo)).toStdString());
            QLineEdit* campo = Widget<QLineEdit>(r.janela(), QString::fromLatin1(c.campo).arg(QLatin1String(r.infixo)));
            // The reference voltage is not among the cases, so it must stay normal throughout. It
            // catches a refresh that marks the whole window when a single slot fails.
            QLineEdit* vizinho = Widget<QLineEdit>(r.janela(), QStringLiteral("lineEdit_%1_Tensao_Ref").arg(QLatin1String(r.infixo)));
            // Only the quality record changes here; no value is stored. The mark must come from
            // the quality of that slot, and the refresh that follows carries it to the widget.
            estado().qualidade.Leitura_Ruim(r.base + c.off, 1000);
            atualiza();
            EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Falha_Leitura);
            EXPECT_EQ(campo->toolTip(), QString::fromUtf8("Falha de leitura"));
            EXPECT_EQ(Situacao_Marcada(vizinho), Situacao_Campo::Normal);
            // Besides testing the recovery, this leaves the slot good again, so the following case
            // starts without a mark left over from this one.
            estado().qualidade.Leitura_Boa(r.base + c.off, 2000);
            atualiza();
            EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Normal);
        }
}

TEST_F(TavixGui, HiddenTabOfAnOpenWindowIsWrittenWhenItComesToTheFront) {
    // Opening the window is what the test depends on: with it closed, the refresh would write the
    // hidden tab's fields as well.
    mestre().show_Tela_Scan_TAVIX_Mestre();
    QLineEdit* referencia = Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tensao_Ref");       // "Referência" tab
    QLineEdit* fator = Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_FatorPotencia_Fase_C");  // "Medição" tab
    Mostra_Abas(referencia);
    // The two fields must lie on different tabs, one shown and one hidden. If the form moved them
    // together, the rest would prove nothing, so the test stops here.
    ASSERT_TRUE(referencia->isVisible());
    ASSERT_FALSE(fator->isVisible());
    // The hidden field is only required to stay as it was, whatever text that is.
    const QString antes = fator->text();

    Define(Read_TAVIX1_TENSAO_REFERENCIA, 1200);
    Define(Read_TAVIX1_FATOR_POT_C, 1500);
    // The same reading goes to the other relay, whose window is closed, as a contrast: its field
    // must follow at once while the hidden one on TR1 waits.
    Define(Read_TAVIX2_FATOR_POT_C, 1500);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    seguidor().Atualiza_Tela_TAVIX_Seguidor();
    EXPECT_EQ(referencia->text(), "120.0 V");
    EXPECT_EQ(fator->text(), antes);  // behind another tab
    EXPECT_EQ(Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_FatorPotencia_Fase_C")->text(),
              "-0.5");  // window closed

    Mostra_Abas(fator);  // no refresh tick in between
    EXPECT_EQ(fator->text(), "-0.5");
    // Going back brings the other tab up to date the same way.
    Define(Read_TAVIX1_TENSAO_REFERENCIA, 1150);
    // The roles are now swapped: the reference tab is behind, so this refresh leaves "120.0 V"
    // although the slot holds 1150. It turns into 1150 / 10, "115.0 V", only when its tab comes
    // forward.
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(referencia->text(), "120.0 V");
    Mostra_Abas(referencia);
    EXPECT_EQ(referencia->text(), "115.0 V");
}

// Phase of regulation: deviation of A and B in hundredths, C in tenths; any other phase
// shows B's deviation in tenths.
TEST_F(TavixGui, DeviationAndLoadVoltageByPhase) {
    // The three phases get distinct load voltages so the text tells which phase was picked. The
    // deviation alone could not: B's 250 in hundredths and C's 25 in tenths both read "2.5 %".
    Define(Read_TAVIX1_DESVIO_TENSAO_A, 125);
    Define(Read_TAVIX1_DESVIO_TENSAO_B, 250);
    Define(Read_TAVIX1_DESVIO_TENSAO_C, 25);
    Define(Read_TAVIX1_TENSAO_CARGA_A, 22010);
    Define(Read_TAVIX1_TENSAO_CARGA_B, 22020);
    Define(Read_TAVIX1_TENSAO_CARGA_C, 22030);
    // Phase 0 has no name, so the bare number is shown, and B's readings are used with the other
    // scale: 250 / 10 gives "25.0 %" where phase 2 gave 250 / 100, "2.5 %". The load voltage is in
    // hundredths for every case, 22010 giving "220.1 V".
    const struct {
        int fase;
        const char* nome;
        const char* desvio;
        const char* carga;
    } casos[] = {{1, "Fase A", "1.25 %", "220.1 V"},
                 {2, "Fase B", "2.5 %", "220.2 V"},
                 {3, "Fase C", "2.5 %", "220.3 V"},
                 {0, "0", "25.0 %", "220.2 V"}};
    for (const auto& c : casos) {
        Define(Read_TAVIX1_FASE_REGULACAO, c.fase);
        mestre().Atualiza_Tela_TAVIX_Mestre();
        EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Fase_Regula")->text().toStdString(), c.nome);
        // The panel and the detail window show the deviation separately, and both must pick the
        // same phase and scale.
        for (QLineEdit* d : {Widget<QLineEdit>(painel, "lineEdit_Tavix1_Desvio_Tensao"),
                             Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Desvio_Tensao")})
            EXPECT_EQ(d->text().toStdString(), c.desvio) << "phase " << c.fase;
        for (QLineEdit* v : {Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tensao_Carga"),
                             Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tensao_Carga")})
            EXPECT_EQ(v->text().toStdString(), c.carga) << "phase " << c.fase;
    }
}

TEST_F(TavixGui, CombosFollowTheModes) {
    QComboBox* modo = Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto");
    QComboBox* par = Widget<QComboBox>(tr1(), "comboBox_TAVIX1_Controle_Paralelismo");
    // These two names pin the row order of the form. Parallelism values are used directly as row
    // numbers, so a reordered list would show the wrong mode without any other error.
    ASSERT_EQ(par->itemText(2), "Independente Fase");
    ASSERT_EQ(par->itemText(4), "Independente Banco");
    // The mode is not always its own row: value 5 is shown on row 3. The order of the cases
    // matters, because 9 and 9 must leave rows 3 and 4 exactly as the case before set them. The
    // last case then moves both combos again, which shows they are not stuck.
    const struct {
        int m, p, linha_modo, linha_par;
    } casos[] = {{2, 1, 2, 1}, {5, 4, 3, 4}, {9, 9, 3, 4} /* unknown values keep the rows */, {0, 0, 0, 0}};
    for (const auto& c : casos) {
        Define(Read_TAVIX1_MODO_REGULACAO, c.m);
        Define(Read_TAVIX1_MODO_PARALELISMO, c.p);
        mestre().Atualiza_Tela_TAVIX_Mestre();
        EXPECT_EQ(modo->currentIndex(), c.linha_modo) << "M " << c.m;
        EXPECT_EQ(par->currentIndex(), c.linha_par) << "P " << c.p;
    }
}

TEST_F(TavixGui, RelayLedsAndEventLed) {
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(Chave(Widget<QLabel>(painel, "Imagem_Tavix1_Led_Event")), app->leds().Imagem_Led_OF.cacheKey());
    EXPECT_EQ(Chave(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL05")), app->leds().Imagem_Led_OF.cacheKey());
    // Any nonzero word counts as active; 8 has only bit 3 set and still lights the relay's LED.
    // The event LED on the panel sums up the relay words, so it lights as well, while the
    // neighbour RL04 stays off.
    Define(Read_TAVIX1_ST_RELE_05, 8);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(Chave(Widget<QLabel>(painel, "Imagem_Tavix1_Led_Event")), app->leds().Imagem_Led_ON.cacheKey());
    EXPECT_EQ(Chave(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL05")), app->leds().Imagem_Led_ON.cacheKey());
    EXPECT_EQ(Chave(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL04")), app->leds().Imagem_Led_OF.cacheKey());
    // The event LED is worked out again at each refresh and not latched: with the only active word
    // back at 0 it goes off.
    Define(Read_TAVIX1_ST_RELE_05, 0);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(Chave(Widget<QLabel>(painel, "Imagem_Tavix1_Led_Event")), app->leds().Imagem_Led_OF.cacheKey());
    // The other relay's words do not light this panel.
    Define(Read_TAVIX2_ST_RELE_14, 1);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    seguidor().Atualiza_Tela_TAVIX_Seguidor();
    EXPECT_EQ(Chave(Widget<QLabel>(painel, "Imagem_Tavix1_Led_Event")), app->leds().Imagem_Led_OF.cacheKey());
    EXPECT_EQ(Chave(Widget<QLabel>(painel, "Imagem_Tavix2_Led_Event")), app->leds().Imagem_Led_ON.cacheKey());
    EXPECT_EQ(Chave(Widget<QLabel>(tr2(), "Imagem_TAVIX2_led_RL14")), app->leds().Imagem_Led_ON.cacheKey());
}

// ---- Typed entries ----

// An operator field of a relay: where it is, its commit handler, the slot it writes (its read
// slot has the same index) and a slot value its refresh shows as that text.
struct CasoCampo {
    // The key used by Campo to find the row, and the prefix gtest prints for a parameter.
    const char* nome;
    // Plain function pointers: the lambdas in the table capture nothing and receive the fixture,
    // because the windows exist only while a test runs and the table is built long before.
    QLineEdit* (*campo)(TavixGui&);
    void (*grava)(TavixGui&);
    int slot;
    // Chosen so that its text differs from the entries typed in the cases, otherwise a refreshed
    // field could not be told from a locked one. For the panel taps it must also be above 100, or
    // the refresh would not touch the field.
    Numero visivel;
    const char* texto_visivel;
};

// The texts follow from the scales: 110 is position 10, 700 is 7.0 A and 12000 is 120.0 V. Not
// every phase has a row; a case can only name fields listed here.
const CasoCampo CAMPOS[] = {
    {"TAP1", [](TavixGui& t) { return Widget<QLineEdit>(t.painel, "lineEdit_Tavix1_Tap"); },
     [](TavixGui& t) { t.mestre().GravaEscritaTavix1_TAP(); }, Write_TAVIX1_TAP, Numero(110), "P 10"},
    {"TAP2", [](TavixGui& t) { return Widget<QLineEdit>(t.painel, "lineEdit_Tavix2_Tap"); },
     [](TavixGui& t) { t.seguidor().GravaEscritaTavix2_TAP(); }, Write_TAVIX2_TAP, Numero(110), "P 10"},
    {"TC1_A",
     [](TavixGui& t) { return Widget<QLineEdit>(t.tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_A"); },
     [](TavixGui& t) { t.mestre().GravaEscritaTAVIX1_TC_A(); }, Write_TAVIX1_CORRENTE_SEC_A, Numero(700),
     "7.0 A"},
    {"TC1_C",
     [](TavixGui& t) { return Widget<QLineEdit>(t.tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_C"); },
     [](TavixGui& t) { t.mestre().GravaEscritaTAVIX1_TC_C(); }, Write_TAVIX1_CORRENTE_SEC_C, Numero(700),
     "7.0 A"},
    {"TC2_B",
     [](TavixGui& t) { return Widget<QLineEdit>(t.tr2(), "lineEdit_Tavix2_CorrenteSecundario_Fase_B"); },
     [](TavixGui& t) { t.seguidor().GravaEscritaTAVIX2_TC_B(); }, Write_TAVIX2_CORRENTE_SEC_B, Numero(700),
     "7.0 A"},
    {"TP1_B", [](TavixGui& t) { return Widget<QLineEdit>(t.tr1(), "lineEdit_Tavix1_TP_Fase_B"); },
     [](TavixGui& t) { t.mestre().GravaEscritaTAVIX1_TP_B(); }, Write_TAVIX1_TENSAO_SEC_B, Numero(12000),
     "120.0 V"},
    {"TP2_C", [](TavixGui& t) { return Widget<QLineEdit>(t.tr2(), "lineEdit_Tavix2_TP_Fase_C"); },
     [](TavixGui& t) { t.seguidor().GravaEscritaTAVIX2_TP_C(); }, Write_TAVIX2_TENSAO_SEC_C, Numero(12000),
     "120.0 V"},
    {"TP2_A", [](TavixGui& t) { return Widget<QLineEdit>(t.tr2(), "lineEdit_Tavix2_TP_Fase_A"); },
     [](TavixGui& t) { t.seguidor().GravaEscritaTAVIX2_TP_A(); }, Write_TAVIX2_TENSAO_SEC_A, Numero(12000),
     "120.0 V"},
};

// The name is compared as a string because two equal literals need not share an address.
const CasoCampo& Campo(const char* nome) {
    for (const auto& c : CAMPOS)
        if (std::string(c.nome) == nome) return c;
    // A misspelt name in a case fails that test with the name as message, instead of handing back
    // a reference to nothing.
    throw std::runtime_error(nome);
}

struct CasoEntrada {
    const char* campo;
    const char* texto;
    bool aceita;
    // Refused cases leave it as {} and the test does not look at it, since nothing is queued.
    Numero valor;         // queued and echoed when accepted
    const char* console;  // what is printed
};

// gtest uses this to print the parameter in listings and failures. It has to stay in the namespace
// of CasoEntrada to be found; without it the struct would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const CasoEntrada& c) {
    return os << c.campo << " \"" << c.texto << "\"";
}

// Adds parameters to the existing fixture, so the cases can use its windows and slots.
class TavixEntrada : public TavixGui, public ::testing::WithParamInterface<CasoEntrada> {};

// The order follows an operator's edit: the field shows the slot, a selection locks it, text is
// typed, a refresh passes by, the handler commits, and a further refresh shows the slot again.
// Every step rests on the previous one.
TEST_P(TavixEntrada, QueuesEchoesOrRefuses) {
    const CasoEntrada& c = GetParam();
    const CasoCampo& f = Campo(c.campo);
    QLineEdit* campo = f.campo(*this);
    // The relay is deduced from the slot number. This relies on TR1's slots lying below
    // Read_TAVIX2 and on write slots having the same numbers as their read slots.
    const int eq = f.slot >= Read_TAVIX2 ? EQ_TAVIX2 : EQ_TAVIX1;
    auto refresh = [&] { app->tela(eq).Atualiza(); };
    Define(f.slot, f.visivel);
    refresh();
    EXPECT_EQ(campo->text().toStdString(), f.texto_visivel) << "the refresh shows the field's slot";
    campo->selectAll();  // selectionChanged: the field locks itself
    campo->setText(QString::fromUtf8(c.texto));
    refresh();
    // The slot still holds the visible value, so without the lock this refresh would have
    // overwritten the entry. The test stops here because the handler would otherwise read the
    // wrong text.
    ASSERT_EQ(campo->text(), QString::fromUtf8(c.texto)) << "the lock keeps the operator's text";
    // Taken before the handler runs, so a refused entry can be shown to leave the reading
    // untouched.
    const Numero antes = Lido(f.slot);
    // Created after the refreshes, so only what the handler prints is compared. An accepted entry
    // must print nothing at all.
    Console console;
    f.grava(*this);
    EXPECT_EQ(console.texto(), c.console);
    const auto& w = escrita(f.slot);
    EXPECT_EQ(w.Flag.load(), c.aceita);
    // The echo puts the queued value into the read slot straight away, so the screen shows the
    // entry without waiting for the next poll. For "12.5 A" both the write slot and the read slot
    // hold 1250.
    if (c.aceita) {
        EXPECT_EQ(w.Value.load(), c.valor) << w.Value.texto();
        EXPECT_EQ(w.Retry.load(), 3);
        EXPECT_EQ(Lido(f.slot), c.valor) << "echo";
        EXPECT_TRUE(estado().Atualiza_Equipamento[eq].load());
    } else {
        EXPECT_EQ(Lido(f.slot), antes);
    }
    // The lock is cleared whatever the entry: the next refresh shows the slot again.
    Define(f.slot, f.visivel);
    refresh();
    EXPECT_EQ(campo->text().toStdString(), f.texto_visivel) << "the lock is cleared whatever the entry";
}

// The unit and the "P " prefix are optional, but a small "p" is not recognised. Tap "P 5" is
// stored as 105, with -1 and 51 refused. Currents run up to 100 A, stored as 10000, with 0 and
// 100.01 refused. Voltages start at 40 V, stored as 4000, so 39.99 is refused. At the top 655.35 V
// is 65535, the largest 16-bit value, and 655.36 would need 65536.
INSTANTIATE_TEST_SUITE_P(Tavix, TavixEntrada,
                         ::testing::Values(CasoEntrada{"TAP1", "P 5", true, Numero(105), ""},
                                           CasoEntrada{"TAP2", "5", true, Numero(105), ""},
                                           CasoEntrada{"TAP1", "P 0", true, Numero(100), ""},
                                           CasoEntrada{"TAP1", "p 5", false, {}, SOMENTE.c_str()},
                                           CasoEntrada{"TAP1", "P 51", false, {}, FORA.c_str()},
                                           CasoEntrada{"TAP2", "P -1", false, {}, FORA.c_str()},
                                           CasoEntrada{"TC1_A", "12.5 A", true, Numero(1250.0), ""},
                                           CasoEntrada{"TC1_C", "100", true, Numero(10000.0), ""},
                                           CasoEntrada{"TC2_B", "0", false, {}, FORA.c_str()},
                                           CasoEntrada{"TC1_A", "100.01", false, {}, FORA.c_str()},
                                           CasoEntrada{"TC2_B", "doze", false, {}, SOMENTE.c_str()},
                                           CasoEntrada{"TP1_B", "40", true, Numero(4000.0), ""},
                                           CasoEntrada{"TP2_C", "127.5 V", true, Numero(12750.0), ""},
                                           CasoEntrada{"TP2_A", "655.35 V", true, Numero(65535.0), ""},
                                           CasoEntrada{"TP1_B", "39.99", false, {}, FORA.c_str()},
                                           // beyond one 16-bit register, although inside 4000..240000
                                           CasoEntrada{"TP2_A", "655.36", false, {}, FORA.c_str()},
                                           CasoEntrada{"TP1_B", "2400", false, {}, FORA.c_str()}));

TEST_F(TavixGui, TapFieldAfterWriteDiffersBetweenRelays) {
    // Both entries mean slot value 100, which is the value the panel refresh does not write. What
    // the field shows afterwards therefore depends on each commit handler.
    Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->setText("P 0");
    Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap")->setText("0");
    mestre().GravaEscritaTavix1_TAP();
    seguidor().GravaEscritaTavix2_TAP();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix2_Tap")->text(), "P 0")
        << "TR2 writes the position back at once";
    // The echo has put 100 in the slot. The panel field is skipped because 100 is not above 100,
    // while the detail window writes "P 0" from the same slot.
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Tavix1_Tap")->text(), "P 0")
        << "TR1 keeps the operator's text at 100";
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tap")->text(), "P 0");
}

TEST_F(TavixGui, LockedFieldKeepsOperatorText) {
    // 700 would be shown as "7.0 A", so a refresh that ignored the lock could not leave the typed
    // "8" by chance.
    Define(Read_TAVIX1_CORRENTE_SEC_B, 700);
    QLineEdit* tc_b = Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_B");
    tc_b->setText("8");
    tc_b->selectAll();  // the field locks itself
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_B")->text(), "8");
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_A")->text(), "0.0 A")
        << "other fields refresh";
    mestre().GravaEscritaTAVIX1_TC_B();
    mestre().Atualiza_Tela_TAVIX_Mestre();
    // The entry 8 was echoed as 800, so this text proves two things at once: the commit released
    // the lock and the echo reached the read slot.
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_B")->text(), "8.0 A");
    // Ending the edit with the shown text unchanged queues the same value again.
    Limpa_Escritas();
    // The handler parses the field's own display text, unit included, and does not compare it with
    // the reading: "8.0 A" gives 800 again and a new write.
    mestre().GravaEscritaTAVIX1_TC_B();
    EXPECT_TRUE(escrita(Write_TAVIX1_CORRENTE_SEC_B).Flag.load());
    EXPECT_EQ(escrita(Write_TAVIX1_CORRENTE_SEC_B).Value.load(), Numero(800.0));
}

TEST_F(TavixGui, SelectionInDetailFieldSetsLockThroughWiring) {
    mestre().show_Tela_Scan_TAVIX_Mestre();
    QLineEdit* tp = Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_TP_Fase_C");
    Mostra_Abas(tp);  // its tab in front, where refreshes reach it
    tp->setText("50");
    tp->selectAll();
    // Locked: a refresh leaves the field (and its selection) alone.
    Define(Read_TAVIX1_TENSAO_SEC_C, 12000);
    // Writing the text here would also clear the selection. The keys typed next would then be
    // appended to the old text instead of replacing it, and the commit would read the wrong entry.
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(tp->text(), "50");
    QTest::keyClicks(tp, "60 V");  // replaces the selection
    // Return commits through the signal connections, not through a direct call, so the wiring of
    // the field is covered as well.
    QTest::keyClick(tp, Qt::Key_Return);
    EXPECT_EQ(escrita(Write_TAVIX1_TENSAO_SEC_C).Value.load(), Numero(6000.0));
    // Released by the commit: the next refresh shows the slot again.
    Define(Read_TAVIX1_TENSAO_SEC_C, 12000);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(tp->text(), "120.0 V");
}

// ---- Raise / lower gate ----

TEST_F(TavixGui, GateTruthTable) {
    // Runs every pair of parallelism 0 to 4 and mode 0 to 6 on both relays, through two paths: the
    // refresh that enables the buttons and the handlers that decide on their own.
    for (int p = 0; p <= 4; ++p) {
        for (int m = 0; m <= 6; ++m) {
            // The rule is written out here independently of the code under test. Parallelism 0
            // closes the gate whatever the mode; otherwise modes 0, 1 and 4 close it. For example,
            // parallelism 1 with mode 2 is allowed and with mode 4 is not.
            const bool permitido = p != 0 && m != 0 && m != 1 && m != 4;
            for (int tr = 0; tr < 2; ++tr) {
                const int base = tr == 0 ? Read_TAVIX1 : Read_TAVIX2;
                QPushButton* up = tr == 0 ? Widget<QPushButton>(painel, "pushButton_Tavix1_Up")
                                          : Widget<QPushButton>(painel, "pushButton_Tavix2_Up");
                QPushButton* low = tr == 0 ? Widget<QPushButton>(painel, "pushButton_Tavix1_Low")
                                           : Widget<QPushButton>(painel, "pushButton_Tavix2_Low");
                // The modes are addressed as offsets from the relay's base, relying on the same
                // layout of both blocks.
                Define(base + (Read_TAVIX1_MODO_PARALELISMO - Read_TAVIX1), p);
                Define(base + (Read_TAVIX1_MODO_REGULACAO - Read_TAVIX1), m);
                tr == 0 ? mestre().Atualiza_Tela_TAVIX_Mestre() : seguidor().Atualiza_Tela_TAVIX_Seguidor();
                EXPECT_EQ(up->isEnabled(), permitido) << "TR" << tr + 1 << " P " << p << " M " << m;
                EXPECT_EQ(low->isEnabled(), permitido);

                // Both buttons are used in one pass, so leftovers from the previous pair of modes
                // have to go before the flags are read.
                Limpa_Escritas();
                // The buttons are enabled by force so the handlers meet a stale state, as when the
                // mode changed after the last refresh. They must check the modes themselves and
                // not lean on the button being disabled.
                up->setEnabled(true);
                low->setEnabled(true);
                tr == 0 ? mestre().Sobe_Tensao_TAVIX1() : seguidor().Sobe_Tensao_TAVIX2();
                tr == 0 ? mestre().Desce_Tensao_TAVIX1() : seguidor().Desce_Tensao_TAVIX2();
                const auto& sobe = escrita(base + (Write_TAVIX1_COMADO_SOBE - Write_TAVIX1));
                const auto& desce = escrita(base + (Write_TAVIX1_COMANDO_DECE - Write_TAVIX1));
                EXPECT_EQ(sobe.Flag.load(), permitido) << "TR" << tr + 1 << " P " << p << " M " << m;
                EXPECT_EQ(desce.Flag.load(), permitido);
                EXPECT_EQ(up->isEnabled(), permitido) << "a refused command disables both buttons";
                EXPECT_EQ(low->isEnabled(), permitido);
                if (permitido) {
                    EXPECT_EQ(sobe.Value.load(), Numero(1));
                    EXPECT_EQ(desce.Value.load(), Numero(1));
                    // Unlike the typed fields, a command is not echoed: a 1 in the status word
                    // would look like an active relay and light its LED.
                    EXPECT_EQ(leitura(base + (Read_TAVIX1_ST_RELE_14 - Read_TAVIX1)).Value.load(), Numero(0))
                        << "no echo into the relay status word";
                }
            }
        }
    }
}

// ---- Combos and reset, through the detail window's wiring ----

TEST_F(TavixGui, ComboWritesAndReset) {
    mestre().show_Tela_Scan_TAVIX_Mestre();
    seguidor().show_Tela_Scan_TAVIX_Seguidor();
    mestre().show_Tela_Scan_TAVIX_Mestre();  // a second opening adds no second connection
    // Here the row number itself is written and echoed. Two cases on the same combo use different
    // rows, and the last one is row 0, which must be queued like any other value and not be taken
    // for "nothing chosen".
    struct {
        QComboBox* combo;
        int linha;
        int slot;
        int eq;
    } casos[] = {
        {Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto"), 4, Write_TAVIX1_MODO_REGULACAO,
         EQ_TAVIX1},
        {Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto"), 2, Write_TAVIX1_MODO_REGULACAO,
         EQ_TAVIX1},
        {Widget<QComboBox>(tr2(), "comboBox_Tavix2_Regulacao_Acionamneto"), 3, Write_TAVIX2_MODO_REGULACAO,
         EQ_TAVIX2},
        {Widget<QComboBox>(tr1(), "comboBox_TAVIX1_Controle_Paralelismo"), 1, Write_TAVIX1_MODO_PARALELISMO,
         EQ_TAVIX1},
        {Widget<QComboBox>(tr2(), "comboBox_TAVIX2_Controle_Paralelismo"), 4, Write_TAVIX2_MODO_PARALELISMO,
         EQ_TAVIX2},
        {Widget<QComboBox>(tr2(), "comboBox_TAVIX2_Controle_Paralelismo"), 0, Write_TAVIX2_MODO_PARALELISMO,
         EQ_TAVIX2},
    };
    for (const auto& c : casos) {
        Limpa_Escritas();
        // The row is set first because the handler reads it from the combo. Setting it from code
        // does not emit activated, which Qt reserves for a choice by the user, so the signal is
        // emitted by hand afterwards.
        c.combo->setCurrentIndex(c.linha);
        emit c.combo->activated(c.linha);
        const auto& w = escrita(c.slot);
        EXPECT_TRUE(w.Flag.load()) << c.combo->objectName().toStdString() << " row " << c.linha;
        EXPECT_EQ(w.Value.load(), Numero(c.linha));
        EXPECT_EQ(Lido(c.slot), Numero(c.linha)) << "echo";
        EXPECT_TRUE(estado().Atualiza_Equipamento[c.eq].load());
    }

    // "Bloqueio" then a refresh disables the buttons; "Remoto" with a non-follower enables them.
    Define(Read_TAVIX1_MODO_PARALELISMO, 1);
    Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto")->setCurrentIndex(4);
    emit Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto")->activated(4);
    // The combo handler only queues and echoes. It is the echoed mode in the read slot, picked up
    // by this refresh, that changes the buttons, with no poll in between.
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled());
    Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto")->setCurrentIndex(2);
    emit Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto")->activated(2);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_TRUE(Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled());

    // Reset: value 4, no echo, no gate, each relay its own register.
    for (int tr = 0; tr < 2; ++tr) {
        Limpa_Escritas();
        QPushButton* b = tr == 0 ? Widget<QPushButton>(tr1(), "pushButton_Tavix1_ResetBloqueio")
                                 : Widget<QPushButton>(tr2(), "pushButton_Tavix2_ResetBloqueio");
        const int slot = tr == 0 ? Write_TAVIX1_COMANDO_RESET : Write_TAVIX2_COMANDO_RESET;
        QTest::mouseClick(b, Qt::LeftButton);
        const auto& w = escrita(slot);
        EXPECT_TRUE(w.Flag.load());
        EXPECT_EQ(w.Value.load(), Numero(4));
        // The two relays use different register numbers for the reset, so a handler copied from
        // the other relay is caught here.
        EXPECT_EQ(w.Registry.load(), tr == 0 ? 797 : 798);
        // The reset is a command and not a state to show, so the read slot keeps its 0.
        EXPECT_EQ(Lido(slot), Numero(0)) << "no echo";
    }
}

// What a write slot holds once a widget or a routine has queued into it.
struct Escrita_Vista {
    int slot;
    Numero valor;
    int registro;
    int tentativas;
    // Catches a widget connected twice: flag and value would look right, but the count would be 2.
    unsigned pedidos;  // requests queued since the start of the step
    bool operator==(const Escrita_Vista& o) const {
        return slot == o.slot && valor == o.valor && registro == o.registro && tentativas == o.tentativas &&
               pedidos == o.pedidos;
    }
};
// Lets gtest print the slots in readable form when two lists differ; being found through the type,
// it must stay in the same namespace.
void PrintTo(const Escrita_Vista& e, std::ostream* os) {
    *os << "slot " << e.slot << " value " << e.valor.toDouble() << " register " << e.registro << " retries "
        << e.tentativas << " requests " << e.pedidos;
}

// Each of the relays' buttons, fields and combos queues exactly what the routine of its name
// queues: slot, value, register, retries and one request per action, nothing else.
TEST_F(TavixGui, WidgetsRunTheRoutinesOfTheirNames) {
    mestre().show_Tela_Scan_TAVIX_Mestre();
    seguidor().show_Tela_Scan_TAVIX_Seguidor();
    // Parallelism 1 and mode "Remoto": the gate lets commands through.
    for (int base : {Read_TAVIX1, Read_TAVIX2}) {
        Define(base + (Read_TAVIX1_MODO_PARALELISMO - Read_TAVIX1), 1);
        Define(base + (Read_TAVIX1_MODO_REGULACAO - Read_TAVIX1), 2);
    }
    // The panel buttons take their enabled state from a refresh, and a disabled button ignores
    // clicks, so this has to come before the cases run.
    mestre().Atualiza_Tela_TAVIX_Mestre();
    seguidor().Atualiza_Tela_TAVIX_Seguidor();

    auto clica = [this](QWidget* raiz, const char* nome) {
        return [this, raiz, nome] {
            QPushButton* b = Widget<QPushButton>(raiz, nome);
            // A failed assertion leaves only this lambda, not the test. The case then goes on with
            // no click made, and the comparison of the writes fails as well.
            ASSERT_TRUE(b->isEnabled()) << nome;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    auto digita = [this](QWidget* raiz, const char* nome, const char* texto) {
        return [this, raiz, nome, texto] {
            QLineEdit* campo = Widget<QLineEdit>(raiz, nome);
            campo->setText(QString::fromUtf8(texto));
            QTest::keyClick(campo, Qt::Key_Return);
        };
    };
    // Fills in the text without committing it, so the routine called next finds what the operator
    // would have left.
    auto escreve = [this](QWidget* raiz, const char* nome, const char* texto) {
        return [this, raiz, nome, texto] { Widget<QLineEdit>(raiz, nome)->setText(QString::fromUtf8(texto)); };
    };
    // With ativa false the row is only put in place, for the routine to read; with true the choice
    // is also announced to the connected handler.
    auto escolhe = [this](QWidget* raiz, const char* nome, int linha, bool ativa) {
        return [this, raiz, nome, linha, ativa] {
            QComboBox* combo = Widget<QComboBox>(raiz, nome);
            combo->setCurrentIndex(linha);
            if (ativa) emit combo->activated(linha);
        };
    };
    auto nada = [] {};
    // Each action is run twice, by its widget and by a direct call, and both must match the
    // expected list. Values follow the usual scales: "P 7" is 107, "2.5 A" is 250 and "127 V" is
    // 12700. Up, down and tap use the same registers on both relays, so there it is the slot that
    // tells the relays apart.
    const struct {
        const char* nome;
        std::function<void()> pelo_widget;
        std::function<void()> prepara_rotina;  // what the operator left in the widget
        std::function<void()> rotina;
        std::vector<Escrita_Vista> esperado;
    } casos[] = {
        {"TR1 up", clica(painel, "pushButton_Tavix1_Up"), nada, [this] { mestre().Sobe_Tensao_TAVIX1(); },
         {{Write_TAVIX1_COMADO_SOBE, 1, 292, 3, 1}}},
        {"TR1 down", clica(painel, "pushButton_Tavix1_Low"), nada, [this] { mestre().Desce_Tensao_TAVIX1(); },
         {{Write_TAVIX1_COMANDO_DECE, 1, 293, 3, 1}}},
        {"TR1 reset", clica(tr1(), "pushButton_Tavix1_ResetBloqueio"), nada,
         [this] { mestre().Comando_Reset_TAVIX1(); }, {{Write_TAVIX1_COMANDO_RESET, 4, 797, 3, 1}}},
        {"TR2 up", clica(painel, "pushButton_Tavix2_Up"), nada, [this] { seguidor().Sobe_Tensao_TAVIX2(); },
         {{Write_TAVIX2_COMADO_SOBE, 1, 292, 3, 1}}},
        {"TR2 down", clica(painel, "pushButton_Tavix2_Low"), nada, [this] { seguidor().Desce_Tensao_TAVIX2(); },
         {{Write_TAVIX2_COMANDO_DECE, 1, 293, 3, 1}}},
        {"TR2 reset", clica(tr2(), "pushButton_Tavix2_ResetBloqueio"), nada,
         [this] { seguidor().Comando_Reset_TAVIX2(); }, {{Write_TAVIX2_COMANDO_RESET, 4, 798, 3, 1}}},
        {"TR1 tap", digita(painel, "lineEdit_Tavix1_Tap", "P 7"), escreve(painel, "lineEdit_Tavix1_Tap", "P 7"),
         [this] { mestre().GravaEscritaTavix1_TAP(); }, {{Write_TAVIX1_TAP, 107, 794, 3, 1}}},
        {"TR2 tap", digita(painel, "lineEdit_Tavix2_Tap", "P 9"), escreve(painel, "lineEdit_Tavix2_Tap", "P 9"),
         [this] { seguidor().GravaEscritaTavix2_TAP(); }, {{Write_TAVIX2_TAP, 109, 794, 3, 1}}},
        {"TR1 TC B", digita(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_B", "2.5 A"),
         escreve(tr1(), "lineEdit_Tavix1_CorrenteSecundario_Fase_B", "2.5 A"),
         [this] { mestre().GravaEscritaTAVIX1_TC_B(); }, {{Write_TAVIX1_CORRENTE_SEC_B, 250.0, 748, 3, 1}}},
        {"TR2 TP C", digita(tr2(), "lineEdit_Tavix2_TP_Fase_C", "127 V"),
         escreve(tr2(), "lineEdit_Tavix2_TP_Fase_C", "127 V"), [this] { seguidor().GravaEscritaTAVIX2_TP_C(); },
         {{Write_TAVIX2_TENSAO_SEC_C, 12700.0, 744, 3, 1}}},
        {"TR1 mode", escolhe(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto", 3, true),
         escolhe(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto", 3, false),
         [this] { mestre().GravaEscritaTAVIX1_ModoOperacao(); }, {{Write_TAVIX1_MODO_REGULACAO, 3, 1, 3, 1}}},
        {"TR2 parallelism", escolhe(tr2(), "comboBox_TAVIX2_Controle_Paralelismo", 2, true),
         escolhe(tr2(), "comboBox_TAVIX2_Controle_Paralelismo", 2, false),
         [this] { seguidor().GravaEscritaTAVIX2_Paralelismo(); }, {{Write_TAVIX2_MODO_PARALELISMO, 2, 299, 3, 1}}},
    };
    // The writes queued by one step, with the requests counted from `antes`.
    auto vistas = [this](const std::vector<unsigned>& antes) {
        std::vector<Escrita_Vista> v;
        for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
            const Write_Registro_Dic& w = escrita(n);
            if (w.Flag.load())
                v.push_back({n, w.Value.load(), w.Registry.load(), w.Retry.load(), w.Pedido.load() - antes[n]});
        }
        return v;
    };
    // The counters are not cleared between steps, so their values are saved before a step and
    // subtracted afterwards.
    auto pedidos = [this] {
        std::vector<unsigned> p;
        for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) p.push_back(escrita(n).Pedido.load());
        return p;
    };
    for (const auto& c : casos) {
        Limpa_Escritas();
        std::vector<unsigned> antes = pedidos();
        c.pelo_widget();
        // Copied now, because the second half of the case clears the flags and queues into the
        // same slots.
        const std::vector<Escrita_Vista> pelo_widget = vistas(antes);
        EXPECT_EQ(pelo_widget, c.esperado) << c.nome;

        Limpa_Escritas();
        c.prepara_rotina();
        // Taken again after the widget has been prepared, so that the count covers the routine
        // alone.
        antes = pedidos();
        c.rotina();
        EXPECT_EQ(vistas(antes), pelo_widget) << c.nome;
    }
}

// One signalling dialog serves both relays: a LED of the other relay replaces the one open.
TEST_F(TavixGui, BothRelaysShareOneSignallingDialog) {
    mestre().show_Tela_Scan_TAVIX_Mestre();
    seguidor().show_Tela_Scan_TAVIX_Seguidor();
    // The relay LEDs sit on this tab; a label on a hidden page could not be clicked as an operator
    // would.
    Widget<QTabWidget>(tr1(), "tabWidget")->setCurrentIndex(1);
    Widget<QTabWidget>(tr2(), "tabWidget")->setCurrentIndex(1);
    // The two words use different bits, 0 for TR1 and 2 for TR2, so the lit LED tells whose word
    // the dialog shows.
    Define(Read_TAVIX1_ST_RELE_01, 0x0001);
    Define(Read_TAVIX2_ST_RELE_05, 0x0004);
    QTest::mouseClick(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL01"), Qt::LeftButton);
    // The pointer becomes null when the dialog is destroyed. The check after the second click thus
    // demands that the old dialog is deleted by then, not merely hidden.
    QPointer<QDialog> do_tr1 = Dialogo();
    ASSERT_FALSE(do_tr1.isNull());
    QTest::mouseClick(Widget<QLabel>(tr2(), "Imagem_TAVIX2_led_RL05"), Qt::LeftButton);
    EXPECT_TRUE(do_tr1.isNull()) << "the first relay's dialog went";
    // Counted separately because Dialogo stops at the first match and would not notice a second
    // one.
    int abertos = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        abertos += w->objectName() == QLatin1String("Sinalizacao") && w->isVisible();
    EXPECT_EQ(abertos, 1);
    ASSERT_NE(Dialogo(), nullptr);
    // The form is shared, so its LED names carry TAVIX1 even while it shows TR2. Bit 2 lit and bit
    // 0 not lit means the word was replaced, not merged with the earlier one.
    EXPECT_EQ(Chave(Widget<QLabel>(Dialogo(), "Imagem_TAVIX1_led_Bit_02")), app->leds().Imagem_Led_ON.cacheKey());
    EXPECT_NE(Chave(Widget<QLabel>(Dialogo(), "Imagem_TAVIX1_led_Bit_00")), app->leds().Imagem_Led_ON.cacheKey());
}

TEST_F(TavixGui, ComboRowOutsideRangeIsRefused) {
    QComboBox* modo = Widget<QComboBox>(tr1(), "comboBox_Tavix1_Regulacao_Acionamneto");
    // Row -1 is Qt's "no selection". The handler has to refuse it with the range message instead
    // of queuing a negative mode.
    modo->setCurrentIndex(-1);
    Console console;
    mestre().GravaEscritaTAVIX1_ModoOperacao();
    EXPECT_EQ(console.texto(), FORA);
    EXPECT_FALSE(escrita(Write_TAVIX1_MODO_REGULACAO).Flag.load());
}

// ---- Tap mirror to the Quelt ----

TEST_F(TavixGui, QueltFollowsMestreTap) {
    auto& quelt_w = escrita(Write_QUELT_TAP_ATUAL);
    // The two devices count from different bases: relay tap 105 is position 5, which is 1005 on
    // the Quelt. Its reading of 1003 differs, so the refresh must queue a write.
    Define(Read_TAVIX1_TAP, 105);
    Define(Read_QUELT_TAP_ATUAL, 1003);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_TRUE(quelt_w.Flag.load());
    EXPECT_EQ(quelt_w.Value.load(), Numero(1005));
    // The mirror echoes into the Quelt's read slot, so the next refresh finds both equal.
    EXPECT_EQ(Lido(Read_QUELT_TAP_ATUAL), Numero(1005));
    EXPECT_TRUE(estado().Atualiza_Equipamento[EQ_QUELT].load());

    // While that write waits or is on the line, a refresh that still finds the Quelt as last
    // read (not yet read back) asks for nothing more: the same value would go out twice.
    const unsigned pedido = quelt_w.Pedido.load();
    // Puts the old reading back, as a poll made before the write took effect would. The refresh
    // must echo 1005 again but leave the request counter alone.
    Define(Read_QUELT_TAP_ATUAL, 1003);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_EQ(quelt_w.Pedido.load(), pedido);
    EXPECT_TRUE(quelt_w.Flag.load());
    EXPECT_EQ(Lido(Read_QUELT_TAP_ATUAL), Numero(1005));

    Limpa_Escritas();
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(quelt_w.Flag.load()) << "already equal: nothing more";

    // The Seguidor never mirrors.
    Define(Read_TAVIX2_TAP, 108);
    seguidor().Atualiza_Tela_TAVIX_Seguidor();
    EXPECT_FALSE(quelt_w.Flag.load());

    // Quelt not polled: no mirror write.
    Define(Read_QUELT_TAP_ATUAL, 1003);
    leitura(Read_QUELT_TAP_ATUAL).Enable = false;
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(quelt_w.Flag.load());
    leitura(Read_QUELT_TAP_ATUAL).Enable = true;
    // The opposite case: the Quelt is polled again and the relay's tap is not. The difference
    // still stands, so each of the two readings must be enabled for the mirror to write.
    leitura(Read_TAVIX1_TAP).Enable = false;
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(quelt_w.Flag.load());
}

// Right after Play the Quelt is read long before the Mestre: the Mestre's initial tap must not
// be mirrored to the real indicator, only a tap read from the relay.
TEST_F(TavixGui, QueltIsNotDrivenByTheMestreInitialTap) {
    auto& quelt_w = escrita(Write_QUELT_TAP_ATUAL);
    // Restores the starting values and also takes away their standing as readings. Define then
    // gives that standing back to a single slot at a time.
    estado().Configura_Valores_Iniciais();
    // The relay's initial tap is position 1, so comparing it with this reading would show a
    // difference. Only the missing mark of a real reading prevents the write.
    Define(Read_QUELT_TAP_ATUAL, 1005);  // the indicator has been read, the relay not yet
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(quelt_w.Flag.load()) << "initial tap " << Lido(Read_TAVIX1_TAP).texto() << " mirrored";

    Define(Read_TAVIX1_TAP, 107);  // now the relay's tap arrives
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_TRUE(quelt_w.Flag.load());
    EXPECT_EQ(quelt_w.Value.load(), Numero(1007));

    // A stop puts the initial values back: they are not readings either.
    Limpa_Escritas();
    estado().Configura_Valores_Iniciais();
    // Again only the Quelt has been read, with a value that differs from the initial tap, so the
    // write would be queued if the earlier reading of 107 still counted.
    Define(Read_QUELT_TAP_ATUAL, 1003);
    mestre().Atualiza_Tela_TAVIX_Mestre();
    EXPECT_FALSE(quelt_w.Flag.load());
}

// A Mestre tap of 100 or below that differs from the Quelt makes no mirror write, and the
// rest of the refresh still runs.
TEST_F(TavixGui, LowMestreTapStillRefreshesTheRest) {
    const auto& quelt_w = escrita(Write_QUELT_TAP_ATUAL);
    // 100 is the limit itself and 95 lies below it; both must be kept from the mirror, although
    // they differ from the Quelt's 1003.
    for (int tap : {100, 95}) {
        Limpa_Escritas();
        Define(Read_TAVIX1_TAP, tap);
        Define(Read_QUELT_TAP_ATUAL, 1003);
        // The frequency depends on the tap, so each pass expects a new text, "61.0 Hz" and then
        // "60.95 Hz", and a refresh that stopped early cannot pass on the text of the pass before.
        Define(Read_TAVIX1_FREQUENCIA_LINHA, 6000 + tap);
        Define(Read_TAVIX1_ST_RELE_02, 1);
        Define(Read_TAVIX1_MODO_PARALELISMO, 1);
        Define(Read_TAVIX1_MODO_REGULACAO, 2);
        mestre().Atualiza_Tela_TAVIX_Mestre();
        EXPECT_FALSE(quelt_w.Flag.load());
        EXPECT_EQ(Lido(Read_QUELT_TAP_ATUAL), Numero(1003));
        EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Frequencia")->text().toStdString(),
                  Texto_Real((6000 + tap) / 100.0) + " Hz");
        // The detail window shows positions below zero as they are: slot 95 gives "P -5".
        EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_Tap")->text().toStdString(),
                  "P " + std::to_string(tap - 100));
        EXPECT_EQ(Chave(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL02")),
                  app->leds().Imagem_Led_ON.cacheKey());
        // The LED and the gate are further parts of the same refresh. Parallelism 1 with mode 2
        // allows commands, so the button must be enabled in spite of the low tap.
        EXPECT_TRUE(Widget<QPushButton>(painel, "pushButton_Tavix1_Up")->isEnabled());
    }
}

// ---- Relay signalling dialog ----

// A radio button takes clicks on its indicator and text only, not on the rest of its cell.
void Clica_Radio(QRadioButton* r) {
    // Without a position the click would go to the centre of the widget, which in a wide cell may
    // lie beyond the text and be ignored. The point is near the left edge at half height, on the
    // indicator.
    QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier, QPoint(6, r->height() / 2));
}

std::string Texto(QLabel* l) {
    return l->text().toStdString();
}

TEST_F(TavixGui, RelayLedClickOpensSignallingDialog) {
    mestre().show_Tela_Scan_TAVIX_Mestre();
    Widget<QTabWidget>(tr1(), "tabWidget")->setCurrentIndex(1);
    Define(Read_TAVIX1_ST_RELE_03, 0x8001);  // bits 0 and 15
    QTest::mouseClick(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL03"), Qt::LeftButton);
    QDialog* d = Dialogo();
    ASSERT_NE(d, nullptr);
    QDialog* u = d;
    EXPECT_TRUE(d->isVisible());
    // The dialog must not block the other windows, which is also what lets another LED be clicked
    // while it is open.
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(Widget<QRadioButton>(u, "radioButton_Falha")->isChecked());

    QLabel* leds[16];
    QLabel* textos[16];
    for (int b = 0; b < 16; ++b) {
        // Bit numbers are padded to two digits, so bit 5 is looked up as "05". The lookup is by
        // hand and may give null, hence the assertion before the arrays are used.
        leds[b] = d->findChild<QLabel*>(QString("Imagem_TAVIX1_led_Bit_%1").arg(b, 2, 10, QChar('0')));
        textos[b] = d->findChild<QLabel*>(QString("Status_Bit_%1").arg(b, 2, 10, QChar('0')));
        ASSERT_TRUE(leds[b] && textos[b]) << b;
    }
    // Bit 0 comes first, so the string reads in the opposite direction to the hexadecimal word:
    // 0x0001 would be a 1 followed by fifteen zeros.
    auto acesos = [&] {
        std::string s;
        for (int b = 0; b < 16; ++b) s += Chave(leds[b]) == app->leds().Imagem_Led_ON.cacheKey() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(acesos(), "1000000000000001");
    EXPECT_EQ(Texto(textos[0]), "Falha TAP Máximo");
    EXPECT_EQ(Texto(textos[6]), "Manut. do OLTC \xE2\x80\x93 N\xC2\xBA de Comutação");
    EXPECT_EQ(Texto(textos[12]), "Falha de Comutação - OLTC");
    // A bit without a text still lights: bit 15 is set in the word and its label stays empty.
    EXPECT_EQ(Texto(textos[15]), "");

    // The radio buttons change only the texts; the word stays the same. A bit means different
    // things in the two lists: the switching count text is at bit 6 under "Falha" and at bit 5
    // here. Labels past bit 9 must be emptied, or the texts of the former list would remain.
    Clica_Radio(Widget<QRadioButton>(u, "radioButton_Alarme"));
    EXPECT_EQ(Texto(textos[0]), "Sub Tensão");
    EXPECT_EQ(Texto(textos[5]), "Manut. do OLTC \xE2\x80\x93 N\xC2\xBA de Comutação");
    EXPECT_EQ(Texto(textos[9]), "Manut. do OLTC \xE2\x80\x93 Soma Corrente");
    for (int b = 10; b < 16; ++b) EXPECT_EQ(Texto(textos[b]), "") << b;
    EXPECT_EQ(acesos(), "1000000000000001");

    Clica_Radio(Widget<QRadioButton>(u, "radioButton_Falha"));
    EXPECT_EQ(Texto(textos[10]), "Falha nos Seguidores");
    EXPECT_EQ(acesos(), "1000000000000001");

    // A later poll does not change the open dialog.
    Define(Read_TAVIX1_ST_RELE_03, 0xFFFF);
    Clica_Radio(Widget<QRadioButton>(u, "radioButton_Alarme"));
    EXPECT_EQ(acesos(), "1000000000000001");

    // Another LED replaces the dialog with a new one that starts at "Falha".
    QPointer<QDialog> antigo = d;
    Define(Read_TAVIX1_ST_RELE_14, 0);
    QTest::mouseClick(Widget<QLabel>(tr1(), "Imagem_TAVIX1_led_RL14"), Qt::LeftButton);
    EXPECT_TRUE(antigo.isNull());
    ASSERT_NE(Dialogo(), nullptr);
    EXPECT_TRUE(Widget<QRadioButton>(Dialogo(), "radioButton_Falha")->isChecked());
    for (int b = 0; b < 16; ++b) {
        QLabel* led =
            Dialogo()->findChild<QLabel*>(QString("Imagem_TAVIX1_led_Bit_%1").arg(b, 2, 10, QChar('0')));
        // With a word of 0 no LED may be lit, which also shows that nothing of the former dialog's
        // word was carried over.
        EXPECT_NE(Chave(led), app->leds().Imagem_Led_ON.cacheKey()) << b;
    }
    EXPECT_EQ(Texto(Widget<QLabel>(Dialogo(), "Status_Bit_00")), "Falha TAP Máximo");
}

TEST_F(TavixGui, Tr2LedShowsItsOwnStatusWord) {
    seguidor().show_Tela_Scan_TAVIX_Seguidor();
    Widget<QTabWidget>(tr2(), "tabWidget")->setCurrentIndex(1);
    // The same relay number on TR1 has another bit set, so a dialog that read the wrong relay's
    // word would light bit 1 instead of bit 10.
    Define(Read_TAVIX1_ST_RELE_07, 0x0002);
    Define(Read_TAVIX2_ST_RELE_07, 0x0400);  // bit 10
    QTest::mouseClick(Widget<QLabel>(tr2(), "Imagem_TAVIX2_led_RL07"), Qt::LeftButton);
    QDialog* u = Dialogo();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Chave(Widget<QLabel>(u, "Imagem_TAVIX1_led_Bit_10")), app->leds().Imagem_Led_ON.cacheKey());
    EXPECT_NE(Chave(Widget<QLabel>(u, "Imagem_TAVIX1_led_Bit_01")), app->leds().Imagem_Led_ON.cacheKey());
}

// ---- Forms ----

TEST_F(TavixGui, Forms) {
    // Code finds windows and widgets by these names and by tab position, so a change in the form
    // can break lookups that still compile.
    EXPECT_EQ(tr1()->objectName(), "Display_Tavix_Mestre");
    EXPECT_EQ(tr2()->objectName(), "Display_Tavix_TR2");
    EXPECT_EQ(tr1()->windowTitle(), "TAVIX TR1");
    EXPECT_EQ(tr2()->windowTitle(), "TAVIX TR2");
    EXPECT_EQ(Widget<QTabWidget>(tr1(), "tabWidget")->tabText(0), "Indicação");
    EXPECT_EQ(Widget<QTabWidget>(tr1(), "tabWidget")->tabText(1), "Acionamento");
    EXPECT_EQ(Widget<QTabWidget>(tr1(), "tabWidget_Tavix1_fase")->tabText(1), "Medição da Fase A, B e C");
    // These two buttons must come up disabled from the form.
    EXPECT_FALSE(Widget<QPushButton>(tr1(), "pushButton_TAVIX1_Aplicacao")->isEnabled());
    EXPECT_FALSE(Widget<QPushButton>(tr2(), "pushButton_TAVIX2_Conf_All")->isEnabled());
    EXPECT_EQ(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_TP_Prim_Fase_A")->cursor().shape(), Qt::ArrowCursor);
    // Secondary voltages and currents can be typed in the detail windows, while primary values are
    // for display only. The tap is read-only here because it is entered on the main panel.
    EXPECT_FALSE(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_TP_Fase_A")->isReadOnly());
    EXPECT_FALSE(Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_CorrenteSecundario_Fase_C")->isReadOnly());
    EXPECT_TRUE(Widget<QLineEdit>(tr1(), "lineEdit_Tavix1_CorrentePrimario_Fase_C")->isReadOnly());
    EXPECT_TRUE(Widget<QLineEdit>(tr2(), "lineEdit_Tavix2_Tap")->isReadOnly());

    // The relay signalling dialog keeps its size.
    seguidor().show_Tela_Scan_TAVIX_Seguidor();
    Widget<QTabWidget>(tr2(), "tabWidget")->setCurrentIndex(1);
    // The word has bits 0, 2, 5, 6 and 9 set, so the size is checked on a dialog with several LEDs
    // lit.
    Define(Read_TAVIX2_ST_RELE_02, 0x0265);
    QTest::mouseClick(Widget<QLabel>(tr2(), "Imagem_TAVIX2_led_RL02"), Qt::LeftButton);
    ASSERT_NE(Dialogo(), nullptr);
    EXPECT_EQ(Dialogo()->size(), QSize(488, 268));
}

}  // namespace
