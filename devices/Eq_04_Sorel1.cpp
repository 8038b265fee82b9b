/*
 * Fills the shared slot tables for the Sorel monitor and forwards its settings to the common slot
 * routines. LEITURAS gives the read labels and starting values, ESCRITAS the few slots that can be
 * written. The other settings are applied to the range of QUANTIDADE slots from Read_SOREL, which
 * therefore has to be unbroken.
 */
#include "Eq_04_Sorel1.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[33m";
// Slots 6 to 18. Typed by hand, so it must follow the number of rows in the description.
constexpr int QUANTIDADE = 13;

// Temperatures start at 1000 (0.0 °C); everything else at 0.
const Def_Leitura LEITURAS[] = {
    {Read_SOREL_RESF, Address_SOREL_RESF, "Ventilação Forçada", 0},
    {Read_SOREL_TEMP_S1, Address_SOREL_TEMP_S1, "Temp Sensor 1", 1000},
    {Read_SOREL_TEMP_S2, Address_SOREL_TEMP_S2, "Temp Sensor 2", 1000},
    {Read_SOREL_TEMP_ENR, Address_SOREL_TEMP_ENR, "Temp Enrolamento", 1000},
    {Read_SOREL_GRAD_FINAL, Address_SOREL_GRAD_FINAL, "Gradiente final", 0},
    {Read_SOREL_CARGA, Address_SOREL_CARGA, "Carregamento", 0},
    {Read_SOREL_COR_SEC, Address_SOREL_COR_SEC, "Cor no sec Enr", 0},
    {Read_SOREL_COR_PRIM, Address_SOREL_COR_PRIM, "Cor no sec Prim", 0},
    {Read_SOREL_ST_ATA, Address_SOREL_ST_ATA, "Status ATA", 0},
    {Read_SOREL_ST_DTA, Address_SOREL_ST_DTA, "Status DTA", 0},
    {Read_SOREL_ST_TAR1, Address_SOREL_ST_TAR1, "Status TAR 1", 0},
    {Read_SOREL_ST_TAR2, Address_SOREL_ST_TAR2, "Status TAR 2", 0},
    {Read_SOREL_ST_FAIL, Address_SOREL_ST_FAIL, "Status Falha", 0},
};
// Checks the number of rows, not their order or that each slot appears once.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// Five of the thirteen registers, the same five that have a write entry in the description.
const Def_Escrita ESCRITAS[] = {
    {Write_SOREL_RESF, Address_SOREL_RESF, "Ventilação Forçada"},
    {Write_SOREL_TEMP_S1, Address_SOREL_TEMP_S1, "Temp Sensor 1"},
    {Write_SOREL_TEMP_S2, Address_SOREL_TEMP_S2, "Temp Sensor 2"},
    {Write_SOREL_TEMP_ENR, Address_SOREL_TEMP_ENR, "Temp Enrolamento"},
    {Write_SOREL_COR_SEC, Address_SOREL_COR_SEC, "Cor no sec Enr"},
};

}  // namespace

void Carrega_Registros_Sorel() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read Sorel - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write Sorel - ", 41);
}

void Configura_Endereco_Sorel(VisualizerApp*) {
    Define_Address_Leitura(Read_SOREL, QUANTIDADE, ADDRESS_SOREL);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_SOREL);
}

void Configura_Valores_Iniciais_Sorel(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Status is the enable flag itself, passed on without inversion.
void Desabilita_leitura_Sorel(bool Status) {
    Define_Enable_Leitura(Read_SOREL, QUANTIDADE, Status);
}

void Configura_Sleep_Sorel(double Tempo) {
    Define_Sleep_Leitura(Read_SOREL, QUANTIDADE, Tempo);
}

void Configura_TimeOut_Sorel(double Tempo) {
    Define_TimeOut_Leitura(Read_SOREL, QUANTIDADE, Tempo);
}
