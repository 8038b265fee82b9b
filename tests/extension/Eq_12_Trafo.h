// 12 TRAFO transformer temperature monitor, a device the case does not have: what each of its four
// registers means. Written as a twelfth device of the case of eleven (number 12, slots 178 to 181);
// the test places it after whatever devices the case has (Trafo_Apos_O_Caso). Only the tests that
// add a device use it.
#pragma once

#include <algorithm>

#include "Catalogo.h"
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
    Medicao("TEMPERATURA", 0, "Temperatura")
        .Inicial(1000).Grandeza("Temperatura", "temperatura").Unidade("°C").Escala(1000, 10, 1)
        .No_Painel(" \u00b0C"),
    Medicao("TEMP_MAXIMA", 1, "Temperatura Maxima")
        .Inicial(1000).Grandeza("Temp. Máxima", "temperatura_maxima").Unidade("°C").Escala(1000, 10, 1)
        .No_Painel(" \u00b0C"),
    Estado_Bits("ALARME", 2, "Alarme").Grandeza("Alarme", "alarme").Estados(ALARME).Texto_Do_Estado(),
    Estado_Bits("FALHA", 3, "Falha").Grandeza("Falha", "falha").Estados(FALHA).Texto_Do_Estado(),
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


// The TRAFO after the devices of `caso`: the next device number, statistics row and status-bar
// place, a unit address no device of the case has, and the slots after the case's last.
inline Descricao_Equipamento Trafo_Apos(const Catalogo& caso) {
    Descricao_Equipamento d = DESCRICAO_TRAFO;
    d.numero = caso.Total_Equipamentos() + 1;
    int endereco = 0, linha = -1, lugar = 0;
    for (const Descricao_Equipamento* e : caso.equipamentos()) {
        endereco = std::max(endereco, e->endereco);
        linha = std::max(linha, e->linha_estatistica);
        lugar = std::max(lugar, e->posicao_barra);
    }
    d.endereco = std::max(DESCRICAO_TRAFO.endereco, endereco + 1);
    d.linha_estatistica = linha + 1;
    d.posicao_barra = lugar + 1;
    d.primeiro_slot = caso.total_slots();
    return d;
}

// The TRAFO after the case's own devices, as the extension test adds it.
const Descricao_Equipamento& Trafo_Apos_O_Caso();
