// What a device is: one constant description per device says what each of its registers means.
// Everything that lists devices or shows, stores, alarms or publishes values reads it (through the
// catalogue built from the descriptions, Catalogo.h); no rule is written twice. The descriptions
// themselves live with their devices (devices/Eq_NN_<Name>.h). No widgets here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What kind of value a register holds.
enum class Tipo_Valor : std::uint8_t {
    Medicao,      // a measured quantity
    Posicao_Tap,  // a tap changer position
    Bits,         // alarm or status bits, or a status code: no number of its own
    Ajuste,       // a setting (mode, set-point, ratio)
    Eco_Comando,  // a command register read back (fan groups, load-demand step)
};

// How the panels write the number.
enum class Forma_Texto : std::uint8_t {
    Curta,    // shortest decimal that reads back as the same value, with a decimal point ("25.3", "0.0")
    Fixa,     // exactly `casas` decimals ("12.000")
    Inteira,  // a whole number ("5", "-1000")
};

// What a status bit or status value stands for. Everything but Informativo is an alarm of the
// device; a larger number is more severe.
enum class Natureza : std::uint8_t {
    Informativo = 0,  // a text the windows show that is no alarm ("Sem Falha", "Desacionado")
    Falha = 1,
    Alarme = 2,
    Trip = 3,
};

// When a status text applies, read from the register value.
enum class Condicao_Estado : std::uint8_t {
    Bit,                // bit `n` is set
    Valor_Igual,        // the register holds `n`
    Acima_De,           // the register holds more than `n`
    Diferente_De_Zero,
};

// One text of a status register: a bit or a value, what the windows show for it, and whether it
// is an alarm (and how severe).
struct Estado_Registro {
    Condicao_Estado condicao;
    int n;
    const char* texto;  // as the windows show it
    Natureza natureza;
    const char* id;     // identifier-like, unique within the device ("trip_enrolamento_1"); null for Informativo
};

// An operator's entry: the inclusive range of the register value it may queue.
struct Faixa_Registro {
    double minimo;
    double maximo;
};

// The write slot of the same index, where the device takes writes.
struct Escrita_Registro {
    const char* nome = nullptr;    // Write_<DEV>_<nome>; null: no write slot is configured here
    int registro = -1;             // register written (the gateway writes the slot index instead)
    const char* rotulo = nullptr;  // console label; null: the template's "str"
    // A command that moves the device's tap: bit v set when writing value v raises or lowers it
    // (0: not a tap command). An accepted one is expected to move the tap position.
    unsigned comando_tap = 0;
};

// What a panel field shows for the register.
enum class Mostra_Como : std::uint8_t {
    Numero,        // the number in the row's form, between the prefix and the unit text
    Liga_Desliga,  // one of two texts, as bit 0 is clear or set
    Estado,        // the text of the one status that applies (the number when none or several do)
};

// How the panels write a register: the texts around its number (as the panels spell them, which
// is not always the unit's own spelling: " \u00b0 C" for "°C"), or the texts it stands for.
struct Texto_Painel {
    const char* unidade = "";  // after the number (" kA", " % ")
    const char* prefixo = "";  // before it ("P ")
    Mostra_Como como = Mostra_Como::Numero;
    const char* desligado = nullptr;  // Liga_Desliga: bit 0 clear
    const char* ligado = nullptr;     // Liga_Desliga: bit 0 set
};

// One register of a device: one read slot (and maybe the write slot of the same index). Rows are
// written with the named constructors below (Medicao, Estado_Bits, ...) and the setters that
// follow them; every setter gives a changed copy, so a row stays a constant.
struct Descricao_Registro {
    const char* nome;      // Read_<DEV>_<nome> ("TEMP_S1")
    int registro;          // register read on the serial line
    const char* rotulo;    // console label of the read slot, without colour or prefix
    long inicial;          // value at start and after every stop of polling
    // The value's meaning: engineering = regra((raw - deslocamento) / divisor). A division, not a
    // product with the reciprocal: 1253 / 10 is 125.3 exactly as the panels print it.
    const char* grandeza;        // as the panels show it, UTF-8 ("Temp. Óleo")
    const char* grandeza_ascii;  // identifier-like, unique within the device ("temperatura_oleo")
    const char* unidade;         // engineering unit, UTF-8 ("°C"); empty for none
    double deslocamento;
    double divisor;
    int casas;  // decimals the register resolves
    Forma_Texto forma;
    Tipo_Valor tipo;
    double (*regra)(double) = nullptr;  // a device's own step after the scaling
    double limiar_painel = -1.0;        // the main panel shows only raw values above it (< 0: always)
    Escrita_Registro escrita = {};
    const Faixa_Registro* faixa_entrada = nullptr;  // range of an operator's entry; null: none
    const Estado_Registro* estados = nullptr;       // status texts, for Bits registers
    std::size_t n_estados = 0;
    // A status word whose sixteen bits mean one thing or another as the device is set up (the relay
    // signalling window offers both readings): a table of 16 texts for each reading, "" where a bit
    // means nothing; null when the word has no such texts.
    const char* const* bits_como_falha = nullptr;
    const char* const* bits_como_alarme = nullptr;
    Texto_Painel painel = {};

    // ---- Setters of the named constructors.
    constexpr Descricao_Registro Inicial(long v) const { auto r = *this; r.inicial = v; return r; }
    constexpr Descricao_Registro Grandeza(const char* texto, const char* ascii) const {
        auto r = *this; r.grandeza = texto; r.grandeza_ascii = ascii; return r;
    }
    constexpr Descricao_Registro Unidade(const char* u) const { auto r = *this; r.unidade = u; return r; }
    // engineering = (raw - deslocamento) / divisor, resolving `casas` decimals.
    constexpr Descricao_Registro Escala(double deslocamento_, double divisor_, int casas_) const {
        auto r = *this; r.deslocamento = deslocamento_; r.divisor = divisor_; r.casas = casas_; return r;
    }
    constexpr Descricao_Registro Forma(Forma_Texto f) const { auto r = *this; r.forma = f; return r; }
    constexpr Descricao_Registro Regra(double (*f)(double)) const { auto r = *this; r.regra = f; return r; }
    constexpr Descricao_Registro Limiar_Painel(double v) const { auto r = *this; r.limiar_painel = v; return r; }
    constexpr Descricao_Registro Escrita(const char* nome_, int registro_, const char* rotulo_ = nullptr,
                                         unsigned comando_tap = 0) const {
        auto r = *this; r.escrita = {nome_, registro_, rotulo_, comando_tap}; return r;
    }
    // Written where it is read, under the same name and label.
    constexpr Descricao_Registro Escrita_Propria() const { return Escrita(nome, registro, rotulo); }
    constexpr Descricao_Registro Faixa_Entrada(const Faixa_Registro* f) const { auto r = *this; r.faixa_entrada = f; return r; }
    template <std::size_t N>
    constexpr Descricao_Registro Estados(const Estado_Registro (&e)[N]) const {
        auto r = *this; r.estados = e; r.n_estados = N; return r;
    }
    constexpr Descricao_Registro Bits_Configuraveis(const char* const* como_falha, const char* const* como_alarme) const {
        auto r = *this; r.bits_como_falha = como_falha; r.bits_como_alarme = como_alarme; return r;
    }
    // The panels' texts around the number.
    constexpr Descricao_Registro No_Painel(const char* unidade_, const char* prefixo_ = "") const {
        auto r = *this; r.painel.unidade = unidade_; r.painel.prefixo = prefixo_; return r;
    }
    constexpr Descricao_Registro Liga_Desliga(const char* desligado, const char* ligado) const {
        auto r = *this; r.painel.como = Mostra_Como::Liga_Desliga; r.painel.desligado = desligado;
        r.painel.ligado = ligado; return r;
    }
    // The panels show the text of its status instead of the number.
    constexpr Descricao_Registro Texto_Do_Estado() const { auto r = *this; r.painel.como = Mostra_Como::Estado; return r; }
};

// ---- Named constructors: a row of each kind, with what that kind always has; the setters above
// give it the rest. Nothing is polled into an operator's entry unless the row says so.

namespace descricao_detalhe {
constexpr Descricao_Registro Linha(Tipo_Valor tipo, Forma_Texto forma, const char* nome, int registro,
                                   const char* rotulo) {
    Descricao_Registro r{nome, registro, rotulo, 0, "", "", "", 0.0, 1.0, 0, forma, tipo};
    return r;
}
}  // namespace descricao_detalhe

// A measured quantity, in its shortest form unless told otherwise.
constexpr Descricao_Registro Medicao(const char* nome, int registro, const char* rotulo) {
    return descricao_detalhe::Linha(Tipo_Valor::Medicao, Forma_Texto::Curta, nome, registro, rotulo);
}
// Alarm or status bits, or a status code.
constexpr Descricao_Registro Estado_Bits(const char* nome, int registro, const char* rotulo) {
    return descricao_detalhe::Linha(Tipo_Valor::Bits, Forma_Texto::Inteira, nome, registro, rotulo);
}
// A command register read back.
constexpr Descricao_Registro Eco_Comando(const char* nome, int registro, const char* rotulo) {
    return descricao_detalhe::Linha(Tipo_Valor::Eco_Comando, Forma_Texto::Inteira, nome, registro, rotulo);
}
// A setting: mode, set-point, ratio.
constexpr Descricao_Registro Ajuste(const char* nome, int registro, const char* rotulo) {
    return descricao_detalhe::Linha(Tipo_Valor::Ajuste, Forma_Texto::Inteira, nome, registro, rotulo);
}
// A tap changer position.
constexpr Descricao_Registro Posicao_Tap(const char* nome, int registro, const char* rotulo) {
    return descricao_detalhe::Linha(Tipo_Valor::Posicao_Tap, Forma_Texto::Inteira, nome, registro, rotulo);
}

// One device of the case.
struct Descricao_Equipamento {
    int numero;                  // device number (EQ_), also the index of its refresh flag
    const char* nome;            // short name, as the status bar shows it ("Kalder")
    const char* descricao;       // full name, as the statistics list shows it
    const char* nome_ascii;      // identifier-like name ("kalder", "tavix_tr1")
    const char* rotulo_status;   // caption of its status-bar field ("Kalder: ")
    const char* sufixo_status;   // object names label_Status_<sufixo>, lineEdit_Status_<sufixo>
    int posicao_barra;           // place on the status bar after the Status field (1 first)
    int linha_estatistica;       // row of the statistics list
    int endereco;                // Modbus unit address
    int primeiro_slot;           // its read and write slots are contiguous from here
    bool polling_inicial;        // polled from the start (the Wexa waits for the operator)
    double sleep_inicial;        // pause before each read, seconds, put back at every stop (< 0: 0.002 at start, kept)
    // Console labels: ESC colour, then " " + prefix + label padded to the width, then ESC[0m.
    const char* cor;
    const char* prefixo_leitura;  // "Read Kalder - "
    const char* prefixo_escrita;  // "Write Kalder - "
    int largura_leitura;
    int largura_escrita;
    const Descricao_Registro* registros;
    std::size_t n_registros;
};

// ---- Compile-time lookups, so the named slot and register constants derive from the description.

namespace descricao_detalhe {
constexpr bool Igual(const char* a, std::string_view b) {
    return a != nullptr && std::string_view(a) == b;
}
[[noreturn]] inline void Nome_Desconhecido() { throw "no register of that name in the description"; }
}  // namespace descricao_detalhe

// Read slot of the register named `nome`.
constexpr int Slot_Leitura(const Descricao_Equipamento& d, std::string_view nome) {
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].nome, nome)) return d.primeiro_slot + static_cast<int>(i);
    descricao_detalhe::Nome_Desconhecido();
}
// Write slot named `nome` (the write name where it differs from the read name).
constexpr int Slot_Escrita(const Descricao_Equipamento& d, std::string_view nome) {
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].escrita.nome, nome)) return d.primeiro_slot + static_cast<int>(i);
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].nome, nome)) return d.primeiro_slot + static_cast<int>(i);
    descricao_detalhe::Nome_Desconhecido();
}
// The row of the register named `nome`.
constexpr const Descricao_Registro& Registro_Descrito(const Descricao_Equipamento& d, std::string_view nome) {
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].nome, nome)) return d.registros[i];
    descricao_detalhe::Nome_Desconhecido();
}
// Register number read by the register named `nome`, or written by the write named `nome`.
constexpr int Registro_Numero(const Descricao_Equipamento& d, std::string_view nome) {
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].nome, nome)) return d.registros[i].registro;
    for (std::size_t i = 0; i < d.n_registros; ++i)
        if (descricao_detalhe::Igual(d.registros[i].escrita.nome, nome)) return d.registros[i].escrita.registro;
    descricao_detalhe::Nome_Desconhecido();
}
constexpr int Quantidade_Slots(const Descricao_Equipamento& d) {
    return static_cast<int>(d.n_registros);
}
constexpr int Fim_Slots(const Descricao_Equipamento& d) {
    return d.primeiro_slot + static_cast<int>(d.n_registros);
}

template <typename T, std::size_t N>
constexpr std::size_t Tamanho(const T (&)[N]) {
    return N;
}
