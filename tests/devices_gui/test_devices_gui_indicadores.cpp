// Ostra, Quelt, Zefra, Hylo, Fiora and Wexa: refresh texts, entry rules, the Ostra gates, the
// Quelt commands and their echo, the load-demand bar, and a picture of each detail window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "Marca_Campo.h"
#include "Tela_Fiora.h"
#include "Tela_Hylo.h"
#include "Tela_Ostra.h"
#include "Tela_Quelt.h"
#include "Tela_Wexa.h"
#include "Tela_Zefra.h"
#include "application.h"
#include "controlador_teste.h"
#include "vivo.h"

// A failed comparison shows the texts as the operator reads them.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The colour escape bytes belong to the expected line. The refusal tests search the captured
// console for this exact text followed by a newline, so a change to the colours or the wording of
// the message has to be made here too.
const std::string FORA_DA_FAIXA = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m";

// Console lines written while it lives.
class Console {
  public:
    // The constructor hands the buffer of saida_ to std::cout and keeps the previous one. This
    // relies on saida_ being declared before antigo_: members are built in declaration order, so
    // the stream exists by the time its buffer is taken.
    Console() : antigo_(std::cout.rdbuf(saida_.rdbuf())) {}
    // The old buffer goes back in the destructor body, which runs before saida_ is destroyed.
    // Without it std::cout would go on writing into a dead buffer after the scope ends.
    ~Console() { std::cout.rdbuf(antigo_); }
    std::string texto() const { return saida_.str(); }

  private:
    std::ostringstream saida_;
    std::streambuf* antigo_;
};

// ---- Entry rules, without windows ------------------------------------------------------

struct CasoEntrada {
    // One typed text with the verdict expected from the parser. In rows that expect a refusal,
    // valor is a filler 0 and is not compared.
    const char* texto;
    Situacao_Entrada situacao;
    double valor;  // register value when accepted
};

// Compares a parser's result with its row. The value is checked with exact equality and only for
// accepted entries, so a parser is free to leave anything in valor when it refuses.
void Confere(const Entrada_Lida& e, const CasoEntrada& c) {
    EXPECT_EQ(e.situacao, c.situacao) << '"' << c.texto << '"';
    if (c.situacao == Situacao_Entrada::Aceita) {
        EXPECT_EQ(e.valor, c.valor) << '"' << c.texto << '"';
    }
}

constexpr auto ACEITA = Situacao_Entrada::Aceita;
constexpr auto NAO_NUMERO = Situacao_Entrada::Nao_Numero;
constexpr auto FORA = Situacao_Entrada::Fora_Da_Faixa;

// The register holds the position plus 1000, so "P 7" becomes 1007. The rows pin both edges (0 and
// 150 pass, -1 and 151 do not) and the split between the two refusals: a whole number too long for
// an integer is out of range, while a fraction, a lower-case p or a bare "P" is not a number.
TEST(EntradaIndicadores, OstraTapPositionsZeroTo150) {
    const CasoEntrada casos[] = {
        {"P 0", ACEITA, 1000},   {"0", ACEITA, 1000},
        {"P 150", ACEITA, 1150}, {" P 7 ", ACEITA, 1007},
        {"+7", ACEITA, 1007},    {"P 151", FORA, 0},
        {"P -1", FORA, 0},       {"99999999999999999999", FORA, 0},
        {"p 5", NAO_NUMERO, 0},  {"P 5.5", NAO_NUMERO, 0},
        {"", NAO_NUMERO, 0},     {"P", NAO_NUMERO, 0},
        {"+-3", NAO_NUMERO, 0},  {"Fail", NAO_NUMERO, 0},
    };
    for (const auto& c : casos) Confere(Le_Tap_Ostra(c.texto), c);
}

// Register values 0, 1 and 2 are commands here, not positions. "-1" is sent as 1 (one step down),
// "+1" as 2 (one step up), and unsigned 0, 1 and 2 go out unchanged. Other numbers are positions
// with 1000 added: -5 gives 995 and 64535 gives 65535, the most 16 bits hold, so 64536 and -1001
// fall just outside.
TEST(EntradaIndicadores, QueltCommandsPositionsAndTheRegisterLimit) {
    const CasoEntrada casos[] = {
        {"P 5", ACEITA, 1005},
        {"5", ACEITA, 1005},
        {"P -1", ACEITA, 1},
        {"-1", ACEITA, 1},
        {"P +1", ACEITA, 2},
        {"+1", ACEITA, 2},
        {"0", ACEITA, 0},
        {"1", ACEITA, 1},
        {"2", ACEITA, 2},
        {"-5", ACEITA, 995},
        {"+5", ACEITA, 1005},
        {"-1000", ACEITA, 0},
        {"64535", ACEITA, 65535},
        // Values one register cannot hold are refused instead of being sent wrapped.
        {"-1001", FORA, 0},
        {"64536", FORA, 0},
        {"99999999999999999999", FORA, 0},
        {"Fail", NAO_NUMERO, 0},
        {"abc", NAO_NUMERO, 0},
        {"5.5", NAO_NUMERO, 0},
        {"", NAO_NUMERO, 0},
    };
    for (const auto& c : casos) Confere(Le_Tap_Quelt(c.texto), c);
}

// Eco_Tap_Quelt predicts the position to show before the device answers. From 1005, command 0
// shows 1000, command 1 shows 1004 and command 2 shows 1006. A larger value is itself the target
// position, so the current one does not matter: 1010 from 1001 shows 1010.
TEST(EntradaIndicadores, QueltEchoFollowsTheCommand) {
    struct {
        long long valor, atual, mostrado;
    } const casos[] = {
        {0, 1005, 1000}, {1, 1005, 1004}, {2, 1005, 1006}, {995, 1005, 995}, {1010, 1001, 1010}};
    for (const auto& c : casos) EXPECT_EQ(Eco_Tap_Quelt(c.valor, c.atual), c.mostrado) << c.valor;
}

// Sensors 1 and 2 scale by 1000 and sensor 3 by 100, then 1000 is added: 0.5 A and 5 % both give
// 1500. A scaled result of exactly 1 or 2 goes out without the offset, which is why 0.002 A gives
// 2. The range check applies to the final register value: -2 A would be -1000 and 64.536 A would
// be 65536, so both are refused.
TEST(EntradaIndicadores, ZefraSensorsScaledWithOffsetExceptOneAndTwo) {
    struct {
        const Sensor_Zefra* sensor;
        CasoEntrada caso;
    } const casos[] = {
        {&ZEFRA_S1, {"0.5 A", ACEITA, 1500}},
        {&ZEFRA_S1, {"0.002", ACEITA, 2}},
        {&ZEFRA_S1, {"0.001 A", ACEITA, 1}},
        {&ZEFRA_S1, {"0.0005 A", ACEITA, 1000.5}},  // a true fraction is kept
        {&ZEFRA_S1, {"0,600 A", NAO_NUMERO, 0}},    // the panel's first text
        {&ZEFRA_S2, {"0.45 bar", ACEITA, 1450}},
        {&ZEFRA_S2, {"0.45bar", ACEITA, 1450}},
        {&ZEFRA_S3, {"5", ACEITA, 1500}},
        {&ZEFRA_S3, {"30.0 %", ACEITA, 4000}},
        // x 100 in binary gives 6406.999..., which the link would truncate to one step lower.
        {&ZEFRA_S3, {"64.07 %", ACEITA, 7407}},
        {&ZEFRA_S3, {"0.29 %", ACEITA, 1029}},
        {&ZEFRA_S1, {"64.535 A", ACEITA, 65535}},
        {&ZEFRA_S1, {"64.536 A", FORA, 0}},
        {&ZEFRA_S1, {"-2 A", FORA, 0}},
        {&ZEFRA_S3, {"1e9 %", FORA, 0}},
        {&ZEFRA_S1, {"abc", NAO_NUMERO, 0}},
        {&ZEFRA_S2, {"", NAO_NUMERO, 0}},
    };
    for (const auto& c : casos) Confere(Le_Sensor_Zefra(c.caso.texto, *c.sensor), c.caso);
}

// Every hundredth of a percent and every thousandth of an ampere that fits the register
// reaches it as that exact step.
TEST(EntradaIndicadores, ZefraEveryStepReachesTheRegisterExactly) {
    // The loop starts at 3 because scaled values 1 and 2 are sent without the offset and would not
    // match passo + 1000. It ends at 64535, whose register value is 65535, the top of the 16-bit
    // range.
    for (int passo = 3; passo <= 64535; ++passo) {
        // The same step is typed in both scales: step 6407 becomes 6.407 for the sensor that
        // counts thousandths and 64.07 for the one that counts hundredths. Both must land on
        // register 7407.
        const std::string a = Texto_Real(passo / 1000.0);
        const std::string p = Texto_Real(passo / 100.0);
        const auto ea = Le_Sensor_Zefra(a, ZEFRA_S1);
        const auto ep = Le_Sensor_Zefra(p, ZEFRA_S3);
        // ASSERT ends the test at the first bad step. With EXPECT, one scaling mistake could print
        // tens of thousands of failures.
        ASSERT_EQ(ea.situacao, ACEITA) << a;
        ASSERT_EQ(ep.situacao, ACEITA) << p;
        // The link sends the value truncated toward zero.
        ASSERT_EQ(static_cast<long long>(ea.valor), passo + 1000) << a;
        // The cast drops the fraction just as sending does, so a result a hair below the step
        // fails here: 7406.999 would become 7406 where 7407 is expected. Comparing the doubles
        // with a tolerance would hide that.
        ASSERT_EQ(static_cast<long long>(ep.valor), passo + 1000) << p;
    }
}

// ---- Windows ----------------------------------------------------------------------------

class Indicadores : public Controlador_Teste {
  public:  // the case tables reach the screens
    // The base set-up runs first, then the pending flag of each write slot is cleared. A flag
    // found raised later therefore comes from the test's own action and not from start-up.
    void SetUp() override {
        Controlador_Teste::SetUp();
        for (int i = 0; i < DEFAULT_MAX_REGISTRE; ++i) escrita(i).Flag = false;
    }

    // The casts in these accessors are unchecked, so the index and the class must be changed
    // together. Pairing EQ_OSTRA with another screen class would compile and be undefined
    // behaviour at run time.
    Tela_Ostra& ostra() { return static_cast<Tela_Ostra&>(app->tela(EQ_OSTRA)); }
    Tela_Quelt& quelt() { return static_cast<Tela_Quelt&>(app->tela(EQ_QUELT)); }
    Tela_Zefra& zefra() { return static_cast<Tela_Zefra&>(app->tela(EQ_ZEFRA)); }
    Tela_Hylo& hylo() { return static_cast<Tela_Hylo&>(app->tela(EQ_HYLO)); }
    Tela_Fiora& fiora() { return static_cast<Tela_Fiora&>(app->tela(EQ_FIORA)); }
    Tela_Wexa& wexa() { return static_cast<Tela_Wexa&>(app->tela(EQ_WEXA)); }
    // The detail windows.
    QMainWindow* ostra_j() { return app->tela(EQ_OSTRA).Janela(); }
    QMainWindow* quelt_j() { return app->tela(EQ_QUELT).Janela(); }
    QMainWindow* zefra_j() { return app->tela(EQ_ZEFRA).Janela(); }
    QMainWindow* hylo_j() { return app->tela(EQ_HYLO).Janela(); }
    QMainWindow* fiora_j() { return app->tela(EQ_FIORA).Janela(); }
    QMainWindow* wexa_j() { return app->tela(EQ_WEXA).Janela(); }

    // Puts a raw register value in a read slot, as if it had been polled. Nothing is redrawn by
    // this: a test has to call the screen's refresh afterwards to see the value in a field.
    void Le(int slot, Numero v) { leitura(slot).Value = v; }
    // Checks that a slot holds a pending write with this value. It does not clear the flag, so a
    // test that uses one slot several times resets Flag itself where it needs proof that a new
    // write was queued.
    void Espera_Escrita(int slot, Numero valor) {
        const Write_Registro_Dic& w = escrita(slot);
        EXPECT_TRUE(w.Flag.load()) << "slot " << slot;
        EXPECT_EQ(w.Value.load(), valor) << "slot " << slot << " holds " << w.Value.texto();
        // Queuing sets the retry count as well as the flag and the value. A write queued with a
        // count left over from an earlier one would fail here.
        EXPECT_EQ(w.Retry.load(), 3);
    }

    // Copies of a QPixmap that share their data have the same cacheKey, so this asks whether the
    // label shows the application's own "on" image. An identical picture loaded separately would
    // not match. A label holding some other image, or none, is neither Aceso nor Apagado, so the
    // tests use the check that names the state they mean.
    bool Aceso(QLabel* led) const {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->leds().Imagem_Led_ON.cacheKey();
    }
    bool Apagado(QLabel* led) const {
        return led->pixmap(Qt::ReturnByValue).cacheKey() == app->leds().Imagem_Led_OF.cacheKey();
    }
    // Operator typing into a main panel field: select, type, Return.
    void Digita(QLineEdit* campo, const QString& texto) {
        // The order matters. Selecting the text locks the field against refreshes and makes the
        // first key replace the old contents, and Return then commits the entry and releases the
        // lock.
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
};

// The expected texts follow from the default slot contents, not from texts in the forms. A Zefra
// sensor starts at 1000, its zero, and reads 0.0 A, while the Quelt starts at 1001 and reads P 1.
TEST_F(Indicadores, FirstTickShowsTheInitialValues) {
    // One call refreshes the main panel and the detail windows checked below, although none of
    // those windows has been opened.
    app->Manipula_Tela_Apresentacao();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP")->text(), "P 0");
    EXPECT_EQ(Widget<QComboBox>(ostra_j(), "comboBox_Ostra_Modo_Operacao")->currentText(), "Local");
    EXPECT_EQ(Widget<QComboBox>(ostra_j(), "comboBox_Ostra_Paralelismo")->currentText(),
              "Escravo ou Seguidor");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text(), "P 1");
    EXPECT_EQ(Widget<QLineEdit>(quelt_j(), "lineEdit_QUELT_TAP")->text(), "P 1");
    EXPECT_EQ(Widget<QLineEdit>(quelt_j(), "lineEdit_QUELT_Falha")->text(), "Sem Falha");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S1")->text(), "0.0 A");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_FIORA_Sensor")->text(), QString::fromUtf8("0.0 \u00b0C"));
    EXPECT_EQ(Widget<QLineEdit>(fiora_j(), "lineEdit_FIORA_Sensor")->text(),
              QString::fromUtf8("0.0 \u00b0C"));
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_WEXA_Sensor")->text(), QString::fromUtf8("0.00 \u00b0C"));
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_WEXA_Corrente")->text(), "0.000 mA");
    EXPECT_EQ(Widget<QLineEdit>(wexa_j(), "lineEdit_WEXA_Valor")->text(), QString::fromUtf8("0.00 \u00b0C"));
    EXPECT_EQ(Widget<QLineEdit>(hylo_j(), "lineEdit_HYLO_Alarme")->text(), "Desativado");
    // Polling of the converter is off until the operator enables it.
    EXPECT_FALSE(leitura(Read_WEXA_READ_CORRENTE_RX).Enable.load());
}

// The Zefra's detail fields show their sensors as their rows say and carry the mark of a failed read.
TEST_F(Indicadores, ZefraDetailFieldsFollowTheirSlots) {
    // Values are chosen away from 1000, the zero of these sensors, so that each expected text
    // differs from what the field shows at start.
    const struct {
        int slot;
        Numero valor;
        const char* campo;
        const char* texto;
    } casos[] = {
        {Read_ZEFRA_GRANDEZA_S1, 1500, "lineEdit_Zefr_S1", "0.5 A"},
        {Read_ZEFRA_GRANDEZA_S2, 1450, "lineEdit_Zefr_S2", "0.45 bar"},
        {Read_ZEFRA_GRANDEZA_S3, 4000, "lineEdit_Zefr_S3", "30.0 %"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        QLineEdit* campo = Widget<QLineEdit>(zefra_j(), c.campo);
        Le(c.slot, c.valor);
        // The slot keeps its good-looking value while the read is marked as failed. This separates
        // the two things a refresh does: the text still follows the slot, and the mark follows the
        // quality record.
        estado().qualidade.Leitura_Ruim(c.slot, 1000);
        zefra().Atualiza_tela_Zefra();
        EXPECT_EQ(campo->text(), c.texto);
        EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Falha_Leitura);
        // The same value read well: the text stays, the mark goes; back to the initial value.
        estado().qualidade.Leitura_Boa(c.slot, 2000);
        zefra().Atualiza_tela_Zefra();
        EXPECT_EQ(campo->text(), c.texto);
        EXPECT_EQ(Situacao_Marcada(campo), Situacao_Campo::Normal);
        // Going back to zero shows that the expected text really came from this slot. A field
        // wired to a constant or to a neighbouring slot would pass the checks above by luck but
        // not this one.
        Le(c.slot, 1000);
        zefra().Atualiza_tela_Zefra();
        EXPECT_NE(campo->text(), c.texto);
    }
}

// No refresh may run before these checks. "OFF" is the text the fields start with, and the first
// refresh replaces it with "Desativado" or "Ativado".
TEST_F(Indicadores, HyloDetailFieldsReadOffBeforeTheFirstRefresh) {
    EXPECT_EQ(Widget<QLineEdit>(hylo_j(), "lineEdit_HYLO_Alarme")->text(), "OFF");
    EXPECT_EQ(Widget<QLineEdit>(hylo_j(), "lineEdit_HYLO_Falha")->text(), "OFF");
}

// The register is tenths of a degree with 2000 added: 2257 gives 25.7, 1995 gives -0.5 and 0 gives
// -200.0. A failure replaces the temperature by "Fail" on the main panel only, and the detail
// window keeps the number and lights its failure LED. The alarm changes an LED and leaves both
// texts alone.
TEST_F(Indicadores, FioraTemperatureOrFail) {
    struct {
        int registro, falha, alarme;
        const char *painel, *detalhe;
    } const casos[] = {
        {2257, 0, 0, "25.7 \u00b0C", "25.7 \u00b0C"},
        {1995, 0, 1, "-0.5 \u00b0C", "-0.5 \u00b0C"},
        {0, 0, 0, "-200.0 \u00b0C", "-200.0 \u00b0C"},
        {2257, 1, 0, "Fail", "25.7 \u00b0C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.registro);
        Le(Read_FIORA_TEMPERATURA, c.registro);
        Le(Read_FIORA_FALHA, c.falha);
        Le(Read_FIORA_ALARME, c.alarme);
        fiora().Atualiza_tela_FIORA();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_FIORA_Sensor")->text(), QString::fromUtf8(c.painel));
        EXPECT_EQ(Widget<QLineEdit>(fiora_j(), "lineEdit_FIORA_Sensor")->text(),
                  QString::fromUtf8(c.detalhe));
        EXPECT_EQ(Aceso(Widget<QLabel>(fiora_j(), "Imagem_FIORA_Led_Fail")), c.falha != 0);
        EXPECT_EQ(Aceso(Widget<QLabel>(fiora_j(), "Imagem_FIORA_Led_Al1")), c.alarme != 0);
    }
}

// The register is in microamperes, and 4 to 20 mA maps linearly to 0 to 200 degrees: (12000 -
// 4000) / 16000 * 200 = 100. Below 4 mA the temperature is held at 0, but above 20 mA it keeps
// rising, so 24 mA reads 250. One step over the bottom, 4001, is 0.0125 degrees and shows as 0.01.
TEST_F(Indicadores, WexaCurrentAndConvertedTemperature) {
    struct {
        int registro;
        const char *corrente, *temperatura;
    } const casos[] = {
        {12000, "12.000 mA", "100.00 \u00b0C"}, {20000, "20.000 mA", "200.00 \u00b0C"},
        {24000, "24.000 mA", "250.00 \u00b0C"}, {3999, "3.999 mA", "0.00 \u00b0C"},
        {4000, "4.000 mA", "0.00 \u00b0C"},     {4001, "4.001 mA", "0.01 \u00b0C"},
    };
    for (const auto& c : casos) {
        Le(Read_WEXA_READ_CORRENTE_RX, c.registro);
        wexa().Atualiza_tela_WEXA();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_WEXA_Corrente")->text(), c.corrente);
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_WEXA_Sensor")->text(),
                  QString::fromUtf8(c.temperatura));
        EXPECT_EQ(Widget<QLineEdit>(wexa_j(), "lineEdit_WEXA_Valor")->text(),
                  QString::fromUtf8(c.temperatura));
    }
}

// Each sensor looks at its own bit of its own alarm register: bit 0 for sensor 1, bit 1 for sensor
// 2, bit 2 for sensor 3. The value 2 therefore lights sensor 2 and leaves sensor 1 dark, and 3 has
// two bits set yet does not light sensor 3.
TEST_F(Indicadores, ZefraValuesAndAlarmBits) {
    Le(Read_ZEFRA_GRANDEZA_S1, 1500);
    Le(Read_ZEFRA_GRANDEZA_S2, 1450);
    Le(Read_ZEFRA_GRANDEZA_S3, 4000);
    Le(Read_ZEFRA_ALARME_1, 2);  // only bit 0 counts for sensor 1
    Le(Read_ZEFRA_ALARME_2, 2);
    Le(Read_ZEFRA_ALARME_3, 3);  // bit 2 clear
    zefra().Atualiza_tela_Zefra();
    const QLineEdit* no_painel[3] = {Widget<QLineEdit>(painel, "lineEdit_Zefra_S1"),
                                     Widget<QLineEdit>(painel, "lineEdit_Zefra_S2"),
                                     Widget<QLineEdit>(painel, "lineEdit_Zefra_S3")};
    // The detail fields are named "Zefr" in the form, without the final a. Lookup is by exact
    // object name, so the spelling here has to stay as it is in the form.
    const QLineEdit* detalhe[3] = {Widget<QLineEdit>(zefra_j(), "lineEdit_Zefr_S1"),
                                   Widget<QLineEdit>(zefra_j(), "lineEdit_Zefr_S2"),
                                   Widget<QLineEdit>(zefra_j(), "lineEdit_Zefr_S3")};
    const char* esperado[3] = {"0.5 A", "0.45 bar", "30.0 %"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(no_painel[i]->text(), esperado[i]);
        EXPECT_EQ(detalhe[i]->text(), esperado[i]);
    }
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_Zefra_Led_Alarme_S1")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_Zefra_Led_Alarme_S2")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_Zefra_Led_Alarme_S3")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(zefra_j(), "Imagem_Zefra_Led_Alarme_S1")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(zefra_j(), "Imagem_Zefra_Led_Alarme_S2")));
}

// The lock belongs to one field, not to the screen. While the operator edits S2 on the panel, the
// same refresh still updates S2 in the detail window and S1 right beside it.
TEST_F(Indicadores, ZefraLockKeepsTheOperatorTextOnlyOnThePanel) {
    QLineEdit* s2 = Widget<QLineEdit>(painel, "lineEdit_Zefra_S2");
    s2->setText("0.7");
    s2->selectAll();  // the field locks itself
    // The slot changes while the field is locked, so the refresh has a new text, 0.45 bar, that it
    // must hold back from the panel.
    Le(Read_ZEFRA_GRANDEZA_S2, 1450);
    zefra().Atualiza_tela_Zefra();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S2")->text(), "0.7");
    EXPECT_EQ(Widget<QLineEdit>(zefra_j(), "lineEdit_Zefr_S2")->text(), "0.45 bar");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S1")->text(), "0.0 A");
}

TEST_F(Indicadores, ZefraTypedValuesAreQueuedEchoedAndShown) {
    struct {
        const char* campo;
        const char* texto;
        int slot;
        Numero valor;
        const char* mostrado;
    } const casos[] = {
        {"lineEdit_Zefra_S1", "0.5 A", Write_ZEFRA_GRANDEZA_S1, Numero(1500.0), "0.5 A"},
        {"lineEdit_Zefra_S2", "0.45", Write_ZEFRA_GRANDEZA_S2, Numero(1450.0), "0.45 bar"},
        {"lineEdit_Zefra_S3", "5 %", Write_ZEFRA_GRANDEZA_S3, Numero(1500.0), "5.0 %"},
        {"lineEdit_Zefra_S1", "0.002", Write_ZEFRA_GRANDEZA_S1, Numero(2.0), "-0.998 A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Two rows use the S1 slot, so the flags are cleared on each pass. Otherwise the last row
        // would find the flag its first use had raised.
        escrita(c.slot).Flag = false;
        estado().Atualiza_Equipamento[EQ_ZEFRA] = false;
        QLineEdit* campo = Widget<QLineEdit>(painel, c.campo);
        Digita(campo, QString::fromUtf8(c.texto));
        Espera_Escrita(c.slot, c.valor);
        // The echo is looked up with the Write_ index, so this line counts on a sensor having the
        // same slot number in the read and the write tables.
        EXPECT_EQ(leitura(c.slot).Value.load(), c.valor);
        EXPECT_TRUE(estado().Atualiza_Equipamento[EQ_ZEFRA].load());
        EXPECT_EQ(campo->text(), c.mostrado);
    }
    // Every field is released by its commit: a refresh shows the slots again.
    Le(Read_ZEFRA_GRANDEZA_S1, 1250);
    Le(Read_ZEFRA_GRANDEZA_S2, 1100);
    Le(Read_ZEFRA_GRANDEZA_S3, 3000);
    zefra().Atualiza_tela_Zefra();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S1")->text(), "0.25 A");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S2")->text(), "0.1 bar");
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S3")->text(), "20.0 %");
}

// One text is not a number, and two are numbers whose register value does not fit: 70 A gives
// 71000, above 65535, and -2 gives -1000. Each refusal prints its own line and leaves both the
// write slot and the read slot untouched.
TEST_F(Indicadores, ZefraRefusedEntriesQueueNothing) {
    struct {
        const char* texto;
        const std::string linha;
    } const casos[] = {{"abc", "somente numero"}, {"70 A", FORA_DA_FAIXA}, {"-2", FORA_DA_FAIXA}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // A new capture for each entry keeps a message from an earlier row from satisfying a later
        // one. It has to exist before the typing starts.
        Console console;
        Digita(Widget<QLineEdit>(painel, "lineEdit_Zefra_S1"), c.texto);
        EXPECT_NE(console.texto().find(c.linha + "\n"), std::string::npos) << console.texto();
        EXPECT_FALSE(escrita(Write_ZEFRA_GRANDEZA_S1).Flag.load());
        EXPECT_EQ(leitura(Read_ZEFRA_GRANDEZA_S1).Value.num(), 1000.0);
        // Released whatever the entry: a refresh shows the slot again.
        zefra().Atualiza_tela_Zefra();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_Zefra_S1")->text(), "0.0 A");
    }
}

// The row with value 2 tells the two rules apart: the panel LED lights because the value is not
// zero, while the detail text stays "Desativado" because bit 0 is clear.
TEST_F(Indicadores, HyloPanelTestsTheWholeValueDetailOnlyBitZero) {
    struct {
        int valor;
        bool led;
        const char *texto, *fundo;
    } const casos[] = {
        {0, false, "Desativado", "rgb(0, 0, 0)"},
        {1, true, "Ativado", "rgb(255, 0, 0)"},
        {2, true, "Desativado", "rgb(0, 0, 0)"},
        {3, true, "Ativado", "rgb(255, 0, 0)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        Le(Read_HYLO_ALARME, c.valor);
        Le(Read_HYLO_FALHA, c.valor);
        hylo().Atualiza_tela_HYLO();
        EXPECT_EQ(Aceso(Widget<QLabel>(painel, "Imagem_HYLO_Led_Alarme")), c.led);
        EXPECT_EQ(Aceso(Widget<QLabel>(painel, "Imagem_HYLO_Led_Falha")), c.led);
        for (QLineEdit* campo : {Widget<QLineEdit>(hylo_j(), "lineEdit_HYLO_Alarme"),
                                 Widget<QLineEdit>(hylo_j(), "lineEdit_HYLO_Falha")}) {
            EXPECT_EQ(campo->text(), c.texto);
            // It looks as the form's style sheet of that state draws it: a twin of the field with
            // that sheet renders pixel for pixel the same.
            const QImage visto = campo->grab().toImage();  // lays the window out first
            // The twin shares the field's parent, so it inherits the same style sheets and palette
            // from above. It lives for one pass of the loop and removes itself from the window
            // when it is destroyed.
            QLineEdit gemeo(campo->parentWidget());
            gemeo.setGeometry(campo->geometry());
            // Font, alignment, read-only state, frame and text all affect the drawing. They are
            // copied so that the colours of the style sheet are the only thing that can make the
            // pictures differ.
            gemeo.setFont(campo->font());
            gemeo.setAlignment(campo->alignment());
            gemeo.setReadOnly(campo->isReadOnly());
            gemeo.setFrame(campo->hasFrame());
            gemeo.setText(campo->text());
            gemeo.setStyleSheet(QString("color: rgb(255, 255, 255);\nbackground-color: %1;").arg(c.fundo));
            EXPECT_TRUE(visto == gemeo.grab().toImage()) << campo->objectName().toStdString();
        }
    }
}

// The position is the register minus 1000 and may be negative: 995 reads P -5. With a failure code
// present, both windows show "Fail" instead of the position, even though the tap slot still holds
// a good 1005.
TEST_F(Indicadores, QueltPositionOrFail) {
    struct {
        int tap, falha;
        const char *painel, *falha_texto;
    } const casos[] = {
        {1005, 0, "P 5", "Sem Falha"},
        {995, 0, "P -5", "Sem Falha"},
        {1000, 0, "P 0", "Sem Falha"},
        {1005, 3, "Fail", "Falha Leitura Coroa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tap);
        Le(Read_QUELT_TAP_ATUAL, c.tap);
        Le(Read_QUELT_TAP_FALHA, c.falha);
        quelt().Atualiza_tela_QUELT();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text(), c.painel);
        EXPECT_EQ(Widget<QLineEdit>(quelt_j(), "lineEdit_QUELT_TAP")->text(), c.painel);
        EXPECT_EQ(Widget<QLineEdit>(quelt_j(), "lineEdit_QUELT_Falha")->text(), c.falha_texto);
        EXPECT_EQ(Aceso(Widget<QLabel>(painel, "Imagem_QUELT_Led_Fail_Coroa")), c.falha != 0);
    }
    // The operator's lock keeps the panel field; the detail window still follows.
    QLineEdit* tap = Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP");
    tap->setText("P 9");
    tap->selectAll();  // the field locks itself
    // The tap slot still holds 1005 from the last row, so clearing the failure is enough to move
    // the detail window from "Fail" to P 5 while the locked panel field keeps P 9.
    Le(Read_QUELT_TAP_FALHA, 0);
    quelt().Atualiza_tela_QUELT();
    EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text(), "P 9");
    EXPECT_EQ(Widget<QLineEdit>(quelt_j(), "lineEdit_QUELT_TAP")->text(), "P 5");
}

// The value sent and the value echoed differ for commands. From 1005, typing "-1" queues 1 and
// puts 1004 in the read slot, so the panel shows P 4, while "P 12" queues and echoes the same
// 1012.
TEST_F(Indicadores, QueltTypedCommandsQueueAndEcho) {
    struct {
        const char* texto;
        int escrito;
        int mostrado;  // read slot after the entry, from 1005
        const char* painel;
    } const casos[] = {
        {"P 5", 1005, 1005, "P 5"}, {"-1", 1, 1004, "P 4"},       {"P -1", 1, 1004, "P 4"},
        {"+1", 2, 1006, "P 6"},     {"0", 0, 1000, "P 0"},        {"1", 1, 1004, "P 4"},
        {"-5", 995, 995, "P -5"},   {"P 12", 1012, 1012, "P 12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The start position is set again for each row because the echo of the row before has
        // moved it, and the step commands count from the current position.
        Le(Read_QUELT_TAP_ATUAL, 1005);
        escrita(Write_QUELT_TAP_ATUAL).Flag = false;
        Digita(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP"), c.texto);
        Espera_Escrita(Write_QUELT_TAP_ATUAL, Numero(c.escrito));
        EXPECT_EQ(leitura(Read_QUELT_TAP_ATUAL).Value.toInt(), c.mostrado);
        quelt().Atualiza_tela_QUELT();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text(), c.painel);
        // The commit released the field's lock: refreshes follow the slot.
        Le(Read_QUELT_TAP_ATUAL, 1077);
        quelt().Atualiza_tela_QUELT();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP")->text(), "P 77");
    }
}

// "Fail" is tried because the field itself shows that word during a failure, and pressing Return
// on it must not send anything. The two numbers are the first ones past each end: 64536 + 1000 is
// 65536, and -1001 + 1000 is -1.
TEST_F(Indicadores, QueltRefusedEntriesQueueNothing) {
    struct {
        const char* texto;
        const std::string linha;
    } const casos[] = {{"Fail", "somente numero"},
                       {"abc", "somente numero"},
                       {"64536", FORA_DA_FAIXA},
                       {"-1001", FORA_DA_FAIXA}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Console console;
        Digita(Widget<QLineEdit>(painel, "lineEdit_QUELT_TAP"), c.texto);
        EXPECT_NE(console.texto().find(c.linha + "\n"), std::string::npos) << console.texto();
        EXPECT_FALSE(escrita(Write_QUELT_TAP_ATUAL).Flag.load());
        // 1001 is the slot's start value. A refused entry must not be echoed, or the panel would
        // show a position that was never sent.
        EXPECT_EQ(leitura(Read_QUELT_TAP_ATUAL).Value.toInt(), 1001);
    }
}

// An escrito of 0 can stand for a refusal because accepted positions start at 1000. For refused
// rows, linha is just a fragment that the console message must contain.
TEST_F(Indicadores, OstraTapEntries) {
    struct {
        const char* texto;
        int escrito;  // 0: refused
        const char* linha;
    } const casos[] = {
        {"P 0", 1000, ""},    {"0", 1000, ""},     {"P 150", 1150, ""},
        {"P 151", 0, "fora"}, {"P -1", 0, "fora"}, {"p 5", 0, "somente numero"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        escrita(Write_OSTRA_TAP_ATUAL).Flag = false;
        // 1003 matches none of the accepted values, so the echo check cannot pass on a value left
        // in the slot.
        Le(Read_OSTRA_TAP_ATUAL, 1003);
        Console console;
        Digita(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP"), c.texto);
        if (c.escrito) {
            Espera_Escrita(Write_OSTRA_TAP_ATUAL, Numero(c.escrito));
            EXPECT_EQ(leitura(Read_OSTRA_TAP_ATUAL).Value.toInt(), c.escrito);
            // No refresh is called before this check. The commit itself rewrites the field in its
            // standard form, so a typed "0" already reads "P 0".
            EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP")->text(),
                      QString("P %1").arg(c.escrito - 1000));
        } else {
            EXPECT_FALSE(escrita(Write_OSTRA_TAP_ATUAL).Flag.load());
            EXPECT_NE(console.texto().find(c.linha), std::string::npos) << console.texto();
        }
        // The lock is released whatever the entry: refreshes follow the slot.
        Le(Read_OSTRA_TAP_ATUAL, 1077);
        ostra().Atualiza_tela_OSTRA();
        EXPECT_EQ(Widget<QLineEdit>(painel, "lineEdit_OSTRA_TAP")->text(), "P 77");
    }
}

// The refresh gate lets a master (P 1) through; the command handlers refuse it.
TEST_F(Indicadores, OstraGatesOfRefreshAndHandlers) {
    // Both gates need a parallelism other than 0, and modes 1 and 5 close both. The handlers also
    // refuse parallelism 1, so the row with 1 and mode 0 is where the columns differ: the buttons
    // are enabled, yet the command is not sent. A parallelism with no known meaning, 9, is let
    // through by both.
    struct {
        int paralelismo, modo;
        bool botoes, comando;
    } const casos[] = {
        {0, 0, false, false}, {1, 0, true, false},  {2, 0, true, true},
        {3, 3, true, true},   {4, 4, true, true},   {2, 1, false, false},
        {2, 5, false, false}, {1, 5, false, false}, {9, 2, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "P " << c.paralelismo << " M " << c.modo);
        Le(Read_OSTRA_TIPO_PARALELISMO, c.paralelismo);
        Le(Read_OSTRA_MODO_OPERACAO, c.modo);
        ostra().Atualiza_tela_OSTRA();
        EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_OSTRA_Up")->isEnabled(), c.botoes);
        EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_OSTRA_Low")->isEnabled(), c.botoes);
        // Raise and lower must obey the same gate and differ only in the command they queue, 1 or
        // 2. Calling the handlers directly reaches them even when their buttons are disabled.
        for (auto [handler, comando] :
             {std::pair{&Tela_Ostra::Sobe_TAP_OSTRA, 1}, std::pair{&Tela_Ostra::Desce_TAP_OSTRA, 2}}) {
            escrita(Write_OSTRA_COMANDO).Flag = false;
            // Zeroed before the command so that a 1 or 2 copied into the read side would be
            // noticed. The refresh that follows restores the buttons, which a refusing handler has
            // disabled in the pass before.
            Le(Read_OSTRA_ST_FALHA, 0);
            ostra().Atualiza_tela_OSTRA();
            (ostra().*handler)();
            EXPECT_EQ(escrita(Write_OSTRA_COMANDO).Flag.load(), c.comando);
            if (c.comando) {
                Espera_Escrita(Write_OSTRA_COMANDO, Numero(comando));
                EXPECT_EQ(leitura(Read_OSTRA_ST_FALHA).Value.toInt(), 0);  // no echo
            } else {
                // A refusing handler disables both buttons itself, even where the refresh had just
                // enabled them. The state lasts until the next refresh, which is checked after the
                // inner loop.
                EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_OSTRA_Up")->isEnabled());
                EXPECT_FALSE(Widget<QPushButton>(painel, "pushButton_OSTRA_Low")->isEnabled());
            }
        }
        // The next refresh applies its own gate again.
        ostra().Atualiza_tela_OSTRA();
        EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_OSTRA_Up")->isEnabled(), c.botoes);
    }
}

// Parallelism 2 opens both gates in the start mode. The refresh has to run before the clicks,
// because a disabled button ignores the mouse.
TEST_F(Indicadores, OstraPanelButtonsClickThrough) {
    Le(Read_OSTRA_TIPO_PARALELISMO, 2);
    ostra().Atualiza_tela_OSTRA();
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_OSTRA_Low"), Qt::LeftButton);
    Espera_Escrita(Write_OSTRA_COMANDO, Numero(2));
    QTest::mouseClick(Widget<QPushButton>(painel, "pushButton_OSTRA_Up"), Qt::LeftButton);
    // The flag is still up from the first click, so here the value carries the proof: the later
    // command 1 has replaced the 2 in the same slot.
    Espera_Escrita(Write_OSTRA_COMANDO, Numero(1));
}

// The failure word is a set of bits. 16 is bit 4 alone and lights one detail LED, 127 sets bits 0
// to 6, and the panel LED lights for a word that is not zero.
TEST_F(Indicadores, OstraFailureWordAndCombos) {
    Le(Read_OSTRA_ST_FALHA, 16);
    Le(Read_OSTRA_TIPO_PARALELISMO, 2);
    Le(Read_OSTRA_MODO_OPERACAO, 5);
    Le(Read_OSTRA_TAP_ATUAL, 1012);
    ostra().Atualiza_tela_OSTRA();
    QMainWindow* d = ostra_j();
    EXPECT_TRUE(Aceso(Widget<QLabel>(painel, "Imagem_OSTRA_Led_Fail")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Paralelismo")));  // labelled "Comunicação"
    for (QLabel* l : {Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Coroa"),
                      Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Subir_Tap"),
                      Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Descer_Tap"),
                      Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Sincro"),
                      Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Tap_Minimo"),
                      Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Tap_Maximo")})
        EXPECT_TRUE(Apagado(l)) << l->objectName().toStdString();
    EXPECT_EQ(Widget<QLineEdit>(d, "lineEdit_Ostra_Tap")->text(), "P 12");
    EXPECT_EQ(Widget<QComboBox>(d, "comboBox_Ostra_Paralelismo")->currentText(), "Independente Fase");
    EXPECT_EQ(Widget<QComboBox>(d, "comboBox_Ostra_Modo_Operacao")->currentText(), "Bloqueado");

    Le(Read_OSTRA_ST_FALHA, 127);
    Le(Read_OSTRA_TIPO_PARALELISMO, 5);  // no entry: the combo stays
    Le(Read_OSTRA_MODO_OPERACAO, 4);
    ostra().Atualiza_tela_OSTRA();
    EXPECT_TRUE(Aceso(Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Coroa")));
    EXPECT_TRUE(Aceso(Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Tap_Maximo")));
    EXPECT_EQ(Widget<QComboBox>(d, "comboBox_Ostra_Paralelismo")->currentText(), "Independente Fase");
    EXPECT_EQ(Widget<QComboBox>(d, "comboBox_Ostra_Modo_Operacao")->currentText(),
              QString::fromUtf8("Automático Local e Remoto"));

    // Going back to 0 must switch the LEDs off again, not just stop lighting them.
    Le(Read_OSTRA_ST_FALHA, 0);
    ostra().Atualiza_tela_OSTRA();
    EXPECT_TRUE(Apagado(Widget<QLabel>(painel, "Imagem_OSTRA_Led_Fail")));
    EXPECT_TRUE(Apagado(Widget<QLabel>(d, "Imagem_Ostra_Led_Fail_Tap_Maximo")));
}

// The first show connects the reset button and the combos. Before it, even a clicked signal
// emitted by hand reaches no handler and queues nothing.
TEST_F(Indicadores, OstraDetailCombosAndResetAreWiredOnceAtFirstShow) {
    QMainWindow* d = ostra_j();
    // Not wired before the window is first shown.
    emit Widget<QPushButton>(d, "pushButton_OSTRA_Reset")->clicked();
    EXPECT_FALSE(escrita(Write_OSTRA_COMANDO).Flag.load());

    // The window is shown twice so that the checks below run after a repeated show, when the
    // wiring is already in place.
    ostra().show_Tela_Scan_OSTRA();
    ostra().show_Tela_Scan_OSTRA();
    EXPECT_TRUE(ostra_j()->isVisible());
    Le(Read_OSTRA_TIPO_PARALELISMO, 0);  // the reset has no gate
    QTest::mouseClick(Widget<QPushButton>(d, "pushButton_OSTRA_Reset"), Qt::LeftButton);
    Espera_Escrita(Write_OSTRA_COMANDO, Numero(4));

    // Changing the index from code does not emit activated, which Qt reserves for a choice made by
    // the user. The test sets the index first and then emits the signal, so that a handler reading
    // either one sees 3.
    Widget<QComboBox>(d, "comboBox_Ostra_Modo_Operacao")->setCurrentIndex(3);
    emit Widget<QComboBox>(d, "comboBox_Ostra_Modo_Operacao")->activated(3);
    Espera_Escrita(Write_OSTRA_MODO_OPERACAO, Numero(3));
    // Unlike the raise and lower commands, a combo choice is echoed into the read slot. The next
    // refresh then keeps the operator's choice instead of jumping back to the old mode.
    EXPECT_EQ(leitura(Read_OSTRA_MODO_OPERACAO).Value.toInt(), 3);

    Widget<QComboBox>(d, "comboBox_Ostra_Paralelismo")->setCurrentIndex(4);
    emit Widget<QComboBox>(d, "comboBox_Ostra_Paralelismo")->activated(4);
    Espera_Escrita(Write_OSTRA_TIPO_PARALELISMO, Numero(4));
    EXPECT_EQ(leitura(Read_OSTRA_TIPO_PARALELISMO).Value.toInt(), 4);
}

// The bar takes its data from the Kalder but is redrawn by the Zefra refresh, so a change to that
// refresh can break it. At step 0 nothing is left to lower and at step 6 nothing to raise. Step 7
// lies beyond the bar's last step and leaves the buttons as at 6.
TEST_F(Indicadores, LoadDemandBarFollowsTheKalderStepWithTheZefraRefresh) {
    struct {
        int passo;
        bool baixa, sobe;
    } const casos[] = {{0, false, true}, {3, true, true}, {6, true, false}, {7, true, false}};
    Torna_Vivo(estado(), EQ_KALDER);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.passo);
        Le(Read_KALDER_ST_PERCENTO, c.passo);
        zefra().Atualiza_tela_Zefra();
        // For step 7 only the buttons are checked, and the position of the bar is left open.
        if (c.passo <= 6) {
            EXPECT_EQ(Widget<QProgressBar>(painel, "progressBar")->value(), c.passo);
        }
        EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Low")->isEnabled(), c.baixa);
        EXPECT_EQ(Widget<QPushButton>(painel, "pushButton_Up")->isEnabled(), c.sobe);
    }
}

TEST_F(Indicadores, ShowHandlersOpenTheDetailWindows) {
    struct {
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // fixture as an argument. They call its accessors through the base class, which is why
        // those accessors are public.
        void (*show)(Indicadores&);
        int eq;
        // Titles and object names are compared letter by letter with the forms, including
        // "Dispay_Quelt" as it is spelt there.
        const char *titulo, *objeto;
    } const casos[] = {
        {[](Indicadores& t) { t.ostra().show_Tela_Scan_OSTRA(); }, EQ_OSTRA, "OSTRA", "Display_Ostra"},
        {[](Indicadores& t) { t.quelt().show_Tela_Scan_QUELT(); }, EQ_QUELT, "QUELT", "Dispay_Quelt"},
        {[](Indicadores& t) { t.zefra().show_Tela_Scan_Zefra(); }, EQ_ZEFRA, "Zefra", "Display_Zefra"},
        {[](Indicadores& t) { t.hylo().show_Tela_Scan_HYLO(); }, EQ_HYLO, "HYLO", "HYLO"},
        {[](Indicadores& t) { t.fiora().show_Tela_Scan_FIORA(); }, EQ_FIORA, "FIORA", "Display_Fiora"},
        {[](Indicadores& t) { t.wexa().show_Tela_Scan_WEXA(); }, EQ_WEXA, "WEXA", "Display_Wexa"},
    };
    for (const auto& c : casos) {
        QMainWindow* w = app->tela(c.eq).Janela();
        EXPECT_FALSE(w->isVisible()) << c.titulo;
        c.show(*this);
        EXPECT_TRUE(w->isVisible()) << c.titulo;
        EXPECT_EQ(w->windowTitle(), c.titulo);
        EXPECT_EQ(w->objectName(), c.objeto);
        // Closing must hide the window and not delete it. The same pointer is used right after,
        // and the second show has to bring back that very window.
        w->close();
        EXPECT_FALSE(w->isVisible());
        c.show(*this);  // the same window again
        EXPECT_TRUE(w->isVisible());
    }
}

}  // namespace
