// Only these devices are polled: every other device is switched off.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "Defaut_Setup.h"

inline void So_Habilita(Estado_Supervisao& estado, std::initializer_list<int> equipamentos) {
    for (int eq = 1; eq <= estado.Total_Equipamentos(); ++eq)
        estado.Desabilita_leitura(eq, std::find(equipamentos.begin(), equipamentos.end(), eq) != equipamentos.end());
}
