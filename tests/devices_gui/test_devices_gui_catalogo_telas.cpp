// The value catalogue against the windows: for a register reading, the catalogue's engineering
// value written with its decimals (and its unit) must be what the device's refresh routine,
// run through the controller's refresh dispatch, puts into the widget.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Catalogo.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"
#include "application.h"
#include "controlador_teste.h"

namespace {

// The catalogue's number written with printf, apart from the program's own number texts: the
// shortest form is the row's decimals with the trailing zeros dropped, one decimal kept.
std::string Formata(double v, const Valor_Catalogo& c) {
    // snprintf bounds each write to these 64 bytes and ends the text with a null, so an
    // unexpectedly long number would be cut short instead of running past the array.
    char buf[64];
    switch (c.forma) {
        // The whole form rounds to the nearest integer, halves away from zero, and ignores the
        // row's decimals: 56.6 gives "57".
        case Forma_Texto::Inteira:
            std::snprintf(buf, sizeof buf, "%lld", std::llround(v));
            return buf;
        // The fixed form passes the row's decimals as the precision and keeps the trailing zeros:
        // 2.5 with two decimals stays "2.50".
        case Forma_Texto::Fixa:
            std::snprintf(buf, sizeof buf, "%.*f", c.casas, v);
            return buf;
        case Forma_Texto::Curta:
        default: {
            // At least one decimal is printed even if the row has none, because the trimming below
            // relies on finding a point. Without one, "100" would lose its zeros and become "1".
            std::snprintf(buf, sizeof buf, "%.*f", std::max(c.casas, 1), v);
            // With three decimals 1.25 prints as "1.250" and is trimmed to "1.25", while 2.0
            // prints as "2.000" and stops at "2.0", since the zero right after the point is kept.
            std::string s = buf;
            while (s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
            return s;
        }
    }
}

// Blanks removed, ASCII letters in lower case: "° C" and "°C", "KA" and "kA" are one unit.
std::string Unidade_Normal(std::string s) {
    // std::remove moves the kept characters forward and returns the new end, and erase then cuts
    // the leftover tail. Just the plain space is dropped, so tabs would stay.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    // The cast to unsigned char matters for the UTF-8 bytes of the degree sign: where char is
    // signed they are negative, and std::tolower is undefined for negative values other than EOF.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

using Leitor_Widget = std::function<QString(VisualizerApp&)>;

// One reading and the text it must produce. The test writes bruto into slot, lets the refresh run,
// and compares the string from widget with modelo after its "{}" has been replaced by the
// catalogue's number.
struct CasoTela {
    const char* nome;
    int slot;
    long bruto;
    // Held as a function because the table is built without a controller; the widget is looked up
    // when the test passes in its own application.
    Leitor_Widget widget;
    const char* modelo;  // how the panel dresses the number: "{} V", "P {}"
    std::function<void(Estado_Supervisao&)> antes = nullptr;  // other slots the text depends on
    const char* unidade_painel = nullptr;  // where the panel writes another unit than the catalogue
};

// The argument raiz is expanded inside the lambda, so a table row can write a.janela_principal()
// or a.tela(...) although a exists nowhere but as the lambda's parameter. Renaming that parameter
// breaks the rows that use the macro.
#define CAMPO(raiz, nome) [](VisualizerApp& a) { return Widget<QLineEdit>(raiz, nome)->text(); }
// A combo box is compared by its current index, turned into text so that it passes through the
// same string comparison as the line edits. Index 2 becomes "2", whatever the item's caption says.
#define INDICE(raiz, nome) \
    [](VisualizerApp& a) { return QString::number(Widget<QComboBox>(raiz, nome)->currentIndex()); }

// Puts a raw register value into a read slot and flags the slot as read from the equipment, so
// that a case sets both parts of a reading together. The test uses it for the slot under test and
// Fase uses it for the phase slot.
void Le(Estado_Supervisao& e, int slot, long v) {
    e.Read_Regitro_RS485[slot].Value = Numero(v);
    e.Lido_Do_Equipamento[slot] = true;
}
// Builds the antes step of a row whose text depends on the regulation phase. Slot and phase are
// captured by value, as the returned function is stored in the table and runs long after this call
// has ended.
std::function<void(Estado_Supervisao&)> Fase(int slot, long fase) {
    return [slot, fase](Estado_Supervisao& e) { Le(e, slot, fase); };
}

// The table is a function-local static, built on the first call. The suite's registration below
// needs its size and the tests index into it later, so both see the same rows whatever the order
// of static initialisation.
const std::vector<CasoTela>& Casos() {
    static const std::vector<CasoTela> casos = {
        // Kalder: the panel's oil field shows TEMP_S2, its ambient field TEMP_S1.
        {"kalder oil panel", Read_KALDER_TEMP_S2, 1253, CAMPO(a.janela_principal(), "lineEdit_Kalder_Tem_S1"),
         "{} \u00b0 C"},
        {"kalder ambient detail", Read_KALDER_TEMP_S1, 1452,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Tem_S2"), "{} \u00b0 C"},
        {"kalder winding 2 panel", Read_KALDER_TEMP_ENR2, 1612,
         CAMPO(a.janela_principal(), "lineEdit_Kalder_Tem_Enr2"), "{} \u00b0 C"},
        {"kalder winding 3 below zero", Read_KALDER_TEMP_ENR3, 987,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Tem_Enr3"), "{} \u00b0 C"},
        {"kalder gradient 1", Read_KALDER_GRAD_FINAL_ENR1, 152,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Grad_Enr1"), "{} \u00b0 C"},
        {"kalder load 3", Read_KALDER_CARGA_ENR3, 605,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Car_Enr3"), "{} %"},
        {"kalder primary 2", Read_KALDER_COR_PRI_TC2, 1234,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Cor_Pri_Enr2"), "{} kA"},
        {"kalder secondary 1", Read_KALDER_COR_SEC_TC1, 2505,
         CAMPO(a.tela(EQ_KALDER).Janela(), "lineEdit_Kalder_Cor_Sec_Enr1"), "{} A"},
        // The load-demand step is the Kalder's, drawn by the Zefra refresh.
        {"kalder load step", Read_KALDER_ST_PERCENTO, 4,
         [](VisualizerApp& a) {
             // A progress bar holds an integer, so its value is made into text to be compared like
             // the other widgets. This row also raises the Zefra's flag through antes, since the
             // Kalder's own flag would not get the bar drawn.
             return QString::number(Widget<QProgressBar>(a.janela_principal(), "progressBar")->value());
         },
         "{}", [](Estado_Supervisao& e) { e.Atualiza_Equipamento[EQ_ZEFRA] = true; }},

        // Tavix TR1.
        {"tr1 tp B", Read_TAVIX1_TENSAO_SEC_B, 12345,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_TP_Fase_B"), "{} V"},
        {"tr1 primary voltage C", Read_TAVIX1_TENSAO_PRI_C, 1380,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_TP_Prim_Fase_C"), "{} kV"},
        {"tr1 primary current A", Read_TAVIX1_CORRENTE_PRI_A, 505,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_CorrentePrimario_Fase_A"), "{} kA"},
        {"tr1 tc C", Read_TAVIX1_CORRENTE_SEC_C, 250,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_CorrenteSecundario_Fase_C"), "{} A"},
        {"tr1 power factor B", Read_TAVIX1_FATOR_POT_B, 2950,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_FatorPotencia_Fase_B"), "{}"},
        {"tr1 power factor A negative", Read_TAVIX1_FATOR_POT_A, 1500,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_FatorPotencia_Fase_A"), "{}"},
        {"tr1 active C", Read_TAVIX1_POT_ATIVA_C, 54321,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_FaseC_PotenciaAtiva"), "{} W"},
        {"tr1 reactive A", Read_TAVIX1_POT_REATIVA_A, 1001,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_FaseA_Reativa"), "{} VAr"},
        {"tr1 apparent B", Read_TAVIX1_POT_APARENTE_B, 777,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_PoteciaAparente_Fase_B"), "{} W", nullptr, "W"},
        {"tr1 loading C", Read_TAVIX1_CARGA_FASE_C, 875,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Carregamento_Fase_C"), "{} %"},
        {"tr1 frequency", Read_TAVIX1_FREQUENCIA_LINHA, 6001,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Frequencia"), "{} Hz"},
        {"tr1 reference", Read_TAVIX1_TENSAO_REFERENCIA, 1275,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Tensao_Ref"), "{} V"},
        {"tr1 regulation set", Read_TAVIX1_CJ_REGULACAO, 3,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Conj_Regulacao"), "{}"},
        {"tr1 tap detail", Read_TAVIX1_TAP, 105, CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Tap"),
         "P {}"},
        {"tr1 tap panel", Read_TAVIX1_TAP, 107, CAMPO(a.janela_principal(), "lineEdit_Tavix1_Tap"), "P {}"},
        {"tr1 deviation A", Read_TAVIX1_DESVIO_TENSAO_A, 1234,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Desvio_Tensao"), "{} %",
         Fase(Read_TAVIX1_FASE_REGULACAO, 1)},
        {"tr1 deviation C in tenths", Read_TAVIX1_DESVIO_TENSAO_C, 25,
         CAMPO(a.janela_principal(), "lineEdit_Tavix1_Desvio_Tensao"), "{} %",
         Fase(Read_TAVIX1_FASE_REGULACAO, 3)},
        {"tr1 load voltage B", Read_TAVIX1_TENSAO_CARGA_B, 22050,
         CAMPO(a.tela(EQ_TAVIX1).Janela(), "lineEdit_Tavix1_Tensao_Carga"), "{} V",
         Fase(Read_TAVIX1_FASE_REGULACAO, 2)},
        {"tr1 parallelism", Read_TAVIX1_MODO_PARALELISMO, 2,
         INDICE(a.tela(EQ_TAVIX1).Janela(), "comboBox_TAVIX1_Controle_Paralelismo"), "{}"},
        {"tr1 regulation mode", Read_TAVIX1_MODO_REGULACAO, 4,
         INDICE(a.tela(EQ_TAVIX1).Janela(), "comboBox_Tavix1_Regulacao_Acionamneto"), "{}"},

        // Tavix TR2: the same rows at its own base.
        {"tr2 tp A", Read_TAVIX2_TENSAO_SEC_A, 4000,
         CAMPO(a.tela(EQ_TAVIX2).Janela(), "lineEdit_Tavix2_TP_Fase_A"), "{} V"},
        {"tr2 tap panel", Read_TAVIX2_TAP, 103, CAMPO(a.janela_principal(), "lineEdit_Tavix2_Tap"), "P {}"},
        {"tr2 deviation B", Read_TAVIX2_DESVIO_TENSAO_B, 75,
         CAMPO(a.tela(EQ_TAVIX2).Janela(), "lineEdit_Tavix2_Desvio_Tensao"), "{} %",
         Fase(Read_TAVIX2_FASE_REGULACAO, 2)},
        {"tr2 factor C", Read_TAVIX2_FATOR_POT_C, 2001,
         CAMPO(a.tela(EQ_TAVIX2).Janela(), "lineEdit_Tavix2_FatorPotencia_Fase_C"), "{}"},

        // Sorel: whole percent for its load, "KA" on its primary current.
        {"sorel ambient panel", Read_SOREL_TEMP_S1, 1234,
         CAMPO(a.janela_principal(), "lineEdit_Sorel_Tem_S1"), "{} \u00b0 C"},
        {"sorel oil detail", Read_SOREL_TEMP_S2, 876,
         CAMPO(a.tela(EQ_SOREL).Janela(), "lineEdit_Sorel_Tem_S2"), "{} \u00b0 C"},
        {"sorel gradient", Read_SOREL_GRAD_FINAL, 152,
         CAMPO(a.tela(EQ_SOREL).Janela(), "lineEdit_Sorel_Grad"), "{} \u00b0 C"},
        {"sorel load", Read_SOREL_CARGA, 57, CAMPO(a.tela(EQ_SOREL).Janela(), "lineEdit_Sorel_Car"), "{} %"},
        {"sorel secondary", Read_SOREL_COR_SEC, 1234,
         CAMPO(a.tela(EQ_SOREL).Janela(), "lineEdit_Sorel_Cor_Sec"), "{} A"},
        {"sorel primary", Read_SOREL_COR_PRIM, 2345,
         CAMPO(a.tela(EQ_SOREL).Janela(), "lineEdit_Sorel_Cor_Pri"), "{} KA"},

        // Lumo: the level with its trailing blank.
        {"lumo panel", Read_LUMO_NIVEL, 1753, CAMPO(a.janela_principal(), "lineEdit_LUMO_Nivel"), "{} % "},
        {"lumo detail", Read_LUMO_NIVEL, 1234, CAMPO(a.tela(EQ_LUMO).Janela(), "lineEdit_LUMO_Nivel"),
         "{} % "},

        // Ostra and Quelt: position + 1000.
        {"ostra panel", Read_OSTRA_TAP_ATUAL, 1005, CAMPO(a.janela_principal(), "lineEdit_OSTRA_TAP"),
         "P {}"},
        {"ostra detail below 0", Read_OSTRA_TAP_ATUAL, 998,
         CAMPO(a.tela(EQ_OSTRA).Janela(), "lineEdit_Ostra_Tap"), "P {}"},
        {"ostra mode", Read_OSTRA_MODO_OPERACAO, 3,
         INDICE(a.tela(EQ_OSTRA).Janela(), "comboBox_Ostra_Modo_Operacao"), "{}"},
        {"ostra parallelism", Read_OSTRA_TIPO_PARALELISMO, 4,
         INDICE(a.tela(EQ_OSTRA).Janela(), "comboBox_Ostra_Paralelismo"), "{}"},
        {"quelt panel", Read_QUELT_TAP_ATUAL, 1003, CAMPO(a.janela_principal(), "lineEdit_QUELT_TAP"),
         "P {}"},
        {"quelt detail", Read_QUELT_TAP_ATUAL, 1012, CAMPO(a.tela(EQ_QUELT).Janela(), "lineEdit_QUELT_TAP"),
         "P {}"},

        // Zefra: 1000 + value x factor.
        {"zefra current panel", Read_ZEFRA_GRANDEZA_S1, 1500,
         CAMPO(a.janela_principal(), "lineEdit_Zefra_S1"), "{} A"},
        {"zefra pressure detail", Read_ZEFRA_GRANDEZA_S2, 1450,
         CAMPO(a.tela(EQ_ZEFRA).Janela(), "lineEdit_Zefr_S2"), "{} bar"},
        {"zefra humidity panel", Read_ZEFRA_GRANDEZA_S3, 1029,
         CAMPO(a.janela_principal(), "lineEdit_Zefra_S3"), "{} %"},

        // Fiora and Wexa.
        {"fiora panel", Read_FIORA_TEMPERATURA, 2257, CAMPO(a.janela_principal(), "lineEdit_FIORA_Sensor"),
         "{} \u00b0C"},
        {"fiora detail below zero", Read_FIORA_TEMPERATURA, 1995,
         CAMPO(a.tela(EQ_FIORA).Janela(), "lineEdit_FIORA_Sensor"), "{} \u00b0C"},
        {"wexa panel", Read_WEXA_READ_CORRENTE_RX, 12345, CAMPO(a.janela_principal(), "lineEdit_WEXA_Sensor"),
         "{} \u00b0C"},
        {"wexa detail below the loop", Read_WEXA_READ_CORRENTE_RX, 3999,
         CAMPO(a.tela(EQ_WEXA).Janela(), "lineEdit_WEXA_Valor"), "{} \u00b0C"},
    };
    return casos;
}

#undef CAMPO
#undef INDICE

// The parameter is an index into Casos(), not the row itself, so the suite can be declared as a
// plain integer range and each test fetches its row by reference.
class CatalogoTelas : public Controlador_Teste_P<int> {
  protected:
    void SetUp() override {
        Controlador_Teste_P<int>::SetUp();  // the test runs the refresh dispatch itself
        // Clearing the flags after the base class has set up leaves the dispatch with those the
        // test raises itself, so the widget text comes from the refresh under test.
        for (auto& f : estado().Atualiza_Equipamento) f = false;
    }
};

// Two independent checks per row: the widget's exact text against the catalogue's number set in
// modelo, then the text around that number against the catalogue's unit. The first catches a wrong
// scale or field, the second a table row that disagrees with the catalogue.
TEST_P(CatalogoTelas, WidgetShowsTheCatalogueValue) {
    const CasoTela& c = Casos()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.nome);
    // The catalogue row supplies the equipment whose refresh is raised, the number's form and
    // decimals, and the unit.
    const Valor_Catalogo& linha = Slot_Do_Caso(c.slot);

    // The raw value, the slots it depends on and the flag must all be in place before the dispatch
    // runs, because the widget is read once, straight after it.
    Le(estado(), c.slot, c.bruto);
    // Most rows leave antes empty. An empty std::function tests as false, and calling it would
    // throw, hence the check.
    if (c.antes) c.antes(estado());
    // Raised in addition to what antes has raised: the load-step row runs with both the Kalder's
    // and the Zefra's flags set.
    estado().Atualiza_Equipamento[linha.equipamento] = true;
    app->Manipula_Tela_Apresentacao();

    // The conversion yields an optional, so the ASSERT ends the test before a missing value could
    // be dereferenced below.
    const std::optional<double> valor = Valor_Engenharia(linha, c.bruto);
    ASSERT_TRUE(valor.has_value());
    std::string esperado = c.modelo;
    // The two characters "{}" give way to the number: the Quelt's 1012 is position 12, so "P {}"
    // becomes "P 12". Each modelo must contain the placeholder, otherwise find returns npos and
    // replace throws.
    esperado.replace(esperado.find("{}"), 2, Formata(*valor, linha));
    // Compared byte for byte, so blanks count here: the Lumo's trailing blank and the spacing of
    // the degree unit must match the widget exactly.
    EXPECT_EQ(c.widget(*app).toStdString(), esperado);

    // What dresses the number is the catalogue's unit (a tap's "P" is its position mark).
    std::string resto = c.modelo;
    // Taking the placeholder out leaves the dressing alone: "{} kA" becomes " kA", which
    // normalises to "ka".
    resto.erase(resto.find("{}"), 2);
    // For a tap, "P {}" shrinks to "P " and then to a single blank, which normalises to nothing,
    // so the P is not mistaken for a unit.
    if (linha.tipo == Tipo_Valor::Posicao_Tap) resto.erase(resto.find('P'), 1);
    // A row with unidade_painel is held to that unit instead of the catalogue's, as with the
    // apparent power that the panel writes in W. Case and blanks are levelled on both sides, so
    // "KA" matches "kA".
    EXPECT_EQ(Unidade_Normal(resto), Unidade_Normal(c.unidade_painel ? c.unidade_painel : linha.unidade));
}

// Range leaves out its upper bound, so the indices run from 0 to size minus 1 and a row added to
// Casos() becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Leituras, CatalogoTelas, ::testing::Range(0, static_cast<int>(Casos().size())),
                         [](const auto& info) {
                             std::string n = Casos()[static_cast<std::size_t>(info.param)].nome;
                             // GoogleTest accepts just letters, digits and underscores in a
                             // parameter name, so "kalder oil panel" becomes "kalder_oil_panel".
                             // Names must also stay unique after this, so two rows may not differ
                             // by punctuation alone.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
