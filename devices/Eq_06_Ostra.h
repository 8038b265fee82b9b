// Ostra tap position and parallelism controller (device 06): register numbers, slot labels,
// initial values and the slot routines of its 4 slots (30 to 33).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_OSTRA_MODO_OPERACAO = 10;
constexpr int Address_OSTRA_TAP_ATUAL = 29;
constexpr int Address_OSTRA_ST_FALHA = 34;
constexpr int Address_OSTRA_TIPO_PARALELISMO = 50;
constexpr int Address_OSTRA_COMANDO = 18;

// Pause before each read of the device, set with its initial values.
constexpr double SLEEP_OSTRA = 0.6;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_OSTRA();

void Configura_Endereco_OSTRA(VisualizerApp* controller = nullptr);
// Also puts SLEEP_OSTRA back into the four read slots.
void Configura_Valores_Iniciais_OSTRA(VisualizerApp* controller = nullptr);
void Desabilita_leitura_OSTRA(bool Status);
void Configura_Sleep_OSTRA(double Tempo);
void Configura_TimeOut_OSTRA(double Tempo);
