// Wexa analog-to-digital converter of a 4-20 mA loop (device 11): register numbers, slot
// labels, initial value, the slot routines of its one slot (177) and the loop conversion.
#pragma once

#include "Catalogo_Valores.h"
#include "Mapa_RS485.h"

class VisualizerApp;

// The only register polled: received loop current in thousandths of a milliampere.
constexpr int Address_WEXA_READ_CORRENTE_RX = 5;

// The device's other registers (not polled).
constexpr int Address_WEXA_ENABLE_CORRENTE_TENSAO = 0;
constexpr int Address_WEXA_READ_CORRENTE = 1;
constexpr int Address_WEXA_OF7_READ_CORRENTE = 2;
constexpr int Address_WEXA_READ_TENSAO = 3;
constexpr int Address_WEXA_OF7_READ_TENSAO = 4;
constexpr int Address_WEXA_READ_TENSAO_RX = 6;
constexpr int Address_WEXA_WRITE_COREENTE_RS485 = 7;
constexpr int Address_WEXA_WRITE_TENSAO_RS485 = 8;
constexpr int Address_TIPO_IOUT_GRANDEZA = 9;
constexpr int Address_RANGE_OUT_CORRENTE_MIN = 10;
constexpr int Address_RANGE_OUT_CORRENTE_MAX = 11;
constexpr int Address_RANGE_OUT_TENSAO_MIN = 12;
constexpr int Address_RANGE_OUT_TENSAO_MAX = 13;
constexpr int Address_ESPELHAMENTO_CORRENTE = 14;
constexpr int Address_ESPELHAMENTO_TENSAO = 15;
constexpr int Address_BAUD_RATE = 29;
constexpr int Address_ERS_485 = 30;
constexpr int Address_PARIDADE = 31;
constexpr int Address_PROTOCOLO = 32;
constexpr int Address_PROTECAO_RS485 = 33;
constexpr int Address_FAB_DIA = 39;
constexpr int Address_FAB_MES = 40;
constexpr int Address_FAB_ANO = 41;
constexpr int Address_NUMERO_SERIE_LSB = 42;
constexpr int Address_NUMERO_SERIE_MSB = 43;
constexpr int Address_VERSAO_HADWARE_MSB = 44;
constexpr int Address_VERSAO_HADWARE_LSB = 45;
constexpr int Address_VERSAO_FIRMWARE = 46;

// Temperature range of the loop, in °C (the value catalogue converts the slot with it).
constexpr double Range_WEXA_Inicial = FAIXA_WEXA_INICIAL;
constexpr double Range_WEXA_Final = FAIXA_WEXA_FINAL;

// Registry and Msg of the device's slots; run once while the map is loaded.
void Carrega_Registros_WEXA();

void Configura_Endereco_WEXA(VisualizerApp* controller = nullptr);
void Configura_Valores_Iniciais_WEXA(VisualizerApp* controller = nullptr);
void Desabilita_leitura_WEXA(bool Status);
void Configura_Sleep_WEXA(double Tempo);
void Configura_TimeOut_WEXA(double Tempo);

// Loop current in mA to temperature in °C over the range above: 4 mA is the start of the
// range, 20 mA its end; below 4 mA gives 0, above 20 mA is not limited.
double Calcula_Valor_Conversao(double entrada);
