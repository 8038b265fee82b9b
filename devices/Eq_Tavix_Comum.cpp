/*
 * Sets up the slots of one Tavix relay from two tables of offsets, so that the same code serves
 * each instance. The instance supplies the base slot, tag, colour, reset register and initial tap,
 * and a slot is found as base plus offset. Registers with labels, unit address and initial values
 * are set by separate routines that store to different fields, so none reads what another wrote.
 * The results go into the shared read and write slot arrays.
 */
#include "Eq_Tavix_Comum.h"

#include "Eq_Comum.h"

namespace {

struct Leitura_Tavix {
    int registro;
    const char* rotulo;
    int inicial;
};

// Offsets 0 to 42; the fourteen relay status words (43 to 56) follow from their number.
// The tap (offset 42) takes the instance's initial value.
const Leitura_Tavix LEITURAS[] = {
    {0, "Fase de regulação", 1},
    {1, "Modo de regulação", 0},
    {739, "Tensão Primario Fase A", 0},
    {740, "Tensão Secundario Fase A", 0},
    {741, "Tensão Primario Fase B", 0},
    {742, "Tensão Secundario Fase B", 0},
    {744, "Tensão Secundario Fase C", 0},  // offset 6 is register 744, offset 7 is 743
    {743, "Tensão Primario Fase C", 0},
    {745, "Corrente Primario Fase A", 0},
    {746, "Corrente Secundario Fase A", 0},
    {747, "Corrente Primario Fase B", 0},
    {748, "Corrente Secundario Fase B", 0},
    {749, "Corrente Primario Fase C", 0},
    {750, "Corrente Secundario Fase C", 0},
    {752, "Potencia Aparente na Fase A", 0},
    {754, "Potencia Aparente na Fase B", 0},
    {756, "Potencia Aparente na Fase C", 0},
    {758, "Potencia Ativa na Fase A", 0},
    {760, "Potencia Ativa na Fase B", 0},
    {762, "Potencia Ativa na Fase C", 0},
    {764, "Potencia Reativa na Fase A", 0},
    {766, "Potencia Reativa na Fase B", 0},
    {768, "Potencia Reativa na Fase C", 0},
    {769, "Fator de Potencia na Fase A", 2000},  // 2000 + 1000 x factor: 0.0
    {770, "Fator de Potencia na Fase B", 2000},
    {771, "Fator de Potencia na Fase C", 2000},
    {772, "Frequência da rede", 0},
    {774, "Desvio de Tensão Fase A", 0},
    {776, "Desvio de Tensão Comp Fase A", 0},
    {778, "Desvio de Tensão Fase B", 0},
    {780, "Desvio de Tensão Comp Fase B", 0},
    {782, "Desvio de Tensão Fase C", 0},
    {784, "Desvio de Tensão Comp Fase C", 0},
    {785, "Tensão carga Fase A", 0},
    {786, "Tensão carga Fase B", 0},
    {787, "Tensão carga Fase C", 0},
    {788, "Carga da fase a", 0},
    {789, "Carga da fase b", 0},
    {790, "Carga da fase C", 0},
    {791, "Tensão de Regulação", 0},
    {792, "conjunto de Regulação", 1},
    {299, "Modo do Paralelismo", 0},
    {794, "Posição de TAP", -1},
};
constexpr int OFFSET_TAP = 42;
constexpr int OFFSET_RELE_01 = 43;
constexpr int RELES = 14;
// The array index is the offset, so a row added or lost would shift the ones after it; the size
// check stops the build until the offsets agree.
static_assert(Tamanho(LEITURAS) == OFFSET_RELE_01, "offsets 0 to 42");
static_assert(OFFSET_RELE_01 + RELES == SLOTS_TAVIX, "57 slots");

struct Escrita_Tavix {
    int offset;
    int registro;  // -1: the instance's reset register
    const char* rotulo;
};

// Every write slot sits at the offset of the read slot of its register. A null label keeps
// the template's message.
const Escrita_Tavix ESCRITAS[] = {
    {1, 1, "Modo de Regulação"},
    {3, 740, nullptr},
    {5, 742, nullptr},
    {6, 744, nullptr},
    {9, 746, nullptr},
    {11, 748, nullptr},
    {13, 750, nullptr},
    {41, 299, "Modo Paralelismo"},
    {42, 794, nullptr},
    {54, -1, "Comando Reset"},
    {55, 293, "Comando Descer tensão"},
    {56, 292, "Comando Subir tensão"},
};

// Pads one-digit numbers with a zero, so 3 gives "St do Relé 03" and 12 gives "St do Relé 12", the
// same spelling as in the register description.
std::string Rotulo_Rele(int n) {
    std::string s = "St do Relé ";
    if (n < 10) s += '0';
    s += std::to_string(n);
    return s;
}

}  // namespace

void Carrega_Registros_Tavix(const Instancia_Tavix& t) {
    const std::string prefixo_leitura = std::string(" ") + t.tag + " - ";
    for (int off = 0; off < OFFSET_RELE_01; ++off) {
        auto& r = Read_Regitro_RS485[t.base + off];
        r.Registry.store(LEITURAS[off].registro);
        r.Msg = Monta_Msg(t.cor, prefixo_leitura + LEITURAS[off].rotulo, 41);
    }
    for (int n = 1; n <= RELES; ++n) {
        auto& r = Read_Regitro_RS485[t.base + OFFSET_RELE_01 + n - 1];
        // The relay words lie in consecutive registers: n = 1 gives 884 at offset 43, and n = 14
        // gives 897 at offset 56.
        r.Registry.store(883 + n);
        r.Msg = Monta_Msg(t.cor, prefixo_leitura + Rotulo_Rele(n), 41);
    }
    const std::string prefixo_escrita = std::string(" Write ") + t.tag + " - ";
    for (const auto& e : ESCRITAS) {
        auto& w = Write_Registro_RS485[t.base + e.offset];
        // A negative register number selects the instance's reset register; the others are taken
        // from the table unchanged.
        w.Registry.store(e.registro < 0 ? t.registro_reset : e.registro);
        if (e.rotulo) w.Msg = Monta_Msg(t.cor, prefixo_escrita + e.rotulo, t.largura_escrita);
    }
}

// The read slots form an unbroken run of 57, but the write slots are only those in ESCRITAS, so
// the second loop leaves the slots between them alone.
void Configura_Endereco_Tavix(const Instancia_Tavix& t, int address) {
    Define_Address_Leitura(t.base, SLOTS_TAVIX, address);
    for (const auto& e : ESCRITAS) Write_Registro_RS485[t.base + e.offset].Address.store(address);
}

// The -1 in the tap row is never stored: at offset 42 the instance's tap_inicial takes over, for
// example 101 for position 1.
void Configura_Valores_Iniciais_Tavix(const Instancia_Tavix& t) {
    for (int off = 0; off < OFFSET_RELE_01; ++off)
        Read_Regitro_RS485[t.base + off].Value =
            Numero(off == OFFSET_TAP ? t.tap_inicial : LEITURAS[off].inicial);
    // The relay words have no row in LEITURAS, so they get their own loop; 0 means that no bit is
    // set.
    for (int off = OFFSET_RELE_01; off < SLOTS_TAVIX; ++off)
        Read_Regitro_RS485[t.base + off].Value = Numero(0);
}
