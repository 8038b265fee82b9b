// A field bound to its slot: the text its row gives each kind of value (number with the row's
// prefix and unit text, a text for bit 0, the text of the one status that applies), the bad-read
// mark, and that an unchanged value writes nothing to the widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <memory>
#include <string>
#include <utility>

#include "Campo_Valor.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Registro_Equipamentos.h"
#include "Texto_No_Painel.h"

namespace {

struct Caso_Texto {
    const char* nome;
    int slot;
    Numero valor;
    const char* texto;
};
std::ostream& operator<<(std::ostream& o, const Caso_Texto& c) {
    return o << c.nome;
}

class TextoNoPainel : public ::testing::TestWithParam<Caso_Texto> {};

TEST_P(TextoNoPainel, IsWhatTheRowSaysThePanelsWrite) {
    const Caso_Texto& c = GetParam();
    EXPECT_EQ(Texto_No_Painel(Slot_Do_Caso(c.slot), c.valor), c.texto);
}

INSTANTIATE_TEST_SUITE_P(
    Caso, TextoNoPainel,
    ::testing::Values(
        // Numbers: the row's form between its prefix and its unit text.
        Caso_Texto{"KalderTemperature", Read_KALDER_TEMP_S1, Numero(1253), "25.3 \u00b0 C"},
        Caso_Texto{"KalderColdTemperature", Read_KALDER_TEMP_ENR1, Numero(0), "-100.0 \u00b0 C"},
        Caso_Texto{"KalderPrimaryCurrent", Read_KALDER_COR_PRI_TC2, Numero(1234), "1.234 kA"},
        Caso_Texto{"KalderLoad", Read_KALDER_CARGA_ENR3, Numero(805), "80.5 %"},
        Caso_Texto{"KalderEchoOfATypedCurrent", Read_KALDER_COR_SEC_TC1, Numero(1500.0), "1.5 A"},
        Caso_Texto{"SorelPrimaryCurrent", Read_SOREL_COR_PRIM, Numero(2000), "2.0 KA"},
        Caso_Texto{"SorelWholeLoad", Read_SOREL_CARGA, Numero(57), "57 %"},
        Caso_Texto{"LumoLevelKeepsItsTrailingBlank", Read_LUMO_NIVEL, Numero(1753), "75.3 % "},
        Caso_Texto{"QueltTap", Read_QUELT_TAP_ATUAL, Numero(1005), "P 5"},
        Caso_Texto{"OstraTapBelowZero", Read_OSTRA_TAP_ATUAL, Numero(0), "P -1000"},
        Caso_Texto{"ZefraPressure", Read_ZEFRA_GRANDEZA_S2, Numero(1450), "0.45 bar"},
        Caso_Texto{"FioraTemperature", Read_FIORA_TEMPERATURA, Numero(2257), "25.7 \u00b0C"},
        // Status texts: the one that applies, else the number.
        Caso_Texto{"LumoAlarmNone", Read_LUMO_ALARME, Numero(0), "Desacionado"},
        Caso_Texto{"LumoAlarmLow", Read_LUMO_ALARME, Numero(1), "Alarme Nivel Baixo"},
        Caso_Texto{"LumoAlarmHigh", Read_LUMO_ALARME, Numero(2), "Alarme Nivel Alto"},
        Caso_Texto{"LumoAlarmBothBitsIsTheNumber", Read_LUMO_ALARME, Numero(3), "3"},
        Caso_Texto{"LumoAlarmNoTextIsTheNumber", Read_LUMO_ALARME, Numero(4), "4"},
        Caso_Texto{"LumoTripLow", Read_LUMO_TRIP, Numero(1), "Desligamento Nivel Baixo"},
        Caso_Texto{"LumoTripAnyOtherIsHigh", Read_LUMO_TRIP, Numero(7), "Desligamento Nivel Alto"},
        Caso_Texto{"LumoFailure", Read_LUMO_FALHA, Numero(9), "Falha Leitura Nivel"},
        Caso_Texto{"QueltNoFailure", Read_QUELT_TAP_FALHA, Numero(0), "Sem Falha"},
        // Bit 0 as one of two texts.
        Caso_Texto{"HyloBitZeroSet", Read_HYLO_ALARME, Numero(3), "Ativado"},
        Caso_Texto{"HyloOnlyBitZeroCounts", Read_HYLO_FALHA, Numero(2), "Desativado"}),
    [](const auto& i) { return std::string(i.param.nome); });

class CampoValor : public ::testing::Test {
  protected:
    std::unique_ptr<Estado_Supervisao> estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    QLineEdit campo;
    void Le(int slot, Numero v) { estado->Read_Regitro_RS485[slot].Value = v; }
};

TEST_F(CampoValor, WritesTheWidgetOnlyWhenItsTextChanges) {
    Campo_Valor c(&campo, *estado, Read_KALDER_COR_PRI_TC1);
    QSignalSpy escritas(&campo, &QLineEdit::textChanged);
    Le(Read_KALDER_COR_PRI_TC1, Numero(1234));
    c.Atualiza();
    EXPECT_EQ(campo.text(), "1.234 kA");
    c.Atualiza();
    c.Atualiza();
    EXPECT_EQ(escritas.count(), 1);
    Le(Read_KALDER_COR_PRI_TC1, Numero(1235));
    c.Atualiza();
    EXPECT_EQ(campo.text(), "1.235 kA");
    EXPECT_EQ(escritas.count(), 2);
    // A text shown instead of the value, then the value again.
    c.Mostra(QStringLiteral("Fail"));
    EXPECT_EQ(campo.text(), "Fail");
    c.Atualiza();
    EXPECT_EQ(campo.text(), "1.235 kA");
}

// The text of an unchanged value is kept, not the widget's: what was typed over it goes at the next
// refresh, and a value that comes back shows its own text again.
TEST_F(CampoValor, AnUnchangedValueStillOwnsTheWidgetText) {
    Campo_Valor c(&campo, *estado, Read_KALDER_COR_PRI_TC1);
    Le(Read_KALDER_COR_PRI_TC1, Numero(1234));
    c.Atualiza();
    campo.setText(QStringLiteral("typed"));
    c.Atualiza();
    EXPECT_EQ(campo.text(), "1.234 kA");
    for (const auto& [valor, texto] : {std::pair{1235, "1.235 kA"}, std::pair{1234, "1.234 kA"}}) {
        Le(Read_KALDER_COR_PRI_TC1, Numero(valor));
        c.Atualiza();
        EXPECT_EQ(campo.text(), texto);
    }
}

TEST_F(CampoValor, MarksABadReadUntilAGoodOne) {
    Campo_Valor c(&campo, *estado, Read_FIORA_TEMPERATURA);
    estado->qualidade.Leitura_Ruim(Read_FIORA_TEMPERATURA, 1000);
    c.Atualiza();
    EXPECT_EQ(Situacao_Marcada(&campo), Situacao_Campo::Falha_Leitura);
    EXPECT_EQ(campo.toolTip(), QString::fromUtf8("Falha de leitura"));
    // A text that replaces the value keeps the mark of the value.
    c.Mostra(QStringLiteral("Fail"));
    EXPECT_EQ(Situacao_Marcada(&campo), Situacao_Campo::Falha_Leitura);
    estado->qualidade.Leitura_Boa(Read_FIORA_TEMPERATURA, 2000);
    c.Atualiza();
    EXPECT_EQ(Situacao_Marcada(&campo), Situacao_Campo::Normal);
}

}  // namespace
