// Zefra universal monitor (device 08): register numbers, slot labels, initial values and
// the slot routines of its 6 slots (24 to 29).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_ZEFRA_GRANDEZA_S1 = 149;
constexpr int Address_ZEFRA_GRANDEZA_S2 = 150;
constexpr int Address_ZEFRA_GRANDEZA_S3 = 151;
constexpr int Address_ZEFRA_ALARME_1 = 171;
constexpr int Address_ZEFRA_ALARME_2 = 177;
constexpr int Address_ZEFRA_ALARME_3 = 183;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_Zefra();

void Configura_Endereco_Zefra(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_Zefra(VisualizerApp* controller = nullptr);
void Desabilita_leitura_Zefra(bool Status);
void Configura_Sleep_Zefra(double Tempo);
void Configura_TimeOut_Zefra(double Tempo);
