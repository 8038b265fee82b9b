// Sorel 1 temperature monitor (device 04): register numbers, slot labels, initial values
// and the slot routines of its 13 slots (6 to 18).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_SOREL_RESF = 18;
constexpr int Address_SOREL_TEMP_S1 = 49;
constexpr int Address_SOREL_TEMP_S2 = 50;
constexpr int Address_SOREL_TEMP_ENR = 51;
constexpr int Address_SOREL_GRAD_FINAL = 57;
constexpr int Address_SOREL_CARGA = 59;
constexpr int Address_SOREL_COR_SEC = 61;
constexpr int Address_SOREL_COR_PRIM = 63;
constexpr int Address_SOREL_ST_ATA = 65;
constexpr int Address_SOREL_ST_DTA = 67;
constexpr int Address_SOREL_ST_TAR1 = 68;
constexpr int Address_SOREL_ST_TAR2 = 69;
constexpr int Address_SOREL_ST_FAIL = 70;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_Sorel();

void Configura_Endereco_Sorel(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_Sorel(VisualizerApp* controller = nullptr);
void Desabilita_leitura_Sorel(bool Status);
void Configura_Sleep_Sorel(double Tempo);
void Configura_TimeOut_Sorel(double Tempo);
