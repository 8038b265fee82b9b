// Tavix relays: number texts, entry rules, command gate, tap mirror and relay bit texts,
// checked without any window.
#include <gtest/gtest.h>

#include <string>

#include "Equipamentos_Do_Caso.h"
#include "Formato_Tavix.h"
#include "Registro_Equipamentos.h"

namespace {

// Slot n's row, as a screen hands it to the texts.
const Valor_Catalogo& Linha(int n) {
    // The row comes back by reference, not as a copy, and the per-phase test keeps its address in
    // a Medida_Fase, so the catalogue has to outlive every use of it.
    return Catalogo_Do_Caso().Slot(n);
}

// ---- Number texts ----

struct CasoQuociente {
    // Raw number before division. It is a double because an echoed product may carry a fraction,
    // such as 65535.9.
    double valor;
    double divisor;
    const char* unidade;  // null: no unit
    const char* texto;
};

class Quociente : public ::testing::TestWithParam<CasoQuociente> {};

TEST_P(Quociente, ShortestTextWithPointAndUnit) {
    const auto& c = GetParam();
    // A null unidade picks the call without a unit, so a null pointer is never handed over as the
    // unit text.
    const std::string t =
        c.unidade ? Texto_Quociente(c.valor, c.divisor, c.unidade) : Texto_Quociente(c.valor, c.divisor);
    EXPECT_EQ(t, c.texto);
}

// The quotient drops trailing zeros but keeps at least one decimal: 1250 / 100 gives "12.5", 12345
// / 100 gives "123.45", and 22000 / 100 gives "220.0 V", not "220 V". A unit follows after one
// space.
INSTANTIATE_TEST_SUITE_P(
    Tavix, Quociente,
    ::testing::Values(CasoQuociente{0, 100, nullptr, "0.0"}, CasoQuociente{5, 100, nullptr, "0.05"},
                      CasoQuociente{1250, 100, nullptr, "12.5"}, CasoQuociente{12345, 100, nullptr, "123.45"},
                      CasoQuociente{-50, 100, nullptr, "-0.5"}, CasoQuociente{22000, 100, "V", "220.0 V"},
                      CasoQuociente{6000, 100, "Hz", "60.0 Hz"}, CasoQuociente{1385, 10, "V", "138.5 V"},
                      CasoQuociente{999, 10, "%", "99.9 %"}, CasoQuociente{1250.0, 100, "A", "12.5 A"},
                      // an echo of a real product shows as the real quotient
                      CasoQuociente{65535.9, 100, "V", "655.359 V"}));

// The register is offset by 2000 and counted in thousandths: 2950 gives (2950 - 2000) / 1000 =
// 0.95, and 1500 gives -0.5. The result is not clamped to the range of a real power factor, so a
// register of 0 shows "-2.0".
TEST(TavixTextos, PowerFactor) {
    const struct {
        double reg;
        const char* texto;
    } casos[] = {{2000, "0.0"}, {2950, "0.95"}, {1500, "-0.5"}, {3000, "1.0"}, {2001, "0.001"}, {0, "-2.0"}};
    // Slots from both relays and from different phases must give the same texts, so the offset and
    // scale may not differ between their rows.
    for (const int slot : {Read_TAVIX1_FATOR_POT_A, Read_TAVIX1_FATOR_POT_C, Read_TAVIX2_FATOR_POT_B})
        for (const auto& c : casos) EXPECT_EQ(Texto_Fator_Potencia(Linha(slot), c.reg), c.texto) << slot << " " << c.reg;
}

// The tap register holds the position plus 100, so 101 reads "P 1" and 150 reads "P 50". Values
// below 100 come out as negative positions instead of being hidden: 0 reads "P -100".
TEST(TavixTextos, TapAndPhase) {
    for (const int slot : {Read_TAVIX1_TAP, Read_TAVIX2_TAP}) {
        EXPECT_EQ(Texto_Tap(Linha(slot), 101), "P 1");
        EXPECT_EQ(Texto_Tap(Linha(slot), 100), "P 0");
        EXPECT_EQ(Texto_Tap(Linha(slot), 0), "P -100");
        EXPECT_EQ(Texto_Tap(Linha(slot), 150), "P 50");
    }
    EXPECT_EQ(Texto_Fase_Regulacao(1), "Fase A");
    EXPECT_EQ(Texto_Fase_Regulacao(2), "Fase B");
    EXPECT_EQ(Texto_Fase_Regulacao(3), "Fase C");
    // A phase number outside 1 to 3 is shown as the bare number, so an unexpected value stays
    // visible on the screen.
    EXPECT_EQ(Texto_Fase_Regulacao(0), "0");
    EXPECT_EQ(Texto_Fase_Regulacao(7), "7");
}

// Deviation: A and B in hundredths, C in tenths; another phase shows B in tenths.
struct CasoFase {
    // 1, 2 and 3 choose phases A, B and C; 0 and 4 stand for the values outside that range, which
    // fall back to phase B.
    long long fase;
    const char* desvio;
    const char* carga;
};

class PorFase : public ::testing::TestWithParam<CasoFase> {};

TEST_P(PorFase, DeviationAndLoadVoltage) {
    // Both relays: each measurement is shown in its own slot's row.
    for (const int base : {Read_TAVIX1, Read_TAVIX2}) {
        // Moves a slot named for the first relay to the same offset in the block of the relay
        // under test. With base Read_TAVIX2 the result is Read_TAVIX2 plus the slot's distance
        // from Read_TAVIX1, which holds only while both blocks list their slots in the same order.
        auto medida = [base](int slot_tr1, double valor) { return Medida_Fase{&Linha(base + slot_tr1 - Read_TAVIX1), valor}; };
        // The three load voltages differ by 0.1 V, so taking the wrong phase shows in the text.
        // This matters for B and C, whose deviations read alike: 250 in hundredths and 25 in
        // tenths both give "2.5 %".
        const Medidas_Fase m{medida(Read_TAVIX1_DESVIO_TENSAO_A, 125),  medida(Read_TAVIX1_DESVIO_TENSAO_B, 250),
                             medida(Read_TAVIX1_DESVIO_TENSAO_C, 25),   medida(Read_TAVIX1_TENSAO_CARGA_A, 22010),
                             medida(Read_TAVIX1_TENSAO_CARGA_B, 22020), medida(Read_TAVIX1_TENSAO_CARGA_C, 22030)};
        const Textos_Fase t = Textos_Por_Fase(GetParam().fase, m);
        EXPECT_EQ(t.desvio, GetParam().desvio) << base;
        EXPECT_EQ(t.carga, GetParam().carga) << base;
    }
}

// Phase 0 takes B's raw 250 but divides by 10, giving "25.0 %" where phase 2 gives "2.5 %". The
// load voltage has no such change of scale: 22020 / 100 reads "220.2 V" in both.
INSTANTIATE_TEST_SUITE_P(Tavix, PorFase,
                         ::testing::Values(CasoFase{1, "1.25 %", "220.1 V"}, CasoFase{2, "2.5 %", "220.2 V"},
                                           CasoFase{3, "2.5 %", "220.3 V"}, CasoFase{0, "25.0 %", "220.2 V"},
                                           CasoFase{4, "25.0 %", "220.2 V"}));

// ---- Entries ----

struct CasoEntrada {
    // The parser under test, held as a function pointer so that one test body serves the tap, TC
    // and TP entries, which share this signature.
    Resultado_Entrada (*ler)(const std::string&);
    const char* nome;
    const char* texto;
    Situacao_Entrada estado;
    // Already scaled to register units, not the number as typed. Refused cases leave it as {}, and
    // it is then not compared.
    Numero valor;  // checked when accepted
};

// GoogleTest finds this operator when it prints a parameter, so a failing case shows the parser's
// name and the typed text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const CasoEntrada& c) {
    return os << c.nome << " \"" << c.texto << "\"";
}

// Shared by three groups of cases; the prefixes Tap, TC and TP in the test names tell which group
// failed.
class Entradas : public ::testing::TestWithParam<CasoEntrada> {};

TEST_P(Entradas, ParseScaleAndRange) {
    const auto& c = GetParam();
    const Resultado_Entrada r = c.ler(c.texto);
    // An ASSERT, so that a wrong state ends the case before its value is compared.
    ASSERT_EQ(r.estado, c.estado);
    if (c.estado == Situacao_Entrada::Aceita) {
        EXPECT_EQ(r.valor, c.valor) << r.valor.texto();
    }
}

// Short names for the case tables: accepted, not a number, and a number outside the range.
constexpr auto OK = Situacao_Entrada::Aceita;
constexpr auto NN = Situacao_Entrada::Nao_Numero;
constexpr auto FF = Situacao_Entrada::Fora_Da_Faixa;

// An accepted position from 0 to 50 gains 100, so "P 5" becomes 105. The prefix is optional but
// must be a capital P, and outer spaces are ignored. Only whole numbers parse: "P 5.5" is not a
// number, while "P -1" is one and fails on range. Digits too many for a 64-bit integer also count
// as out of range, not as bad text.
INSTANTIATE_TEST_SUITE_P(Tap, Entradas,
                         ::testing::Values(CasoEntrada{Entrada_Tap, "tap", "P 5", OK, Numero(105)},
                                           CasoEntrada{Entrada_Tap, "tap", "5", OK, Numero(105)},
                                           CasoEntrada{Entrada_Tap, "tap", "  P5 ", OK, Numero(105)},
                                           CasoEntrada{Entrada_Tap, "tap", "P +7", OK, Numero(107)},
                                           CasoEntrada{Entrada_Tap, "tap", "P 0", OK, Numero(100)},
                                           CasoEntrada{Entrada_Tap, "tap", "P 50", OK, Numero(150)},
                                           CasoEntrada{Entrada_Tap, "tap", "p 5", NN, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "P 5.5", NN, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "", NN, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "P", NN, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "P 1 2", NN, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "P 51", FF, {}},
                                           CasoEntrada{Entrada_Tap, "tap", "P -1", FF, {}},
                                           CasoEntrada{
                                               Entrada_Tap, "tap", "99999999999999999999999", FF, {}}));

INSTANTIATE_TEST_SUITE_P(TC, Entradas,
                         ::testing::Values(CasoEntrada{Entrada_TC, "TC", "12.5 A", OK, Numero(1250.0)},
                                           CasoEntrada{Entrada_TC, "TC", "12.5", OK, Numero(1250.0)},
                                           CasoEntrada{Entrada_TC, "TC", "0.01", OK, Numero(1.0)},
                                           CasoEntrada{Entrada_TC, "TC", "100", OK, Numero(10000.0)},
                                           CasoEntrada{Entrada_TC, "TC", "1e1 A", OK, Numero(1000.0)},
                                           CasoEntrada{Entrada_TC, "TC", "0", FF, {}},
                                           CasoEntrada{Entrada_TC, "TC", "100.01", FF, {}},
                                           CasoEntrada{Entrada_TC, "TC", "-5", FF, {}},
                                           CasoEntrada{Entrada_TC, "TC", "12,5", NN, {}},
                                           CasoEntrada{Entrada_TC, "TC", "abc", NN, {}},
                                           CasoEntrada{Entrada_TC, "TC", "", NN, {}}));

// Secondary voltage: the register holds at most 65535 (655.35 V) although the range reaches
// 240000; an entry beyond a register is refused instead of reaching the relay wrapped.
INSTANTIATE_TEST_SUITE_P(TP, Entradas,
                         ::testing::Values(CasoEntrada{Entrada_TP, "TP", "40", OK, Numero(4000.0)},
                                           CasoEntrada{Entrada_TP, "TP", "127.5 V", OK, Numero(12750.0)},
                                           CasoEntrada{Entrada_TP, "TP", "655.35 V", OK, Numero(65535.0)},
                                           CasoEntrada{Entrada_TP, "TP", "39.99", FF, {}},
                                           CasoEntrada{Entrada_TP, "TP", "655.36", FF, {}},
                                           CasoEntrada{Entrada_TP, "TP", "2400", FF, {}},
                                           CasoEntrada{Entrada_TP, "TP", "2400.01", FF, {}},
                                           CasoEntrada{Entrada_TP, "TP", "v 40", NN, {}}));

// ---- Command gate ----

TEST(TavixGate, TruthTable) {
    // Rows: parallelism mode P 0..4; columns: regulation mode M 0..6.
    const bool esperado[5][7] = {
        {false, false, false, false, false, false, false},  // P 0: follower, always refused
        {false, false, true, true, false, true, true},     {false, false, true, true, false, true, true},
        {false, false, true, true, false, true, true},     {false, false, true, true, false, true, true},
    };
    for (int p = 0; p < 5; ++p)
        for (int m = 0; m < 7; ++m)
            EXPECT_EQ(Comando_Permitido(p, m), esperado[p][m]) << "P " << p << " M " << m;
    // Values beyond the table pass: the gate refuses parallelism 0 and regulation modes 0, 1 and 4
    // rather than listing what it allows.
    EXPECT_TRUE(Comando_Permitido(7, 1000));
    EXPECT_FALSE(Comando_Permitido(0, 2));
}

TEST(TavixCombos, RowsForValues) {
    for (int m = 0; m <= 4; ++m) EXPECT_EQ(Linha_Modo_Regulacao(m), m);
    // Modes 3 and 5 share row 3, so the row alone cannot be turned back into the mode.
    EXPECT_EQ(Linha_Modo_Regulacao(5), 3);  // shown as "Remoto e Local"
    // A value without a row gives an empty optional, which callers must check before using it as
    // an index. The command gate accepts mode 6 even though it has no row here.
    EXPECT_FALSE(Linha_Modo_Regulacao(6).has_value());
    EXPECT_FALSE(Linha_Modo_Regulacao(-1).has_value());
    for (int p = 0; p <= 4; ++p) EXPECT_EQ(Linha_Paralelismo(p), p);
    EXPECT_FALSE(Linha_Paralelismo(5).has_value());
}

// ---- Tap mirror ----

struct CasoEspelho {
    // Raw register, position plus 100, while quelt holds position plus 1000.
    long long tap;
    long long quelt;
    bool tap_lido;
    bool quelt_lido;
    // The value to write to Quelt; empty means that nothing is written.
    std::optional<long long> escreve;
};

class Espelho : public ::testing::TestWithParam<CasoEspelho> {};

TEST_P(Espelho, QueltFollowsMestre) {
    const auto& c = GetParam();
    EXPECT_EQ(Espelho_Quelt(c.tap, c.quelt, c.tap_lido, c.quelt_lido), c.escreve);
}

// The written value is the tap register plus 900: 105 is position 5 and becomes 1005. A write
// needs both devices read, a position above 0 and a Quelt value that differs. A Quelt register of
// 0 is no obstacle, so tap 150 still writes 1050.
INSTANTIATE_TEST_SUITE_P(Tavix, Espelho,
                         ::testing::Values(CasoEspelho{105, 1003, true, true, 1005},
                                           CasoEspelho{105, 1005, true, true, std::nullopt},  // already equal
                                           CasoEspelho{101, 1001, true, true, std::nullopt},
                                           CasoEspelho{105, 1003, true, false, std::nullopt},  // Quelt off
                                           CasoEspelho{105, 1003, false, true, std::nullopt},  // Mestre off
                                           CasoEspelho{100, 1003, true, true, std::nullopt},   // position 0
                                           CasoEspelho{99, 1003, true, true, std::nullopt},
                                           CasoEspelho{150, 0, true, true, 1050}));

// ---- Relay signalling texts ----

TEST(TavixSinalizacao, BitTexts) {
    // The index is the bit number, so the order of the entries is part of the check. A hex escape
    // runs on through any hex digits after it, so the space behind each escaped character must
    // stay.
    const char* falha[16] = {"Falha TAP Máximo",
                             "Falha TAP Mínimo",
                             "Falha na coroa potenciométrica",
                             "Falha de Comutação",
                             "Falha de Comunicação",
                             "Falha de Sincronismo",
                             "Manut. do OLTC \xE2\x80\x93 N\xC2\xBA de Comutação",
                             "Limite de Compensação",
                             "Corrente Reversa",
                             "Falha de Regulação",
                             "Falha nos Seguidores",
                             "Manut. do OLTC \xE2\x80\x93 Soma Corrente",
                             "Falha de Comutação - OLTC",
                             "Seguidor Duplicado",
                             "Mestre Duplicado",
                             ""};
    // Several texts appear in both tables at different bits: "Falha TAP Máximo" is bit 0 as a
    // failure but bit 3 here, and "Falha de Sincronismo" is bit 5 there and bit 8 here. One table
    // cannot stand in for the other.
    const char* alarme[16] = {"Sub Tensão",
                              "Sobre Tensão",
                              "Sobre Corrente",
                              "Falha TAP Máximo",
                              "Falha TAP Mínimo",
                              "Manut. do OLTC \xE2\x80\x93 N\xC2\xBA de Comutação",
                              "Limite de Compensação",
                              "Corrente Reversa",
                              "Falha de Sincronismo",
                              "Manut. do OLTC \xE2\x80\x93 Soma Corrente",
                              "",
                              "",
                              "",
                              "",
                              "",
                              ""};
    for (int b = 0; b < 16; ++b) {
        // The comparison is byte by byte, so the accented letters match only if this source and
        // the tables behind Texto_Bit_Rele use the same encoding.
        EXPECT_STREQ(Texto_Bit_Rele(0, b), falha[b]) << "bit " << b;
        EXPECT_STREQ(Texto_Bit_Rele(2, b), falha[b]) << "any option other than 1 is the failure table";
        EXPECT_STREQ(Texto_Bit_Rele(1, b), alarme[b]) << "bit " << b;
    }
}

TEST(TavixSinalizacao, Bits) {
    // 0x8001 sets just bits 0 and 15, the two ends of a 16-bit register, so bits 1 to 14 must all
    // read clear; an index off by one would show at either end.
    EXPECT_TRUE(Bit_Ativo(0x8001, 0));
    EXPECT_TRUE(Bit_Ativo(0x8001, 15));
    for (int b = 1; b < 15; ++b) EXPECT_FALSE(Bit_Ativo(0x8001, b));
    for (int b = 0; b < 16; ++b) EXPECT_FALSE(Bit_Ativo(0, b));
    for (int b = 0; b < 16; ++b) EXPECT_TRUE(Bit_Ativo(0xFFFF, b));
}

}  // namespace
