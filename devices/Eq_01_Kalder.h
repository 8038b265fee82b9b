// Kalder winding temperature monitor (device 01): register numbers, slot labels, initial
// values and the slot routines of its 29 slots (34 to 62).
#pragma once

#include "Mapa_RS485.h"

class VisualizerApp;

constexpr int Address_KALDER_RESF = 47;
constexpr int Address_KALDER_TEMP_S1 = 52;
constexpr int Address_KALDER_TEMP_S2 = 53;
constexpr int Address_KALDER_TEMP_ENR1 = 54;
constexpr int Address_KALDER_TEMP_ENR2 = 55;
constexpr int Address_KALDER_TEMP_ENR3 = 56;
constexpr int Address_KALDER_GRAD_FINAL_ENR1 = 62;
constexpr int Address_KALDER_GRAD_FINAL_ENR2 = 63;
constexpr int Address_KALDER_GRAD_FINAL_ENR3 = 64;
constexpr int Address_KALDER_CARGA_ENR1 = 65;
constexpr int Address_KALDER_CARGA_ENR2 = 66;
constexpr int Address_KALDER_CARGA_ENR3 = 67;
constexpr int Address_KALDER_COR_SEC_TC1 = 68;
constexpr int Address_KALDER_COR_SEC_TC2 = 69;
constexpr int Address_KALDER_COR_SEC_TC3 = 70;
constexpr int Address_KALDER_COR_PRI_TC1 = 71;
constexpr int Address_KALDER_COR_PRI_TC2 = 72;
constexpr int Address_KALDER_COR_PRI_TC3 = 73;
constexpr int Address_KALDER_ST_GR1 = 200;
constexpr int Address_KALDER_ST_GR2 = 201;
constexpr int Address_KALDER_ST_GR3 = 202;
constexpr int Address_KALDER_ST_FAIL = 203;
constexpr int Address_KALDER_ST_ATA = 204;
constexpr int Address_KALDER_ST_DTA = 206;  // 205 is not polled
constexpr int Address_KALDER_ST_AUX = 207;
constexpr int Address_KALDER_ST_PERCENTO = 45;
constexpr int Address_KALDER_PERCENTO_ENR1 = 119;
constexpr int Address_KALDER_PERCENTO_ENR2 = 120;
constexpr int Address_KALDER_PERCENTO_ENR3 = 121;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_Kalder();

void Configura_Endereco_Kalder(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_Kalder(VisualizerApp* controller = nullptr);
void Desabilita_leitura_Kalder(bool Status);
void Configura_Sleep_Kalder(double Tempo);
void Configura_TimeOut_Kalder(double Tempo);
