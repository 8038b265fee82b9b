// Operator entry fields: how a typed text becomes a register value. Shared by the device
// handlers; no widgets here, so every rule can be checked on its own.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"

// Console texts shared by every operator entry field.
extern const char* const MSG_SOMENTE_NUMERO;  // "somente numero"
extern const char* const MSG_FORA_DA_FAIXA;   // ESC[41m Error - valor fora da faixaESC[0;0;0m

// Every occurrence of each unit text removed, in the order given.
std::string Remove_Unidades(std::string texto, std::initializer_list<std::string_view> unidades);

// Blanks (spaces, tabs, line ends) removed at both ends.
std::string Apara_Brancos(std::string_view texto);

// The whole text as a real number with a decimal point ("25.3", "-5", "+1e3", ".5"). A comma,
// an empty text or anything left over gives nothing. Independent of the process locale.
std::optional<double> Le_Numero(std::string_view texto);

// A register holds 16 bits: the value as the link sends it (truncated toward zero) must lie
// in 0..65535, otherwise it would reach the device wrapped to another number.
constexpr double MAX_VALOR_REGISTRO = 65535.0;
bool Cabe_No_Registro(double valor);


struct Entrada_Lida {
    Situacao_Entrada situacao;
    double valor;  // register value (after scaling) when accepted
};

// An entry as the value to queue: whole or real, as the log lines print them.
struct Resultado_Entrada {
    Situacao_Entrada estado;
    Numero valor;  // the value to queue, when accepted
};
Resultado_Entrada Como_Resultado(const Entrada_Lida& e);  // a real value

struct Faixa_Entrada {
    double minimo;
    double maximo;
};

// The full path of an entry: units removed, blanks trimmed, number parsed, scaled to the
// register value, then checked against `faixa` (inclusive, when given) and the 16-bit limit.
Entrada_Lida Le_Entrada(const std::string& texto, std::initializer_list<std::string_view> unidades,
                        const std::function<double(double)>& escala,
                        std::optional<Faixa_Entrada> faixa = std::nullopt);
Entrada_Lida Le_Entrada(const std::string& texto, const std::vector<std::string>& unidades,
                        const std::function<double(double)>& escala,
                        std::optional<Faixa_Entrada> faixa = std::nullopt);


// True when the entry was accepted; otherwise prints its console line ("somente numero" or
// the out-of-range line) and returns false.
bool Entrada_Aceita(const Entrada_Lida& entrada);
bool Entrada_Aceita(const Resultado_Entrada& entrada);
