// The journal's words for a write an operator queued, from the case's catalogue: a set-point as the
// panel shows it with its unit, a command as the raw value sent, the register the write goes to,
// and nothing for a slot no device uses.
#include <gtest/gtest.h>

#include <string>

#include "Catalogo.h"
#include "Equipamentos_Do_Caso.h"
#include "Escrita_No_Diario.h"
#include "Registro_Equipamentos.h"

namespace {

const Catalogo& Caso() {
    static const Catalogo catalogo(Descricoes(Registro_Do_Caso()));
    return catalogo;
}

// The Kalder's slot of the quantity read as `grandeza`.
int Slot_Do_Kalder(const std::string& grandeza) {
    for (int n = 0; n < Caso().total_slots(); ++n) {
        const Valor_Catalogo& v = Caso().Slot(n);
        if (v.equipamento == EQ_KALDER && v.grandeza != nullptr && grandeza == v.grandeza) return n;
    }
    return -1;
}

struct Caso_Escrita {
    const char* nome;
    const char* grandeza;  // of the Kalder's slot written
    Numero valor;
    const char* texto;
    const char* valor_texto;
    const char* detalhe;
};

class Escrita_No_Diario : public ::testing::TestWithParam<Caso_Escrita> {};

TEST_P(Escrita_No_Diario, ReadsInThePanelsWords) {
    const Caso_Escrita& c = GetParam();
    const int slot = Slot_Do_Kalder(c.grandeza);
    ASSERT_GE(slot, 0) << c.grandeza;
    Texto_Escrita t;
    ASSERT_TRUE(Monta_Texto_Escrita(Caso(), slot, c.valor, EQ_KALDER, t));
    EXPECT_EQ(t.texto, c.texto);
    EXPECT_EQ(t.valor, c.valor_texto);
    EXPECT_EQ(t.detalhe, c.detalhe);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Escrita_No_Diario,
    ::testing::Values(
        // A set-point: as the panel shows it, with its unit; the register of the write and the raw value.
        Caso_Escrita{"SetPoint", "Temp. Óleo", Numero(1550), "Kalder · Temp. Óleo", "55.0 °C",
                     "Enfileirada · registro 53, valor 1550"},
        // A product that lands a rounding error below a whole register value is sent as that value.
        Caso_Escrita{"SetPointJustBelowAWholeValue", "Temp. Óleo", Numero(1549.9999999999998), "Kalder · Temp. Óleo",
                     "55.0 °C", "Enfileirada · registro 53, valor 1550"},
        // A command echo: the raw value, no unit.
        Caso_Escrita{"Command", "Ventilação Forçada", Numero(1), "Kalder · Ventilação Forçada", "1",
                     "Enfileirada · registro 47, valor 1"}),
    [](const ::testing::TestParamInfo<Caso_Escrita>& i) { return std::string(i.param.nome); });

TEST(EscritaNoDiario, ASlotNoDeviceUsesHasNoWords) {
    Texto_Escrita t;
    EXPECT_FALSE(Monta_Texto_Escrita(Caso(), Caso().total_slots(), Numero(1), 0, t));
    EXPECT_TRUE(t.texto.empty());
}

}  // namespace
