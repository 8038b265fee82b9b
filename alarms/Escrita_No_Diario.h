// The journal line of a write an operator queued, in the panel's words: the device and the
// field's label ("Kalder · Temp. Óleo"), the value as the panels show it with its unit
// ("55.0 °C"), and the register and the raw value in the detail.
#pragma once

#include <string>

#include "Catalogo.h"
#include "Mapa_RS485.h"

class Servico_Alarmes;

struct Texto_Escrita {
    std::string texto;    // "Kalder · Temp. Óleo"
    std::string valor;    // "55.0 °C", or the raw value where the register is not a measurement
    std::string detalhe;  // "Enfileirada · registro 25, valor 550"
};

// The words of a write of `valor` to slot `slot` of device `eq`; false when the slot has no
// register row (nothing to journal).
bool Monta_Texto_Escrita(const Catalogo& catalogo, int slot, Numero valor, int eq, Texto_Escrita& saida);

// Journals the write with the operator's name.
void Registra_Escrita_Operador(Servico_Alarmes& alarmes, const Catalogo& catalogo, int slot, Numero valor, int eq,
                               const std::string& usuario);
