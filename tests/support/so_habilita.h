// Only these devices are polled: every other read slot is switched off.
#pragma once

#include <initializer_list>

#include "Mapa_RS485.h"

inline void So_Habilita(std::initializer_list<int> equipamentos) {
    for (auto& r : Read_Regitro_RS485) r.Enable = false;
    for (int eq : equipamentos)
        for (int k = 0; k < SLOTS_EQUIPAMENTO[eq].quantidade; ++k)
            Read_Regitro_RS485[SLOTS_EQUIPAMENTO[eq].primeiro + k].Enable = true;
}
