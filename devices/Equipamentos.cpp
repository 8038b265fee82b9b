/*
 * Runs the start-up work of the devices through one table of function pointers, indexed by device
 * number. The register map is loaded once per process, while initial values and unit addresses are
 * set on each call and receive the controller. All three loops walk the rows in ascending order
 * from 1, so a device takes part as soon as its row is filled.
 */
#include "Equipamentos.h"

#include <mutex>

// The row position must match the device's EQ_ number, and the order inside a row is fixed by the
// struct. Sleep and timeout have the same signature, so swapping them still compiles. A row left
// out at the end would be filled with null pointers, which the loops below would call.
const std::array<Rotinas_Equipamento, TOTAL_EQUIPAMENTOS + 1> ROTINAS_EQUIPAMENTO{{
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {Carrega_Registros_Kalder, Configura_Valores_Iniciais_Kalder, Configura_Endereco_Kalder, Desabilita_leitura_Kalder,
     Configura_Sleep_Kalder, Configura_TimeOut_Kalder},
    {Carrega_Registros_TAVIX1, Configura_Valores_Iniciais_TAVIX_1, Configura_Endereco_TAVIX_1, Desabilita_leitura_TAVIX1,
     Configura_Sleep_TAVIX1, Configura_TimeOut_TAVIX1},
    {Carrega_Registros_TAVIX2, Configura_Valores_Iniciais_TAVIX2, Configura_Endereco_TAVIX_2, Desabilita_leitura_TAVIX2,
     Configura_Sleep_TAVIX2, Configura_TimeOut_TAVIX2},
    {Carrega_Registros_Sorel, Configura_Valores_Iniciais_Sorel, Configura_Endereco_Sorel, Desabilita_leitura_Sorel,
     Configura_Sleep_Sorel, Configura_TimeOut_Sorel},
    {Carrega_Registros_LUMO, Configura_Valores_Iniciais_LUMO, Configura_Endereco_LUMO, Desabilita_leitura_LUMO,
     Configura_Sleep_LUMO, Configura_TimeOut_LUMO},
    {Carrega_Registros_OSTRA, Configura_Valores_Iniciais_OSTRA, Configura_Endereco_OSTRA, Desabilita_leitura_OSTRA,
     Configura_Sleep_OSTRA, Configura_TimeOut_OSTRA},
    {Carrega_Registros_QUELT, Configura_Valores_Iniciais_QUELT, Configura_Endereco_QUELT, Desabilita_leitura_QUELT,
     Configura_Sleep_QUELT, Configura_TimeOut_QUELT},
    {Carrega_Registros_Zefra, Configura_Valores_Iniciais_Zefra, Configura_Endereco_Zefra, Desabilita_leitura_Zefra,
     Configura_Sleep_Zefra, Configura_TimeOut_Zefra},
    {Carrega_Registros_HYLO, Configura_Valores_Iniciais_HYLO, Configura_Endereco_HYLO, Desabilita_leitura_HYLO,
     Configura_Sleep_HYLO, Configura_TimeOut_HYLO},
    {Carrega_Registros_FIORA, Configura_Valores_Iniciais_FIORA, Configura_Endereco_FIORA, Desabilita_leitura_FIORA,
     Configura_Sleep_FIORA, Configura_TimeOut_FIORA},
    {Carrega_Registros_WEXA, Configura_Valores_Iniciais_WEXA, Configura_Endereco_WEXA, Desabilita_leitura_WEXA,
     Configura_Sleep_WEXA, Configura_TimeOut_WEXA},
}};

void Carrega_Mapa_RS485() {
    static std::once_flag carregado;
    // A thread that arrives during the load waits until it ends. If a routine throws, the flag
    // stays unset and the next call starts again from device 1.
    std::call_once(carregado, [] {
        for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) ROTINAS_EQUIPAMENTO[eq].carrega_registros();
    });
}

// The flags are cleared for the whole slot table before the first device routine runs, so a later
// call marks every slot as unread again.
void Configura_Valores_Iniciais(VisualizerApp* controller) {
    // Initial values are not device readings.
    for (auto& l : Lido_Do_Equipamento) l.store(false);
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) ROTINAS_EQUIPAMENTO[eq].valores_iniciais(controller);
}

void Configura_Endereco_Equipamento(VisualizerApp* controller) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) ROTINAS_EQUIPAMENTO[eq].endereco(controller);
}
