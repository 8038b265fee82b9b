// The value catalogue built from the case's device descriptions: a row for every read slot, of
// the device whose range holds it, and the engineering values of register readings worked out by
// hand from the device encodings.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Catalogo.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"

namespace {

// Plain range comparisons keep the result independent of the locale and turn away any byte outside
// ASCII. The empty string needs its own test, since the loop would find nothing wrong with it and
// return true.
bool Ascii_Identificador(const std::string& s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
    return true;
}

// The device whose slot range holds `slot`, and its register there, read from the descriptions
// the catalogue was built from.
std::pair<int, const Descricao_Registro*> Dono(int slot) {
    for (const Descricao_Equipamento* d : Catalogo_Do_Caso().equipamentos())
        if (slot >= d->primeiro_slot && slot < Fim_Slots(*d))
            return {d->numero, &d->registros[slot - d->primeiro_slot]};
    return {0, nullptr};
}

TEST(CatalogoValores, EverySlotHasItsOwnRowOfItsDevice) {
    // Both sets key on the device number as well as the name: a name may not repeat within a
    // device, but the two Tavix relays carry the same names on purpose.
    std::set<std::pair<int, std::string>> ascii;
    std::set<std::pair<int, std::string>> grandezas;
    for (int slot = 0; slot < TOTAL_SCAN_EQUIPAMENTO; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const Valor_Catalogo& c = Slot_Do_Caso(slot);
        // The owner is searched for again here, straight from the descriptions, so the catalogue's
        // own lookup is checked against a second way of reaching the answer.
        const auto [dono, registro] = Dono(slot);
        EXPECT_EQ(c.slot, slot);
        EXPECT_NE(dono, 0);
        EXPECT_EQ(c.equipamento, dono);
        EXPECT_EQ(Catalogo_Do_Caso().Equipamento_Do_Slot(slot), dono);
        // Compares addresses, not contents: the row has to point at the very register entry of the
        // description, and an equal copy would fail.
        EXPECT_EQ(c.registro, registro);
        EXPECT_TRUE(Catalogo_Do_Caso().Em_Uso(slot));
        // These three are assertions because the string checks below read through the pointers; a
        // null one has to end the test here.
        ASSERT_NE(c.grandeza, nullptr);
        ASSERT_NE(c.grandeza_ascii, nullptr);
        ASSERT_NE(c.unidade, nullptr);
        EXPECT_STRNE(c.grandeza, "");
        EXPECT_TRUE(Ascii_Identificador(c.grandeza_ascii)) << c.grandeza_ascii;
        // insert reports false in second when the pair is already in the set, so one pass both
        // records the name and detects a repeat.
        EXPECT_TRUE(ascii.insert({c.equipamento, c.grandeza_ascii}).second)
            << "repeated " << c.grandeza_ascii;
        EXPECT_TRUE(grandezas.insert({c.equipamento, c.grandeza}).second) << "repeated " << c.grandeza;
        // A zero or negative divisor would also leave the logarithm further down without a usable
        // result.
        EXPECT_GT(c.divisor, 0.0);
        EXPECT_GE(c.casas, 0);
        if (c.tipo == Tipo_Valor::Bits) {
            EXPECT_STREQ(c.unidade, "");
            EXPECT_FALSE(c.limiar_painel.has_value());
        }
        // A whole number has no decimals; a scaled one resolves at least what its divisor gives.
        if (c.forma == Forma_Texto::Inteira) {
            EXPECT_EQ(c.casas, 0);
        } else if (c.regra == nullptr) {
            // A divisor of 100 gives log10 = 2, hence two decimals. lround comes before the cast
            // because a logarithm that lands just under 2 would otherwise be cut to 1. Rows with a
            // rule of their own are left out, as their decimals need not follow the divisor.
            EXPECT_EQ(c.casas, static_cast<int>(std::lround(std::log10(c.divisor))));
        }
    }
}

TEST(CatalogoValores, BothRelaysDescribeTheirSlotsAlike) {
    // Has to stop the test on a mismatch: the loop takes its length from the first relay and would
    // run past the second one's block, comparing rows of another device.
    ASSERT_EQ(Quantidade_Slots(DESCRICAO_TAVIX1), Quantidade_Slots(DESCRICAO_TAVIX2));
    for (int off = 0; off < Quantidade_Slots(DESCRICAO_TAVIX1); ++off) {
        const Valor_Catalogo& a = Slot_Do_Caso(Read_TAVIX1 + off);
        const Valor_Catalogo& b = Slot_Do_Caso(Read_TAVIX2 + off);
        SCOPED_TRACE(a.grandeza_ascii);
        EXPECT_STREQ(a.grandeza, b.grandeza);
        EXPECT_STREQ(a.grandeza_ascii, b.grandeza_ascii);
        EXPECT_STREQ(a.unidade, b.unidade);
        EXPECT_EQ(a.deslocamento, b.deslocamento);
        EXPECT_EQ(a.divisor, b.divisor);
        EXPECT_EQ(a.casas, b.casas);
        EXPECT_EQ(a.tipo, b.tipo);
    }
}

// ---- Register readings to engineering values, from the device encodings ----

struct CasoValor {
    // Also becomes the test's name once other characters are replaced by underscores, so two cases
    // must still differ after that replacement.
    const char* nome;
    int slot;
    // Wide enough for readings that no 16-bit register can hold, such as 70000 and -1, which must
    // be refused.
    long bruto;
    // Empty means the reading has no engineering value, which is different from a value of 0.0.
    std::optional<double> esperado;
};

class ValorEngenharia : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorEngenharia, FromTheRegister) {
    const CasoValor& c = GetParam();
    const std::optional<double> v = Valor_Engenharia(Slot_Do_Caso(c.slot), c.bruto);
    // Comparing presence first keeps the dereference below from touching an empty optional when
    // the two sides disagree.
    ASSERT_EQ(v.has_value(), c.esperado.has_value()) << c.nome;
    if (c.esperado) {
        EXPECT_DOUBLE_EQ(*v, *c.esperado) << c.nome;
    }
}

// Worked examples: the power factor 2950 is (2950 - 2000) / 1000 = 0.95, and 1500 gives -0.5.
// Zefra humidity 4000 is (4000 - 1000) / 100 = 30. On the Wexa loop 12000 µA is 12 mA, so (12 - 4)
// / 16 x 200 = 100 °C; 24 mA gives 250, while 3999 stays at 0 instead of going negative. 65534 is
// still a reading and 65535 is not, so the last case guards that border.
INSTANTIATE_TEST_SUITE_P(
    Dispositivos, ValorEngenharia,
    ::testing::Values(
        // 1000 + 10 x °C, both sides of zero.
        CasoValor{"kalder oil", Read_KALDER_TEMP_S2, 1253, 25.3},
        CasoValor{"kalder below zero", Read_KALDER_TEMP_S1, 950, -5.0},
        CasoValor{"kalder register 0", Read_KALDER_TEMP_ENR1, 0, -100.0},
        CasoValor{"kalder gradient", Read_KALDER_GRAD_FINAL_ENR2, 152, 15.2},
        CasoValor{"kalder primary kA", Read_KALDER_COR_PRI_TC3, 1250, 1.25},
        CasoValor{"kalder life", Read_KALDER_PERCENTO_ENR1, 5050, 50.5},
        CasoValor{"kalder load step", Read_KALDER_ST_PERCENTO, 4, 4.0},
        CasoValor{"sorel load whole %", Read_SOREL_CARGA, 57, 57.0},
        CasoValor{"sorel secondary", Read_SOREL_COR_SEC, 9999, 9.999},
        CasoValor{"lumo level", Read_LUMO_NIVEL, 1753, 75.3},
        // Tavix: hundredths, except phase C's deviation in tenths.
        CasoValor{"tavix voltage", Read_TAVIX1_TENSAO_SEC_A, 12345, 123.45},
        CasoValor{"tavix deviation A", Read_TAVIX2_DESVIO_TENSAO_A, 25, 0.25},
        CasoValor{"tavix deviation C", Read_TAVIX1_DESVIO_TENSAO_C, 25, 2.5},
        CasoValor{"tavix power factor", Read_TAVIX1_FATOR_POT_B, 2950, 0.95},
        CasoValor{"tavix negative factor", Read_TAVIX2_FATOR_POT_C, 1500, -0.5},
        CasoValor{"tavix loading", Read_TAVIX1_CARGA_FASE_C, 875, 87.5},
        CasoValor{"tavix reference", Read_TAVIX2_TENSAO_REFERENCIA, 1275, 127.5},
        CasoValor{"tavix tap", Read_TAVIX1_TAP, 105, 5.0},
        CasoValor{"tavix tap below 0", Read_TAVIX2_TAP, 0, -100.0},
        CasoValor{"tavix mode", Read_TAVIX1_MODO_REGULACAO, 3, 3.0},
        // Position + 1000.
        CasoValor{"ostra tap", Read_OSTRA_TAP_ATUAL, 1150, 150.0},
        CasoValor{"quelt tap", Read_QUELT_TAP_ATUAL, 995, -5.0},
        // Zefra: 1000 + value x factor.
        CasoValor{"zefra current", Read_ZEFRA_GRANDEZA_S1, 1500, 0.5},
        CasoValor{"zefra pressure", Read_ZEFRA_GRANDEZA_S2, 1450, 0.45},
        CasoValor{"zefra humidity", Read_ZEFRA_GRANDEZA_S3, 4000, 30.0},
        // Fiora: 2000 + 10 x °C.
        CasoValor{"fiora", Read_FIORA_TEMPERATURA, 2257, 25.7},
        CasoValor{"fiora register 0", Read_FIORA_TEMPERATURA, 0, -200.0},
        // Wexa: µA on a 4-20 mA loop over 0..200 °C, not limited above 20 mA.
        CasoValor{"wexa mid loop", Read_WEXA_READ_CORRENTE_RX, 12000, 100.0},
        CasoValor{"wexa loop end", Read_WEXA_READ_CORRENTE_RX, 20000, 200.0},
        CasoValor{"wexa above loop", Read_WEXA_READ_CORRENTE_RX, 24000, 250.0},
        CasoValor{"wexa below loop", Read_WEXA_READ_CORRENTE_RX, 3999, 0.0},
        CasoValor{"wexa loop start", Read_WEXA_READ_CORRENTE_RX, 4000, 0.0},
        // No number: bit and status words, the devices' failure answer, what no register holds.
        CasoValor{"kalder alarm mask", Read_KALDER_ST_ATA, 5, std::nullopt},
        CasoValor{"tavix relay word", Read_TAVIX2_ST_RELE_14, 1, std::nullopt},
        CasoValor{"hylo sensor", Read_HYLO_ALARME, 1, std::nullopt},
        CasoValor{"lumo alarm", Read_LUMO_ALARME, 2, std::nullopt},
        CasoValor{"failure answer", Read_KALDER_TEMP_S2, 65535, std::nullopt},
        CasoValor{"above a register", Read_LUMO_NIVEL, 70000, std::nullopt},
        CasoValor{"negative", Read_FIORA_TEMPERATURA, -1, std::nullopt},
        CasoValor{"highest reading", Read_ZEFRA_GRANDEZA_S1, 65534, 64.534}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "kalder oil" becomes
        // "kalder_oil". The cast to unsigned char is needed because isalnum is undefined for
        // negative values.
        std::string n = info.param.nome;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- Texts and the main panel's thresholds ----

TEST(CatalogoValores, TextsInTheRowsForm) {
    const struct {
        int slot;
        // On the register's scale, not in engineering units, and a double so that it can carry a
        // fraction: 1300.5 becomes (1300.5 - 1000) / 10 = 30.05.
        double valor;
        const char* texto;
    } casos[] = {
        {Read_KALDER_TEMP_S2, 1000, "0.0"},             // shortest form keeps one decimal
        {Read_KALDER_TEMP_S2, 1300.5, "30.05"},         // an operator's echo keeps its fraction
        {Read_TAVIX1_TENSAO_PRI_A, 5, "0.05"},          //
        {Read_TAVIX1_TAP, 100, "0"},                    // whole numbers without a point
        {Read_OSTRA_TAP_ATUAL, 0, "-1000"},             //
        {Read_SOREL_CARGA, 57, "57"},                   //
        {Read_WEXA_READ_CORRENTE_RX, 12000, "100.00"},  // fixed decimals
        {Read_WEXA_READ_CORRENTE_RX, 0, "0.00"},        //
    };
    for (const auto& c : casos) EXPECT_EQ(Texto_Valor(Slot_Do_Caso(c.slot), c.valor), c.texto) << c.slot << " " << c.valor;
    // Valor_Escalado stops at the loop current, 3999 / 1000 = 3.999 mA, whereas Valor_Engenharia
    // goes on to the temperature and gives 0.0 for the same reading.
    EXPECT_EQ(Texto_Decimais(Valor_Escalado(Slot_Do_Caso(Read_WEXA_READ_CORRENTE_RX), 3999), 3), "3.999");
}

TEST(CatalogoValores, MainPanelThresholds) {
    // Only the Kalder sensors, the Lumo level and the Tavix tap wait for a value above the threshold.
    for (int slot = 0; slot < TOTAL_SCAN_EQUIPAMENTO; ++slot) {
        const bool com_limiar = slot == Read_KALDER_TEMP_S1 || slot == Read_KALDER_TEMP_S2 ||
                                slot == Read_LUMO_NIVEL || slot == Read_TAVIX1_TAP || slot == Read_TAVIX2_TAP;
        // Works in both directions: a listed slot that loses its threshold fails, and so does any
        // other slot that gains one.
        EXPECT_EQ(Slot_Do_Caso(slot).limiar_painel.has_value(), com_limiar) << "slot " << slot;
    }
    // Thresholds are compared on the register's scale and strictly. 1000 reads as 0.0 °C and stays
    // hidden, while half a count more is shown; likewise tap 100, position 0, is hidden and 101 is
    // shown.
    EXPECT_FALSE(Mostra_No_Painel(Slot_Do_Caso(Read_KALDER_TEMP_S2), 1000));
    EXPECT_TRUE(Mostra_No_Painel(Slot_Do_Caso(Read_KALDER_TEMP_S2), 1000.5));
    EXPECT_FALSE(Mostra_No_Painel(Slot_Do_Caso(Read_LUMO_NIVEL), 0));
    EXPECT_TRUE(Mostra_No_Painel(Slot_Do_Caso(Read_LUMO_NIVEL), 1001));
    EXPECT_FALSE(Mostra_No_Painel(Slot_Do_Caso(Read_TAVIX2_TAP), 100));
    EXPECT_TRUE(Mostra_No_Painel(Slot_Do_Caso(Read_TAVIX2_TAP), 101));
    // A row without a threshold is shown whatever its reading, even 0.
    EXPECT_TRUE(Mostra_No_Painel(Slot_Do_Caso(Read_KALDER_TEMP_ENR1), 0));
}

// An operator's entry goes back through the same row: every scaled slot gets its register back.
TEST(CatalogoValores, EntryIsTheWayBack) {
    for (int slot = 0; slot < TOTAL_SCAN_EQUIPAMENTO; ++slot) {
        const Valor_Catalogo& c = Slot_Do_Caso(slot);
        // Bit words have no value to enter, and a row with its own rule need not be reversible:
        // the loop gives 0.0 for 3999 as well as for 4000.
        if (c.tipo == Tipo_Valor::Bits || c.regra != nullptr) continue;
        for (const double bruto : {0.0, 1.0, 999.0, 1253.0, 2950.0, 65534.0})
            EXPECT_NEAR(Registro_De_Valor(c, Valor_Slot(c, bruto)), bruto, 1e-9) << c.grandeza_ascii;
    }
    // Typed decimals must land exactly on a whole register, hence no tolerance here: 75.3 x 10 +
    // 1000 = 1753 and 0.45 x 1000 + 1000 = 1450.
    EXPECT_EQ(Registro_De_Valor(Slot_Do_Caso(Read_LUMO_NIVEL), 75.3), 1753.0);
    EXPECT_EQ(Registro_De_Valor(Slot_Do_Caso(Read_ZEFRA_GRANDEZA_S2), 0.45), 1450.0);
}

// ---- A catalogue of other descriptions ----

constexpr Descricao_Registro DOIS[] = {
    {"A", 10, "A", 0, "Grandeza A", "grandeza_a", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Medicao},
    {"B", 11, "B", 0, "Grandeza B", "grandeza_b", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Bits},
};

// Every device built here points at the same two registers in DOIS, so it occupies primeiro_slot
// and the slot after it. The cases below choose their slots with that width in mind.
Descricao_Equipamento Dispositivo(int numero, int endereco, int primeiro_slot) {
    return {numero, "X", "Dispositivo X", "x", "X: ", "X", numero, numero - 1, endereco, primeiro_slot, true, -1,
            "", "Read X - ", "Write X - ", 20, 20, DOIS, Tamanho(DOIS)};
}

struct Caso_Recusa {
    const char* nome;
    // Held by value, so the parameter owns the descriptions whose addresses the test hands to the
    // catalogue.
    std::vector<Descricao_Equipamento> dispositivos;
    const char* motivo;  // part of the error's text
};

class CatalogoRecusa : public ::testing::TestWithParam<Caso_Recusa> {};

TEST_P(CatalogoRecusa, SaysWhy) {
    std::vector<const Descricao_Equipamento*> d;
    // The loop variable must be a reference: the address of a copy would dangle as soon as the
    // iteration ended.
    for (const Descricao_Equipamento& e : GetParam().dispositivos) d.push_back(&e);
    try {
        Catalogo c(d);
        // Reached only when the constructor returns normally. An exception of another type passes
        // the handler below and GoogleTest reports it as a failure too.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().motivo), std::string::npos) << e.what();
    }
}

// Each case breaks one rule. Devices at slots 3 and 4 hold 3-4 and 4-5, so they meet at 4; the
// pair sharing address 20 is kept apart at slots 0 and 5. A start at DEFAULT_MAX_REGISTRE - 1
// still fits its first register, but the second falls just past the end.
INSTANTIATE_TEST_SUITE_P(
    Casos, CatalogoRecusa,
    ::testing::Values(
        Caso_Recusa{"NumberOutOfOrder", {Dispositivo(2, 20, 0)}, "listed as number 1"},
        Caso_Recusa{"SharedAddress", {Dispositivo(1, 20, 0), Dispositivo(2, 20, 5)}, "share unit address 20"},
        Caso_Recusa{"SharedSlot", {Dispositivo(1, 20, 3), Dispositivo(2, 21, 4)}, "share slot 4"},
        Caso_Recusa{"PastTheTables", {Dispositivo(1, 20, DEFAULT_MAX_REGISTRE - 1)}, "outside the slot tables"},
        Caso_Recusa{"BeforeTheTables", {Dispositivo(1, 20, -1)}, "outside the slot tables"}),
    [](const ::testing::TestParamInfo<Caso_Recusa>& i) { return std::string(i.param.nome); });

// Devices in any slot order, with room between them: the lookups follow the descriptions and a
// slot no device uses has an empty row.
TEST(CatalogoValores, OtherDescriptionsGiveTheirOwnCatalogue) {
    const Descricao_Equipamento a = Dispositivo(1, 20, 10), b = Dispositivo(2, 21, 0);
    const Catalogo c({&a, &b});
    EXPECT_EQ(c.Total_Equipamentos(), 2);
    EXPECT_EQ(c.total_slots(), 12);
    EXPECT_EQ(c.Equipamento_Do_Endereco(21), 2);
    EXPECT_EQ(c.Equipamento_Do_Endereco(3), 0);
    EXPECT_EQ(c.Equipamento_Do_Slot(0), 2);
    EXPECT_EQ(c.Equipamento_Do_Slot(11), 1);
    EXPECT_EQ(c.Equipamento_Do_Slot(5), 0);
    EXPECT_FALSE(c.Em_Uso(5));
    EXPECT_EQ(c.Slot(5).slot, -1);
    EXPECT_FALSE(Valor_Engenharia(c.Slot(5), 10).has_value());
    EXPECT_EQ(c.Slot(11).registro, &DOIS[1]);
    EXPECT_STREQ(c.Slot(10).grandeza_ascii, "grandeza_a");
    EXPECT_EQ(Valor_Engenharia(c.Slot(10), 7), 7.0);
    EXPECT_FALSE(Valor_Engenharia(c.Slot(11), 7).has_value());  // bits
    EXPECT_EQ(c.Slot(-1).slot, -1);
    EXPECT_EQ(c.Slot(DEFAULT_MAX_REGISTRE).slot, -1);
}

// 12 mA is halfway along the 4-20 mA loop, so -50 to 150 gives -50 + 0.5 x 200 = 50. A range whose
// end equals its start, or lies below it, gives 0 rather than a flat or falling scale.
TEST(CatalogoValores, LoopWithAnEmptyRangeGivesZero) {
    EXPECT_EQ(Converte_Laco(12.0, 100.0, 100.0), 0.0);
    EXPECT_EQ(Converte_Laco(12.0, 200.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Converte_Laco(12.0, -50.0, 150.0), 50.0);
}

}  // namespace
