// The alarms of the program's devices, read from their descriptions: every status bit or value a
// description marks as a trip, an alarm or a failure is one alarm, with the text the device's
// windows show; each device has its communication alarm, and the gateway link has one.
#pragma once

#include <vector>

#include "Catalogo.h"
#include "Modelo_Alarmes.h"

struct Alarmes_Do_Catalogo {
    std::vector<Definicao_Alarme> alarmes;
    std::vector<Equipamento_Alarmes> equipamentos;
};

// `polling`: whether device eq is polled now (its alarms start out of service otherwise).
Alarmes_Do_Catalogo Monta_Alarmes(const Catalogo& catalogo, const std::vector<bool>& polling);

// Trip above alarm above failure: the description's nature as the alarm's severity.
Severidade Severidade_De(Natureza n);
