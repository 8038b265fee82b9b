// 12 TRAFO transformer temperature monitor, a device the case does not have: what each of its four
// registers (slots 178 to 181, after the case's last) means. Only the tests that add a device use it.
#pragma once

#include "Descricao_Equipamento.h"

namespace trafo {

inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Valor_Igual, 0, "Desacionado", Natureza::Informativo, nullptr},
    {Condicao_Estado::Bit, 0, "Alarme Temperatura Alta", Natureza::Alarme, "alarme_temperatura_alta"},
    {Condicao_Estado::Bit, 1, "Desligamento Temperatura Alta", Natureza::Trip, "trip_temperatura_alta"},
};
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Valor_Igual, 0, "Sem Falha", Natureza::Informativo, nullptr},
    {Condicao_Estado::Diferente_De_Zero, 0, "Falha do Sensor", Natureza::Falha, "falha_sensor"},
};

// 1000 + 10 x °C: 0.0 °C until the first poll.
inline constexpr Descricao_Registro REGISTROS[] = {
    {"TEMPERATURA", 0, "Temperatura", 1000, "Temperatura", "temperatura", "°C", 1000, 10, 1, Forma_Texto::Curta,
     Tipo_Valor::Medicao},
    {"TEMP_MAXIMA", 1, "Temperatura Maxima", 1000, "Temp. Máxima", "temperatura_maxima", "°C", 1000, 10, 1,
     Forma_Texto::Curta, Tipo_Valor::Medicao},
    {"ALARME", 2, "Alarme", 0, "Alarme", "alarme", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Bits, nullptr, -1,
     {}, nullptr, ALARME, Tamanho(ALARME)},
    {"FALHA", 3, "Falha", 0, "Falha", "falha", "", 0, 1, 0, Forma_Texto::Inteira, Tipo_Valor::Bits, nullptr, -1, {},
     nullptr, FALHA, Tamanho(FALHA)},
};

}  // namespace trafo

inline constexpr Descricao_Equipamento DESCRICAO_TRAFO{
    12,                                           // device number
    "TRAFO",                                      // name
    "Monitor de Temperatura do Transformador - TRAFO",  // statistics list
    "trafo",                                      // identifier
    "TRAFO: ",                                    // status-bar caption
    "TRAFO",                                      // status-bar object names
    12,                                           // place on the status bar
    11,                                           // statistics row
    20,                                           // unit address
    178,                                          // first slot
    true,                                         // polled from the start
    -1,                                           // pause before each read: the default
    "\x1b[36m",                                   // label colour
    "Read TRAFO - ",
    "Write TRAFO - ",
    41,  // read label width
    41,  // write label width
    trafo::REGISTROS,
    Tamanho(trafo::REGISTROS),
};

constexpr int EQ_TRAFO = DESCRICAO_TRAFO.numero;
constexpr int Read_TRAFO_TEMPERATURA = Slot_Leitura(DESCRICAO_TRAFO, "TEMPERATURA");
constexpr int Read_TRAFO_TEMP_MAXIMA = Slot_Leitura(DESCRICAO_TRAFO, "TEMP_MAXIMA");
constexpr int Read_TRAFO_ALARME = Slot_Leitura(DESCRICAO_TRAFO, "ALARME");
constexpr int Read_TRAFO_FALHA = Slot_Leitura(DESCRICAO_TRAFO, "FALHA");
