// 06 Ostra tap position and parallelism controller: what each of its four registers (slots 30 to 33)
// means. The slot and register constants below derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

namespace ostra {

// A tap position typed on the main panel, as a register value (position + 1000): 0 to 150.
inline constexpr Faixa_Registro FAIXA_TAP{1000, 1150};

// The failure word, one bit per failure as the detail window's LEDs show them.
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Bit, 0, "Falha leitura da Coroa", Natureza::Falha, "falha_leitura_coroa"},
    {Condicao_Estado::Bit, 1, "Falha Subir TAP", Natureza::Falha, "falha_subir_tap"},
    {Condicao_Estado::Bit, 2, "Falha Descer TAP", Natureza::Falha, "falha_descer_tap"},
    {Condicao_Estado::Bit, 3, "Falha Sincronização", Natureza::Falha, "falha_sincronizacao"},
    {Condicao_Estado::Bit, 4, "Falha Comunicação", Natureza::Falha, "falha_comunicacao"},
    {Condicao_Estado::Bit, 5, "Falha TAP mínimo", Natureza::Falha, "falha_tap_minimo"},
    {Condicao_Estado::Bit, 6, "Falha TAP máximo", Natureza::Falha, "falha_tap_maximo"},
};

// Offset 2 is the failure word when read and the command register when written.
inline constexpr Descricao_Registro REGISTROS[] = {
    Ajuste("MODO_OPERACAO", 10, "Modo de Operação")
        .Grandeza("Regulação Acionamento", "modo_operacao").Escrita_Propria(),
    // Position + 1000: position 0 until the first poll.
    Posicao_Tap("TAP_ATUAL", 29, "Posição TAP Atual")
        .Inicial(1000).Grandeza("Posição de TAP", "posicao_tap").Escala(1000, 1, 0).No_Painel("", "P ")
        .Escrita_Propria().Faixa_Entrada(&FAIXA_TAP),
    Estado_Bits("ST_FALHA", 34, "Registro de Falha")
        .Grandeza("Falha", "registro_falha").Escrita("COMANDO", 18, "Comando OLTC", (1u << 1) | (1u << 2))
        .Estados(FALHA),
    Ajuste("TIPO_PARALELISMO", 50, "Tipo de Paralelismo")
        .Grandeza("Controle de Paralelismo", "tipo_paralelismo").Escrita_Propria(),
};

}  // namespace ostra

// The Ostra is read with a longer pause; every stop puts it back over what the poll delay window set.
constexpr double SLEEP_OSTRA = 0.6;

inline constexpr Descricao_Equipamento DESCRICAO_OSTRA{
    6,                                    // device number
    "OSTRA",                              // name
    "Indicador com Paralelismo - OSTRA",  // statistics list
    "ostra",                              // identifier
    "OSTRA: ",                            // status-bar caption
    "OSTRA",                              // status-bar object names
    6,                                    // place on the status bar
    5,                                    // statistics row
    8,                                    // unit address
    30,                                   // first slot
    true,                                 // polled from the start
    SLEEP_OSTRA,                          // pause before each read, put back at every stop
    "\x1b[35m",                           // label colour
    "Read OSTRA - ",
    "Write OSTRA - ",
    41,  // read label width
    41,  // write label width
    ostra::REGISTROS,
    Tamanho(ostra::REGISTROS),
};

constexpr int EQ_OSTRA = DESCRICAO_OSTRA.numero;
constexpr int DEFAULT_ADDRESS_OSTRA = DESCRICAO_OSTRA.endereco;
constexpr int ADDRESS_OSTRA = DEFAULT_ADDRESS_OSTRA;
constexpr int LINHA_OSTRA = DESCRICAO_OSTRA.linha_estatistica;
constexpr int Read_OSTRA = DESCRICAO_OSTRA.primeiro_slot, Write_OSTRA = Read_OSTRA;

constexpr int Read_OSTRA_MODO_OPERACAO = Slot_Leitura(DESCRICAO_OSTRA, "MODO_OPERACAO");
constexpr int Read_OSTRA_TAP_ATUAL = Slot_Leitura(DESCRICAO_OSTRA, "TAP_ATUAL");
constexpr int Read_OSTRA_ST_FALHA = Slot_Leitura(DESCRICAO_OSTRA, "ST_FALHA");
constexpr int Read_OSTRA_TIPO_PARALELISMO = Slot_Leitura(DESCRICAO_OSTRA, "TIPO_PARALELISMO");
constexpr int Write_OSTRA_MODO_OPERACAO = Slot_Escrita(DESCRICAO_OSTRA, "MODO_OPERACAO");
constexpr int Write_OSTRA_TAP_ATUAL = Slot_Escrita(DESCRICAO_OSTRA, "TAP_ATUAL");
constexpr int Write_OSTRA_COMANDO = Slot_Escrita(DESCRICAO_OSTRA, "COMANDO");
constexpr int Write_OSTRA_TIPO_PARALELISMO = Slot_Escrita(DESCRICAO_OSTRA, "TIPO_PARALELISMO");
constexpr int Address_OSTRA_MODO_OPERACAO = Registro_Numero(DESCRICAO_OSTRA, "MODO_OPERACAO");
constexpr int Address_OSTRA_TAP_ATUAL = Registro_Numero(DESCRICAO_OSTRA, "TAP_ATUAL");
constexpr int Address_OSTRA_ST_FALHA = Registro_Numero(DESCRICAO_OSTRA, "ST_FALHA");
constexpr int Address_OSTRA_COMANDO = Registro_Numero(DESCRICAO_OSTRA, "COMANDO");
constexpr int Address_OSTRA_TIPO_PARALELISMO = Registro_Numero(DESCRICAO_OSTRA, "TIPO_PARALELISMO");
