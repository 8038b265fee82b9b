// Device eq's values as the scan engine leaves them after a good read of every enabled slot while
// polling runs: live, so what the panel acts on is real.
#pragma once

#include "Defaut_Setup.h"

inline void Torna_Vivo(Estado_Supervisao& estado, int eq) {
    estado.Set_Scan_Equipamento = true;
    const Descricao_Equipamento& d = estado.catalogo().Equipamento(eq);
    for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) {
        estado.Lido_Do_Equipamento[n] = true;
        estado.qualidade.Leitura_Boa(n, Agora_ms());
    }
}
