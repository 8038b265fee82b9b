// 07 Quelt tap position indicator: what each of its two registers (slots 0 and 1) means. The slot
// and register constants below derive from this description.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

namespace quelt {

inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Valor_Igual, 0, "Sem Falha", Natureza::Informativo, nullptr},
    {Condicao_Estado::Diferente_De_Zero, 0, "Falha Leitura Coroa", Natureza::Falha, "falha_leitura_coroa"},
};

inline constexpr Descricao_Registro REGISTROS[] = {
    // Position + 1000: position 1 until the first poll.
    Posicao_Tap("TAP_ATUAL", 7, "Posição TAP Atual")
        .Inicial(1001).Grandeza("Posição de TAP", "posicao_tap").Escala(1000, 1, 0).No_Painel("", "P ")
        .Escrita_Propria(),
    Estado_Bits("TAP_FALHA", 15, "Registro de Falha")
        .Grandeza("Falha na Coroa", "registro_falha").Estados(FALHA).Texto_Do_Estado(),
};

}  // namespace quelt

// The texts of the crown reading failure, as the windows show them (the status texts of the row),
// and what the tap field shows instead of a position it failed to read.
inline constexpr std::array<const char*, 3> Registro_Falha_QUELT{{quelt::FALHA[0].texto, quelt::FALHA[1].texto, "Fail"}};

inline constexpr Descricao_Equipamento DESCRICAO_QUELT{
    7,                           // device number
    "QUELT",                     // name
    "Indicador de TAP – QUELT",  // statistics list
    "quelt",                     // identifier
    "QUELT: ",                   // status-bar caption
    "QUELT",                     // status-bar object names
    7,                           // place on the status bar
    6,                           // statistics row
    9,                           // unit address
    0,                           // first slot
    true,                        // polled from the start
    -1,                          // pause before each read: the default
    "\x1b[31m",                  // label colour
    "Read QUELT - ",
    "Write QUELT - ",
    41,  // read label width
    41,  // write label width
    quelt::REGISTROS,
    Tamanho(quelt::REGISTROS),
};

constexpr int EQ_QUELT = DESCRICAO_QUELT.numero;
constexpr int DEFAULT_ADDRESS_QUELT = DESCRICAO_QUELT.endereco;
constexpr int ADDRESS_QUELT = DEFAULT_ADDRESS_QUELT;
constexpr int LINHA_QUELT = DESCRICAO_QUELT.linha_estatistica;
constexpr int Read_QUELT = DESCRICAO_QUELT.primeiro_slot, Write_QUELT = Read_QUELT;
constexpr int Read_QUELT_TAP_ATUAL = Slot_Leitura(DESCRICAO_QUELT, "TAP_ATUAL");
constexpr int Write_QUELT_TAP_ATUAL = Read_QUELT_TAP_ATUAL;
constexpr int Read_QUELT_TAP_FALHA = Slot_Leitura(DESCRICAO_QUELT, "TAP_FALHA");
constexpr int Write_QUELT_TAP_FALHA = Read_QUELT_TAP_FALHA;
constexpr int Address_QUELT_TAP_ATUAL = Registro_Numero(DESCRICAO_QUELT, "TAP_ATUAL");
constexpr int Address_QUELT_TAP_FALHA = Registro_Numero(DESCRICAO_QUELT, "TAP_FALHA");
