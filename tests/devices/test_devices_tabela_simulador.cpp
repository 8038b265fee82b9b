// The simulator keeps its own table of the case on purpose; this is where the two meet. Every read
// slot of the program's descriptions must reach, through the simulator's gateway image, the same
// device and register the program polls on the serial line, and every write slot the register the
// program writes. A slip in either table shows here.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Defaut_Setup.h"
#include "Registro_Equipamentos.h"
#include "case_model.h"

namespace {

using norvex_sim::Device;

class TabelaSimulador : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Device& d : dispositivos) por_unidade[d.unit] = &d;
    }

    const std::vector<Device> dispositivos = norvex_sim::parse_device_table(norvex_sim::builtin_device_table());
    const norvex_sim::Case caso{dispositivos, norvex_sim::Faults{}};
    std::map<int, const Device*> por_unidade;
    const Catalogo& catalogo = Catalogo_Do_Caso();
};

TEST_F(TabelaSimulador, SameDevicesAtTheSameUnitsWithTheSameSlots) {
    ASSERT_EQ(static_cast<int>(dispositivos.size()), catalogo.Total_Equipamentos());
    std::size_t slots = 0;
    for (const Descricao_Equipamento* d : catalogo.equipamentos()) {
        SCOPED_TRACE(d->nome);
        ASSERT_EQ(por_unidade.count(d->endereco), 1u) << "the simulator has no unit " << d->endereco;
        const Device& s = *por_unidade.at(d->endereco);
        EXPECT_EQ(s.first_slot, d->primeiro_slot);
        ASSERT_EQ(s.image_slots.size(), d->n_registros);
        for (std::size_t k = 0; k < d->n_registros; ++k)
            EXPECT_EQ(s.image_slots[k].name, d->registros[k].nome) << "slot " << d->primeiro_slot + k;
        slots += s.image_slots.size();
    }
    EXPECT_EQ(static_cast<int>(slots), catalogo.total_slots());
    EXPECT_EQ(caso.gateway_slots(), catalogo.total_slots());
}

// What the program's state holds for every slot (read from the descriptions) against where the
// simulator's gateway sends a read or a write of that slot.
TEST_F(TabelaSimulador, EverySlotReadsAndWritesTheRegisterTheSimulatorHasThere) {
    Estado_Supervisao estado(catalogo);
    int escritas = 0;
    for (int n = 0; n < catalogo.total_slots(); ++n) {
        SCOPED_TRACE("slot " + std::to_string(n));
        const int eq = catalogo.Equipamento_Do_Slot(n);
        ASSERT_NE(eq, 0);
        const Descricao_Equipamento& d = catalogo.Equipamento(eq);
        const Device& s = *por_unidade.at(d.endereco);

        const auto leitura = caso.gateway_target(n, false);
        EXPECT_EQ(leitura.first, s.name);
        EXPECT_EQ(leitura.second, estado.Read_Regitro_RS485[n].Registry.load());
        EXPECT_EQ(estado.Read_Regitro_RS485[n].Address.load(), s.unit);
        // The simulator answers that register on the serial line too.
        EXPECT_GE(caso.peek(s.unit, leitura.second), 0);

        const Write_Registro_Dic& w = estado.Write_Registro_RS485[n];
        if (catalogo.Slot(n).registro->escrita.nome == nullptr) continue;  // the program writes nothing here
        ++escritas;
        const auto escrita = caso.gateway_target(n, true);
        EXPECT_EQ(escrita.first, s.name);
        EXPECT_EQ(escrita.second, w.Registry.load());
        EXPECT_EQ(w.Address.load(), s.unit);
    }
    EXPECT_EQ(escritas, 48);
}

}  // namespace
