// Lumo oil level monitor (device 05): register numbers, slot labels, initial values and
// the slot routines of its 4 slots (2 to 5).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_LUMO_NIVEL = 14;
constexpr int Address_LUMO_ALARME = 17;
constexpr int Address_LUMO_TRIP = 18;
constexpr int Address_LUMO_FALHA = 19;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_LUMO();

void Configura_Endereco_LUMO(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_LUMO(VisualizerApp* controller = nullptr);
void Desabilita_leitura_LUMO(bool Status);
void Configura_Sleep_LUMO(double Tempo);
void Configura_TimeOut_LUMO(double Tempo);
