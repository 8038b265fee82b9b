/*
 * Checks the fixed layout of the register map and the rules for writing into it. The slot
 * constants and totals are compared with the device registry and the catalogue, so a device added
 * or moved shows up as an overlap, a gap or a wrong index. Tests that change slots work on an
 * Estado_Supervisao built from that catalogue, where Enfileira_Escrita fills the write table, and
 * may fill the read table, for a consumer that watches Flag. The remaining tests pin how numbers
 * become text or register values, and the order of the entries in the text tables.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <memory>
#include <thread>

#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"

namespace {

// The slot tables of a supervision state made for the test, as the program starts them.
class MapaTest : public ::testing::Test {
  protected:
    // Must stay declared before the two references below: members are initialised in declaration
    // order, and both bind to arrays inside this object. GoogleTest builds a new fixture for each
    // test, so changes to the slots do not carry over.
    std::unique_ptr<Estado_Supervisao> estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE>& Read_Regitro_RS485 = estado->Read_Regitro_RS485;
    std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE>& Write_Registro_RS485 = estado->Write_Registro_RS485;
};

struct SlotConst {
    const char* nome;
    int valor;
    int esperado;
};

// Literal indices, so that a shift in the numbering fails here. Read and write constants of one
// register share an index (69 and 69 for TAVIX1_TENSAO_SEC_C), and the TAVIX2 block repeats the
// TAVIX1 one 57 slots later: 69 becomes 126, 119 becomes 176.
TEST(SlotConstantes, IndicesDoMapa) {
    const SlotConst casos[] = {
        {"Read_TAVIX1_TENSAO_SEC_C", Read_TAVIX1_TENSAO_SEC_C, 69},
        {"Write_TAVIX1_TENSAO_SEC_C", Write_TAVIX1_TENSAO_SEC_C, 69},
        {"Read_TAVIX2_TENSAO_SEC_C", Read_TAVIX2_TENSAO_SEC_C, 126},
        {"Write_TAVIX2_TENSAO_SEC_C", Write_TAVIX2_TENSAO_SEC_C, 126},
        {"Write_TAVIX1_COMADO_SOBE", Write_TAVIX1_COMADO_SOBE, 119},
        {"Write_TAVIX2_COMADO_SOBE", Write_TAVIX2_COMADO_SOBE, 176},
        {"Read_OSTRA_ST_FALHA", Read_OSTRA_ST_FALHA, 32},
        {"Write_OSTRA_COMANDO", Write_OSTRA_COMANDO, 32},
        {"Read_WEXA_READ_CORRENTE_RX", Read_WEXA_READ_CORRENTE_RX, 177},
        {"Read_KALDER_TEMP_S1", Read_KALDER_TEMP_S1, 35},
        {"Read_KALDER_PERCENTO_ENR3", Read_KALDER_PERCENTO_ENR3, 62},
        {"Read_SOREL_ST_FAIL", Read_SOREL_ST_FAIL, 18},
        {"Read_ZEFRA_ALARME_3", Read_ZEFRA_ALARME_3, 29},
        {"Read_FIORA_FALHA", Read_FIORA_FALHA, 23},
        {"Read_LUMO_FALHA", Read_LUMO_FALHA, 5},
        {"Read_QUELT_TAP_FALHA", Read_QUELT_TAP_FALHA, 1},
        {"Write_TAVIX1_COMANDO_RESET", Write_TAVIX1_COMANDO_RESET, 117},
        {"Write_TAVIX2_COMANDO_DECE", Write_TAVIX2_COMANDO_DECE, 175},
        {"Read_TAVIX1_TAP", Read_TAVIX1_TAP, 105},
    };
    for (const auto& c : casos) EXPECT_EQ(c.valor, c.esperado) << c.nome;
}

TEST(SlotConstantes, DispositivosCobremOMapaSemSobreposicao) {
    ASSERT_EQ(TOTAL_EQUIPAMENTOS, static_cast<int>(Registro_Do_Caso().size()));
    ASSERT_EQ(TOTAL_SCAN_EQUIPAMENTO, Fim_Slots(*Registro_Do_Caso().back().descricao));
    ASSERT_EQ(TOTAL_SCAN_EQUIPAMENTO_WRITE, TOTAL_SCAN_EQUIPAMENTO);
    // Owner of each slot. Device numbers start at 1, which leaves 0 free to mean unclaimed: a
    // value other than 0 before the assignment is an overlap, and a 0 left after the loop is a
    // gap.
    std::vector<int> dono(TOTAL_SCAN_EQUIPAMENTO, 0);
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Descricao_Equipamento& d = Catalogo_Do_Caso().Equipamento(eq);
        for (int k = 0; k < Quantidade_Slots(d); ++k) {
            const int s = d.primeiro_slot + k;
            ASSERT_LT(s, TOTAL_SCAN_EQUIPAMENTO);
            EXPECT_EQ(dono[s], 0) << "slot " << s << " claimed twice";
            dono[s] = eq;
        }
    }
    for (int s = 0; s < TOTAL_SCAN_EQUIPAMENTO; ++s)
        EXPECT_NE(dono[s], 0) << "slot " << s << " has no device";
}

TEST_F(MapaTest, SlotsForaDoMapaGuardamOModelo) {
    // Pins DEFAULT_MAX_REGISTRE to 200. Slots from TOTAL_SCAN_EQUIPAMENTO up to there belong to no
    // device and must keep their starting values, with no write flagged.
    ASSERT_EQ(Read_Regitro_RS485.size(), 200u);
    ASSERT_EQ(Write_Registro_RS485.size(), 200u);
    for (int s = TOTAL_SCAN_EQUIPAMENTO; s < DEFAULT_MAX_REGISTRE; ++s) {
        const auto& r = Read_Regitro_RS485[s];
        EXPECT_TRUE(r.Enable.load());
        EXPECT_EQ(r.Address.load(), 0);
        EXPECT_EQ(r.Registry.load(), 0);
        EXPECT_EQ(r.Value.load(), Numero(0));
        EXPECT_EQ(r.Msg, "str");
        EXPECT_DOUBLE_EQ(r.Sleep.load(), 0.002);
        const auto& w = Write_Registro_RS485[s];
        EXPECT_FALSE(w.Flag.load());
        EXPECT_EQ(w.Retry.load(), 3);
        EXPECT_EQ(w.Msg, "str");
    }
}

TEST_F(MapaTest, UmSlotNaoCompartilhaRegistroComOutro) {
    std::vector<Numero> valores;
    std::vector<bool> habilitados;
    for (const auto& r : Read_Regitro_RS485) {
        valores.push_back(r.Value.load());
        habilitados.push_back(r.Enable.load());
    }
    // Slot 40 must start out different from what is written below, otherwise the writes would
    // change nothing and a shared record could not be noticed.
    ASSERT_NE(valores[40], Numero(1234));
    ASSERT_TRUE(habilitados[40]);
    Read_Regitro_RS485[40].Value = Numero(1234);
    Read_Regitro_RS485[40].Enable = false;
    Write_Registro_RS485[40].Retry = 1;
    for (int s = 0; s < DEFAULT_MAX_REGISTRE; ++s) {
        if (s == 40) continue;
        EXPECT_EQ(Read_Regitro_RS485[s].Value.load(), valores[s]) << s;
        EXPECT_EQ(Read_Regitro_RS485[s].Enable.load(), habilitados[s]) << s;
        EXPECT_EQ(Write_Registro_RS485[s].Retry.load(), 3) << s;
    }
    // Another state shares nothing with this one.
    Estado_Supervisao outro(Catalogo_Do_Caso());
    // This state is built after slot 40 was changed in the first one, so it also shows that the
    // change did not reach the catalogue both are made from.
    EXPECT_EQ(outro.Read_Regitro_RS485[40].Value.load(), valores[40]);
    EXPECT_TRUE(outro.Read_Regitro_RS485[40].Enable.load());
    EXPECT_EQ(outro.Write_Registro_RS485[40].Retry.load(), 3);
}

TEST_F(MapaTest, EnfileirarDuasVezesSubstituiOValorERenovaTentativas) {
    // Cleared first, so that the true seen at the end can only come from queueing a write.
    estado->Atualiza_Equipamento[EQ_KALDER] = false;
    estado->Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1300), EQ_KALDER);
    Write_Registro_RS485[Write_KALDER_TEMP_S1].Retry = 1;  // as if one attempt had failed
    // The optional fourth argument goes to the read table: the write slot holds the raw 1450 while
    // the read slot shows 45.0 at once, with no poll in between.
    estado->Enfileira_Escrita(Write_KALDER_TEMP_S1, Numero(1450), EQ_KALDER, Numero(45.0));
    const auto& w = Write_Registro_RS485[Write_KALDER_TEMP_S1];
    EXPECT_TRUE(w.Flag.load());
    EXPECT_EQ(w.Value.load(), Numero(1450));
    EXPECT_EQ(w.Retry.load(), 3);
    EXPECT_TRUE(estado->Atualiza_Equipamento[EQ_KALDER].load());
    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_TEMP_S1].Value.load(), Numero(45.0));
}

TEST_F(MapaTest, OFlagVemDepoisDoValor) {
    // A reader that sees the flag must see the value queued with it.
    constexpr int kRodadas = 20000;
    std::thread leitor([this] {
        // The header has no increment because i counts values taken, not polls. Both threads
        // therefore stop after kRodadas values.
        for (int i = 0; i < kRodadas;) {
            auto& w = Write_Registro_RS485[Write_LUMO_NIVEL];
            if (w.Flag.load()) {
                const auto v = w.Value.load();
                EXPECT_GE(v.toInt(), 1);  // never the stale 0
                // Cleared only after the value was read, since this is what lets the producer
                // queue the next one.
                w.Flag = false;
                ++i;
            }
        }
    });
    // Starts at 1 so that 0 can only be the value from before the first write.
    for (int i = 1; i <= kRodadas; ++i) {
        while (Write_Registro_RS485[Write_LUMO_NIVEL].Flag.load()) std::this_thread::yield();
        estado->Enfileira_Escrita(Write_LUMO_NIVEL, Numero(i), EQ_LUMO);
    }
    leitor.join();
}

struct TextoCaso {
    Numero n;
    const char* esperado;
};

// The type held by Numero decides the form, not the value: the int 1300 gives "1300", the double
// 25.0 gives "25.0".
TEST(NumeroTexto, InteiroSemPontoRealComPeloMenosUmaCasa) {
    const TextoCaso casos[] = {
        {Numero(1300), "1300"},     {Numero(0), "0"},
        {Numero(-5), "-5"},         {Numero(25.0), "25.0"},
        {Numero(25.3), "25.3"},     {Numero(0.05), "0.05"},
        {Numero(-100.0), "-100.0"}, {Numero(0.1 + 0.2), "0.30000000000000004"},
        {Numero(65535), "65535"},   {Numero(1e20), "100000000000000000000.0"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.n.texto(), c.esperado);
}

// The position is the code being translated, so entries cannot be reordered: "Fail" is entry 7 for
// LUMO but entry 0 for FIORA.
TEST(TabelasDeTexto, EntradasNaOrdem) {
    EXPECT_STREQ(Registro_LUMO_Acionamento[0], "Desacionado");
    EXPECT_STREQ(Registro_LUMO_Acionamento[7], "Fail");
    EXPECT_STREQ(Registro_Falha_QUELT[1], "Falha Leitura Coroa");
    EXPECT_STREQ(Registro_HYLO_Acionamento[1], "Ativado");
    EXPECT_STREQ(Registro_FIORA_Acionamento[0], "Fail");
    EXPECT_EQ(std::string(MSG_FORA_DA_FAIXA), "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m");
}

}  // namespace

namespace {
struct RegistroCaso {
    double v;
    long long esperado;
};

// Truncates toward zero (1000.9999 gives 1000, -0.5 gives 0), except when the value is a rounding
// error away from a whole number. A plain cast would turn a product just under 6407 into 6406.
TEST(ValorRegistro, FracaoCaiMasErroDeArredondamentoNao) {
    const RegistroCaso casos[] = {
        {1300.0, 1300},          {1.001 * 1000, 1001},   {64.07 * 100, 6407}, {1000.5, 1000},
        {1000.9999, 1000},       {0.0, 0},               {65535.0, 65535},    {-0.5, 0},
        {2.3 * 100 + 1000, 1230},
    };
    for (const auto& c : casos) EXPECT_EQ(Valor_Registro(c.v), c.esperado) << c.v;
}
}  // namespace

namespace {

// The device catalogue: its rows tile the slots in order, each device has its own unit
// address, statistics row and identifier, and the lookups by address and by slot agree with it.
TEST(CatalogoEquipamentos, RowsTileTheSlotsAndNameEveryDeviceOnce) {
    const Catalogo& catalogo = Catalogo_Do_Caso();
    ASSERT_EQ(catalogo.Total_Equipamentos(), static_cast<int>(Registro_Do_Caso().size()));
    ASSERT_EQ(catalogo.total_slots(), Fim_Slots(*Registro_Do_Caso().back().descricao));
    ASSERT_EQ(catalogo.equipamentos().size(), Registro_Do_Caso().size());
    std::vector<int> dono(TOTAL_SCAN_EQUIPAMENTO, 0);
    std::set<int> enderecos, linhas;
    std::set<std::string> nomes;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Descricao_Equipamento& e = catalogo.Equipamento(eq);
        // Compares addresses, not contents: the catalogue and the registry must point to the same
        // description object.
        EXPECT_EQ(catalogo.equipamentos()[eq - 1], &e);
        EXPECT_EQ(Registro_Do_Caso()[eq - 1].descricao, &e);
        EXPECT_EQ(e.numero, eq);
        // insert().second is false for a value already in the set, which is how a duplicate shows.
        EXPECT_TRUE(enderecos.insert(e.endereco).second) << eq;
        EXPECT_TRUE(linhas.insert(e.linha_estatistica).second) << eq;
        EXPECT_TRUE(nomes.insert(e.nome_ascii).second) << eq;
        for (char c : std::string(e.nome_ascii)) EXPECT_TRUE(std::islower(c) || std::isdigit(c) || c == '_') << e.nome_ascii;
        EXPECT_EQ(std::string(e.rotulo_status), std::string(e.nome) + ": ");
        EXPECT_EQ(catalogo.Equipamento_Do_Endereco(e.endereco), eq);
        for (int n = e.primeiro_slot; n < Fim_Slots(e); ++n) {
            // Has to come before dono[n], which is indexed without a bounds check.
            ASSERT_TRUE(n >= 0 && n < TOTAL_SCAN_EQUIPAMENTO) << eq;
            EXPECT_EQ(dono[n], 0) << "slot " << n << " in two devices";
            dono[n] = eq;
            EXPECT_EQ(catalogo.Equipamento_Do_Slot(n), eq);
        }
    }
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) EXPECT_NE(dono[n], 0) << "slot " << n << " in no device";
    // Lookups that find nothing return 0, which is no device's number, and Slot() past the end
    // returns an entry whose slot is -1.
    EXPECT_EQ(catalogo.Equipamento_Do_Endereco(1), 0);
    EXPECT_EQ(catalogo.Equipamento_Do_Slot(TOTAL_SCAN_EQUIPAMENTO), 0);
    EXPECT_FALSE(catalogo.Em_Uso(TOTAL_SCAN_EQUIPAMENTO));
    EXPECT_EQ(catalogo.Slot(TOTAL_SCAN_EQUIPAMENTO).slot, -1);
    // The statistics rows are 0 .. n - 1, one per device.
    std::set<int> todas;
    for (int l = 0; l < TOTAL_EQUIPAMENTOS; ++l) todas.insert(l);
    // Stricter than the uniqueness check above: rows 0, 2, 3 are distinct but leave a gap.
    EXPECT_EQ(linhas, todas);
}

}  // namespace
