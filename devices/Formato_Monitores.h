// Temperature and oil-level monitors (Sorel, Lumo, and the Kalder's texts): the texts their
// refresh routines show and the Sorel's fan-group arithmetic, apart from the windows. A text
// takes the catalogue row of the slot it shows, as the screen hands it over; the unit texts are
// the panels' own spellings. The Kalder's own rules are in Regras_Kalder.h.
#pragma once

#include <string>

#include "Catalogo.h"

// A temperature: the row's number followed by " ° C" ("25.3 ° C", "-100.0 ° C").
std::string Texto_Temperatura(const Valor_Catalogo& linha, double raw);
// The Lumo level: the row's number followed by " % " with its trailing blank ("75.3 % ").
std::string Texto_Nivel(const Valor_Catalogo& linha, double raw);
// The row's number, then the unit as given (" kA").
std::string Texto_Slot(const Valor_Catalogo& linha, double raw, const char* unidade);
// raw / divisor in its shortest form with a decimal point, then the unit as given (" kA").
std::string Texto_Escalado(double raw, double divisor, const char* unidade);

// ---- Sorel fan groups: the flags are 0 or 1; a click flips the group's own flag ----

int Grupo_Sorel_Pelo_Registro(long long resf, int bit);
int Inverte_Grupo_Sorel(int flag);
int Registro_Ventilacao_Sorel(int gr1, int gr2);
