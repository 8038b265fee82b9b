/*
 * Sets up the Ostra's poll and write slots from two tables. The loaders and the write addresses
 * take a table with its length, while the read address, enable flag, pause and timeout are set
 * over a run of QUANTIDADE slots from Read_OSTRA. The read slots must therefore stay contiguous.
 */
#include "Eq_06_Ostra.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[35m";
constexpr int QUANTIDADE = 4;

const Def_Leitura LEITURAS[] = {
    {Read_OSTRA_MODO_OPERACAO, Address_OSTRA_MODO_OPERACAO, "Modo de Operação", 0},
    {Read_OSTRA_TAP_ATUAL, Address_OSTRA_TAP_ATUAL, "Posição TAP Atual", 1000},  // position 0
    {Read_OSTRA_ST_FALHA, Address_OSTRA_ST_FALHA, "Registro de Falha", 0},
    {Read_OSTRA_TIPO_PARALELISMO, Address_OSTRA_TIPO_PARALELISMO, "Tipo de Paralelismo", 0},
};
// The run is slots 30 to 33; a count of 5 would reach slot 34, outside the Ostra's range.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// Offset 2 is the failure word when read and the command register when written.
const Def_Escrita ESCRITAS[] = {
    {Write_OSTRA_MODO_OPERACAO, Address_OSTRA_MODO_OPERACAO, "Modo de Operação"},
    {Write_OSTRA_TAP_ATUAL, Address_OSTRA_TAP_ATUAL, "Posição TAP Atual"},
    {Write_OSTRA_COMANDO, Address_OSTRA_COMANDO, "Comando OLTC"},
    {Write_OSTRA_TIPO_PARALELISMO, Address_OSTRA_TIPO_PARALELISMO, "Tipo de Paralelismo"},
};

}  // namespace

void Carrega_Registros_OSTRA() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read OSTRA - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write OSTRA - ", 41);
}

void Configura_Endereco_OSTRA(VisualizerApp*) {
    Define_Address_Leitura(Read_OSTRA, QUANTIDADE, ADDRESS_OSTRA);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_OSTRA);
}

void Configura_Valores_Iniciais_OSTRA(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
    // The Ostra is read with a longer pause; each stop puts it back over what the poll delay window set.
    Define_Sleep_Leitura(Read_OSTRA, QUANTIDADE, SLEEP_OSTRA);
}

// Status is handed on unchanged as the enable value, not inverted as the name suggests.
void Desabilita_leitura_OSTRA(bool Status) {
    Define_Enable_Leitura(Read_OSTRA, QUANTIDADE, Status);
}

// Replaces the 0.6 pause on the four slots until Configura_Valores_Iniciais_OSTRA next runs.
void Configura_Sleep_OSTRA(double Tempo) {
    Define_Sleep_Leitura(Read_OSTRA, QUANTIDADE, Tempo);
}

void Configura_TimeOut_OSTRA(double Tempo) {
    Define_TimeOut_Leitura(Read_OSTRA, QUANTIDADE, Tempo);
}
