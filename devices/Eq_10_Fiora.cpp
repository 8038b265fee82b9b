/*
 * Sets up the Fiora's three poll slots, 21 to 23, from one table and configures no writes.
 */
#include "Eq_10_Fiora.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[35m";
constexpr int QUANTIDADE = 3;

// Entries follow slot order, not register order: the registers run 0, 21, 19. The starting values
// repeat those in the header's description, so a change belongs in both.
const Def_Leitura LEITURAS[] = {
    {Read_FIORA_TEMPERATURA, Address_FIORA_TEMPERATURA, "Temperatura", 2000},  // (2000 - 2000) / 10 = 0.0 °C
    {Read_FIORA_ALARME, Address_FIORA_ALARME, "Alarme", 0},
    {Read_FIORA_FALHA, Address_FIORA_FALHA, "Falha", 0},
};
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

}  // namespace

void Carrega_Registros_FIORA() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read FIORA - ", 41);
}

void Configura_Endereco_FIORA(VisualizerApp*) {
    Define_Address_Leitura(Read_FIORA, QUANTIDADE, ADDRESS_FIORA);
}

void Configura_Valores_Iniciais_FIORA(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Status is the enable value itself, not its inverse.
void Desabilita_leitura_FIORA(bool Status) {
    Define_Enable_Leitura(Read_FIORA, QUANTIDADE, Status);
}

void Configura_Sleep_FIORA(double Tempo) {
    Define_Sleep_Leitura(Read_FIORA, QUANTIDADE, Tempo);
}

void Configura_TimeOut_FIORA(double Tempo) {
    Define_TimeOut_Leitura(Read_FIORA, QUANTIDADE, Tempo);
}
