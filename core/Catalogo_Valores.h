// What every read slot's value means: the quantity, its unit, how the raw register value becomes
// the engineering value, how many decimals it carries and what kind of value it is. The refresh
// routines take the numbers they show from here, so each device's rule is written once.
#pragma once

#include <optional>
#include <string>

enum class Tipo_Valor {
    Medicao,      // a measured quantity
    Posicao_Tap,  // a tap changer position
    Bits,         // alarm or status bits: no number of its own
    Ajuste,       // a setting (mode, set-point, ratio)
    Eco_Comando,  // a command register read back (fan groups, load-demand step)
};

// How the panels write the number.
enum class Forma_Texto {
    Curta,    // shortest decimal that reads back as the same value, with a decimal point ("25.3", "0.0")
    Fixa,     // exactly `casas` decimals ("12.000")
    Inteira,  // a whole number ("5", "-1000")
};

struct Valor_Catalogo {
    int slot;
    int equipamento;             // EQ_ number
    const char* grandeza;        // as the panels show it, UTF-8 ("Temp. Óleo")
    const char* grandeza_ascii;  // identifier-like, unique within the device ("temperatura_oleo")
    const char* unidade;         // engineering unit, UTF-8 ("°C"); empty for none
    // engineering = regra((raw - deslocamento) / divisor). A division, not a product with the
    // reciprocal: 1253 / 10 is 125.3 exactly as the panels print it, 1253 * 0.1 is not.
    double deslocamento;
    double divisor;
    int casas;  // decimals the register resolves
    Forma_Texto forma;
    Tipo_Valor tipo;
    double (*regra)(double);              // a device's own step after the scaling, or null
    std::optional<double> limiar_painel;  // the main panel shows only raw values above it
};

// Every read slot 0..177 has its row; any other index is a programming error (asserted).
const Valor_Catalogo& Catalogo_Slot(int slot);

// Engineering value of a register value read from the device. Nothing for bit and status words,
// and nothing for a value no register gives as a reading: below 0, or 65535 and above (65535 is
// the devices' "error reading" answer).
std::optional<double> Valor_Engenharia(int slot, long bruto);

// The same rule applied to whatever the slot holds, as the panels show it: an operator's echo
// may be a fraction or sit outside what the device sends. Meaningless for Bits rows.
double Valor_Slot(int slot, double valor);
// Only the scaling, before the device's own rule (for the Wexa: the loop current in mA).
double Valor_Escalado(int slot, double valor);
// The way back for an operator's entry: engineering value x divisor + offset, kept a fraction
// when it is one (the link truncates it when it sends).
double Registro_De_Valor(int slot, double engenharia);

// The number text of what the slot holds, in the row's form, without a unit.
std::string Texto_Valor(int slot, double valor);
// `v` written with exactly `casas` decimals ("12.000", "100.00").
std::string Texto_Decimais(double v, int casas);

// Whether the main panel shows the slot's value at all (Kalder sensors, Lumo level and the Tavix
// tap keep their text until the value is above the row's threshold).
bool Mostra_No_Painel(int slot, double valor);

// ---- Wexa current loop ----

constexpr double LACO_INICIO_MA = 4.0;      // start of the temperature range
constexpr double LACO_FIM_MA = 20.0;        // end of the temperature range
constexpr double FAIXA_WEXA_INICIAL = 0.0;  // °C at 4 mA
constexpr double FAIXA_WEXA_FINAL = 200.0;  // °C at 20 mA

// Loop current in mA to a value over inicial..final: below 4 mA gives 0, above 20 mA is not
// limited; an empty or reversed range gives 0.
double Converte_Laco(double ma, double inicial, double final_);
