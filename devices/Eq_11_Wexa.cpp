/*
 * Sets up the Wexa's one poll slot, 177, and the write slot for the same register, both at the
 * same unit address.
 */
#include "Eq_11_Wexa.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[36m";
constexpr int QUANTIDADE = 1;

// The starting 0 stands for 0 mA, which is below 4 mA and so converts to 0.0 °C; a reading of
// 12000 is 12 mA, or 200 / 16 x 8 = 100 °C.
const Def_Leitura LEITURAS[] = {
    {Read_WEXA_READ_CORRENTE_RX, Address_WEXA_READ_CORRENTE_RX, "Corrente recebida", 0},
};

// Configured, though no operator action queues it.
const Def_Escrita ESCRITAS[] = {
    {Write_WEXA_Write_CORRENTE_RX, Address_WEXA_READ_CORRENTE_RX, "Corrente recebida"},
};

}  // namespace

void Carrega_Registros_WEXA() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read WEXA - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write WEXA - ", 41);
}

void Configura_Endereco_WEXA(VisualizerApp*) {
    Define_Address_Leitura(Read_WEXA, QUANTIDADE, ADDRESS_WEXA);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_WEXA);
}

void Configura_Valores_Iniciais_WEXA(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// The header describes this device as not polled from the start; passing true here hands true to
// the enable setter for its slot.
void Desabilita_leitura_WEXA(bool Status) {
    Define_Enable_Leitura(Read_WEXA, QUANTIDADE, Status);
}

void Configura_Sleep_WEXA(double Tempo) {
    Define_Sleep_Leitura(Read_WEXA, QUANTIDADE, Tempo);
}

void Configura_TimeOut_WEXA(double Tempo) {
    Define_TimeOut_Leitura(Read_WEXA, QUANTIDADE, Tempo);
}

double Calcula_Valor_Conversao(double entrada) {
    return Converte_Laco(entrada, Range_WEXA_Inicial, Range_WEXA_Final);
}
