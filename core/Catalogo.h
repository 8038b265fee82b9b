// The catalogue: the devices of the program and what every read slot means, as views built from
// the devices' descriptions (Descricao_Equipamento.h). Made once at start and never changed; the
// scan engine, the windows, the history, the alarms and the publishing read it. No widgets here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Descricao_Equipamento.h"

// One read slot as the catalogue sees it: its device and its register's description.
struct Valor_Catalogo {
    int slot = -1;
    int equipamento = 0;  // device number
    const Descricao_Registro* registro = nullptr;
    // The register's meaning, copied from its description for the readers' convenience.
    const char* grandeza = "";
    const char* grandeza_ascii = "";
    const char* unidade = "";
    double deslocamento = 0.0;
    double divisor = 1.0;
    int casas = 0;
    Forma_Texto forma = Forma_Texto::Inteira;
    Tipo_Valor tipo = Tipo_Valor::Bits;
    double (*regra)(double) = nullptr;
    std::optional<double> limiar_painel;
};

class Catalogo {
  public:
    // Devices numbered 1..N in this order. Refused (std::invalid_argument, saying why) when two
    // devices share a number, a unit address or a slot, or a slot lies outside the slot tables.
    explicit Catalogo(std::vector<const Descricao_Equipamento*> descricoes);

    int Total_Equipamentos() const { return static_cast<int>(equipamentos_.size()); }
    // One past the last slot in use: the scan covers slots 0 .. Total_Slots() - 1.
    int total_slots() const { return total_slots_; }
    // Device eq, 1 .. Total_Equipamentos().
    const Descricao_Equipamento& Equipamento(int eq) const { return *equipamentos_.at(static_cast<std::size_t>(eq - 1)); }
    const std::vector<const Descricao_Equipamento*>& equipamentos() const { return equipamentos_; }
    // The device whose unit address is `endereco`, or that slot n belongs to; 0 when none.
    int Equipamento_Do_Endereco(int endereco) const;
    int Equipamento_Do_Slot(int n) const;
    // Slot n's row; a slot no device uses has an empty row (slot -1).
    const Valor_Catalogo& Slot(int n) const;
    bool Em_Uso(int n) const { return n >= 0 && n < total_slots_ && Slot(n).slot == n; }

  private:
    std::vector<const Descricao_Equipamento*> equipamentos_;
    std::vector<Valor_Catalogo> slots_;
    std::vector<int> equipamento_do_slot_;
    int total_slots_ = 0;
};

// ---- A slot's value -------------------------------------------------------------------------

// Engineering value of a register value read from the device. Nothing for bit and status words,
// and nothing for a value no register gives as a reading: below 0, or 65535 and above (65535 is
// the devices' "error reading" answer).
std::optional<double> Valor_Engenharia(const Valor_Catalogo& c, long bruto);
// The same rule applied to whatever the slot holds, as the panels show it: an operator's echo may
// be a fraction or sit outside what the device sends. Meaningless for Bits rows.
double Valor_Slot(const Valor_Catalogo& c, double valor);
// Only the scaling, before the device's own rule (for the Wexa: the loop current in mA).
double Valor_Escalado(const Valor_Catalogo& c, double valor);
// The way back for an operator's entry: engineering value x divisor + offset, kept a fraction when
// it is one (the link truncates it when it sends).
double Registro_De_Valor(const Valor_Catalogo& c, double engenharia);
// The number text of what the slot holds, in the row's form, without a unit.
std::string Texto_Valor(const Valor_Catalogo& c, double valor);
// `v` written with exactly `casas` decimals ("12.000", "100.00").
std::string Texto_Decimais(double v, int casas);
// Whether the main panel shows the value at all (Kalder sensors, Lumo level and the Tavix tap keep
// their text until the value is above the row's threshold).
bool Mostra_No_Painel(const Valor_Catalogo& c, double valor);

// Whether a status text applies to a register value.
bool Estado_Ativo(const Estado_Registro& e, long long valor);

// ---- Console labels -------------------------------------------------------------------------

// A slot's console label: the colour escape, `texto` padded with blanks on the right to `largura`
// characters (code points, so "ç" counts once), then ESC[0m. Longer texts are kept whole.
std::string Monta_Msg(const char* cor, const std::string& texto, std::size_t largura);
std::string Msg_Leitura(const Descricao_Equipamento& d, const Descricao_Registro& r);
// The write label; the template's "str" for a write slot without a label of its own.
std::string Msg_Escrita(const Descricao_Equipamento& d, const Descricao_Registro& r);
