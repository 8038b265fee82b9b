// Tavix voltage regulator relay of TR1 ("Mestre", device 02): register numbers, slot labels,
// initial values and the slot routines of its 57 slots.
#pragma once

#include "Eq_Tavix_Comum.h"
#include "Mapa_RS485.h"

class VisualizerApp;

NORVEX_TAVIX_ADDRESS(TAVIX1, 797)

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_TAVIX1();

void Configura_Endereco_TAVIX_1(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_TAVIX_1(VisualizerApp* controller = nullptr);
void Desabilita_leitura_TAVIX1(bool Status);
void Configura_Sleep_TAVIX1(double Tempo);
void Configura_TimeOut_TAVIX1(double Tempo);
