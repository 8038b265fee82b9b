// Tap indicators, universal monitor, relay, transducer and converter (Ostra, Quelt, Zefra,
// Hylo, Fiora, Wexa): the texts their refresh routines show and the rules their handlers
// apply, kept apart from the windows so they can be checked on their own.
#pragma once

#include <string>

#include "Catalogo.h"
#include "Entrada.h"
#include "Eq_06_Ostra.h"
#include "Eq_07_Quelt.h"
#include "Eq_08_Zefra.h"

// ---- Tap position (Ostra, Quelt): register = position + 1000 ----

// The offset of the tap rows (the two indicators share it).
constexpr long long OFFSET_TAP_INDICADOR =
    static_cast<long long>(Registro_Descrito(DESCRICAO_QUELT, "TAP_ATUAL").deslocamento);
static_assert(Registro_Descrito(DESCRICAO_OSTRA, "TAP_ATUAL").deslocamento == OFFSET_TAP_INDICADOR);

// Ostra tap field: every capital "P" removed, blanks trimmed, an optionally signed whole
// number, + 1000, accepted for positions 0..150.
constexpr long long TAP_OSTRA_MINIMO = static_cast<long long>(ostra::FAIXA_TAP.minimo);
constexpr long long TAP_OSTRA_MAXIMO = static_cast<long long>(ostra::FAIXA_TAP.maximo);
Entrada_Lida Le_Tap_Ostra(const std::string& texto);

// Quelt tap field: "-1" steps down (1), "+1" steps up (2); any other whole number is written
// as is when it is 0, 1 or 2 (the device's commands) and as position + 1000 otherwise. A
// value a 16-bit register cannot hold is refused.
constexpr long long COMANDO_QUELT_ZERA = 0;
constexpr long long COMANDO_QUELT_DESCE = 1;
constexpr long long COMANDO_QUELT_SOBE = 2;
Entrada_Lida Le_Tap_Quelt(const std::string& texto);
// What the panel shows until the next poll, after `valor` is written over `atual`.
long long Eco_Tap_Quelt(long long valor, long long atual);

// ---- Ostra gates ----

// Raise / lower command: refused on a follower (P 0) or a master (P 1), or in the modes
// Remoto (1) and Bloqueado (5).
bool Comando_OSTRA_Permitido(long long paralelismo, long long modo);
// The panel buttons: disabled on a follower or in Remoto / Bloqueado. A master passes here
// and is refused only when pressed.
bool Botoes_OSTRA_Habilitados(long long paralelismo, long long modo);
// Combo rows the handlers queue (entry i is register value i).
constexpr int MAX_LINHA_COMBO_OSTRA = 6;
constexpr int TOTAL_MODOS_OSTRA = 6;         // "Local" .. "Bloqueado"
constexpr int TOTAL_PARALELISMOS_OSTRA = 5;  // "Escravo ou Seguidor" .. "Independente Banco"
// Commands of the command register.
constexpr int COMANDO_OSTRA_SOBE = 1;
constexpr int COMANDO_OSTRA_DESCE = 2;
constexpr int COMANDO_OSTRA_RESET = 4;

// ---- Zefra: register = 1000 + value x factor ----

// Typed value x the row's factor; 1 and 2 stay as they are, anything else gets the row's offset
// (1000) added. `unidade_entrada` is removed from the text first. Refused when the register value
// does not fit 16 bits.
Entrada_Lida Le_Sensor_Zefra(const std::string& texto, const Valor_Catalogo& linha, const char* unidade_entrada);

// The three inputs, with the unit an operator may type after each and the row of the Zefra's
// description that gives its factor and offset.
struct Sensor_Zefra {
    const char* unidade_entrada;  // removed from a typed text (" A", "bar", " %")
    const Descricao_Registro& registro;
};
extern const Sensor_Zefra ZEFRA_S1;  // motor current, A
extern const Sensor_Zefra ZEFRA_S2;  // oil pressure, bar
extern const Sensor_Zefra ZEFRA_S3;  // humidity, %
// The same entry, read with the sensor's row.
Entrada_Lida Le_Sensor_Zefra(const std::string& texto, const Sensor_Zefra& sensor);

// ---- Wexa: register = loop current in µA ----

// The loop current the Wexa row's temperature is converted from, "12.000 mA" (the row's scaling
// without its rule).
std::string Texto_Corrente_Wexa(const Valor_Catalogo& linha, double registro);
