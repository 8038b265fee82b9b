// Kalder, Sorel and Lumo on the windows: refresh texts, LEDs and bars, fan-group buttons,
// edit locks and typed entries, with the controller and its forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Tela_Kalder.h"
#include "Tela_Lumo.h"
#include "Tela_Sorel.h"
#include "application.h"
#include "controlador_teste.h"

// A failed comparison shows the texts as the operator reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Refreshed fields use the degree sign with a space before the C and a decimal point, while the
// form's own texts use the ordinal sign, no space and a comma ("50,3 ºC"). That difference lets a
// test tell a rewritten field from one the refresh left alone.
const QString GRAU = QString::fromUtf8(" \u00b0 C");
const std::string FORA_DA_FAIXA = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m\n";

// The case tables keep their texts as char pointers. The degree sign takes two bytes in UTF-8, so
// it has to be decoded to one character before comparing with widget text.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Tests run in two directions. For display, a raw value is put in a read slot with Le, the
// device's refresh is called by hand, and the widgets are compared. For input, a key press or
// click ends in a write slot, which Pendente and Escrito inspect. The windows and slot tables come
// from the base fixture, so nothing here needs a device to answer.
class MonitoresTest : public Controlador_Teste {
  public:  // the case tables reach the windows
    void SetUp() override {
        // The base set-up goes first because the lines after it already use app.
        Controlador_Teste::SetUp();
        // The three window pointers are borrowed from the application's screens; the fixture never
        // deletes them.
        k = app->tela(EQ_KALDER).Janela();
        s = app->tela(EQ_SOREL).Janela();
        l = app->tela(EQ_LUMO).Janela();
    }

    // These casts are unchecked: the EQ_ index must name the screen of exactly that type,
    // otherwise the call works on the wrong object.
    Tela_Kalder& kalder() { return static_cast<Tela_Kalder&>(app->tela(EQ_KALDER)); }
    Tela_Sorel& sorel() { return static_cast<Tela_Sorel&>(app->tela(EQ_SOREL)); }
    Tela_Lumo& lumo() { return static_cast<Tela_Lumo&>(app->tela(EQ_LUMO)); }

    // Plays the part of a poll. It changes the stored value alone, so no widget moves until the
    // test calls the device's refresh.
    void Le(int slot, Numero v) { leitura(slot).Value = v; }
    Numero Lido(int slot) { return leitura(slot).Value.load(); }
    // A raised Flag marks a write as queued. Check it before trusting Escrito, which returns the
    // stored value whether or not a write is waiting.
    bool Pendente(int slot) { return escrita(slot).Flag.load(); }
    Numero Escrito(int slot) { return escrita(slot).Value.load(); }
    // Lowers the flags but leaves Value, Retry and Registry as they were, so old values remain
    // readable afterwards.
    void Limpa_Escritas() {
        for (auto& w : estado().Write_Registro_RS485) w.Flag = false;
    }

    // Copies of a QPixmap share one cache key, so equal keys mean the label holds the
    // application's own "on" picture, without comparing pixels. A label still carrying a picture
    // from its form matches neither key, so Aceso and Apagado can both be false and one is not the
    // negation of the other.
    bool Aceso(QLabel* led) const {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->leds().Imagem_Led_ON.cacheKey();
    }
    bool Apagado(QLabel* led) const {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->leds().Imagem_Led_OF.cacheKey();
    }

    // The operator selects the whole text (edit lock on), types `texto` and presses Return.
    static void Digita(QLineEdit* campo, const QString& texto) {
        // A widget gets keyboard focus only in a visible window, so the window is shown before
        // setFocus.
        campo->window()->show();
        campo->setFocus();
        // With the old text selected, the first key replaces it. Without this step "30" would be
        // inserted into the text already there and the parsed value would be wrong.
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    // The operator clicks into the field and presses Return without typing.
    static void Confirma(QLineEdit* campo) {
        // There is no selectAll here, unlike Digita: the text must be committed exactly as the
        // refresh wrote it.
        campo->window()->show();
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
    }

    // Console output of `acao`.
    static std::string Console(const std::function<void()>& acao) {
        // Google Test allows one stdout capture at a time, so calls to Console must not be nested,
        // and acao must return normally for the capture to be closed.
        testing::internal::CaptureStdout();
        acao();
        return testing::internal::GetCapturedStdout();
    }

    // The detail windows.
    QMainWindow* k = nullptr;
    QMainWindow* s = nullptr;
    QMainWindow* l = nullptr;
};

// ---- Kalder ------------------------------------------------------------------------

TEST_F(MonitoresTest, KalderFirstRefreshShowsInitialValues) {
    // No slot is loaded first, so this pins what an operator sees before the first poll.
    // Temperatures carry an offset of 1000 and tenths of a degree: raw 1000 reads (1000 - 1000) /
    // 10 = 0.0.
    kalder().Atualiza_tela_Kalder();
    // 1000 is not above 1000: the main-panel sensor fields keep the form's texts.
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1")->text(), U("50,3 \u00baC"));
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S2")->text(), U("24,7 \u00baC"));
    // Unlike the two sensor fields on the main panel, the winding fields and the detail window
    // have no threshold, so raw 1000 already replaces their form text.
    for (QLineEdit* f :
         {Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_Enr1"),
          Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_Enr2"),
          Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_Enr3"),
          Widget<QLineEdit>(k, "lineEdit_Kalder_Tem_S1"), Widget<QLineEdit>(k, "lineEdit_Kalder_Tem_S2"),
          Widget<QLineEdit>(k, "lineEdit_Kalder_Tem_Enr1"),
          Widget<QLineEdit>(k, "lineEdit_Kalder_Grad_Enr3")})
        EXPECT_EQ(f->text(), "0.0" + GRAU) << f->objectName().toStdString();
    EXPECT_EQ(Widget<QLineEdit>(k, "lineEdit_Kalder_Car_Enr2")->text(), "0.0 %");
    EXPECT_EQ(Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Pri_Enr1")->text(), "0.0 kA");
    EXPECT_EQ(Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Sec_Enr3")->text(), "0.0 A");
    // The caption names what a click will do, not the present state: "Liga" stands on a group that
    // is off.
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr1")->text(), "Liga Gr 1");
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr3")->text(), "Liga Gr 3");
    EXPECT_EQ(Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr2")->text(), "Liga Gr 2");
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_Kalder_Led_ATA")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(k, "Imagem_Kalder_Led_Fail_Enr3")));
    EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar_Vida_Enr1")->value(), 0);
}

// One refresh case: put raw in slot, refresh, expect texto in the field. nome goes into the
// failure trace, because the test itself is only numbered.
struct CasoTexto {
    const char* nome;
    int slot;
    Numero raw;
    // A function rather than a pointer, because the table is built while tests are being
    // registered, before SetUp has created any window. It is called once the fixture exists.
    std::function<QLineEdit*(MonitoresTest*)> campo;
    const char* texto;
};

// The parameter is an index into Casos_Kalder, so moving a row changes the number its test runs
// under.
class TextoKalder : public MonitoresTest, public ::testing::WithParamInterface<int> {};

// A static inside the function is built on the first call, so the table is ready when the
// instantiation below asks for its size during start-up. The rows fix the scaling: temperatures
// are (raw - 1000) / 10, so 1253 gives 25.3 and 950 gives -5.0; gradients and loads are raw / 10
// with no offset, 152 giving 15.2; currents are raw / 1000, 1240 giving 1.24. Raw 950 appears
// twice to show that the detail window follows it while the main panel keeps its form text.
const std::vector<CasoTexto>& Casos_Kalder() {
    static const std::vector<CasoTexto> casos = {
        // Field names are crossed with the slots: Tem_S1 shows TEMP_S2.
        {"panel oil", Read_KALDER_TEMP_S2, Numero(1253),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S1"); }, "25.3 \u00b0 C"},
        {"detail oil", Read_KALDER_TEMP_S2, Numero(1253),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Tem_S1"); }, "25.3 \u00b0 C"},
        {"panel ambient", Read_KALDER_TEMP_S1, Numero(1452),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S2"); }, "45.2 \u00b0 C"},
        {"detail ambient at 950", Read_KALDER_TEMP_S1, Numero(950),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Tem_S2"); }, "-5.0 \u00b0 C"},
        {"panel ambient at 950 unchanged", Read_KALDER_TEMP_S1, Numero(950),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S2"); }, "24,7 \u00baC"},
        {"panel winding 2", Read_KALDER_TEMP_ENR2, Numero(1612),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_Enr2"); }, "61.2 \u00b0 C"},
        {"panel winding 3 at 0", Read_KALDER_TEMP_ENR3, Numero(0),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_Enr3"); }, "-100.0 \u00b0 C"},
        {"gradient 1", Read_KALDER_GRAD_FINAL_ENR1, Numero(152),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Grad_Enr1"); }, "15.2 \u00b0 C"},
        {"load 3", Read_KALDER_CARGA_ENR3, Numero(600),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Car_Enr3"); }, "60.0 %"},
        {"primary 2", Read_KALDER_COR_PRI_TC2, Numero(1240),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Cor_Pri_Enr2"); }, "1.24 kA"},
        {"secondary 1", Read_KALDER_COR_SEC_TC1, Numero(2500),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Cor_Sec_Enr1"); }, "2.5 A"},
        {"secondary 3 small", Read_KALDER_COR_SEC_TC3, Numero(1),
         [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Cor_Sec_Enr3"); }, "0.001 A"},
        // An operator value echoed as a real number.
        {"panel oil echoed", Read_KALDER_TEMP_S2, Numero(1300.0),
         [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S1"); }, "30.0 \u00b0 C"},
    };
    return casos;
}

TEST_P(TextoKalder, RefreshWritesText) {
    const CasoTexto& c = Casos_Kalder()[GetParam()];
    SCOPED_TRACE(c.nome);
    Le(c.slot, c.raw);
    kalder().Atualiza_tela_Kalder();
    // The field is looked up after the refresh, through the row's function, which receives this
    // fixture and so can reach either window.
    EXPECT_EQ(c.campo(this)->text(), U(c.texto));
}

// Range leaves out its end value, so the indices run from 0 to size - 1 and a new row in the table
// is tested without touching this line.
INSTANTIATE_TEST_SUITE_P(Kalder, TextoKalder, ::testing::Range(0, static_cast<int>(Casos_Kalder().size())));

TEST_F(MonitoresTest, KalderLedsAndBars) {
    // For the fan group, mask 1 lights the group LED on the panel and the S1 LED in the detail
    // window, while S2 stays off: the panel sums up the mask, the detail window splits it by
    // source.
    Le(Read_KALDER_ST_GR1, Numero(1));
    Le(Read_KALDER_ST_ATA, Numero(32));  // only above bit 16
    // 4 + 16 sets the bits of windings 1 and 3 and leaves out winding 2, so a shifted or swapped
    // bit would show in the three checks on the failure LEDs.
    Le(Read_KALDER_ST_FAIL, Numero(4 + 16));
    Le(Read_KALDER_ST_DTA, Numero(2));
    // The life percentage is in hundredths and the fraction is dropped: 10000 fills the bar at
    // 100, 99 gives 0 rather than 1, and 5050 gives 50.
    Le(Read_KALDER_PERCENTO_ENR1, Numero(10000));
    Le(Read_KALDER_PERCENTO_ENR2, Numero(99));
    Le(Read_KALDER_PERCENTO_ENR3, Numero(5050));
    kalder().Atualiza_tela_Kalder();
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Kalder_Led_Gr1")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_Kalder_Led_Gr2")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Kalder_Led_ATA")));  // any non-zero mask on the panel
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Kalder_Led_DTA")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_Gr1_S1")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(k, "Imagem_Kalder_Led_Gr1_S2")));
    // Mask 32 lies above the five bits these LEDs stand for, so they stay off although the panel's
    // alarm LED is lit by the same value.
    for (QLabel* led :
         {Widget<QLabel>(k, "Imagem_Kalder_Led_ATA_S1"), Widget<QLabel>(k, "Imagem_Kalder_Led_ATA_S2"),
          Widget<QLabel>(k, "Imagem_Kalder_Led_ATA_Enr1"), Widget<QLabel>(k, "Imagem_Kalder_Led_ATA_Enr2"),
          Widget<QLabel>(k, "Imagem_Kalder_Led_ATA_Enr3")})
        EXPECT_TRUE(Apagado(led)) << led->objectName().toStdString();
    EXPECT_TRUE(Aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_Fail_Enr1")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(k, "Imagem_Kalder_Led_Fail_Enr2")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_Fail_Enr3")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(k, "Imagem_Kalder_Led_DTA_S2")));
    EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar_Vida_Enr1")->value(), 100);
    EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar_Vida_Enr2")->value(), 0);
    EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar_Vida_Enr3")->value(), 50);

    // 123 is outside the bar: it stays where it was.
    Le(Read_KALDER_PERCENTO_ENR3, Numero(12345));
    // Clearing the mask on a window that has already lit the LED shows that a refresh also
    // switches LEDs off, not just on.
    Le(Read_KALDER_ST_GR1, Numero(0));
    kalder().Atualiza_tela_Kalder();
    EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar_Vida_Enr3")->value(), 50);
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_Kalder_Led_Gr1")));
}

// One fan case: resf is the polled group mask, textos the captions it must give in both windows,
// and queued the mask expected after clicking grupo. detalhe chooses which window is clicked.
struct CasoVentKalder {
    int resf;
    int grupo;  // 1..3
    bool detalhe;
    const char* textos[3];
    int queued;
};

class VentilacaoKalder : public MonitoresTest, public ::testing::WithParamInterface<CasoVentKalder> {};

// Captions are checked in both windows, then one button is clicked. The new mask must be queued
// for the device and also copied to the read slot.
TEST_P(VentilacaoKalder, CaptionsThenClickQueuesGroups) {
    const auto& c = GetParam();
    Le(Read_KALDER_RESF, Numero(c.resf));
    kalder().Atualiza_tela_Kalder();
    QPushButton* no_painel[3] = {Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr1"),
                                 Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr2"),
                                 Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr3")};
    QPushButton* detalhe[3] = {Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr1"),
                               Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr2"),
                               Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr3")};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(no_painel[g]->text(), c.textos[g]);
        EXPECT_EQ(detalhe[g]->text(), c.textos[g]);
    }
    // The detail window is opened before its button is clicked; the main-panel rows leave it
    // closed.
    if (c.detalhe) kalder().show_Tela_Scan_Kalder();
    // grupo counts from 1 and the arrays from 0, hence the minus one.
    QTest::mouseClick((c.detalhe ? detalhe : no_painel)[c.grupo - 1], Qt::LeftButton);
    // ASSERT ends the test here if nothing was queued, so the next lines do not judge a leftover
    // value.
    ASSERT_TRUE(Pendente(Write_KALDER_RESF));
    EXPECT_EQ(Escrito(Write_KALDER_RESF), Numero(c.queued));
    EXPECT_EQ(escrita(Write_KALDER_RESF).Registry.load(), 47);
    // The queued mask is echoed into the read slot at once. Captions can then change, and a second
    // click starts from the new state, without waiting for a poll.
    EXPECT_EQ(Lido(Read_KALDER_RESF), Numero(c.queued));
    EXPECT_TRUE(estado().Atualiza_Equipamento[EQ_KALDER].load());
}

// Groups 1, 2 and 3 are bits 1, 2 and 4, and a click flips one of them. From 5 (groups 1 and 3
// on), group 2 gives 7 and group 1 gives 4; from 7, group 3 gives 3. Raw 8 has none of the three
// bits, so the captions all read "Liga", and the stray bit is not sent back: the result is 1, not
// 9.
INSTANTIATE_TEST_SUITE_P(
    Kalder, VentilacaoKalder,
    ::testing::Values(CasoVentKalder{5, 2, false, {"Desliga Gr 1", "Liga Gr 2", "Desliga Gr 3"}, 7},
                      CasoVentKalder{5, 1, false, {"Desliga Gr 1", "Liga Gr 2", "Desliga Gr 3"}, 4},
                      CasoVentKalder{8, 1, true, {"Liga Gr 1", "Liga Gr 2", "Liga Gr 3"}, 1},
                      CasoVentKalder{7, 3, true, {"Desliga Gr 1", "Desliga Gr 2", "Desliga Gr 3"}, 3}));

TEST_F(MonitoresTest, KalderDetailWindowWiredOnceHoweverOftenOpened) {
    for (int i = 0; i < 3; ++i) kalder().show_Tela_Scan_Kalder();
    EXPECT_TRUE(k->isVisible());
    // A second connection would toggle the group back off.
    QTest::mouseClick(Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr2"), Qt::LeftButton);
    // The mask starts at 0, so one flip of group 2 gives 2. With two connections the second flip
    // would bring it back to 0.
    EXPECT_EQ(Escrito(Write_KALDER_RESF), Numero(2));
    // No slot is loaded before this refresh: the captions below come from the value the click
    // echoed, and both windows must follow it.
    kalder().Atualiza_tela_Kalder();
    EXPECT_EQ(Widget<QPushButton>(k, "pushButton_Kalder_Ventilcao_Gr2")->text(), "Desliga Gr 2");
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Kalder_Ventilcao_Gr2")->text(), "Desliga Gr 2");

    // Closing only hides the window; the next opening shows the same one.
    k->close();
    EXPECT_FALSE(k->isVisible());
    kalder().show_Tela_Scan_Kalder();
    EXPECT_TRUE(k->isVisible());
}

// ---- Typed entries -------------------------------------------------------------------

enum class Onde {
    // Places are named here and turned into widgets by EntradaTest::Campo, since the tables exist
    // before the windows do. S1 and S2 follow the field names, not the slots: on Kalder, the S1
    // field writes TEMP_S2.
    PainelKalderS1,
    PainelKalderS2,
    DetalheKalderTC2,
    PainelSorelS1,
    PainelSorelS2,
    DetalheSorelTC,
    PainelLumo
};

// A row is either an accepted entry (console is null) or a refused one (console holds the
// message). In refused rows slot, registro and valor are fillers that the test does not read.
struct CasoEntrada {
    Onde onde;
    const char* texto;
    // Accepted: the write slot, its register and the value; the text shown after (empty: not rewritten).
    int slot;
    int registro;
    // The raw value after scaling, not the typed number: "25.3" on a temperature field is 1253
    // here.
    double valor;
    const char* mostra;
    // Refused: the console line.
    const char* console;
};

class EntradaTest : public MonitoresTest, public ::testing::WithParamInterface<CasoEntrada> {
  protected:
    // Returns the field for a place. For the two detail-window places it also opens that window,
    // so the call has a visible effect and must come before typing.
    QLineEdit* Campo(Onde o) {
        switch (o) {
            case Onde::PainelKalderS1:
                return Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1");
            case Onde::PainelKalderS2:
                return Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S2");
            case Onde::DetalheKalderTC2:
                kalder().show_Tela_Scan_Kalder();
                return Widget<QLineEdit>(k, "lineEdit_Kalder_Cor_Sec_Enr2");
            case Onde::PainelSorelS1:
                return Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S1");
            case Onde::PainelSorelS2:
                return Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S2");
            case Onde::DetalheSorelTC:
                sorel().show_Tela_Scan_Sorel();
                return Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Sec");
            case Onde::PainelLumo:
                return Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel");
        }
        // Reached only by a value outside the enumerators, since each of them returns inside the
        // switch.
        return nullptr;
    }
};

// One body for both outcomes: the text is typed as an operator would, and the row's console
// pointer decides which set of checks applies.
TEST_P(EntradaTest, TypedTextQueuesOrRefuses) {
    const auto& c = GetParam();
    SCOPED_TRACE(c.texto);
    QLineEdit* campo = Campo(c.onde);
    // Flags are lowered after the window is opened and before typing, so a flag found later can
    // only come from this entry.
    Limpa_Escritas();
    const std::string saida = Console([&] { Digita(campo, U(c.texto)); });
    if (c.console) {
        EXPECT_EQ(saida, std::string(c.console) + "\n");
        // The whole write table is checked, not just the field's own slot, so a refused entry that
        // queued something elsewhere would be caught as well.
        for (auto& w : estado().Write_Registro_RS485) EXPECT_FALSE(w.Flag.load());
        EXPECT_EQ(campo->text(), U(c.texto));  // the operator's text stays
        return;
    }
    // An accepted entry must be silent; a message printed next to a successful write fails the
    // test.
    EXPECT_EQ(saida, "");
    ASSERT_TRUE(Pendente(c.slot));
    // The comparison is exact, so scaling must leave no floating-point residue: "25.3" has to
    // arrive as 1253, not as a number close to it.
    EXPECT_EQ(Escrito(c.slot).v, c.valor);
    EXPECT_TRUE(Escrito(c.slot).real);
    EXPECT_EQ(escrita(c.slot).Retry.load(), 3);
    EXPECT_EQ(escrita(c.slot).Registry.load(), c.registro);
    // A Write_ index is used here on the read table, so the check relies on a value having the
    // same index in both tables.
    EXPECT_EQ(Lido(c.slot).v, c.valor);  // echoed until the next poll
    // A null mostra skips the check of the text after the commit.
    if (c.mostra) {
        EXPECT_EQ(campo->text(), U(c.mostra));
    }
}

// Both messages are kept without a line end, which the test adds. They are plain char pointers
// because the rows use null in the same place to mean "accepted".
const char* const NN = "somente numero";
const char* const FF = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m";

// Temperatures are queued as typed * 10 + 1000, so 30 becomes 1300 and -5 becomes 950; secondary
// current is typed * 1000, so 1.5 A becomes 1500. A unit after the number is accepted, with or
// without the space before C, but a decimal comma is not a number. 70 A would need 70000, which
// exceeds the 65535 a 16-bit register can hold.
INSTANTIATE_TEST_SUITE_P(
    Kalder, EntradaTest,
    ::testing::Values(
        CasoEntrada{Onde::PainelKalderS1, "30", Write_KALDER_TEMP_S2, 53, 1300, "30.0 \u00b0 C", nullptr},
        CasoEntrada{Onde::PainelKalderS1, "0", Write_KALDER_TEMP_S2, 53, 0, "-100.0 \u00b0 C", nullptr},
        CasoEntrada{Onde::PainelKalderS1, "-5", Write_KALDER_TEMP_S2, 53, 950, "-5.0 \u00b0 C", nullptr},
        CasoEntrada{Onde::PainelKalderS1, "25.3 \u00b0 C", Write_KALDER_TEMP_S2, 53, 1253, "25.3 \u00b0 C",
                    nullptr},
        CasoEntrada{Onde::PainelKalderS2, "22 \u00baC", Write_KALDER_TEMP_S1, 52, 1220, "22.0 \u00b0 C",
                    nullptr},
        CasoEntrada{Onde::PainelKalderS1, "25,3", 0, 0, 0, nullptr, NN},
        // 16-bit limit: -150 °C would go out as -500, 6500 °C as 66000.
        CasoEntrada{Onde::PainelKalderS1, "-150", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::PainelKalderS2, "6500", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::DetalheKalderTC2, "1.5 A", Write_KALDER_COR_SEC_TC2, 69, 1500, "1.5 A", nullptr},
        CasoEntrada{Onde::DetalheKalderTC2, "70", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::DetalheKalderTC2, "1,5 A", 0, 0, 0, nullptr, NN}));

// The accepted ranges are tested at their edges. Temperatures run from 0.1 (raw 1001) to 200 (raw
// 3000), with 0.05, 0 and 200.01 refused. The current runs from 0.001 (raw 1) to 9.999 (raw 9999),
// with 0.0005 and 10 refused.
INSTANTIATE_TEST_SUITE_P(
    Sorel, EntradaTest,
    ::testing::Values(
        CasoEntrada{Onde::PainelSorelS1, "0.1", Write_SOREL_TEMP_S1, 49, 1001, "0.1 \u00b0 C", nullptr},
        CasoEntrada{Onde::PainelSorelS1, "200", Write_SOREL_TEMP_S1, 49, 3000, "200.0 \u00b0 C", nullptr},
        CasoEntrada{Onde::PainelSorelS2, "45.5 \u00b0 C", Write_SOREL_TEMP_S2, 50, 1455, "45.5 \u00b0 C",
                    nullptr},
        CasoEntrada{Onde::PainelSorelS1, "0.05", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::PainelSorelS1, "0", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::PainelSorelS1, "-5", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::PainelSorelS2, "200.01", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::PainelSorelS1, "25,3", 0, 0, 0, nullptr, NN},
        CasoEntrada{Onde::DetalheSorelTC, "0.001", Write_SOREL_COR_SEC, 61, 1, "0.001", nullptr},
        CasoEntrada{Onde::DetalheSorelTC, "9.999", Write_SOREL_COR_SEC, 61, 9999, nullptr, nullptr},
        CasoEntrada{Onde::DetalheSorelTC, "10", 0, 0, 0, nullptr, FF},
        CasoEntrada{Onde::DetalheSorelTC, "0.0005", 0, 0, 0, nullptr, FF}));

// The level uses the same offset and tenths: 0 gives 1000, 75.3 gives 1753 and the upper limit 150
// gives 2500. The space after the percent sign is part of the displayed text and must stay in the
// expected strings.
INSTANTIATE_TEST_SUITE_P(
    Lumo, EntradaTest,
    ::testing::Values(CasoEntrada{Onde::PainelLumo, "0", Write_LUMO_NIVEL, 14, 1000, "0.0 % ", nullptr},
                      CasoEntrada{Onde::PainelLumo, "150", Write_LUMO_NIVEL, 14, 2500, "150.0 % ", nullptr},
                      CasoEntrada{Onde::PainelLumo, "75.3 %", Write_LUMO_NIVEL, 14, 1753, "75.3 % ", nullptr},
                      CasoEntrada{Onde::PainelLumo, "150.05", 0, 0, 0, nullptr, FF},
                      CasoEntrada{Onde::PainelLumo, "-1", 0, 0, 0, nullptr, FF},
                      CasoEntrada{Onde::PainelLumo, "53,7", 0, 0, 0, nullptr, NN}));

// Leaving a field without changing it commits the text it shows.
TEST_F(MonitoresTest, UnchangedFieldCommitsItsOwnText) {
    // Starting from a known raw value lets the test follow a full round trip: 1253 is shown as
    // 25.3, parsed back together with its unit, and must be queued as 1253 again.
    Le(Read_KALDER_TEMP_S2, Numero(1253));
    kalder().Atualiza_tela_Kalder();
    ASSERT_EQ(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1")->text(), "25.3" + GRAU);
    Confirma(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"));
    ASSERT_TRUE(Pendente(Write_KALDER_TEMP_S2));
    EXPECT_EQ(Escrito(Write_KALDER_TEMP_S2).v, 1253);

    // The level is not loaded first: its starting slot value already shows 75.3 %, so the commit
    // must queue 1753. The trailing space has to be accepted by the parser too.
    lumo().Atualiza_Tela_LUMO();
    ASSERT_EQ(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel")->text(), "75.3 % ");
    Confirma(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel"));
    ASSERT_TRUE(Pendente(Write_LUMO_NIVEL));
    EXPECT_EQ(Escrito(Write_LUMO_NIVEL).v, 1753);
}

// ---- Edit locks ----------------------------------------------------------------------

struct CasoTrava {
    // One edit-lock case. novo is the value a poll brings while the operator is editing, and
    // texto_novo is how the field must show it once the lock is gone.
    const char* nome;
    std::function<QLineEdit*(MonitoresTest*)> campo;
    std::function<void(MonitoresTest*)> mostra;  // opens the field's window
    int slot;
    Numero novo;
    const char* texto_novo;
    // Chooses which device's refresh the test runs.
    int eq;
};

class TravaTest : public MonitoresTest, public ::testing::WithParamInterface<int> {};

// The values are picked so that the refresh is bound to change the field when it is not locked.
// For the Kalder panel fields that means raw above 1000, because at or below it they keep their
// text even without a lock. Fields in a detail window come with a function that opens it, while
// the panel rows have an empty one.
const std::vector<CasoTrava>& Casos_Trava() {
    static const std::vector<CasoTrava> casos = {
        {"Kalder oil", [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S1"); },
         [](auto*) {}, Read_KALDER_TEMP_S2, Numero(1400), "40.0 \u00b0 C", EQ_KALDER},
        {"Kalder ambient", [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Kalder_Tem_S2"); },
         [](auto*) {}, Read_KALDER_TEMP_S1, Numero(1400), "40.0 \u00b0 C", EQ_KALDER},
        {"Kalder TC1", [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Cor_Sec_Enr1"); },
         [](auto* t) { t->kalder().show_Tela_Scan_Kalder(); }, Read_KALDER_COR_SEC_TC1, Numero(2480),
         "2.48 A", EQ_KALDER},
        {"Kalder TC3", [](auto* t) { return Widget<QLineEdit>(t->k, "lineEdit_Kalder_Cor_Sec_Enr3"); },
         [](auto* t) { t->kalder().show_Tela_Scan_Kalder(); }, Read_KALDER_COR_SEC_TC3, Numero(2520),
         "2.52 A", EQ_KALDER},
        {"Sorel ambient", [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Sorel_Tem_S1"); },
         [](auto*) {}, Read_SOREL_TEMP_S1, Numero(1253), "25.3 \u00b0 C", EQ_SOREL},
        {"Sorel oil", [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_Sorel_Tem_S2"); },
         [](auto*) {}, Read_SOREL_TEMP_S2, Numero(1452), "45.2 \u00b0 C", EQ_SOREL},
        {"Sorel TC", [](auto* t) { return Widget<QLineEdit>(t->s, "lineEdit_Sorel_Cor_Sec"); },
         [](auto* t) { t->sorel().show_Tela_Scan_Sorel(); }, Read_SOREL_COR_SEC, Numero(2500), "2.5 A",
         EQ_SOREL},
        {"Lumo level", [](auto* t) { return Widget<QLineEdit>(t->painel, "lineEdit_LUMO_Nivel"); },
         [](auto*) {}, Read_LUMO_NIVEL, Numero(1537), "53.7 % ", EQ_LUMO},
    };
    return casos;
}

TEST_P(TravaTest, SelectingLocksFieldAgainstRefreshUntilEditEnds) {
    const CasoTrava& c = Casos_Trava()[GetParam()];
    SCOPED_TRACE(c.nome);
    c.mostra(this);
    QLineEdit* campo = c.campo(this);
    // Runs the refresh of the device under test; Lumo is the default branch, as the table holds
    // just these three devices.
    auto refresh = [&] {
        switch (c.eq) {
            case EQ_KALDER:
                kalder().Atualiza_tela_Kalder();
                break;
            case EQ_SOREL:
                sorel().Atualiza_Tela_Sorel();
                break;
            default:
                lumo().Atualiza_Tela_LUMO();
        }
    };
    campo->window()->show();
    campo->setFocus();
    // The text is noted before the selection locks the field, as the reference for "nothing
    // changed".
    const QString mostrado = campo->text();
    // If the new text were already showing, an unlocked field would look the same as a locked one
    // and the next check would prove nothing.
    ASSERT_NE(mostrado, U(c.texto_novo));
    campo->selectAll();  // selectionChanged: the field locks itself
    Le(c.slot, c.novo);
    refresh();
    ASSERT_EQ(campo->text(), mostrado) << "selecting did not lock the field";
    // The field is still selected, so "12" replaces the old text.
    QTest::keyClicks(campo, "12");  // typing, not yet committed

    // The refresh is repeated after typing because the lock has to hold for the whole edit, not
    // just for the selection.
    Le(c.slot, c.novo);
    refresh();
    EXPECT_EQ(campo->text(), "12");  // the operator's text is left alone

    // Ending the edit clears the lock whatever the outcome (the write is then refused or
    // queued): the next refresh shows the slot value.
    Console([&] { QTest::keyClick(campo, Qt::Key_Return); });
    // The slot is loaded once more because an accepted entry echoes itself there: "12" on a Kalder
    // temperature would leave 1120 and the refresh would show 12.0 instead of the polled value.
    Le(c.slot, c.novo);
    refresh();
    EXPECT_EQ(campo->text(), U(c.texto_novo));
}

INSTANTIATE_TEST_SUITE_P(Campos, TravaTest, ::testing::Range(0, static_cast<int>(Casos_Trava().size())));

// A refused entry changes no slot; the field goes back to the value shown at once.
TEST_F(MonitoresTest, RefusedEntryLeavesSlotsAndShowsTheValueAgain) {
    Le(Read_KALDER_TEMP_S2, Numero(1253));
    kalder().Atualiza_tela_Kalder();
    // From here on, a raised flag can only belong to the refused entry.
    Limpa_Escritas();
    const std::string saida =
        Console([&] { Digita(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1"), "abc"); });
    EXPECT_EQ(saida, "somente numero\n");
    EXPECT_FALSE(Pendente(Write_KALDER_TEMP_S2));
    EXPECT_EQ(Lido(Read_KALDER_TEMP_S2), Numero(1253));
    // Checked before any further refresh: the field's own handler has to bring back 25.3, dropping
    // "abc".
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1")->text(), "25.3" + GRAU);
    // A second refresh must give the same text, which shows that the read slot still holds 1253.
    kalder().Atualiza_tela_Kalder();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Kalder_Tem_S1")->text(), "25.3" + GRAU);
}

// ---- Sorel ---------------------------------------------------------------------------

TEST_F(MonitoresTest, SorelFirstRefreshShowsInitialValues) {
    // As with Kalder, no slot is loaded. The units are compared letter by letter: primary current
    // is "KA" here but "kA" on Kalder, and the load has no decimal place.
    sorel().Atualiza_Tela_Sorel();
    // No threshold here: the form's texts are replaced at once.
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S1")->text(), "0.0" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S2")->text(), "0.0" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_Enr")->text(), "0.0" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Sec")->text(), "0.0 A");
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Pri")->text(), "0.0 KA");
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Car")->text(), "0 %");
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Grad")->text(), "0.0" + GRAU);
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr1")->text(), "Liga Gr1");
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr2")->text(), "Liga Gr2");
    // The detail window writes "Gr 1" with a space and the main panel "Gr1" without, so the two
    // sets of captions are not interchangeable.
    EXPECT_EQ(Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr1")->text(), "Liga Gr 1");
    EXPECT_EQ(Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr2")->text(), "Liga Gr 2");
}

TEST_F(MonitoresTest, SorelRefreshTexts) {
    // Each slot gets a different value, so two crossed fields cannot pass by chance. Temperatures
    // are (raw - 1000) / 10, so 1618 gives 61.8; the gradient is raw / 10, 166 giving 16.6; the
    // load is a whole percentage; currents are raw / 1000, 1250 giving 1.25.
    Le(Read_SOREL_TEMP_S1, Numero(1253));
    Le(Read_SOREL_TEMP_S2, Numero(1452));
    Le(Read_SOREL_TEMP_ENR, Numero(1618));
    Le(Read_SOREL_GRAD_FINAL, Numero(166));
    Le(Read_SOREL_CARGA, Numero(57));
    Le(Read_SOREL_COR_SEC, Numero(2500));
    Le(Read_SOREL_COR_PRIM, Numero(1250));
    sorel().Atualiza_Tela_Sorel();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S1")->text(), "25.3" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_S2")->text(), "45.2" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Sorel_Tem_Enr")->text(), "61.8" + GRAU);
    // The detail window repeats the three temperatures from the same slots, so one refresh has to
    // keep both windows in step.
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Tem_S1")->text(), "25.3" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Tem_S2")->text(), "45.2" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Tem_Enr")->text(), "61.8" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Grad")->text(), "16.6" + GRAU);
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Car")->text(), "57 %");
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Sec")->text(), "2.5 A");
    EXPECT_EQ(Widget<QLineEdit>(s, "lineEdit_Sorel_Cor_Pri")->text(), "1.25 KA");
}

TEST_F(MonitoresTest, SorelLeds) {
    Le(Read_SOREL_ST_ATA, Numero(1));
    Le(Read_SOREL_ST_TAR1, Numero(7));
    Le(Read_SOREL_ST_TAR2, Numero(7));
    // 5 is 1 + 4: the ambient sensor and the winding have failed, the oil sensor (bit 2) has not.
    // The panel's single failure LED lights for the whole mask.
    Le(Read_SOREL_ST_FAIL, Numero(5));
    // All three trip bits are set, yet only the oil and winding LEDs are expected to light; bit 1
    // shows on the panel's trip LED alone.
    Le(Read_SOREL_ST_DTA, Numero(7));
    sorel().Atualiza_Tela_Sorel();
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_ATA")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_Gr1")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_Gr2")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_DTA")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Sorel_Led_Fail")));
    // Alarm bit 1 has no LED in the detail window.
    EXPECT_TRUE(Apagado(Widget<QLabel>(s, "Imagem_Sorel_Led_ATA_S2")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(s, "Imagem_Sorel_Led_ATA_Enr1")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(s, "Imagem_Sorel_Led_Fail_S1")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(s, "Imagem_Sorel_Led_Fail_S2")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(s, "Imagem_Sorel_Led_Fail_Enr1")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(s, "Imagem_Sorel_Led_DTA_S2")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(s, "Imagem_Sorel_Led_DTA_Enr1")));
    // Not driven: alarm and trip of the ambient sensor, and the fan columns.
    for (QLabel* led :
         {Widget<QLabel>(s, "Imagem_Sorel_Led_ATA_S1"), Widget<QLabel>(s, "Imagem_Sorel_Led_DTA_S1"),
          Widget<QLabel>(s, "Imagem_Sorel_Led_Gr1_S1"), Widget<QLabel>(s, "Imagem_Sorel_Led_Gr1_S2"),
          Widget<QLabel>(s, "Imagem_Sorel_Led_Gr1_Enr"), Widget<QLabel>(s, "Imagem_Sorel_Led_Gr2_S1"),
          Widget<QLabel>(s, "Imagem_Sorel_Led_Gr2_S2"), Widget<QLabel>(s, "Imagem_Sorel_Led_Gr2_Enr1")})
        EXPECT_FALSE(Aceso(led)) << led->objectName().toStdString();
}

// One Sorel fan case. It carries two caption sets because the windows space the group number
// differently; queued is the mask expected after the click.
struct CasoVentSorel {
    int resf;
    int grupo;
    bool detalhe;
    const char* painel[2];
    const char* detalhe_textos[2];
    int queued;
};

class VentilacaoSorel : public MonitoresTest, public ::testing::WithParamInterface<CasoVentSorel> {};

// The click must flip the bit of its own group and keep the other, and the result must reach both
// the write slot and the read slot.
TEST_P(VentilacaoSorel, CaptionsThenClickFlipsOwnGroup) {
    const auto& c = GetParam();
    Le(Read_SOREL_RESF, Numero(c.resf));
    sorel().Atualiza_Tela_Sorel();
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr1")->text(), c.painel[0]);
    EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr2")->text(), c.painel[1]);
    EXPECT_EQ(Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr1")->text(), c.detalhe_textos[0]);
    EXPECT_EQ(Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr2")->text(), c.detalhe_textos[1]);
    QPushButton* botao;
    if (c.detalhe) {
        sorel().show_Tela_Scan_Sorel();
        // Opening twice would expose a doubled connection: from mask 1, two flips of group 2 would
        // end at 1 again instead of the expected 3.
        sorel().show_Tela_Scan_Sorel();  // wired once
        botao = c.grupo == 1 ? Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr1")
                             : Widget<QPushButton>(s, "pushButton_Sorel_Liga_Gr2");
    } else {
        botao = c.grupo == 1 ? Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr1")
                             : Widget<QPushButton>(painel, "pushButton_Sorel_Liga_Gr2");
    }
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_TRUE(Pendente(Write_SOREL_RESF));
    EXPECT_EQ(Escrito(Write_SOREL_RESF), Numero(c.queued));
    EXPECT_EQ(escrita(Write_SOREL_RESF).Registry.load(), 18);
    EXPECT_EQ(Lido(Read_SOREL_RESF), Numero(c.queued));
}

// Group 1 is bit 1 and group 2 is bit 2. From mask 2, a click on group 1 gives 3 and a click on
// group 2 gives 0; from 1, group 2 gives 3; from 0, group 1 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Sorel, VentilacaoSorel,
    ::testing::Values(
        CasoVentSorel{2, 1, false, {"Liga Gr1", "Desliga Gr2"}, {"Liga Gr 1", "Desliga Gr 2"}, 3},
        CasoVentSorel{2, 2, false, {"Liga Gr1", "Desliga Gr2"}, {"Liga Gr 1", "Desliga Gr 2"}, 0},
        CasoVentSorel{1, 2, true, {"Desliga Gr1", "Liga Gr2"}, {"Desliga Gr 1", "Liga Gr 2"}, 3},
        CasoVentSorel{0, 1, true, {"Liga Gr1", "Liga Gr2"}, {"Liga Gr 1", "Liga Gr 2"}, 1}));

// ---- Lumo ----------------------------------------------------------------------------

TEST_F(MonitoresTest, LumoFirstRefreshShowsInitialValues) {
    // The level slot does not start at the zero point: with nothing polled, both windows already
    // show 75.3 %, which replaces the form's "53,7 %".
    lumo().Atualiza_Tela_LUMO();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel")->text(), "75.3 % ");
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Nivel")->text(), "75.3 % ");
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Alarme")->text(), "Desacionado");
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Trip")->text(), "Desacionado");
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Falha")->text(), "Sem Falha");
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_LUMO_Led_Nivel_baixo")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_LUMO_Led_Nivel_Alto")));
}

// The level has two expected texts because the windows treat it differently: the panel keeps its
// text at raw 1000 or below and ignores the failure flag, while the detail window shows any value
// and puts "Fail" in its place on a failure.
struct CasoLumo {
    int nivel, alarme, trip, falha;
    const char* painel;  // main-panel level after the refresh
    const char* nivel_detalhe;
    const char* alarme_texto;
    const char* trip_texto;
    const char* falha_texto;
    bool led_baixo, led_alto;
};

class LumoRefresh : public MonitoresTest, public ::testing::WithParamInterface<CasoLumo> {};

TEST_P(LumoRefresh, Texts) {
    const auto& c = GetParam();
    Le(Read_LUMO_NIVEL, Numero(c.nivel));
    Le(Read_LUMO_ALARME, Numero(c.alarme));
    Le(Read_LUMO_TRIP, Numero(c.trip));
    Le(Read_LUMO_FALHA, Numero(c.falha));
    lumo().Atualiza_Tela_LUMO();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_LUMO_Nivel")->text(), U(c.painel));
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Nivel")->text(), U(c.nivel_detalhe));
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Alarme")->text(), U(c.alarme_texto));
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Trip")->text(), U(c.trip_texto));
    EXPECT_EQ(Widget<QLineEdit>(l, "lineEdit_LUMO_Falha")->text(), U(c.falha_texto));
    // Comparing with the flag checks both outcomes, but false means only "not the on picture",
    // which an untouched LED also satisfies.
    EXPECT_EQ(Aceso(Widget<QLabel>(painel, "Imagem_LUMO_Led_Nivel_baixo")), c.led_baixo);
    EXPECT_EQ(Aceso(Widget<QLabel>(painel, "Imagem_LUMO_Led_Nivel_Alto")), c.led_alto);
}

// Alarm 1 lights the low LED and 2 the high one. 3 lights both and, having no wording of its own,
// appears as the number. Trip 0 is off and 1 is low; both 2 and 7 read as high, so values past 1
// are not told apart here. Raw 1537 is 53.7 %, and raw 1000 is included because the panel's
// threshold leaves out that exact value.
INSTANTIATE_TEST_SUITE_P(
    Lumo, LumoRefresh,
    ::testing::Values(CasoLumo{1537, 1, 0, 0, "53.7 % ", "53.7 % ", "Alarme Nivel Baixo", "Desacionado",
                               "Sem Falha", true, false},
                      CasoLumo{1537, 2, 1, 0, "53.7 % ", "53.7 % ", "Alarme Nivel Alto",
                               "Desligamento Nivel Baixo", "Sem Falha", false, true},
                      CasoLumo{1537, 3, 2, 0, "53.7 % ", "53.7 % ", "3", "Desligamento Nivel Alto",
                               "Sem Falha", true, true},
                      CasoLumo{1537, 0, 7, 1, "53.7 % ", "Fail", "Desacionado", "Desligamento Nivel Alto",
                               "Falha Leitura Nivel", false, false},
                      // 1000 or below: the panel keeps its text (the initial refresh is not run here).
                      CasoLumo{0, 0, 0, 0, "53,7 %", "-100.0 % ", "Desacionado", "Desacionado", "Sem Falha",
                               false, false},
                      CasoLumo{1000, 0, 0, 0, "53,7 %", "0.0 % ", "Desacionado", "Desacionado", "Sem Falha",
                               false, false}));

TEST_F(MonitoresTest, LumoShowHandlerOpensWindow) {
    // Opened twice to show that a repeated request leaves the window visible.
    lumo().show_Tela_Scan_LUMO();
    lumo().show_Tela_Scan_LUMO();
    EXPECT_TRUE(l->isVisible());
    // In the detail window the level is for display; the typed entries tested above go through the
    // main panel's field.
    EXPECT_TRUE(Widget<QLineEdit>(l, "lineEdit_LUMO_Nivel")->isReadOnly());
}

// ---- Pictures --------------------------------------------------------------------------

}  // namespace
