// Quelt tap position indicator (device 07): register numbers, slot labels, initial values
// and the slot routines of its 2 slots (0 and 1).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_QUELT_TAP_ATUAL = 7;
constexpr int Address_QUELT_TAP_FALHA = 15;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_QUELT();

void Configura_Endereco_QUELT(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_QUELT(VisualizerApp* controller = nullptr);
void Desabilita_leitura_QUELT(bool Status);
void Configura_Sleep_QUELT(double Tempo);
void Configura_TimeOut_QUELT(double Tempo);
