// 05 Lumo oil level monitor of TR2: what each of its four registers (slots 2 to 5) means. The slot
// and register constants below derive from this description.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

namespace lumo {

// A level typed on the main panel, as a register value: 0.0 % to 150.0 %.
inline constexpr Faixa_Registro FAIXA_NIVEL{1000, 2500};

// The alarm register: 1 low, 2 high (the main panel reads them as bits 0 and 1).
inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Valor_Igual, 0, "Desacionado", Natureza::Informativo, nullptr},
    {Condicao_Estado::Bit, 0, "Alarme Nivel Baixo", Natureza::Alarme, "alarme_nivel_baixo"},
    {Condicao_Estado::Bit, 1, "Alarme Nivel Alto", Natureza::Alarme, "alarme_nivel_alto"},
};
// The trip register: 1 low, any other value high.
inline constexpr Estado_Registro TRIP[] = {
    {Condicao_Estado::Valor_Igual, 0, "Desacionado", Natureza::Informativo, nullptr},
    {Condicao_Estado::Valor_Igual, 1, "Desligamento Nivel Baixo", Natureza::Trip, "trip_nivel_baixo"},
    {Condicao_Estado::Acima_De, 1, "Desligamento Nivel Alto", Natureza::Trip, "trip_nivel_alto"},
};
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Valor_Igual, 0, "Sem Falha", Natureza::Informativo, nullptr},
    {Condicao_Estado::Diferente_De_Zero, 0, "Falha Leitura Nivel", Natureza::Falha, "falha_leitura_nivel"},
};

// 1000 + 10 x %, and the main panel waits for a level above 0.0 %; 75.3 % until the first poll.
inline constexpr Descricao_Registro REGISTROS[] = {
    Medicao("NIVEL", 14, "Nivel do Óleo")
        .Inicial(1753).Grandeza("Nível", "nivel_oleo").Unidade("%").Escala(1000, 10, 1).No_Painel(" % ")
        .Limiar_Painel(1000).Escrita_Propria().Faixa_Entrada(&FAIXA_NIVEL),
    Estado_Bits("ALARME", 17, "Alarme de Nível")
        .Grandeza("Alarme", "alarme_nivel").Estados(ALARME).Texto_Do_Estado(),
    Estado_Bits("TRIP", 18, "Desligamento de Nível")
        .Grandeza("Trip", "trip_nivel").Estados(TRIP).Texto_Do_Estado(),
    Estado_Bits("FALHA", 19, "Falha de Leitura")
        .Grandeza("Falha", "falha_leitura").Estados(FALHA).Texto_Do_Estado(),
};

}  // namespace lumo

// The texts of the level alarm, trip and reading failure, as the detail window shows them (the
// status texts of the rows), and what the level field shows instead of a level it failed to read.
inline constexpr std::array<const char*, 8> Registro_LUMO_Acionamento{
    {lumo::ALARME[0].texto, lumo::FALHA[0].texto, lumo::FALHA[1].texto, lumo::ALARME[2].texto,
     lumo::ALARME[1].texto, lumo::TRIP[2].texto, lumo::TRIP[1].texto, "Fail"}};

inline constexpr Descricao_Equipamento DESCRICAO_LUMO{
    5,                                  // device number
    "LUMO",                             // name
    "Monitor de Nível de Óleo - LUMO",  // statistics list
    "lumo",                             // identifier
    "LUMO: ",                           // status-bar caption
    "LUMO",                             // status-bar object names
    5,                                  // place on the status bar
    4,                                  // statistics row
    7,                                  // unit address
    2,                                  // first slot
    true,                               // polled from the start
    -1,                                 // pause before each read: the default
    "\x1b[32m",                         // label colour
    "Read LUMO - ",
    "Write LUMO - ",
    41,  // read label width
    41,  // write label width
    lumo::REGISTROS,
    Tamanho(lumo::REGISTROS),
};

constexpr int EQ_LUMO = DESCRICAO_LUMO.numero;
constexpr int DEFAULT_ADDRESS_LUMO = DESCRICAO_LUMO.endereco;
constexpr int ADDRESS_LUMO = DEFAULT_ADDRESS_LUMO;
constexpr int LINHA_LUMO = DESCRICAO_LUMO.linha_estatistica;
constexpr int Read_LUMO = DESCRICAO_LUMO.primeiro_slot, Write_LUMO = Read_LUMO;

#define NORVEX_LUMO(NOME)                                                 \
    constexpr int Read_LUMO_##NOME = Slot_Leitura(DESCRICAO_LUMO, #NOME); \
    constexpr int Write_LUMO_##NOME = Read_LUMO_##NOME;                   \
    constexpr int Address_LUMO_##NOME = Registro_Numero(DESCRICAO_LUMO, #NOME);
NORVEX_LUMO(NIVEL)
NORVEX_LUMO(ALARME)
NORVEX_LUMO(TRIP)
NORVEX_LUMO(FALHA)
#undef NORVEX_LUMO
