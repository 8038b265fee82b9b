/*
 * Holds the arithmetic between the monitors' registers and what their panels show or send: scaled
 * texts, typed values, life bars and fan groups. Scales and offsets come from the slot's catalogue
 * entry, except in Texto_Escalado, where the caller gives the divisor. No function keeps state, so
 * the fan flags live with the caller, which passes them back in to build the register.
 */
#include "Formato_Monitores.h"

#include <cmath>

#include "Mapa_RS485.h"
#include "Registro_Equipamentos.h"
#include "Equipamentos_Do_Caso.h"

std::string Texto_Temperatura(int slot, double raw) {
    return Texto_Slot(slot, raw, " \u00b0 C");
}

std::string Texto_Temperatura(double raw) {
    return Texto_Temperatura(Read_KALDER_TEMP_S1, raw);
}

std::string Texto_Nivel(double raw) {
    return Texto_Slot(Read_LUMO_NIVEL, raw, " % ");
}

std::string Texto_Slot(int slot, double raw, const char* unidade) {
    return Texto_Valor(Slot_Do_Caso(slot), raw) + unidade;
}

std::string Texto_Escalado(double raw, double divisor, const char* unidade) {
    return Texto_Real(raw / divisor) + unidade;
}

// 25.3 becomes 253 and goes out as 1253.
double Registro_Temperatura_Kalder(double graus) {
    const Valor_Catalogo& c = Slot_Do_Caso(Read_KALDER_TEMP_S1);
    const double valor = graus * c.divisor;
    // 0 goes out as it stands, not with the offset.
    return valor != 0.0 ? valor + c.deslocamento : valor;
}

// Unlike the Kalder conversion, 0 degrees gets the offset too and goes out as 1000.
double Registro_Temperatura_Sorel(double graus) {
    return Registro_De_Valor(Slot_Do_Caso(Read_SOREL_TEMP_S1), graus);
}

double Registro_Nivel_Lumo(double percentual) {
    return Registro_De_Valor(Slot_Do_Caso(Read_LUMO_NIVEL), percentual);
}

std::optional<int> Barra_Vida_Kalder(int slot, double raw) {
    const double inteiro = std::trunc(Valor_Slot(Slot_Do_Caso(slot), raw));
    // Written as a negated test so that NaN is refused too, before the cast to int. Truncation
    // comes first, so 100.9 still counts as 100.
    if (!(inteiro >= 0.0 && inteiro <= 100.0)) return std::nullopt;
    return static_cast<int>(inteiro);
}

std::optional<int> Barra_Vida_Kalder(double raw) {
    return Barra_Vida_Kalder(Read_KALDER_PERCENTO_ENR1, raw);
}

int Grupo_Kalder_Pelo_Registro(long long resf, int bit) {
    return (resf & bit) ? bit : 0;
}

// Starts from the register and not from the caller's flag, so a second click before the register
// changes gives the same result.
int Grupo_Kalder_Apos_Clique(long long resf, int bit) {
    return (resf & bit) ? 0 : bit;
}

// The sum acts as a bitwise OR only while each flag is 0 or its own distinct bit: 1 + 0 + 4 = 5.
int Registro_Ventilacao_Kalder(int gr1, int gr2, int gr3) {
    return gr1 + gr2 + gr3;
}

int Grupo_Sorel_Pelo_Registro(long long resf, int bit) {
    return (resf & bit) ? 1 : 0;
}

int Inverte_Grupo_Sorel(int flag) {
    return flag != 0 ? 0 : 1;
}

// The flags are 0 or 1 here, so the second group gets its weight now: both on gives 1 + 2 = 3.
int Registro_Ventilacao_Sorel(int gr1, int gr2) {
    return gr1 + 2 * gr2;
}
