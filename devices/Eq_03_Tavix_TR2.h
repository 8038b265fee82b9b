// Tavix voltage regulator relay of TR2 ("Seguidor", device 03): register numbers, slot labels,
// initial values and the slot routines of its 57 slots.
#pragma once

#include "Eq_Tavix_Comum.h"
#include "Mapa_RS485.h"

class VisualizerApp;

NORVEX_TAVIX_ADDRESS(TAVIX2, 798)

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_TAVIX2();

void Configura_Endereco_TAVIX_2(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_TAVIX2(VisualizerApp* controller = nullptr);
void Desabilita_leitura_TAVIX2(bool Status);
void Configura_Sleep_TAVIX2(double Tempo);
void Configura_TimeOut_TAVIX2(double Tempo);
