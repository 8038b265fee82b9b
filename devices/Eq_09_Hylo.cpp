/*
 * Sets up the Hylo's two poll slots, 19 and 20, from one table; it has no write table, so no write
 * slot is configured here.
 */
#include "Eq_09_Hylo.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[34m";
constexpr int QUANTIDADE = 2;

const Def_Leitura LEITURAS[] = {
    {Read_HYLO_ALARME, Address_HYLO_ALARME, "Status Sensor", 0},
    {Read_HYLO_FALHA, Address_HYLO_FALHA, "Status Falha", 0},
};
// A count of 3 would make the range setters touch slot 21, the Fiora's first.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

}  // namespace

void Carrega_Registros_HYLO() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read HYLO - ", 41);
}

void Configura_Endereco_HYLO(VisualizerApp*) {
    Define_Address_Leitura(Read_HYLO, QUANTIDADE, ADDRESS_HYLO);
}

void Configura_Valores_Iniciais_HYLO(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Passes Status on as it is, so true means enable.
void Desabilita_leitura_HYLO(bool Status) {
    Define_Enable_Leitura(Read_HYLO, QUANTIDADE, Status);
}

void Configura_Sleep_HYLO(double Tempo) {
    Define_Sleep_Leitura(Read_HYLO, QUANTIDADE, Tempo);
}

void Configura_TimeOut_HYLO(double Tempo) {
    Define_TimeOut_Leitura(Read_HYLO, QUANTIDADE, Tempo);
}
