// Hylo bag-and-membrane relay (device 09): register numbers, slot labels, initial values
// and the slot routines of its 2 read slots (19 and 20). It has no write slots.
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_HYLO_ALARME = 0;
constexpr int Address_HYLO_FALHA = 2;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_HYLO();

void Configura_Endereco_HYLO(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_HYLO(VisualizerApp* controller = nullptr);
void Desabilita_leitura_HYLO(bool Status);
void Configura_Sleep_HYLO(double Tempo);
void Configura_TimeOut_HYLO(double Tempo);
