// Register map as the supervision state fills it from the eleven device descriptions: registers,
// unit addresses, labels, initial values, and what the start-up routines and the per-device
// routines may touch.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Ferramentas_Texto.h"
#include "Registro_Equipamentos.h"

namespace {

// The terminal sequence that resets the colour; each label that has a colour ends with it.
const std::string FIM = "\x1b[0m";

// The unit address of every device of the case, by EQ_ number, as the register maps give them.
const int ADDRESS_EQUIPAMENTO[] = {0, 3, 4, 5, 6, 7, 8, 9, 13, 11, 12, 16};
// The devices this test knows from their register maps: EQ_ 1 to 11. A device added after them is
// checked against its own description.
constexpr int CONHECIDOS = static_cast<int>(std::size(ADDRESS_EQUIPAMENTO)) - 1;

// Takes an EQ_ number, which starts at 1; entry 0 of the table only fills the gap. Device 8 gives
// 13 from the table, while a device 12 would be looked up in the catalogue.
int Endereco_Esperado(int eq) {
    return eq <= CONHECIDOS ? ADDRESS_EQUIPAMENTO[eq] : Catalogo_Do_Caso().Equipamento(eq).endereco;
}

// A supervision state of the case's devices, as the program makes it at start.
class Registros : public ::testing::Test {
  protected:
    // Must stay declared before the two references, which bind into the object it owns: members
    // are initialised in the order of declaration. Each test gets its own fixture, so changes to
    // the state do not reach the next test.
    std::unique_ptr<Estado_Supervisao> estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE>& Read_Regitro_RS485 = estado->Read_Regitro_RS485;
    std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE>& Write_Registro_RS485 = estado->Write_Registro_RS485;
};

// Device (EQ_ number) whose description holds a slot 0..177, or 0.
int Dono(int slot) {
    // Zero can stand for no owner because EQ_ numbers start at 1.
    int dono = 0;
    for (const Descricao_Equipamento* d : Catalogo_Do_Caso().equipamentos()) {
        // The range is half open: Fim_Slots is the first slot after the device. The loop goes on
        // after a match, so that two descriptions claiming the same slot are reported; the later
        // one is then returned.
        if (slot >= d->primeiro_slot && slot < Fim_Slots(*d)) {
            EXPECT_EQ(dono, 0) << "slot " << slot << " belongs to devices " << dono << " and " << d->numero;
            dono = d->numero;
        }
    }
    return dono;
}

// The write slots a device configures; every other write slot keeps the template.
std::set<int> Escritas_Configuradas() {
    // A set, so two constants that landed on the same slot would merge into one entry; the test
    // that expects 48 entries would notice.
    std::set<int> s = {Write_KALDER_RESF,
                       Write_KALDER_TEMP_S1,
                       Write_KALDER_TEMP_S2,
                       Write_KALDER_TEMP_ENR1,
                       Write_KALDER_TEMP_ENR2,
                       Write_KALDER_TEMP_ENR3,
                       Write_KALDER_COR_SEC_TC1,
                       Write_KALDER_COR_SEC_TC2,
                       Write_KALDER_COR_SEC_TC3,
                       Write_SOREL_RESF,
                       Write_SOREL_TEMP_S1,
                       Write_SOREL_TEMP_S2,
                       Write_SOREL_TEMP_ENR,
                       Write_SOREL_COR_SEC,
                       Write_LUMO_NIVEL,
                       Write_OSTRA_MODO_OPERACAO,
                       Write_OSTRA_TAP_ATUAL,
                       Write_OSTRA_COMANDO,
                       Write_OSTRA_TIPO_PARALELISMO,
                       Write_QUELT_TAP_ATUAL,
                       Write_ZEFRA_GRANDEZA_S1,
                       Write_ZEFRA_GRANDEZA_S2,
                       Write_ZEFRA_GRANDEZA_S3,
                       Write_WEXA_Write_CORRENTE_RX};
    // Both Tavix units configure the same offsets from their own base. For the first unit, whose
    // block starts at slot 63, offset 1 is slot 64, offset 42 is the tap at 105, and offsets 54 to
    // 56 are the commands at 117 to 119.
    for (int base : {Write_TAVIX1, Write_TAVIX2})
        for (int off : {1, 3, 5, 6, 9, 11, 13, 41, 42, 54, 55, 56}) s.insert(base + off);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Spot checks: slot -> register number and unit address after the address dispatcher.

struct CasoSlot {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nome;
    // Chooses the table. The same slot can lead to different registers on each side: slot 119
    // reads register 897 but writes register 292.
    bool escrita;
    int slot;
    int registro;
    int address;  // 0 for a write slot the device leaves unconfigured
};

// Lets GoogleTest show a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CasoSlot& c) {
    return os << c.nome;
}

// Registros already derives from ::testing::Test, so only the parameter interface is added here.
class RegistroPorSlot : public Registros, public ::testing::WithParamInterface<CasoSlot> {};

// Runs on a state fresh from its constructor, so it checks what the construction alone has put in
// the slots.
TEST_P(RegistroPorSlot, RegistroEEndereco) {
    const auto& c = GetParam();
    if (c.escrita) {
        EXPECT_EQ(Write_Registro_RS485[c.slot].Registry.load(), c.registro);
        EXPECT_EQ(Write_Registro_RS485[c.slot].Address.load(), c.address);
    } else {
        EXPECT_EQ(Read_Regitro_RS485[c.slot].Registry.load(), c.registro);
        EXPECT_EQ(Read_Regitro_RS485[c.slot].Address.load(), c.address);
    }
}

// Slots given as plain numbers pin the layout: moving a device within the table breaks them, while
// a named constant would move along. Slot order is not register order, as slots 69 and 70 hold
// registers 744 and 743. The cases ending in _unused expect register and address 0, the values of
// a write slot that no device configured.
INSTANTIATE_TEST_SUITE_P(
    Dispositivos, RegistroPorSlot,
    ::testing::Values(
        // Kalder, unit 3
        CasoSlot{"R_KALDER_RESF", false, Read_KALDER_RESF, 47, 3},
        CasoSlot{"R_KALDER_TEMP_S2", false, 36, 53, 3},
        CasoSlot{"R_KALDER_ST_ATA", false, Read_KALDER_ST_ATA, 204, 3},
        CasoSlot{"R_KALDER_ST_DTA_206", false, 57, 206, 3},
        CasoSlot{"R_KALDER_ST_PERCENTO", false, 59, 45, 3},
        CasoSlot{"R_KALDER_PERCENTO_ENR3", false, 62, 121, 3},
        CasoSlot{"W_KALDER_RESF", true, Write_KALDER_RESF, 47, 3},
        CasoSlot{"W_KALDER_COR_SEC_TC3", true, 48, 70, 3},
        CasoSlot{"W_KALDER_GRAD_FINAL_ENR1_unused", true, Write_KALDER_GRAD_FINAL_ENR1, 0, 0},
        CasoSlot{"W_KALDER_PERCENTO_ENR3_unused", true, 62, 0, 0},
        // Tavix TR1, unit 4
        CasoSlot{"R_TAVIX1_FASE_REGULACAO", false, 63, 0, 4},
        CasoSlot{"R_TAVIX1_TENSAO_SEC_C", false, 69, 744, 4},
        CasoSlot{"R_TAVIX1_TENSAO_PRI_C", false, 70, 743, 4},
        CasoSlot{"R_TAVIX1_CORRENTE_PRI_A", false, Read_TAVIX1_CORRENTE_PRI_A, 745, 4},
        CasoSlot{"R_TAVIX1_FATOR_POT_C", false, Read_TAVIX1_FATOR_POT_C, 771, 4},
        CasoSlot{"R_TAVIX1_MODO_PARALELISMO", false, 104, 299, 4},
        CasoSlot{"R_TAVIX1_TAP", false, 105, 794, 4}, CasoSlot{"R_TAVIX1_ST_RELE_01", false, 106, 884, 4},
        CasoSlot{"R_TAVIX1_ST_RELE_14", false, 119, 897, 4},
        CasoSlot{"W_TAVIX1_MODO_REGULACAO", true, 64, 1, 4},
        CasoSlot{"W_TAVIX1_TENSAO_SEC_C", true, 69, 744, 4}, CasoSlot{"W_TAVIX1_TAP", true, 105, 794, 4},
        CasoSlot{"W_TAVIX1_COMANDO_RESET", true, 117, 797, 4},
        CasoSlot{"W_TAVIX1_COMANDO_DECE", true, 118, 293, 4},
        CasoSlot{"W_TAVIX1_COMADO_SOBE", true, 119, 292, 4},
        CasoSlot{"W_TAVIX1_FASE_REGULACAO_unused", true, 63, 0, 0},
        CasoSlot{"W_TAVIX1_TENSAO_PRI_C_unused", true, 70, 0, 0},
        // Tavix TR2, unit 5
        CasoSlot{"R_TAVIX2_TENSAO_SEC_C", false, 126, 744, 5}, CasoSlot{"R_TAVIX2_TAP", false, 162, 794, 5},
        CasoSlot{"R_TAVIX2_ST_RELE_14", false, 176, 897, 5},
        CasoSlot{"W_TAVIX2_MODO_PARALELISMO", true, 161, 299, 5},
        CasoSlot{"W_TAVIX2_COMANDO_RESET_798", true, 174, 798, 5},
        CasoSlot{"W_TAVIX2_COMADO_SOBE", true, 176, 292, 5},
        CasoSlot{"W_TAVIX2_FASE_REGULACAO_unused", true, 120, 0, 0},
        // Sorel, unit 6
        CasoSlot{"R_SOREL_RESF", false, 6, 18, 6}, CasoSlot{"R_SOREL_ST_DTA", false, 15, 67, 6},
        CasoSlot{"R_SOREL_ST_FAIL", false, 18, 70, 6}, CasoSlot{"W_SOREL_TEMP_ENR", true, 9, 51, 6},
        CasoSlot{"W_SOREL_COR_SEC", true, 12, 61, 6}, CasoSlot{"W_SOREL_GRAD_FINAL_unused", true, 10, 0, 0},
        // Lumo, unit 7
        CasoSlot{"R_LUMO_NIVEL", false, 2, 14, 7}, CasoSlot{"R_LUMO_FALHA", false, 5, 19, 7},
        CasoSlot{"W_LUMO_NIVEL", true, 2, 14, 7}, CasoSlot{"W_LUMO_ALARME_unused", true, 3, 0, 0},
        // Ostra, unit 8
        CasoSlot{"R_OSTRA_TAP_ATUAL", false, 31, 29, 8}, CasoSlot{"R_OSTRA_ST_FALHA", false, 32, 34, 8},
        CasoSlot{"W_OSTRA_COMANDO", true, 32, 18, 8}, CasoSlot{"W_OSTRA_TIPO_PARALELISMO", true, 33, 50, 8},
        // Quelt, unit 9
        CasoSlot{"R_QUELT_TAP_ATUAL", false, 0, 7, 9}, CasoSlot{"R_QUELT_TAP_FALHA", false, 1, 15, 9},
        CasoSlot{"W_QUELT_TAP_ATUAL", true, 0, 7, 9}, CasoSlot{"W_QUELT_TAP_FALHA_unused", true, 1, 0, 0},
        // Zefra, unit 13
        CasoSlot{"R_ZEFRA_GRANDEZA_S1", false, 24, 149, 13}, CasoSlot{"R_ZEFRA_ALARME_2", false, 28, 177, 13},
        CasoSlot{"R_ZEFRA_ALARME_3", false, 29, 183, 13}, CasoSlot{"W_ZEFRA_GRANDEZA_S3", true, 26, 151, 13},
        CasoSlot{"W_ZEFRA_ALARME_1_unused", true, 27, 0, 0},
        // Hylo, unit 11
        CasoSlot{"R_HYLO_ALARME", false, 19, 0, 11}, CasoSlot{"R_HYLO_FALHA", false, 20, 2, 11},
        CasoSlot{"W_HYLO_ALARME_unused", true, 19, 0, 0},
        // Fiora, unit 12
        CasoSlot{"R_FIORA_TEMPERATURA", false, 21, 0, 12}, CasoSlot{"R_FIORA_ALARME", false, 22, 21, 12},
        CasoSlot{"R_FIORA_FALHA", false, 23, 19, 12}, CasoSlot{"W_FIORA_TEMPERATURA_unused", true, 21, 0, 0},
        // Wexa, unit 16
        CasoSlot{"R_WEXA_READ_CORRENTE_RX", false, 177, 5, 16},
        CasoSlot{"W_WEXA_Write_CORRENTE_RX", true, 177, 5, 16}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// The whole table.

TEST_F(Registros, CadaSlotPertenceAUmDispositivoETemSeuEndereco) {
    // The address table is indexed up to CONHECIDOS, so the catalogue must have at least those
    // devices before the loops below mean anything.
    ASSERT_GE(TOTAL_EQUIPAMENTOS, CONHECIDOS);
    // The scan must end exactly where the last device ends: a larger total would poll slots nobody
    // owns, a smaller one would leave out the device's last registers.
    ASSERT_EQ(TOTAL_SCAN_EQUIPAMENTO, Fim_Slots(Catalogo_Do_Caso().Equipamento(TOTAL_EQUIPAMENTOS)));
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq)
        EXPECT_EQ(Catalogo_Do_Caso().Equipamento(eq).endereco, Endereco_Esperado(eq)) << eq;
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        // Dono also reports overlaps, so this loop proves that each scanned slot has one owner and
        // no more.
        const int eq = Dono(n);
        ASSERT_NE(eq, 0) << "slot " << n << " belongs to no device";
        EXPECT_EQ(Read_Regitro_RS485[n].Address.load(), Endereco_Esperado(eq)) << "read slot " << n;
        // "str" is the label a slot has before a description fills it.
        EXPECT_NE(Read_Regitro_RS485[n].Msg, "str") << "read slot " << n << " has no label";
    }
}

TEST_F(Registros, EscritasConfiguradasEDemaisComoOModelo) {
    const auto configuradas = Escritas_Configuradas();
    // 24 slots named one by one plus 12 offsets for each of the two Tavix units. A configured slot
    // added to a description has to be added to the list and to this count.
    EXPECT_EQ(configuradas.size(), 48u);
    // Runs over the whole array, past the scanned slots, so a stray write configuration beyond the
    // map is caught too.
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
        const auto& w = Write_Registro_RS485[n];
        if (configuradas.count(n)) {
            EXPECT_EQ(w.Address.load(), Endereco_Esperado(Dono(n))) << "write slot " << n;
        } else {
            EXPECT_EQ(w.Address.load(), 0) << "write slot " << n;
            EXPECT_EQ(w.Registry.load(), 0) << "write slot " << n;
            EXPECT_EQ(w.Msg, "str") << "write slot " << n;
        }
        // Holds for configured and unconfigured slots alike: at the start no write is pending and
        // each slot has its three attempts.
        EXPECT_FALSE(w.Flag.load());
        EXPECT_EQ(w.Retry.load(), 3);
    }
}

// The scan engine pairs read slot n with write slot n: a write goes to the register read there,
// except the command registers that share a slot with a status word.
TEST_F(Registros, EscritaNoRegistroDaLeituraDoMesmoSlot) {
    // These slots read one register and write another: slot 32 reads the Ostra's fault register 34
    // and writes its command register 18. A new command that shares a slot with a status word must
    // be listed here.
    const std::set<int> comandos = {Write_OSTRA_COMANDO,        Write_TAVIX1_COMANDO_RESET,
                                    Write_TAVIX1_COMANDO_DECE,  Write_TAVIX1_COMADO_SOBE,
                                    Write_TAVIX2_COMANDO_RESET, Write_TAVIX2_COMANDO_DECE,
                                    Write_TAVIX2_COMADO_SOBE};
    for (int n : Escritas_Configuradas()) {
        if (comandos.count(n)) continue;
        // Slot 2 is the plain case: the Lumo's level is read from register 14 and written to
        // register 14.
        EXPECT_EQ(Write_Registro_RS485[n].Registry.load(), Read_Regitro_RS485[n].Registry.load())
            << "slot " << n;
    }
}

TEST_F(Registros, SlotsForaDoMapaFicamComoOModelo) {
    // Spare slots keep Enable on, so that flag does not tell a used slot from a spare one; the
    // bound TOTAL_SCAN_EQUIPAMENTO does.
    for (int n = TOTAL_SCAN_EQUIPAMENTO; n < DEFAULT_MAX_REGISTRE; ++n) {
        const auto& r = Read_Regitro_RS485[n];
        EXPECT_TRUE(r.Enable.load());
        EXPECT_EQ(r.Address.load(), 0);
        EXPECT_EQ(r.Registry.load(), 0);
        EXPECT_EQ(r.Value.load(), Numero{});
        EXPECT_EQ(r.Msg, "str");
        EXPECT_EQ(r.Sleep.load(), 0.002);
    }
}

// Every read label: the device's colour, 41 characters counted from the first blank, reset.
TEST_F(Registros, FormatoDosRotulosDeLeitura) {
    // Indexed by EQ_ number, with a null entry at 0 because no device has that number. Colours
    // repeat: devices 1, 8 and 11 share one, so a colour does not identify a device.
    const char* cores[] = {nullptr,    "\x1b[36m", "\x1b[37m", "\x1b[34m", "\x1b[33m", "\x1b[32m",
                           "\x1b[35m", "\x1b[31m", "\x1b[36m", "\x1b[34m", "\x1b[35m", "\x1b[36m"};
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const std::string& msg = Read_Regitro_RS485[n].Msg;
        const int eq = Dono(n);
        // Relies on each scanned slot having an owner, since entry 0 is null and a std::string
        // cannot be built from it.
        const std::string cor = eq <= CONHECIDOS ? cores[eq] : Catalogo_Do_Caso().Equipamento(eq).cor;
        // Stops the test here on a short label: the sizes are unsigned, so the subtractions below
        // would wrap round to huge values.
        ASSERT_GE(msg.size(), cor.size() + FIM.size()) << "slot " << n;
        EXPECT_EQ(msg.substr(0, cor.size()), cor) << "slot " << n;
        EXPECT_EQ(msg.substr(msg.size() - FIM.size()), FIM) << "slot " << n;
        const std::string texto = msg.substr(cor.size(), msg.size() - cor.size() - FIM.size());
        // Characters are counted, not bytes. An accented letter takes two bytes in UTF-8, so
        // "Ventilação Forçada" is 18 characters but 21 bytes, and padding by bytes would leave the
        // columns uneven.
        EXPECT_EQ(Conta_Caracteres(texto), 41u) << "slot " << n << ": [" << texto << "]";
        // Exactly one blank in front, so the padding has to be on the right.
        EXPECT_EQ(texto[0], ' ');
        EXPECT_NE(texto[1], ' ');
    }
}

// ---------------------------------------------------------------------------------------------
// Labels byte for byte.

struct CasoMsg {
    const char* nome;
    bool escrita;
    int slot;
    // The complete label, with colour, padding and reset, or "str" for a slot that keeps the
    // template's label.
    std::string esperado;
};

std::ostream& operator<<(std::ostream& os, const CasoMsg& c) {
    return os << c.nome;
}

// The number of blanks is given by hand for each label, not computed, so that the test does not
// repeat the calculation it checks. For " Read Kalder - Ventilação Forçada" the text has 33
// characters, and 8 blanks bring it to 41.
std::string Rotulo(const char* cor, const char* texto, int brancos) {
    return std::string(cor) + texto + std::string(brancos, ' ') + FIM;
}

class RotuloPorSlot : public Registros, public ::testing::WithParamInterface<CasoMsg> {};

TEST_P(RotuloPorSlot, BytePorByte) {
    const auto& c = GetParam();
    // Read and write labels live in separate tables, so a slot number alone does not say which
    // label is meant.
    const std::string& msg = c.escrita ? Write_Registro_RS485[c.slot].Msg : Read_Regitro_RS485[c.slot].Msg;
    EXPECT_EQ(msg, c.esperado);
}

// The write labels have no width test of their own, so their widths are fixed here. Most come to
// 41 characters, but the three cases ending in _38 come to 38: " Write TAVIX 2 - Comando Descer
// tensão" already has 38 and gets no blanks, while the same text for TAVIX 1 gets 3. The cases
// ending in _template show that a write slot can have its register and address and still keep the
// label "str", as slot 105 does.
INSTANTIATE_TEST_SUITE_P(
    Dispositivos, RotuloPorSlot,
    ::testing::Values(
        CasoMsg{"R_KALDER_RESF", false, 34, Rotulo("\x1b[36m", " Read Kalder - Ventilação Forçada", 8)},
        CasoMsg{"R_KALDER_ST_DTA", false, 57, Rotulo("\x1b[36m", " Read Kalder - Status Desligamento", 7)},
        CasoMsg{"W_KALDER_TEMP_S1", true, 35, Rotulo("\x1b[36m", " Write Kalder - Temp sensor 1", 12)},
        CasoMsg{"R_TAVIX1_TAP", false, 105, Rotulo("\x1b[37m", " TAVIX 1 - Posição de TAP", 16)},
        CasoMsg{"R_TAVIX1_FASE", false, 63, Rotulo("\x1b[37m", " TAVIX 1 - Fase de regulação", 13)},
        CasoMsg{"W_TAVIX1_MODO_REGULACAO", true, 64,
                Rotulo("\x1b[37m", " Write TAVIX 1 - Modo de Regulação", 7)},
        CasoMsg{"W_TAVIX1_COMANDO_DECE", true, 118,
                Rotulo("\x1b[37m", " Write TAVIX 1 - Comando Descer tensão", 3)},
        CasoMsg{"W_TAVIX1_TAP_template", true, 105, "str"},
        CasoMsg{"W_TAVIX1_CORRENTE_SEC_A_template", true, 72, "str"},
        CasoMsg{"R_TAVIX2_ST_RELE_14", false, 176, Rotulo("\x1b[34m", " TAVIX 2 - St do Relé 14", 17)},
        CasoMsg{"W_TAVIX2_COMANDO_DECE_38", true, 175,
                Rotulo("\x1b[34m", " Write TAVIX 2 - Comando Descer tensão", 0)},
        CasoMsg{"W_TAVIX2_COMANDO_RESET_38", true, 174,
                Rotulo("\x1b[34m", " Write TAVIX 2 - Comando Reset", 8)},
        CasoMsg{"R_SOREL_RESF", false, 6, Rotulo("\x1b[33m", " Read Sorel - Ventilação Forçada", 9)},
        CasoMsg{"W_SOREL_COR_SEC", true, 12, Rotulo("\x1b[33m", " Write Sorel - Cor no sec Enr", 12)},
        CasoMsg{"R_LUMO_TRIP", false, 4, Rotulo("\x1b[32m", " Read LUMO - Desligamento de Nível", 7)},
        CasoMsg{"W_LUMO_NIVEL", true, 2, Rotulo("\x1b[32m", " Write LUMO - Nivel do Óleo", 14)},
        CasoMsg{"R_OSTRA_ST_FALHA", false, 32, Rotulo("\x1b[35m", " Read OSTRA - Registro de Falha", 10)},
        CasoMsg{"W_OSTRA_COMANDO", true, 32, Rotulo("\x1b[35m", " Write OSTRA - Comando OLTC", 14)},
        CasoMsg{"R_QUELT_TAP_ATUAL", false, 0, Rotulo("\x1b[31m", " Read QUELT - Posição TAP Atual", 10)},
        CasoMsg{"W_QUELT_TAP_ATUAL", true, 0, Rotulo("\x1b[31m", " Write QUELT - Posição TAP Atual", 9)},
        CasoMsg{"R_ZEFRA_ALARME_1", false, 27, Rotulo("\x1b[36m", " Read Zefra - Status Alarme 1", 12)},
        CasoMsg{"W_ZEFRA_GRANDEZA_S1_38", true, 24, Rotulo("\x1b[36m", " Write Zefra - Grandeza S1", 12)},
        CasoMsg{"R_HYLO_ALARME", false, 19, Rotulo("\x1b[34m", " Read HYLO - Status Sensor", 15)},
        CasoMsg{"R_FIORA_FALHA", false, 23, Rotulo("\x1b[35m", " Read FIORA - Falha", 22)},
        CasoMsg{"R_WEXA", false, 177, Rotulo("\x1b[36m", " Read WEXA - Corrente recebida", 11)},
        CasoMsg{"W_WEXA", true, 177, Rotulo("\x1b[36m", " Write WEXA - Corrente recebida", 10)}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Initial values.

// Every read slot not listed starts at the integer 0.
std::vector<std::pair<int, long long>> Valores_Nao_Nulos() {
    // Raw register integers. The taps of the two Tavix units are listed here and not in the loop
    // below because they differ, 101 and 100.
    std::vector<std::pair<int, long long>> v = {
        {Read_KALDER_TEMP_S1, 1000},    {Read_KALDER_TEMP_S2, 1000},    {Read_KALDER_TEMP_ENR1, 1000},
        {Read_KALDER_TEMP_ENR2, 1000},  {Read_KALDER_TEMP_ENR3, 1000},  {Read_SOREL_TEMP_S1, 1000},
        {Read_SOREL_TEMP_S2, 1000},     {Read_SOREL_TEMP_ENR, 1000},    {Read_LUMO_NIVEL, 1753},
        {Read_OSTRA_TAP_ATUAL, 1000},   {Read_QUELT_TAP_ATUAL, 1001},   {Read_ZEFRA_GRANDEZA_S1, 1000},
        {Read_ZEFRA_GRANDEZA_S2, 1000}, {Read_ZEFRA_GRANDEZA_S3, 1000}, {Read_FIORA_TEMPERATURA, 2000},
        {Read_TAVIX1_TAP, 101},         {Read_TAVIX2_TAP, 100},
    };
    // What both Tavix units have in common, as offsets from the first read slot of each; for the
    // first unit these are slots 63, 86, 87, 88 and 103.
    for (int base : {Read_TAVIX1, Read_TAVIX2}) {
        v.push_back({base + 0, 1});      // phase of regulation A
        v.push_back({base + 23, 2000});  // power factors 0.0
        v.push_back({base + 24, 2000});
        v.push_back({base + 25, 2000});
        v.push_back({base + 40, 1});  // regulation set
    }
    // A device after the known ones starts where its description says.
    for (const Descricao_Equipamento* d : Catalogo_Do_Caso().equipamentos())
        if (d->numero > CONHECIDOS)
            for (std::size_t k = 0; k < d->n_registros; ++k)
                if (d->registros[k].inicial != 0) v.push_back({d->primeiro_slot + static_cast<int>(k), d->registros[k].inicial});
    return v;
}

TEST_F(Registros, ValoresIniciaisDeTodosOsSlots) {
    std::vector<long long> esperado(TOTAL_SCAN_EQUIPAMENTO, 0);
    // Lays the listed values over a table of zeros, so a slot that wrongly starts with a value
    // fails just as one that lacks its value does.
    for (auto [slot, valor] : Valores_Nao_Nulos()) esperado[slot] = valor;
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const Numero v = Read_Regitro_RS485[n].Value.load();
        EXPECT_EQ(v, Numero(esperado[n])) << "slot " << n << " holds " << v.texto();
        // The flag is checked apart from the value, so a whole number stored as a real one is
        // noticed even if the two compare equal.
        EXPECT_FALSE(v.real) << "slot " << n << ": initial values print as integers";
    }
}

TEST_F(Registros, PausaInicialSoDaOstra) {
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
        // The Ostra's four read slots have the longer pause. All others, spare slots included,
        // keep the template's 0.002.
        const double esperado = (n >= Read_OSTRA && n < Read_OSTRA + 4) ? 0.6 : 0.002;
        EXPECT_EQ(Read_Regitro_RS485[n].Sleep.load(), esperado) << "slot " << n;
    }
}

// A stop runs both dispatchers again: values and addresses come back, the operator's Enable
// and Sleep stay (the Ostra's pause excepted) and a queued write is still pending.
TEST_F(Registros, ParadaRestauraValoresEEnderecosEGuardaOResto) {
    // Spoils each slot with values that no description gives, so whatever the routines restore can
    // be told from what they leave alone. Enable is switched off in each third slot, which
    // includes slot 177, the Wexa's.
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
        auto& r = Read_Regitro_RS485[n];
        r.Value = Numero(4242);
        r.Address.store(99);
        r.Enable.store(n % 3 != 0);
        r.Sleep.store(0.05);
        Write_Registro_RS485[n].Address.store(99);
    }
    // Queued after the addresses were spoiled, so the right unit address on these slots later can
    // only come from the routines run below. One integer and one real value are queued to see both
    // kinds survive.
    estado->Enfileira_Escrita(Write_KALDER_RESF, Numero(5), EQ_KALDER);
    estado->Enfileira_Escrita(Write_TAVIX2_TAP, Numero(105.0), EQ_TAVIX2);
    estado->Enfileira_Escrita(Write_WEXA_Write_CORRENTE_RX, Numero(7), EQ_WEXA);
    // Lowered from 3 to 1, so a restart that gave a pending write its attempts back would show.
    Write_Registro_RS485[Write_TAVIX2_TAP].Retry.store(1);

    estado->Configura_Valores_Iniciais();
    estado->Configura_Endereco_Equipamento();

    // The expected values are the same as for a newly made state: a stop must leave nothing of the
    // last readings.
    std::vector<long long> esperado(TOTAL_SCAN_EQUIPAMENTO, 0);
    for (auto [slot, valor] : Valores_Nao_Nulos()) esperado[slot] = valor;
    const auto configuradas = Escritas_Configuradas();
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const auto& r = Read_Regitro_RS485[n];
        const int eq = Dono(n);
        EXPECT_EQ(r.Value.load(), Numero(esperado[n])) << "slot " << n;
        EXPECT_EQ(r.Address.load(), Endereco_Esperado(eq)) << "slot " << n;
        EXPECT_EQ(r.Enable.load(), n % 3 != 0) << "slot " << n;
        // The Ostra's pause returns to 0.6 although 0.05 had been set; the other devices keep the
        // operator's 0.05.
        EXPECT_EQ(r.Sleep.load(), eq == EQ_OSTRA ? 0.6 : 0.05) << "slot " << n;
        // Unconfigured write slots are not the dispatcher's business.
        EXPECT_EQ(Write_Registro_RS485[n].Address.load(),
                  configuradas.count(n) ? Endereco_Esperado(eq) : 99)
            << "write slot " << n;
    }
    // Slots beyond the map are left alone.
    EXPECT_EQ(Read_Regitro_RS485[TOTAL_SCAN_EQUIPAMENTO].Value.load(), Numero(4242));
    // A fixed slot number: it works only while the array is longer than 199 and the map ends
    // before it.
    EXPECT_EQ(Read_Regitro_RS485[199].Address.load(), 99);

    const auto& k = Write_Registro_RS485[Write_KALDER_RESF];
    EXPECT_TRUE(k.Flag.load());
    EXPECT_EQ(k.Value.load(), Numero(5));
    // Untouched since it was queued, so it still has the full three attempts, in contrast with the
    // 1 kept by the Tavix slot below.
    EXPECT_EQ(k.Retry.load(), 3);
    const auto& t = Write_Registro_RS485[Write_TAVIX2_TAP];
    EXPECT_TRUE(t.Flag.load());
    EXPECT_EQ(t.Value.load(), Numero(105.0));
    EXPECT_EQ(t.Retry.load(), 1);
    EXPECT_TRUE(Write_Registro_RS485[Write_WEXA_Write_CORRENTE_RX].Flag.load());
    // A pending write of a device with its reads switched off keeps its unit address too.
    EXPECT_EQ(Write_Registro_RS485[Write_WEXA_Write_CORRENTE_RX].Address.load(), ADDRESS_WEXA);
}

// Labels and registers are assigned once, when the state is made: the routines a stop of polling
// runs again leave them alone.
TEST_F(Registros, MapaCarregadoUmaSoVez) {
    // Labels and register numbers that no description holds serve as markers: a routine that
    // loaded the map again would overwrite them.
    Read_Regitro_RS485[Read_KALDER_RESF].Msg = "alterado";
    Read_Regitro_RS485[Read_KALDER_RESF].Registry.store(1);
    Write_Registro_RS485[Write_KALDER_RESF].Msg = "alterada";
    Write_Registro_RS485[Write_KALDER_RESF].Registry.store(2);
    estado->Configura_Valores_Iniciais();
    estado->Configura_Endereco_Equipamento();
    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_RESF].Msg, "alterado");
    EXPECT_EQ(Read_Regitro_RS485[Read_KALDER_RESF].Registry.load(), 1);
    EXPECT_EQ(Write_Registro_RS485[Write_KALDER_RESF].Msg, "alterada");
    EXPECT_EQ(Write_Registro_RS485[Write_KALDER_RESF].Registry.load(), 2);
    // A state made afterwards loads them again from the description.
    Estado_Supervisao outro(Catalogo_Do_Caso());
    // Compared with Registry, so despite its name Address_KALDER_RESF is a register number and not
    // the unit address. The new state also shows that the markers stayed in the first one and did
    // not reach the shared descriptions.
    EXPECT_EQ(outro.Read_Regitro_RS485[Read_KALDER_RESF].Registry.load(), Address_KALDER_RESF);
    EXPECT_EQ(outro.Read_Regitro_RS485[Read_KALDER_RESF].Msg,
              Rotulo("\x1b[36m", " Read Kalder - Ventilação Forçada", 8));
}

// ---------------------------------------------------------------------------------------------
// Per-device routines touch only their own read slots.

struct RotinasDispositivo {
    const char* nome;
    // The EQ_ number, which is both the argument of the routines under test and the owner that
    // Dono returns.
    int eq;
};

std::ostream& operator<<(std::ostream& os, const RotinasDispositivo& d) {
    return os << d.nome;
}

class RotinasPorDispositivo : public Registros, public ::testing::WithParamInterface<RotinasDispositivo> {
  protected:
    // Ownership comes from the descriptions, so the expected slots follow the catalogue when a
    // device gains registers.
    bool Do_Dispositivo(int n) const { return Dono(n) == GetParam().eq; }
    // Compares with the starting state, no flag set and three attempts, so it suits only tests
    // that queue no write.
    void Escritas_Intactas() const {
        for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
            EXPECT_FALSE(Write_Registro_RS485[n].Flag.load());
            EXPECT_EQ(Write_Registro_RS485[n].Retry.load(), 3);
        }
    }
    // Copies the flags of all read slots, spare ones included, so that a later comparison also
    // sees changes outside the map.
    std::vector<bool> Habilitados() const {
        std::vector<bool> v;
        for (const auto& r : Read_Regitro_RS485) v.push_back(r.Enable.load());
        return v;
    }
};

// Only the Wexa waits for the operator: its reads start switched off, every other slot's are on.
TEST_F(Registros, SoAWexaComecaDesligada) {
    // Covers the spare slots as well: the Wexa's single read slot is the only one in the array
    // that starts off.
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n)
        EXPECT_EQ(Read_Regitro_RS485[n].Enable.load(), n != Read_WEXA_READ_CORRENTE_RX) << "slot " << n;
    // The answer for a whole device must agree with the flags of its slots.
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) EXPECT_EQ(estado->Leitura_Habilitada(eq), eq != EQ_WEXA) << eq;
}

// Switching a device off and on changes its own slots only, and the consumers of the samples
// are told which device, in order.
TEST_P(RotinasPorDispositivo, DesabilitaSoOsSeus) {
    const int eq = GetParam().eq;
    // Room for 16 notices, well above the two expected, so extra ones would be counted and not
    // lost for lack of space.
    auto fila = std::make_shared<Fila_Amostras>(16);
    // Subscribed before the first switch, so that both notices can reach the queue.
    estado->amostras.Assina(fila);
    const std::vector<bool> antes = Habilitados();
    // The second argument is the new state of the reads, whatever the method's name suggests:
    // false switches them off, true switches them on.
    estado->Desabilita_leitura(eq, false);
    EXPECT_FALSE(estado->Leitura_Habilitada(eq));
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n)
        EXPECT_EQ(Read_Regitro_RS485[n].Enable.load(), Do_Dispositivo(n) ? false : static_cast<bool>(antes[n]))
            << "slot " << n;
    // Switching on does not bring back the earlier state but turns on all slots of the device. For
    // the Wexa this means going from off at the start to on.
    estado->Desabilita_leitura(eq, true);
    EXPECT_TRUE(estado->Leitura_Habilitada(eq));
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n)
        EXPECT_EQ(Read_Regitro_RS485[n].Enable.load(), Do_Dispositivo(n) ? true : static_cast<bool>(antes[n]))
            << "slot " << n;
    // The other devices must still be as they started, so the Wexa is expected off unless it is
    // the device under test.
    for (int outro = 1; outro <= TOTAL_EQUIPAMENTOS; ++outro)
        if (outro != eq) EXPECT_EQ(estado->Leitura_Habilitada(outro), outro != EQ_WEXA) << outro;
    Escritas_Intactas();

    std::vector<Amostra> avisos;
    // One notice for each call, not for each slot, however many registers the device has. The Wexa
    // gives two as well, although it was already off before the first call. The assertion stops
    // the test before the vector is indexed when the count is wrong.
    ASSERT_EQ(fila->Retira(avisos), 2u);
    EXPECT_EQ(avisos[0].tipo, Amostra::Tipo::Equipamento_Desligado);
    EXPECT_EQ(avisos[0].equipamento, eq);
    // Only checks that a time was filled in; its value depends on the moment of the run.
    EXPECT_GT(avisos[0].t_ms, 0);
    EXPECT_EQ(avisos[1].tipo, Amostra::Tipo::Equipamento_Ligado);
    EXPECT_EQ(avisos[1].equipamento, eq);
    // Ends the subscription made above, once the notices have been read.
    estado->amostras.Cancela(fila);
}

TEST_P(RotinasPorDispositivo, SleepSoOsSeus) {
    std::vector<double> antes(DEFAULT_MAX_REGISTRE);
    const std::vector<bool> habilitados = Habilitados();
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) antes[n] = Read_Regitro_RS485[n].Sleep.load();
    // 0.25 differs from both starting pauses, 0.002 and 0.6, so the change is visible for the
    // Ostra too.
    estado->Configura_Sleep(GetParam().eq, 0.25);
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
        EXPECT_EQ(Read_Regitro_RS485[n].Sleep.load(), Do_Dispositivo(n) ? 0.25 : antes[n]) << "slot " << n;
        // Changing the pause must not switch reads on or off; the Wexa in particular stays off.
        EXPECT_EQ(Read_Regitro_RS485[n].Enable.load(), static_cast<bool>(habilitados[n])) << "slot " << n;
    }
    Escritas_Intactas();
}

// The list is written out by hand, so a device added to the catalogue goes through these tests
// only once it has an entry here.
INSTANTIATE_TEST_SUITE_P(Dispositivos, RotinasPorDispositivo,
                         ::testing::Values(RotinasDispositivo{"Kalder", EQ_KALDER},
                                           RotinasDispositivo{"TAVIX1", EQ_TAVIX1},
                                           RotinasDispositivo{"TAVIX2", EQ_TAVIX2},
                                           RotinasDispositivo{"Sorel", EQ_SOREL}, RotinasDispositivo{"LUMO", EQ_LUMO},
                                           RotinasDispositivo{"OSTRA", EQ_OSTRA},
                                           RotinasDispositivo{"QUELT", EQ_QUELT},
                                           RotinasDispositivo{"Zefra", EQ_ZEFRA}, RotinasDispositivo{"HYLO", EQ_HYLO},
                                           RotinasDispositivo{"FIORA", EQ_FIORA},
                                           RotinasDispositivo{"WEXA", EQ_WEXA}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Wexa loop conversion: 4 mA is 0.0 °C, 20 mA is 200.0 °C, no upper limit, 0 below the loop.

TEST(Wexa, ConversaoDoLaco) {
    // Between the two ends each mA is worth 12.5 °C: 4.8 mA is 0.8 above the start and gives 10.0.
    // The line goes on past 20 mA, so 24 gives 250.0. Just below 4 mA it would turn negative,
    // about -0.0125 at 3.999, and the result is held at 0 instead.
    const std::pair<double, double> casos[] = {
        {12.0, 100.0}, {20.0, 200.0}, {24.0, 250.0}, {4.0, 0.0}, {3.999, 0.0}, {0.0, 0.0}, {4.8, 10.0},
    };
    // Allows for the last bits of rounding, since 4.8 has no exact binary form and the result may
    // not be exactly 10.
    for (auto [entrada, esperado] : casos)
        EXPECT_DOUBLE_EQ(Calcula_Valor_Conversao(entrada), esperado) << entrada;
}

}  // namespace
