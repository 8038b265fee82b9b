// 10 Fiora temperature transducer: what each of its three registers (slots 21 to 23) means. The
// slot and register constants below derive from this description.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

// The text the main panel shows instead of the temperature while the failure status is set.
inline constexpr std::array<const char*, 1> Registro_FIORA_Acionamento{{"Fail"}};

namespace fiora {

inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Diferente_De_Zero, 0, "Alarme", Natureza::Alarme, "alarme"}};
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Diferente_De_Zero, 0, "Falha", Natureza::Falha, "falha"}};

// 2000 + 10 x °C, so the register 0 is -200.0 °C and the initial 2000 is 0.0 °C.
inline constexpr Descricao_Registro REGISTROS[] = {
    Medicao("TEMPERATURA", 0, "Temperatura")
        .Inicial(2000).Grandeza("Temperatura", "temperatura").Unidade("°C").Escala(2000, 10, 1).No_Painel(" \u00b0C"),
    Estado_Bits("ALARME", 21, "Alarme")
        .Grandeza("Alarme", "alarme").Estados(ALARME),
    Estado_Bits("FALHA", 19, "Falha")
        .Grandeza("Falha", "falha").Estados(FALHA),
};

}  // namespace fiora

inline constexpr Descricao_Equipamento DESCRICAO_FIORA{
    10,                                   // device number
    "FIORA",                              // name
    "Transdutor de Temperatura - FIORA",  // statistics list
    "fiora",                              // identifier
    "FIORA: ",                            // status-bar caption
    "FIORA",                              // status-bar object names
    9,                                    // place on the status bar
    9,                                    // statistics row
    12,                                   // unit address
    21,                                   // first slot
    true,                                 // polled from the start
    -1,                                   // pause before each read: the default
    "\x1b[35m",                           // label colour
    "Read FIORA - ",
    "Write FIORA - ",
    41,  // read label width
    41,  // write label width
    fiora::REGISTROS,
    Tamanho(fiora::REGISTROS),
};

constexpr int EQ_FIORA = DESCRICAO_FIORA.numero;
constexpr int DEFAULT_ADDRESS_FIORA = DESCRICAO_FIORA.endereco;
constexpr int ADDRESS_FIORA = DEFAULT_ADDRESS_FIORA;
constexpr int LINHA_FIORA = DESCRICAO_FIORA.linha_estatistica;
constexpr int Read_FIORA = DESCRICAO_FIORA.primeiro_slot, Write_FIORA = Read_FIORA;
constexpr int Read_FIORA_TEMPERATURA = Slot_Leitura(DESCRICAO_FIORA, "TEMPERATURA");
constexpr int Read_FIORA_ALARME = Slot_Leitura(DESCRICAO_FIORA, "ALARME");
constexpr int Read_FIORA_FALHA = Slot_Leitura(DESCRICAO_FIORA, "FALHA");
constexpr int Write_FIORA_TEMPERATURA = Read_FIORA_TEMPERATURA;
constexpr int Write_FIORA_ALARME = Read_FIORA_ALARME;
constexpr int Write_FIORA_FALHA = Read_FIORA_FALHA;
constexpr int Address_FIORA_TEMPERATURA = Registro_Numero(DESCRICAO_FIORA, "TEMPERATURA");
constexpr int Address_FIORA_ALARME = Registro_Numero(DESCRICAO_FIORA, "ALARME");
constexpr int Address_FIORA_FALHA = Registro_Numero(DESCRICAO_FIORA, "FALHA");
