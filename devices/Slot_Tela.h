// What a refresh routine reads from a slot and how it hands a text to a widget; shared by the
// device files so each of these small rules is written once.
#pragma once

#include <QString>
#include <string>

#include "Formato_Monitores.h"
#include "Mapa_RS485.h"

inline QString Texto(const std::string& s) {
    return QString::fromStdString(s);
}
inline QString Texto(const char* s) {
    return QString::fromUtf8(s);
}
// The slot's value as a number (a value typed by the operator may have a fraction).
inline double Valor(int slot) {
    return Read_Regitro_RS485[slot].Value.num();
}
// The slot's value as a whole number: status words, positions, counts.
inline long long Bits(int slot) {
    return Read_Regitro_RS485[slot].Value.toInt();
}
// A Kalder or Sorel temperature slot as its panel text.
inline std::string Temperatura(int slot) {
    return Texto_Temperatura(slot, Valor(slot));
}
