// 09 Hylo bag-and-membrane relay of TR1: what each of its two registers (slots 19 and 20) means.
// The slot and register constants below derive from this description.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

// The texts of bit 0 of each status, as the detail window shows them.
inline constexpr std::array<const char*, 2> Registro_HYLO_Acionamento{{"Desativado", "Ativado"}};

namespace hylo {

// Any value but 0 lights the main panel's LED.
inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Diferente_De_Zero, 0, "Alarme", Natureza::Alarme, "alarme"}};
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Diferente_De_Zero, 0, "Falha", Natureza::Falha, "falha"}};

inline constexpr Descricao_Registro REGISTROS[] = {
    Estado_Bits("ALARME", 0, "Status Sensor")
        .Grandeza("Alarme", "status_sensor").Estados(ALARME)
        .Liga_Desliga(Registro_HYLO_Acionamento[0], Registro_HYLO_Acionamento[1]),
    Estado_Bits("FALHA", 2, "Status Falha")
        .Grandeza("Falha", "status_falha").Estados(FALHA)
        .Liga_Desliga(Registro_HYLO_Acionamento[0], Registro_HYLO_Acionamento[1]),
};

}  // namespace hylo

inline constexpr Descricao_Equipamento DESCRICAO_HYLO{
    9,                                  // device number
    "HYLO",                             // name
    "Relé de Bolsa e Membrana - HYLO",  // statistics list
    "hylo",                             // identifier
    "HYLO: ",                           // status-bar caption
    "HYLO",                             // status-bar object names
    11,                                 // place on the status bar: last
    8,                                  // statistics row
    11,                                 // unit address
    19,                                 // first slot
    true,                               // polled from the start
    -1,                                 // pause before each read: the default
    "\x1b[34m",                         // label colour
    "Read HYLO - ",
    "Write HYLO - ",
    41,  // read label width
    41,  // write label width
    hylo::REGISTROS,
    Tamanho(hylo::REGISTROS),
};

constexpr int EQ_HYLO = DESCRICAO_HYLO.numero;
constexpr int DEFAULT_ADDRESS_HYLO = DESCRICAO_HYLO.endereco;
constexpr int ADDRESS_HYLO = DEFAULT_ADDRESS_HYLO;
constexpr int LINHA_HYLO = DESCRICAO_HYLO.linha_estatistica;
constexpr int Read_HYLO = DESCRICAO_HYLO.primeiro_slot, Write_HYLO = Read_HYLO;
constexpr int Read_HYLO_ALARME = Slot_Leitura(DESCRICAO_HYLO, "ALARME"), Write_HYLO_ALARME = Read_HYLO_ALARME;
constexpr int Read_HYLO_FALHA = Slot_Leitura(DESCRICAO_HYLO, "FALHA"), Write_HYLO_FALHA = Read_HYLO_FALHA;
constexpr int Address_HYLO_ALARME = Registro_Numero(DESCRICAO_HYLO, "ALARME");
constexpr int Address_HYLO_FALHA = Registro_Numero(DESCRICAO_HYLO, "FALHA");
