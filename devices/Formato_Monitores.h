// Temperature and oil-level monitors (Kalder, Sorel, Lumo): the texts their refresh routines
// show and the arithmetic of their handlers, apart from the windows.
#pragma once

#include <optional>
#include <string>

// The numbers come from the value catalogue; the unit texts are the panels' own spellings.

// A temperature slot: (raw - 1000) / 10 followed by " ° C" ("25.3 ° C", "-100.0 ° C").
std::string Texto_Temperatura(int slot, double raw);
// The same for the encoding every monitor temperature shares (the Kalder sensors').
std::string Texto_Temperatura(double raw);
// The Lumo level: (raw - 1000) / 10 followed by " % " with its trailing blank ("75.3 % ").
std::string Texto_Nivel(double raw);
// The slot's number as the catalogue writes it, then the unit as given (" kA").
std::string Texto_Slot(int slot, double raw, const char* unidade);
// raw / divisor in its shortest form with a decimal point, then the unit as given (" kA").
std::string Texto_Escalado(double raw, double divisor, const char* unidade);

// Register value of a temperature typed on the Kalder panel: x 10, plus 1000 unless it is 0.
double Registro_Temperatura_Kalder(double graus);
// Register value of a Sorel temperature: x 10 + 1000.
double Registro_Temperatura_Sorel(double graus);
// Register value of a Lumo level in percent: 1000 + x 10.
double Registro_Nivel_Lumo(double percentual);

// Life bar of a Kalder winding slot: the percentage (raw / 100) truncated toward zero; nothing
// outside 0..100 (the bar then stays where it was).
std::optional<int> Barra_Vida_Kalder(int slot, double raw);
// The same for the first winding's encoding, which the three share.
std::optional<int> Barra_Vida_Kalder(double raw);

// ---- Fan groups ----

// Kalder: a group's flag as the polled register gives it (the bit value or 0).
int Grupo_Kalder_Pelo_Registro(long long resf, int bit);
// Kalder: the group's flag after a click (off when the register has the bit, else the bit value).
int Grupo_Kalder_Apos_Clique(long long resf, int bit);
// Kalder: register value of the three flags (bits above 4 are not carried over).
int Registro_Ventilacao_Kalder(int gr1, int gr2, int gr3);

// Sorel: the flags are 0 or 1; a click flips the group's own flag.
int Grupo_Sorel_Pelo_Registro(long long resf, int bit);
int Inverte_Grupo_Sorel(int flag);
int Registro_Ventilacao_Sorel(int gr1, int gr2);
