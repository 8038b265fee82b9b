// Tavix relays: the texts the refresh routines show and the rules the handlers apply,
// kept apart from the windows so they can be checked on their own.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Catalogo.h"
#include "Ferramentas_Texto.h"
#include "Entrada.h"
#include "Eq_Tavix.h"
#include "Mapa_RS485.h"

// ---- Number texts ----

// valor / divisor in its shortest decimal form with a decimal point ("0.05", "12.5", "-0.5").
std::string Texto_Quociente(double valor, double divisor);
// The same followed by one blank and the unit ("12.5 V").
std::string Texto_Quociente(double valor, double divisor, const char* unidade);
// Power factor, as its row writes it: (valor - 2000) / 1000, no unit.
std::string Texto_Fator_Potencia(const Valor_Catalogo& linha, double valor);
// The tap as its row writes it: "P " and the position (tap - 100) as a whole number.
std::string Texto_Tap(const Valor_Catalogo& linha, long long tap);
// "Fase A", "Fase B", "Fase C" for 1, 2, 3; the bare whole number otherwise.
std::string Texto_Fase_Regulacao(long long fase);

// Deviation and load voltage chosen by the phase of regulation, each as its row writes it. Phase
// C's deviation comes in tenths of a percent, A and B in hundredths; any other phase shows B's
// deviation in tenths, with B's unit text.
// One measurement: the value and the catalogue row of its slot.
struct Medida_Fase {
    const Valor_Catalogo* linha;
    double valor;
};
struct Medidas_Fase {
    Medida_Fase desvio_a, desvio_b, desvio_c;
    Medida_Fase carga_a, carga_b, carga_c;
};
struct Textos_Fase {
    std::string desvio;  // "... %"
    std::string carga;   // "... V"
};
Textos_Fase Textos_Por_Fase(long long fase, const Medidas_Fase& m);

// ---- Operator entries ----

// Main panel tap field: "P" removed, an optionally signed whole number, + 100, range 100..150.
Resultado_Entrada Entrada_Tap(const std::string& texto);
// Secondary current: "A" removed, a decimal number x 100 kept real, range 1..10000.
Resultado_Entrada Entrada_TC(const std::string& texto);
// Secondary voltage: "V" removed, a decimal number x 100 kept real, range 4000..240000; a value
// whose register value (truncated toward zero) exceeds 65535 is refused too.
Resultado_Entrada Entrada_TP(const std::string& texto);

// ---- Rules ----

// Raise / lower gate: refused on a follower (P = 0) or in modes Automático, Local, Bloqueio.
bool Comando_Permitido(long long modo_paralelismo, long long modo_regulacao);

// Regulation mode combo row for a mode value: 0..4 as is, 5 shows "Remoto e Local" (3);
// nothing for any other value (the combo keeps its row).
std::optional<int> Linha_Modo_Regulacao(long long modo);
// Parallelism combo row for a parallelism value 0..4; nothing otherwise.
std::optional<int> Linha_Paralelismo(long long modo);
// Highest combo row each handler queues (rows 0..N).
constexpr int MAX_LINHA_MODO_REGULACAO = 4;
constexpr int MAX_LINHA_PARALELISMO = 6;

// Tap mirror from the Mestre relay to the Quelt indicator. Returns the value to queue to the
// Quelt (position + 1000) when the positions differ, both slots are polled and the Mestre's
// position is above 0; nothing otherwise.
std::optional<long long> Espelho_Quelt(long long tap_mestre, long long tap_quelt, bool tap_mestre_lido,
                                       bool tap_quelt_lido);

// ---- Relay signalling ----

// Texts of the sixteen bits of a relay status word: opcao 1 the alarm table, else the failure table.
const char* Texto_Bit_Rele(int opcao, int bit);
bool Bit_Ativo(long long status, int bit);
