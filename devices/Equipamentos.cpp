#include "Equipamentos.h"

#include <mutex>

void Carrega_Mapa_RS485() {
    static std::once_flag carregado;
    std::call_once(carregado, [] {
        Carrega_Registros_Kalder();
        Carrega_Registros_TAVIX1();
        Carrega_Registros_TAVIX2();
        Carrega_Registros_Sorel();
        Carrega_Registros_LUMO();
        Carrega_Registros_OSTRA();
        Carrega_Registros_QUELT();
        Carrega_Registros_Zefra();
        Carrega_Registros_HYLO();
        Carrega_Registros_FIORA();
        Carrega_Registros_WEXA();
    });
}

void Configura_Valores_Iniciais(VisualizerApp* controller) {
    // Initial values are not device readings.
    for (auto& l : Lido_Do_Equipamento) l.store(false);
    Configura_Valores_Iniciais_Kalder(controller);
    Configura_Valores_Iniciais_TAVIX_1(controller);
    Configura_Valores_Iniciais_TAVIX2(controller);
    Configura_Valores_Iniciais_Sorel(controller);
    Configura_Valores_Iniciais_LUMO(controller);
    Configura_Valores_Iniciais_OSTRA(controller);
    Configura_Valores_Iniciais_QUELT(controller);
    Configura_Valores_Iniciais_Zefra(controller);
    Configura_Valores_Iniciais_HYLO(controller);
    Configura_Valores_Iniciais_FIORA(controller);
    Configura_Valores_Iniciais_WEXA(controller);
}

void Configura_Endereco_Equipamento(VisualizerApp* controller) {
    Configura_Endereco_Kalder(controller);
    Configura_Endereco_TAVIX_1(controller);
    Configura_Endereco_TAVIX_2(controller);
    Configura_Endereco_Sorel(controller);
    Configura_Endereco_LUMO(controller);
    Configura_Endereco_OSTRA(controller);
    Configura_Endereco_QUELT(controller);
    Configura_Endereco_Zefra(controller);
    Configura_Endereco_HYLO(controller);
    Configura_Endereco_FIORA(controller);
    Configura_Endereco_WEXA(controller);
}
