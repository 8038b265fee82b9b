// Fiora temperature transducer (device 10): register numbers, slot labels, initial values
// and the slot routines of its 3 read slots (21 to 23). It has no write slots.
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_FIORA_TEMPERATURA = 0;
constexpr int Address_FIORA_ALARME = 21;
constexpr int Address_FIORA_FALHA = 19;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_FIORA();

void Configura_Endereco_FIORA(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_FIORA(VisualizerApp* controller = nullptr);
void Desabilita_leitura_FIORA(bool Status);
void Configura_Sleep_FIORA(double Tempo);
void Configura_TimeOut_FIORA(double Tempo);
