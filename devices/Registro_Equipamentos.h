// The devices of the program: one entry per device, its description and how its screen is made.
// The catalogue, the status bar, the statistics and poll delay windows, the scan, the history,
// the alarms and the published topics all follow the catalogue built from these entries.
#pragma once

#include <memory>
#include <vector>

#include "Catalogo.h"

class Tela_Equipamento;
struct Contexto_Tela;

struct Registro_Equipamento {
    const Descricao_Equipamento* descricao;
    std::unique_ptr<Tela_Equipamento> (*cria_tela)(Contexto_Tela& contexto);
};
using Registro_Equipamentos = std::vector<Registro_Equipamento>;

// The eleven devices of the demonstration case, in device order.
const Registro_Equipamentos& Registro_Do_Caso();
// The descriptions of a registry's devices, in its order.
std::vector<const Descricao_Equipamento*> Descricoes(const Registro_Equipamentos& registro);
// The catalogue of the case's devices, made once.
const Catalogo& Catalogo_Do_Caso();

// The case's figures, as the catalogue gives them.
inline const int TOTAL_EQUIPAMENTOS = Catalogo_Do_Caso().Total_Equipamentos();
inline const int TOTAL_SCAN_EQUIPAMENTO = Catalogo_Do_Caso().total_slots();
inline const int TOTAL_SCAN_EQUIPAMENTO_WRITE = TOTAL_SCAN_EQUIPAMENTO;

// Slot n's row in the case's catalogue: for the rules of the case's own devices.
inline const Valor_Catalogo& Slot_Do_Caso(int n) {
    return Catalogo_Do_Caso().Slot(n);
}
