// Register map of the demonstration case: one read slot per polled value and one
// write slot per value that can be sent, with the same index for the same register.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <type_traits>

// A slot value: an integer (as read from a device) or a real number (as many operator
// edits store it). It remembers which, because the log lines print the two differently.
struct Numero {
    double v = 0.0;
    bool real = false;

    constexpr Numero() = default;
    template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    constexpr Numero(I i) : v(static_cast<double>(i)), real(false) {}
    constexpr Numero(double d) : v(d), real(true) {}

    static constexpr Numero inteiro(long long i) { return Numero(i); }
    static constexpr Numero real_(double d) { return Numero(d); }

    // Integer part as the devices see it (truncated toward zero, like int() would).
    long long toInt() const { return static_cast<long long>(v); }
    double toDouble() const { return v; }

    // Log text: an integer without a decimal point; a real number in its shortest
    // round-trip form with at least one digit after the point ("25.0", "0.05").
    std::string texto() const;

    friend bool operator==(const Numero& a, const Numero& b) { return a.v == b.v && a.real == b.real; }
    friend bool operator!=(const Numero& a, const Numero& b) { return !(a == b); }
};

// Whole register value of a number being written: the fraction is dropped, except that a
// product that lands a rounding error below a whole number (1.001 * 1000 = 1000.9999999999999)
// counts as that whole number, so an entry of 1.001 A is sent as 1001 and not 1000.
long long valor_registro(double v);

// Shortest round-trip decimal text of a double, always with a decimal point and never with an
// exponent ("25.0", "-100.0", "0.05", "0.0005", "100000.0").
std::string texto_real(double d);

// A slot value that both threads read and write: every load and store is indivisible.
class ValorAtomico {
  public:
    ValorAtomico() = default;
    ValorAtomico(const ValorAtomico&) = delete;
    ValorAtomico& operator=(const ValorAtomico&) = delete;

    Numero load() const { return v_.load(std::memory_order_acquire); }
    void store(Numero n) { v_.store(n, std::memory_order_release); }
    operator Numero() const { return load(); }
    ValorAtomico& operator=(Numero n) {
        store(n);
        return *this;
    }
    double num() const { return load().v; }
    long long toInt() const { return load().toInt(); }
    std::string texto() const { return load().texto(); }

  private:
    std::atomic<Numero> v_{Numero{}};
};

// Read record. Field order and defaults are those of the register map template.
struct Read_Registro_Dic {
    std::atomic<bool> Enable{true};
    std::atomic<int> Address{0};
    std::atomic<int> Registry{0};
    ValorAtomico Value;
    std::string Msg{"str"};  // set once while the map is loaded, read-only afterwards
    std::atomic<double> Sleep{0.002};
};

// Write record.
struct Write_Registro_Dic {
    std::atomic<bool> Flag{false};
    std::atomic<int> Address{0};
    std::atomic<int> Registry{0};
    ValorAtomico Value;
    std::string Msg{"str"};  // set once while the map is loaded, read-only afterwards
    std::atomic<int> Retry{3};
    // Counts the operator's requests: a request queued while the previous one is on the line is
    // told apart from it, so settling the one sent never drops the new one.
    std::atomic<unsigned> Pedido{0};
};

constexpr int DEFAULT_MAX_REGISTRE = 200;
constexpr int TOTAL_SCAN_EQUIPAMENTO = 178;
constexpr int TOTAL_SCAN_EQUIPAMENTO_WRITE = 178;

extern std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE> Read_Regitro_RS485;
extern std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE> Write_Registro_RS485;

// True for a read slot once the scan engine has stored a value read from the device since the
// initial values were last put back; a value the panel acts on (the tap mirror) must be real.
extern std::array<std::atomic<bool>, DEFAULT_MAX_REGISTRE> Lido_Do_Equipamento;

// Device numbers: also the index of each device's refresh flag.
constexpr int EQ_KALDER = 1;
constexpr int EQ_TAVIX1 = 2;
constexpr int EQ_TAVIX2 = 3;
constexpr int EQ_SOREL = 4;
constexpr int EQ_LUMO = 5;
constexpr int EQ_OSTRA = 6;
constexpr int EQ_QUELT = 7;
constexpr int EQ_ZEFRA = 8;
constexpr int EQ_HYLO = 9;
constexpr int EQ_FIORA = 10;
constexpr int EQ_WEXA = 11;
constexpr int TOTAL_EQUIPAMENTOS = 11;

// Unit addresses and statistics rows of the devices.
constexpr int DEFAULT_ADDRESS_KALDER = 3;
constexpr int DEFAULT_ADDRESS_TAVIX_1 = 4;
constexpr int DEFAULT_ADDRESS_TAVIX_2 = 5;
constexpr int DEFAULT_ADDRESS_SOREL = 6;
constexpr int DEFAULT_ADDRESS_LUMO = 7;
constexpr int DEFAULT_ADDRESS_OSTRA = 8;
constexpr int DEFAULT_ADDRESS_QUELT = 9;
constexpr int DEFAULT_ADDRESS_ZEFRA = 13;
constexpr int DEFAULT_ADDRESS_HYLO = 11;
constexpr int DEFAULT_ADDRESS_FIORA = 12;
constexpr int DEFAULT_ADDRESS_WEXA = 16;

constexpr int ADDRESS_KALDER = DEFAULT_ADDRESS_KALDER;
constexpr int ADDRESS_TAVIX_1 = DEFAULT_ADDRESS_TAVIX_1;
constexpr int ADDRESS_TAVIX_2 = DEFAULT_ADDRESS_TAVIX_2;
constexpr int ADDRESS_SOREL = DEFAULT_ADDRESS_SOREL;
constexpr int ADDRESS_LUMO = DEFAULT_ADDRESS_LUMO;
constexpr int ADDRESS_OSTRA = DEFAULT_ADDRESS_OSTRA;
constexpr int ADDRESS_QUELT = DEFAULT_ADDRESS_QUELT;
constexpr int ADDRESS_ZEFRA = DEFAULT_ADDRESS_ZEFRA;
constexpr int ADDRESS_HYLO = DEFAULT_ADDRESS_HYLO;
constexpr int ADDRESS_FIORA = DEFAULT_ADDRESS_FIORA;
constexpr int ADDRESS_WEXA = DEFAULT_ADDRESS_WEXA;

constexpr int LINHA_KALDER = 0;
constexpr int LINHA_TAVIX1 = 1;
constexpr int LINHA_TAVIX2 = 2;
constexpr int LINHA_SOREL = 3;
constexpr int LINHA_LUMO = 4;
constexpr int LINHA_OSTRA = 5;
constexpr int LINHA_QUELT = 6;
constexpr int LINHA_ZEFRA = 7;
constexpr int LINHA_HYLO = 8;
constexpr int LINHA_FIORA = 9;
constexpr int LINHA_WEXA = 10;

// Slot bases: read and write bases are the same index for every device.
constexpr int Read_QUELT = 0, Write_QUELT = 0;
constexpr int Read_LUMO = 2, Write_LUMO = 2;
constexpr int Read_SOREL = 6, Write_SOREL = 6;
constexpr int Read_HYLO = 19, Write_HYLO = 19;
constexpr int Read_FIORA = 21, Write_FIORA = 21;
constexpr int Read_ZEFRA = 24, Write_ZEFRA = 24;
constexpr int Read_OSTRA = 30, Write_OSTRA = 30;
constexpr int Read_KALDER = 34, Write_KALDER = 34;
constexpr int Read_TAVIX1 = 63, Write_TAVIX1 = 63;
constexpr int Read_TAVIX2 = 120, Write_TAVIX2 = 120;
constexpr int Read_WEXA = 177, Write_WEXA = 177;

// Slots of a device: first slot and count. A device's read and write slots are the same indices.
struct FaixaSlots {
    int primeiro;
    int quantidade;
};

// The device catalogue: what each device of the case is, one row per device, in device order
// 01..11 (row 0 unused). Everything that lists devices, addresses them or names them reads it.
struct Equipamento_Catalogo {
    int numero;                  // EQ_ number, also the number shown ("01".."11")
    const char* nome;            // short name, as the status bar shows it ("Kalder")
    const char* descricao;       // full name, as the statistics list shows it
    const char* nome_ascii;      // identifier-like name ("kalder", "tavix_tr1")
    int endereco;                // Modbus unit address
    FaixaSlots faixa;            // read and write slots
    int linha_estatistica;       // row of the statistics list
    const char* rotulo_status;   // caption of its status-bar field ("Kalder: ")
};

inline constexpr std::array<Equipamento_Catalogo, TOTAL_EQUIPAMENTOS + 1> EQUIPAMENTOS{{
    {0, "", "", "", 0, {0, 0}, -1, ""},
    {EQ_KALDER, "Kalder", "Monitor de Temperatura - Kalder", "kalder", ADDRESS_KALDER, {Read_KALDER, 29},
     LINHA_KALDER, "Kalder: "},
    {EQ_TAVIX1, "TAVIX Tr1", "Relé Regulador de Tensão – TAVIX TR1", "tavix_tr1", ADDRESS_TAVIX_1,
     {Read_TAVIX1, 57}, LINHA_TAVIX1, "TAVIX Tr1: "},
    {EQ_TAVIX2, "TAVIX Tr2", "Relé Regulador de Tensão – TAVIX TR2", "tavix_tr2", ADDRESS_TAVIX_2,
     {Read_TAVIX2, 57}, LINHA_TAVIX2, "TAVIX Tr2: "},
    {EQ_SOREL, "Sorel 1", "Monitor de Temperatura - Sorel 1", "sorel1", ADDRESS_SOREL, {Read_SOREL, 13},
     LINHA_SOREL, "Sorel 1: "},
    {EQ_LUMO, "LUMO", "Monitor de Nível de Óleo - LUMO", "lumo", ADDRESS_LUMO, {Read_LUMO, 4}, LINHA_LUMO,
     "LUMO: "},
    {EQ_OSTRA, "OSTRA", "Indicador com Paralelismo - OSTRA", "ostra", ADDRESS_OSTRA, {Read_OSTRA, 4},
     LINHA_OSTRA, "OSTRA: "},
    {EQ_QUELT, "QUELT", "Indicador de TAP – QUELT", "quelt", ADDRESS_QUELT, {Read_QUELT, 2}, LINHA_QUELT,
     "QUELT: "},
    {EQ_ZEFRA, "Zefra", "Monitor Universal - Zefra", "zefra", ADDRESS_ZEFRA, {Read_ZEFRA, 6}, LINHA_ZEFRA,
     "Zefra: "},
    {EQ_HYLO, "HYLO", "Relé de Bolsa e Membrana - HYLO", "hylo", ADDRESS_HYLO, {Read_HYLO, 2}, LINHA_HYLO,
     "HYLO: "},
    {EQ_FIORA, "FIORA", "Transdutor de Temperatura - FIORA", "fiora", ADDRESS_FIORA, {Read_FIORA, 3},
     LINHA_FIORA, "FIORA: "},
    {EQ_WEXA, "WEXA", "Conversor fibra Analógico Digital - WEXA", "wexa", ADDRESS_WEXA, {Read_WEXA, 1},
     LINHA_WEXA, "WEXA: "},
}};

// Views of the catalogue the scan engine and the quality rule index by device.
inline constexpr std::array<FaixaSlots, TOTAL_EQUIPAMENTOS + 1> SLOTS_EQUIPAMENTO = [] {
    std::array<FaixaSlots, TOTAL_EQUIPAMENTOS + 1> a{};
    for (std::size_t eq = 0; eq < EQUIPAMENTOS.size(); ++eq) a[eq] = EQUIPAMENTOS[eq].faixa;
    return a;
}();
inline constexpr std::array<int, TOTAL_EQUIPAMENTOS + 1> ADDRESS_EQUIPAMENTO = [] {
    std::array<int, TOTAL_EQUIPAMENTOS + 1> a{};
    for (std::size_t eq = 0; eq < EQUIPAMENTOS.size(); ++eq) a[eq] = EQUIPAMENTOS[eq].endereco;
    return a;
}();

// The device whose unit address is `endereco`; 0 when none.
constexpr int Equipamento_Do_Endereco(int endereco) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq)
        if (EQUIPAMENTOS[eq].endereco == endereco) return eq;
    return 0;
}
// The device slot n belongs to; 0 when none.
constexpr int Equipamento_Do_Slot(int n) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const FaixaSlots f = EQUIPAMENTOS[eq].faixa;
        if (n >= f.primeiro && n < f.primeiro + f.quantidade) return eq;
    }
    return 0;
}

#define NORVEX_SLOT(DEV, NAME, OFF)                         \
    constexpr int Read_##DEV##_##NAME = Read_##DEV + (OFF); \
    constexpr int Write_##DEV##_##NAME = Write_##DEV + (OFF);

// Quelt
NORVEX_SLOT(QUELT, TAP_ATUAL, 0)
NORVEX_SLOT(QUELT, TAP_FALHA, 1)
// Lumo
NORVEX_SLOT(LUMO, NIVEL, 0)
NORVEX_SLOT(LUMO, ALARME, 1)
NORVEX_SLOT(LUMO, TRIP, 2)
NORVEX_SLOT(LUMO, FALHA, 3)
// Sorel
NORVEX_SLOT(SOREL, RESF, 0)
NORVEX_SLOT(SOREL, TEMP_S1, 1)
NORVEX_SLOT(SOREL, TEMP_S2, 2)
NORVEX_SLOT(SOREL, TEMP_ENR, 3)
NORVEX_SLOT(SOREL, GRAD_FINAL, 4)
NORVEX_SLOT(SOREL, CARGA, 5)
NORVEX_SLOT(SOREL, COR_SEC, 6)
NORVEX_SLOT(SOREL, COR_PRIM, 7)
NORVEX_SLOT(SOREL, ST_ATA, 8)
NORVEX_SLOT(SOREL, ST_DTA, 9)
NORVEX_SLOT(SOREL, ST_TAR1, 10)
NORVEX_SLOT(SOREL, ST_TAR2, 11)
NORVEX_SLOT(SOREL, ST_FAIL, 12)
// Hylo
NORVEX_SLOT(HYLO, ALARME, 0)
NORVEX_SLOT(HYLO, FALHA, 1)
// Fiora
NORVEX_SLOT(FIORA, TEMPERATURA, 0)
NORVEX_SLOT(FIORA, ALARME, 1)
NORVEX_SLOT(FIORA, FALHA, 2)
// Zefra
NORVEX_SLOT(ZEFRA, GRANDEZA_S1, 0)
NORVEX_SLOT(ZEFRA, GRANDEZA_S2, 1)
NORVEX_SLOT(ZEFRA, GRANDEZA_S3, 2)
NORVEX_SLOT(ZEFRA, ALARME_1, 3)
NORVEX_SLOT(ZEFRA, ALARME_2, 4)
NORVEX_SLOT(ZEFRA, ALARME_3, 5)
// Ostra: offset 2 is the fault status when read and the command register when written.
NORVEX_SLOT(OSTRA, MODO_OPERACAO, 0)
NORVEX_SLOT(OSTRA, TAP_ATUAL, 1)
constexpr int Read_OSTRA_ST_FALHA = Read_OSTRA + 2;
constexpr int Write_OSTRA_COMANDO = Write_OSTRA + 2;
NORVEX_SLOT(OSTRA, TIPO_PARALELISMO, 3)
// Kalder
NORVEX_SLOT(KALDER, RESF, 0)
NORVEX_SLOT(KALDER, TEMP_S1, 1)
NORVEX_SLOT(KALDER, TEMP_S2, 2)
NORVEX_SLOT(KALDER, TEMP_ENR1, 3)
NORVEX_SLOT(KALDER, TEMP_ENR2, 4)
NORVEX_SLOT(KALDER, TEMP_ENR3, 5)
NORVEX_SLOT(KALDER, GRAD_FINAL_ENR1, 6)
NORVEX_SLOT(KALDER, GRAD_FINAL_ENR2, 7)
NORVEX_SLOT(KALDER, GRAD_FINAL_ENR3, 8)
NORVEX_SLOT(KALDER, CARGA_ENR1, 9)
NORVEX_SLOT(KALDER, CARGA_ENR2, 10)
NORVEX_SLOT(KALDER, CARGA_ENR3, 11)
NORVEX_SLOT(KALDER, COR_SEC_TC1, 12)
NORVEX_SLOT(KALDER, COR_SEC_TC2, 13)
NORVEX_SLOT(KALDER, COR_SEC_TC3, 14)
NORVEX_SLOT(KALDER, COR_PRI_TC1, 15)
NORVEX_SLOT(KALDER, COR_PRI_TC2, 16)
NORVEX_SLOT(KALDER, COR_PRI_TC3, 17)
NORVEX_SLOT(KALDER, ST_GR1, 18)
NORVEX_SLOT(KALDER, ST_GR2, 19)
NORVEX_SLOT(KALDER, ST_GR3, 20)
NORVEX_SLOT(KALDER, ST_FAIL, 21)
NORVEX_SLOT(KALDER, ST_ATA, 22)
NORVEX_SLOT(KALDER, ST_DTA, 23)
NORVEX_SLOT(KALDER, ST_AUX, 24)
NORVEX_SLOT(KALDER, ST_PERCENTO, 25)
NORVEX_SLOT(KALDER, PERCENTO_ENR1, 26)
NORVEX_SLOT(KALDER, PERCENTO_ENR2, 27)
NORVEX_SLOT(KALDER, PERCENTO_ENR3, 28)

// Tavix TR1 and TR2 share the same 57 offsets.
#define NORVEX_TAVIX_SLOTS(DEV)                                   \
    NORVEX_SLOT(DEV, FASE_REGULACAO, 0)                           \
    NORVEX_SLOT(DEV, MODO_REGULACAO, 1)                           \
    NORVEX_SLOT(DEV, TENSAO_PRI_A, 2)                             \
    NORVEX_SLOT(DEV, TENSAO_SEC_A, 3)                             \
    NORVEX_SLOT(DEV, TENSAO_PRI_B, 4)                             \
    NORVEX_SLOT(DEV, TENSAO_SEC_B, 5)                             \
    NORVEX_SLOT(DEV, TENSAO_SEC_C, 6)                             \
    NORVEX_SLOT(DEV, TENSAO_PRI_C, 7)                             \
    NORVEX_SLOT(DEV, CORRENTE_PRI_A, 8)                           \
    NORVEX_SLOT(DEV, CORRENTE_SEC_A, 9)                           \
    NORVEX_SLOT(DEV, CORRENTE_PRI_B, 10)                          \
    NORVEX_SLOT(DEV, CORRENTE_SEC_B, 11)                          \
    NORVEX_SLOT(DEV, CORRENTE_PRI_C, 12)                          \
    NORVEX_SLOT(DEV, CORRENTE_SEC_C, 13)                          \
    NORVEX_SLOT(DEV, POT_APARENTE_A, 14)                          \
    NORVEX_SLOT(DEV, POT_APARENTE_B, 15)                          \
    NORVEX_SLOT(DEV, POT_APARENTE_C, 16)                          \
    NORVEX_SLOT(DEV, POT_ATIVA_A, 17)                             \
    NORVEX_SLOT(DEV, POT_ATIVA_B, 18)                             \
    NORVEX_SLOT(DEV, POT_ATIVA_C, 19)                             \
    NORVEX_SLOT(DEV, POT_REATIVA_A, 20)                           \
    NORVEX_SLOT(DEV, POT_REATIVA_B, 21)                           \
    NORVEX_SLOT(DEV, POT_REATIVA_C, 22)                           \
    NORVEX_SLOT(DEV, FATOR_POT_A, 23)                             \
    NORVEX_SLOT(DEV, FATOR_POT_B, 24)                             \
    NORVEX_SLOT(DEV, FATOR_POT_C, 25)                             \
    NORVEX_SLOT(DEV, FREQUENCIA_LINHA, 26)                        \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_A, 27)                         \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_COMP_A, 28)                    \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_B, 29)                         \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_COMP_B, 30)                    \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_C, 31)                         \
    NORVEX_SLOT(DEV, DESVIO_TENSAO_COMP_C, 32)                    \
    NORVEX_SLOT(DEV, TENSAO_CARGA_A, 33)                          \
    NORVEX_SLOT(DEV, TENSAO_CARGA_B, 34)                          \
    NORVEX_SLOT(DEV, TENSAO_CARGA_C, 35)                          \
    NORVEX_SLOT(DEV, CARGA_FASE_A, 36)                            \
    NORVEX_SLOT(DEV, CARGA_FASE_B, 37)                            \
    NORVEX_SLOT(DEV, CARGA_FASE_C, 38)                            \
    NORVEX_SLOT(DEV, TENSAO_REFERENCIA, 39)                       \
    NORVEX_SLOT(DEV, CJ_REGULACAO, 40)                            \
    NORVEX_SLOT(DEV, MODO_PARALELISMO, 41)                        \
    NORVEX_SLOT(DEV, TAP, 42)                                     \
    NORVEX_SLOT(DEV, ST_RELE_01, 43)                              \
    NORVEX_SLOT(DEV, ST_RELE_02, 44)                              \
    NORVEX_SLOT(DEV, ST_RELE_03, 45)                              \
    NORVEX_SLOT(DEV, ST_RELE_04, 46)                              \
    NORVEX_SLOT(DEV, ST_RELE_05, 47)                              \
    NORVEX_SLOT(DEV, ST_RELE_06, 48)                              \
    NORVEX_SLOT(DEV, ST_RELE_07, 49)                              \
    NORVEX_SLOT(DEV, ST_RELE_08, 50)                              \
    NORVEX_SLOT(DEV, ST_RELE_09, 51)                              \
    NORVEX_SLOT(DEV, ST_RELE_10, 52)                              \
    NORVEX_SLOT(DEV, ST_RELE_11, 53)                              \
    constexpr int Read_##DEV##_ST_RELE_12 = Read_##DEV + 54;      \
    constexpr int Write_##DEV##_COMANDO_RESET = Write_##DEV + 54; \
    constexpr int Read_##DEV##_ST_RELE_13 = Read_##DEV + 55;      \
    constexpr int Write_##DEV##_COMANDO_DECE = Write_##DEV + 55;  \
    constexpr int Read_##DEV##_ST_RELE_14 = Read_##DEV + 56;      \
    constexpr int Write_##DEV##_COMADO_SOBE = Write_##DEV + 56;

NORVEX_TAVIX_SLOTS(TAVIX1)
NORVEX_TAVIX_SLOTS(TAVIX2)

// Wexa
constexpr int Read_WEXA_READ_CORRENTE_RX = Read_WEXA + 0;
constexpr int Write_WEXA_Write_CORRENTE_RX = Write_WEXA + 0;

#undef NORVEX_TAVIX_SLOTS
#undef NORVEX_SLOT

static_assert(Read_TAVIX1_TENSAO_SEC_C == 69 && Write_TAVIX2_COMADO_SOBE == 176, "Tavix slot offsets");
static_assert(Read_WEXA + 1 == TOTAL_SCAN_EQUIPAMENTO, "the map ends at the Wexa slot");
