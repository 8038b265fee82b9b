// Entry parsing, register checks, display texts and fan-group arithmetic of the temperature
// and oil-level monitors, without any window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Entrada.h"
#include "Equipamentos_Do_Caso.h"
#include "Formato_Monitores.h"
#include "Regras_Kalder.h"
#include "Registro_Equipamentos.h"

namespace {

// Slot n's row, as a screen hands it to its rules.
const Valor_Catalogo& Linha(int n) {
    // The row comes back by reference from the shared case catalogue, so the rules under test work
    // with the same scale and offset data as the catalogue holds.
    return Catalogo_Do_Caso().Slot(n);
}

// ---- Le_Numero ----

struct CasoNumero {
    // One text and what parsing must make of it; valor counts just where aceito is true, and the
    // refused rows carry a 0 as filler.
    const char* texto;
    bool aceito;
    double valor;
};

class LeNumero : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(LeNumero, ParsesWholeTextOrNothing) {
    const auto& c = GetParam();
    const auto r = Le_Numero(c.texto);
    // An ASSERT, because the optional is dereferenced below and must hold a value by then.
    ASSERT_EQ(r.has_value(), c.aceito) << c.texto;
    if (c.aceito) {
        EXPECT_DOUBLE_EQ(*r, c.valor) << c.texto;
    }
}

// The whole text must be one decimal number with a point. "12abc" is refused although it starts
// with digits, "25,3" because of the comma, and "0x10" although strtod would read it as 16.
INSTANTIATE_TEST_SUITE_P(Textos, LeNumero,
                         ::testing::Values(CasoNumero{"30", true, 30.0}, CasoNumero{"25.3", true, 25.3},
                                           CasoNumero{"-5", true, -5.0}, CasoNumero{"+7", true, 7.0},
                                           CasoNumero{".5", true, 0.5}, CasoNumero{"5.", true, 5.0},
                                           CasoNumero{"1e3", true, 1000.0}, CasoNumero{"0", true, 0.0},
                                           CasoNumero{"25,3", false, 0}, CasoNumero{"", false, 0},
                                           CasoNumero{"abc", false, 0}, CasoNumero{"12abc", false, 0},
                                           CasoNumero{"+-5", false, 0}, CasoNumero{"++5", false, 0},
                                           CasoNumero{"5 5", false, 0}, CasoNumero{"-", false, 0},
                                           CasoNumero{"0x10", false, 0}));

// A number too large for a double is still a number, infinite and with its sign, so a caller can
// report it as out of range instead of as unreadable. One too small becomes 0.
TEST(LeNumero, OverflowKeepsSizeAndSign) {
    EXPECT_EQ(*Le_Numero("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(*Le_Numero("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(*Le_Numero("1e-400"), 0.0);
}

TEST(Unidades, RemovedEverywhereAndTrimmed) {
    EXPECT_EQ(Apara_Brancos(Remove_Unidades(" 25.3 \u00b0 C", {"\u00baC", " \u00b0 C"})), "25.3");
    // The comma survives the removal of the unit, so a text like this is turned down later, by the
    // number parser.
    EXPECT_EQ(Apara_Brancos(Remove_Unidades("24,7 \u00baC", {"\u00baC", " \u00b0 C"})), "24,7");
    EXPECT_EQ(Apara_Brancos(Remove_Unidades("1.5 A", {"A"})), "1.5");
    // Each occurrence goes, not just one at the end: the four letters vanish and "1.5" remains.
    EXPECT_EQ(Remove_Unidades("A1A.A5A", {"A"}), "1.5");
    EXPECT_EQ(Apara_Brancos(Remove_Unidades("75.3 % ", {"%"})), "75.3");
    EXPECT_EQ(Apara_Brancos("\t  \n"), "");
}

// ---- Cabe_No_Registro: the 16-bit limit after truncation toward zero ----

TEST(CabeNoRegistro, Limits) {
    // What counts is the value after its fraction is cut off, so the accepted values lie strictly
    // between -1 and 65536. -0.5 becomes 0 and passes, while -1.0 stays -1 and is refused.
    EXPECT_TRUE(Cabe_No_Registro(0.0));
    EXPECT_TRUE(Cabe_No_Registro(65535.0));
    EXPECT_TRUE(Cabe_No_Registro(65535.9));  // sent as 65535
    EXPECT_TRUE(Cabe_No_Registro(-0.5));     // sent as 0
    EXPECT_FALSE(Cabe_No_Registro(65536.0));
    EXPECT_FALSE(Cabe_No_Registro(-1.0));
    EXPECT_FALSE(Cabe_No_Registro(-500.0));
    EXPECT_FALSE(Cabe_No_Registro(70000.0));
    // NaN compares false with both limits, and converting it or infinity to an integer is
    // undefined, so both must be refused before any conversion.
    EXPECT_FALSE(Cabe_No_Registro(std::nan("")));
    EXPECT_FALSE(Cabe_No_Registro(std::numeric_limits<double>::infinity()));
}

// ---- Le_Entrada with each device field's rules ----

enum class Campo { KalderTemp, KalderTC, SorelTemp, SorelTC, LumoNivel };

// Gives each field the units to strip, the conversion from typed number to register value and, for
// some, a register range. Fields without a Faixa_Entrada are held to the 16-bit limit alone.
Entrada_Lida Le(Campo campo, const std::string& texto) {
    switch (campo) {
        case Campo::KalderTemp:
            return Le_Entrada(texto, {"\u00baC", " \u00b0 C"},
                              [](double graus) { return Registro_Temperatura_Kalder(Linha(Read_KALDER_TEMP_S1), graus); });
        // Amperes times 1000: "1.5 A" gives 1500 and 65.535 gives the largest register value,
        // while 70 would need 70000 and is refused.
        case Campo::KalderTC:
            return Le_Entrada(texto, {"A"}, [](double a) { return a * 1000.0; });
        // The range is in register units: 1001 is 0.1 degrees and 3000 is 200 degrees, so a typed
        // 0, which would be 1000, falls just below it.
        case Campo::SorelTemp:
            return Le_Entrada(
                texto, {" \u00b0 C"}, [](double graus) { return Registro_De_Valor(Linha(Read_SOREL_TEMP_S1), graus); },
                Faixa_Entrada{1001, 3000});
        // Typed amperes become thousandths, so 1 to 9999 stands for 0.001 to 9.999 A.
        case Campo::SorelTC:
            return Le_Entrada(
                texto, {" A"}, [](double a) { return a * 1000.0; }, Faixa_Entrada{1, 9999});
        // 1000 to 2500 in the register is a level of 0 to 150 percent, at ten counts per percent
        // above 1000.
        case Campo::LumoNivel:
            return Le_Entrada(
                texto, {"%"}, [](double nivel) { return Registro_De_Valor(Linha(Read_LUMO_NIVEL), nivel); },
                Faixa_Entrada{1000, 2500});
    }
    // Reached just for a value outside the enumerators; it gives the function a result on that
    // path as well.
    return {Situacao_Entrada::Nao_Numero, 0};
}

struct CasoEntrada {
    Campo campo;
    const char* texto;
    Situacao_Entrada situacao;
    double valor;  // checked when accepted
};

class LeEntrada : public ::testing::TestWithParam<CasoEntrada> {};

// The register value is compared for accepted texts alone; for a refused one the kind of refusal
// is all that is checked.
TEST_P(LeEntrada, FieldRules) {
    const auto& c = GetParam();
    const auto r = Le(c.campo, c.texto);
    EXPECT_EQ(r.situacao, c.situacao) << c.texto;
    if (c.situacao == Situacao_Entrada::Aceita) {
        EXPECT_DOUBLE_EQ(r.valor, c.valor) << c.texto;
    }
}

// Short names that keep the tables below readable: accepted, not a number, and out of range.
constexpr auto OK = Situacao_Entrada::Aceita;
constexpr auto NN = Situacao_Entrada::Nao_Numero;
constexpr auto FF = Situacao_Entrada::Fora_Da_Faixa;

// Temperatures are typed times 10 plus 1000: 25.3 gives 1253, and 6453.5 gives 65535, the last
// that fits. A typed 0 is expected to give register 0 and not 1000, the same value that -100
// gives. -150 would come to -500 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Kalder, LeEntrada,
    ::testing::Values(
        CasoEntrada{Campo::KalderTemp, "30", OK, 1300}, CasoEntrada{Campo::KalderTemp, "0", OK, 0},
        CasoEntrada{Campo::KalderTemp, "-5", OK, 950},
        CasoEntrada{Campo::KalderTemp, "25.3 \u00b0 C", OK, 1253},
        CasoEntrada{Campo::KalderTemp, "25 \u00baC", OK, 1250}, CasoEntrada{Campo::KalderTemp, "-100", OK, 0},
        CasoEntrada{Campo::KalderTemp, "6453.5", OK, 65535}, CasoEntrada{Campo::KalderTemp, "25,3", NN, 0},
        CasoEntrada{Campo::KalderTemp, "24,7 \u00baC", NN, 0},
        // Would wrap around 16 bits: refused.
        CasoEntrada{Campo::KalderTemp, "-150", FF, 0}, CasoEntrada{Campo::KalderTemp, "-101", FF, 0},
        CasoEntrada{Campo::KalderTemp, "6453.6", FF, 0}, CasoEntrada{Campo::KalderTemp, "nan", FF, 0},
        CasoEntrada{Campo::KalderTC, "1.5 A", OK, 1500}, CasoEntrada{Campo::KalderTC, "0", OK, 0},
        CasoEntrada{Campo::KalderTC, "65.535", OK, 65535}, CasoEntrada{Campo::KalderTC, "70", FF, 0},
        CasoEntrada{Campo::KalderTC, "-1", FF, 0}, CasoEntrada{Campo::KalderTC, "1,5", NN, 0}));

// The rule the Kalder's two panel fields run, each in its own sensor's row.
TEST(LeTemperaturaKalder, BothSensorsQueueTheSameRegisterValues) {
    const struct {
        const char* texto;
        Situacao_Entrada situacao;
        double valor;
    } casos[] = {{"30", OK, 1300},       {"0", OK, 0},      {"25 \u00baC", OK, 1250}, {"25.3 \u00b0 C", OK, 1253},
                 {"-100", OK, 0},        {"-150", FF, 0},   {"6453.6", FF, 0},       {"25,3", NN, 0}};
    // Runs the same texts through both sensors' rows; slot and text go into the failure message,
    // since either one may be the cause.
    for (const int slot : {Read_KALDER_TEMP_S1, Read_KALDER_TEMP_S2})
        for (const auto& c : casos) {
            const Resultado_Entrada r = Le_Temperatura_Kalder(Linha(slot), c.texto);
            EXPECT_EQ(r.estado, c.situacao) << slot << " " << c.texto;
            if (c.situacao == OK) {
                EXPECT_DOUBLE_EQ(r.valor.toDouble(), c.valor) << slot << " " << c.texto;
            }
        }
}

// The range is applied before the fraction is cut: 0.05 gives 1000.5, below 1001, and 200.01 gives
// 3000.1, above 3000. For the current, 0.0005 gives 0.5, below 1, and 10 gives 10000, above 9999.
INSTANTIATE_TEST_SUITE_P(
    Sorel, LeEntrada,
    ::testing::Values(
        CasoEntrada{Campo::SorelTemp, "0.1", OK, 1001}, CasoEntrada{Campo::SorelTemp, "200", OK, 3000},
        CasoEntrada{Campo::SorelTemp, "25.3 \u00b0 C", OK, 1253},
        CasoEntrada{Campo::SorelTemp, "0.05", FF, 0}, CasoEntrada{Campo::SorelTemp, "0", FF, 0},
        CasoEntrada{Campo::SorelTemp, "-5", FF, 0}, CasoEntrada{Campo::SorelTemp, "200.01", FF, 0},
        CasoEntrada{Campo::SorelTemp, "25,3", NN, 0}, CasoEntrada{Campo::SorelTC, "0.001", OK, 1},
        CasoEntrada{Campo::SorelTC, "9.999", OK, 9999}, CasoEntrada{Campo::SorelTC, "2.5 A", OK, 2500},
        CasoEntrada{Campo::SorelTC, "10", FF, 0}, CasoEntrada{Campo::SorelTC, "0.0005", FF, 0},
        CasoEntrada{Campo::SorelTC, "x", NN, 0}));

// Both ends are allowed, so 0 and 150 pass. 150.05 gives 2500.5 and is refused, and an empty text
// is not a number, so it is never taken as 0.
INSTANTIATE_TEST_SUITE_P(Lumo, LeEntrada,
                         ::testing::Values(CasoEntrada{Campo::LumoNivel, "0", OK, 1000},
                                           CasoEntrada{Campo::LumoNivel, "150", OK, 2500},
                                           CasoEntrada{Campo::LumoNivel, "75.3 %", OK, 1753},
                                           CasoEntrada{Campo::LumoNivel, "75.3 % ", OK, 1753},
                                           CasoEntrada{Campo::LumoNivel, "150.05", FF, 0},
                                           CasoEntrada{Campo::LumoNivel, "-1", FF, 0},
                                           CasoEntrada{Campo::LumoNivel, "53,7", NN, 0},
                                           CasoEntrada{Campo::LumoNivel, "", NN, 0}));

// ---- Texts ----

TEST(Textos, TemperatureLevelAndScaled) {
    // Every temperature the Kalder and the Sorel show shares the encoding.
    for (const int slot : {Read_KALDER_TEMP_S1, Read_KALDER_TEMP_S2, Read_KALDER_TEMP_ENR1, Read_KALDER_TEMP_ENR3,
                           Read_SOREL_TEMP_S1, Read_SOREL_TEMP_ENR}) {
        // Decoding takes 1000 off and divides by 10: 1253 gives 25.3 and 950 gives -5.0. One
        // decimal is kept even when it is zero.
        EXPECT_EQ(Texto_Temperatura(Linha(slot), 1253), "25.3 \u00b0 C") << slot;
        EXPECT_EQ(Texto_Temperatura(Linha(slot), 1000), "0.0 \u00b0 C") << slot;
        EXPECT_EQ(Texto_Temperatura(Linha(slot), 950), "-5.0 \u00b0 C") << slot;
        EXPECT_EQ(Texto_Temperatura(Linha(slot), 0), "-100.0 \u00b0 C") << slot;
        // The raw value may also arrive as a floating-point number and must give the same kind of
        // text as an integer.
        EXPECT_EQ(Texto_Temperatura(Linha(slot), 1300.0), "30.0 \u00b0 C") << slot;
    }
    EXPECT_EQ(Texto_Nivel(Linha(Read_LUMO_NIVEL), 1753), "75.3 % ");
    EXPECT_EQ(Texto_Nivel(Linha(Read_LUMO_NIVEL), 0), "-100.0 % ");
    EXPECT_EQ(Texto_Nivel(Linha(Read_LUMO_NIVEL), 1000), "0.0 % ");
    // Here the scale comes from the slot's row, while the next check passes the divisor 1000
    // itself; both must write 1250 as "1.25 kA", with the trailing zero dropped.
    EXPECT_EQ(Texto_Slot(Linha(Read_KALDER_COR_PRI_TC1), 1250, " kA"), "1.25 kA");
    EXPECT_EQ(Texto_Escalado(1250, 1000, " kA"), "1.25 kA");
    EXPECT_EQ(Texto_Escalado(1, 1000, " A"), "0.001 A");
    EXPECT_EQ(Texto_Escalado(0, 1000, " KA"), "0.0 KA");
    EXPECT_EQ(Texto_Escalado(152, 10, " \u00b0 C"), "15.2 \u00b0 C");
    EXPECT_EQ(Texto_Escalado(600, 10, " %"), "60.0 %");
}

// Hundredths of a percent become whole percent, cut toward zero, and the result must lie in 0 to
// 100. 5050 gives 50, 99 gives 0 and 12345 would give 123, for which no value is returned.
TEST(BarraVida, TruncatesAndRefusesOutsideRange) {
    for (const int slot : {Read_KALDER_PERCENTO_ENR1, Read_KALDER_PERCENTO_ENR2, Read_KALDER_PERCENTO_ENR3}) {
        const Valor_Catalogo& linha = Linha(slot);
        EXPECT_EQ(Barra_Vida_Kalder(linha, 10000), 100) << slot;
        EXPECT_EQ(Barra_Vida_Kalder(linha, 99), 0) << slot;
        EXPECT_EQ(Barra_Vida_Kalder(linha, 5050), 50) << slot;
        EXPECT_EQ(Barra_Vida_Kalder(linha, -50), 0) << slot;  // truncated toward zero
        EXPECT_FALSE(Barra_Vida_Kalder(linha, 12345).has_value()) << slot;
        // The cut comes before the range check: -50 becomes 0 and passes above, while -100 becomes
        // -1 and is refused.
        EXPECT_FALSE(Barra_Vida_Kalder(linha, -100).has_value()) << slot;
    }
}

// ---- Fan groups ----

struct CasoKalder {
    // The fan register as last read; its bits 1, 2 and 4 belong to groups 1, 2 and 3.
    long long resf;
    int grupo;     // 1..3, clicked
    int registro;  // value queued
};

class VentilacaoKalder : public ::testing::TestWithParam<CasoKalder> {};

// Follows a click step by step: the three groups are read from the register, the clicked one is
// replaced by its state after the click, and the register is put together again. From 5, groups 1
// and 3 on, a click on group 2 gives 7 and one on group 1 gives 4.
TEST_P(VentilacaoKalder, ClickQueuesFlagsSum) {
    const auto& c = GetParam();
    const int bits[3] = {1, 2, 4};
    int flags[3];
    for (int i = 0; i < 3; ++i) flags[i] = Grupo_Kalder_Pelo_Registro(c.resf, bits[i]);
    // Groups are numbered from 1, hence the minus one. The new state is worked out from the
    // register value, and the other two groups keep what the register said.
    flags[c.grupo - 1] = Grupo_Kalder_Apos_Clique(c.resf, bits[c.grupo - 1]);
    EXPECT_EQ(Registro_Ventilacao_Kalder(flags[0], flags[1], flags[2]), c.registro)
        << "resf " << c.resf << " group " << c.grupo;
}

// 8 and 15 carry a bit that belongs to no group, and it does not come back: 8 with group 1 clicked
// gives 1, and 15 gives 6 instead of 14.
INSTANTIATE_TEST_SUITE_P(Casos, VentilacaoKalder,
                         ::testing::Values(CasoKalder{5, 2, 7}, CasoKalder{5, 1, 4}, CasoKalder{5, 3, 1},
                                           CasoKalder{8, 1, 1}, CasoKalder{0, 3, 4}, CasoKalder{7, 2, 5},
                                           CasoKalder{15, 1, 6}));

TEST(VentilacaoSorel, FlipAndRegister) {
    // RESF polled as 2: group 1 off, group 2 on.
    int gr1 = Grupo_Sorel_Pelo_Registro(2, 1), gr2 = Grupo_Sorel_Pelo_Registro(2, 2);
    EXPECT_EQ(gr1, 0);
    EXPECT_EQ(gr2, 1);
    // Group 1 is worth 1 and group 2 is worth 2, so turning group 1 on beside group 2 gives 3.
    EXPECT_EQ(Registro_Ventilacao_Sorel(Inverte_Grupo_Sorel(gr1), gr2), 3);
    EXPECT_EQ(Registro_Ventilacao_Sorel(gr1, Inverte_Grupo_Sorel(gr2)), 0);
    // Whatever is not zero counts as on, so inverting 5 gives 0 and not some other non-zero
    // number.
    EXPECT_EQ(Inverte_Grupo_Sorel(5), 0);
}

}  // namespace
