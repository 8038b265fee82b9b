// 01 Kalder: the rules of its fields and fan-group buttons, apart from the window. Each rule takes
// the catalogue row of the slot it works on, as the screen hands it over.
#pragma once

#include <optional>
#include <string>

#include "Catalogo.h"
#include "Entrada.h"

// Register value of a temperature typed on the Kalder panel, in the sensor's row: x divisor, plus
// the offset unless it is 0 (0 goes out as it stands).
double Registro_Temperatura_Kalder(const Valor_Catalogo& linha, double graus);
// A temperature typed on the main panel: "ºC" as the form first shows it, " ° C" as the refresh
// writes it (the row's unit text); no range but the register's 16 bits.
Resultado_Entrada Le_Temperatura_Kalder(const Valor_Catalogo& linha, const std::string& texto);

// Life bar of a winding, from its row: the percentage truncated toward zero; nothing outside
// 0..100 (the bar then stays where it was).
std::optional<int> Barra_Vida_Kalder(const Valor_Catalogo& linha, double raw);

// ---- Fan groups: one register carries the three, bit values 1, 2, 4 ----

// A group's flag as the polled register gives it (the bit value or 0).
int Grupo_Kalder_Pelo_Registro(long long resf, int bit);
// The group's flag after a click (off when the register has the bit, else the bit value).
int Grupo_Kalder_Apos_Clique(long long resf, int bit);
// Register value of the three flags (bits above 4 are not carried over).
int Registro_Ventilacao_Kalder(int gr1, int gr2, int gr3);
