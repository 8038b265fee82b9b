/*
 * Fills the shared slot tables for the Kalder monitor and forwards its settings to the common slot
 * routines. Two constant tables drive it: LEITURAS supplies the read labels and starting values,
 * ESCRITAS the write labels and the slots that get a write address. Read address, enable, sleep
 * and timeout are set by range instead, from Read_KALDER over QUANTIDADE slots, so the registers
 * must occupy consecutive slots.
 */
#include "Eq_01_Kalder.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[36m";
// Slot 62, from first slot 34 plus 28. The 28 is written by hand, so it has to grow with the
// register description.
constexpr int ULTIMO = Read_KALDER + 28;
// Both ends count: 62 - 34 + 1 = 29 slots.
constexpr int QUANTIDADE = ULTIMO - Read_KALDER + 1;

// Temperatures start at 1000 (0.0 °C); everything else at 0.
const Def_Leitura LEITURAS[] = {
    {Read_KALDER_RESF, Address_KALDER_RESF, "Ventilação Forçada", 0},
    {Read_KALDER_TEMP_S1, Address_KALDER_TEMP_S1, "Temp sensor 1", 1000},
    {Read_KALDER_TEMP_S2, Address_KALDER_TEMP_S2, "Temp sensor 2", 1000},
    {Read_KALDER_TEMP_ENR1, Address_KALDER_TEMP_ENR1, "Temp Enr 1", 1000},
    {Read_KALDER_TEMP_ENR2, Address_KALDER_TEMP_ENR2, "Temp Enr 2", 1000},
    {Read_KALDER_TEMP_ENR3, Address_KALDER_TEMP_ENR3, "Temp Enr 3", 1000},
    {Read_KALDER_GRAD_FINAL_ENR1, Address_KALDER_GRAD_FINAL_ENR1, "Grad final do Enr 1", 0},
    {Read_KALDER_GRAD_FINAL_ENR2, Address_KALDER_GRAD_FINAL_ENR2, "Grad final do Enr 2", 0},
    {Read_KALDER_GRAD_FINAL_ENR3, Address_KALDER_GRAD_FINAL_ENR3, "Grad final do Enr 3", 0},
    {Read_KALDER_CARGA_ENR1, Address_KALDER_CARGA_ENR1, "Per de Carga Enr 1", 0},
    {Read_KALDER_CARGA_ENR2, Address_KALDER_CARGA_ENR2, "Per de Carga Enr 2", 0},
    {Read_KALDER_CARGA_ENR3, Address_KALDER_CARGA_ENR3, "Per de Carga Enr 3", 0},
    {Read_KALDER_COR_SEC_TC1, Address_KALDER_COR_SEC_TC1, "Cor Sec Enr 1", 0},
    {Read_KALDER_COR_SEC_TC2, Address_KALDER_COR_SEC_TC2, "Cor Sec Enr 2", 0},
    {Read_KALDER_COR_SEC_TC3, Address_KALDER_COR_SEC_TC3, "Cor Sec Enr 3", 0},
    {Read_KALDER_COR_PRI_TC1, Address_KALDER_COR_PRI_TC1, "Cor Pri Enr 1", 0},
    {Read_KALDER_COR_PRI_TC2, Address_KALDER_COR_PRI_TC2, "Cor Pri Enr 2", 0},
    {Read_KALDER_COR_PRI_TC3, Address_KALDER_COR_PRI_TC3, "Cor Pri Enr 3", 0},
    {Read_KALDER_ST_GR1, Address_KALDER_ST_GR1, "Status GR 1", 0},
    {Read_KALDER_ST_GR2, Address_KALDER_ST_GR2, "Status GR 2", 0},
    {Read_KALDER_ST_GR3, Address_KALDER_ST_GR3, "Status GR 3", 0},
    {Read_KALDER_ST_FAIL, Address_KALDER_ST_FAIL, "Status Falha", 0},
    {Read_KALDER_ST_ATA, Address_KALDER_ST_ATA, "Status Alarme", 0},
    {Read_KALDER_ST_DTA, Address_KALDER_ST_DTA, "Status Desligamento", 0},
    {Read_KALDER_ST_AUX, Address_KALDER_ST_AUX, "Status Rele Aux", 0},
    {Read_KALDER_ST_PERCENTO, Address_KALDER_ST_PERCENTO, "Status Percento Carga", 0},
    {Read_KALDER_PERCENTO_ENR1, Address_KALDER_PERCENTO_ENR1, "Envelhecimento Enr 1", 0},
    {Read_KALDER_PERCENTO_ENR2, Address_KALDER_PERCENTO_ENR2, "Envelhecimento Enr 2", 0},
    {Read_KALDER_PERCENTO_ENR3, Address_KALDER_PERCENTO_ENR3, "Envelhecimento Enr 3", 0},
};
// Compares counts only: a forgotten row stops the build, while a repeated or swapped row still
// compiles.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// Only these nine write slots are configured; the others keep the template.
const Def_Escrita ESCRITAS[] = {
    {Write_KALDER_RESF, Address_KALDER_RESF, "Ventilação Forçada"},
    {Write_KALDER_TEMP_S1, Address_KALDER_TEMP_S1, "Temp sensor 1"},
    {Write_KALDER_TEMP_S2, Address_KALDER_TEMP_S2, "Temp sensor 2"},
    {Write_KALDER_TEMP_ENR1, Address_KALDER_TEMP_ENR1, "Temp Enr 1"},
    {Write_KALDER_TEMP_ENR2, Address_KALDER_TEMP_ENR2, "Temp Enr 2"},
    {Write_KALDER_TEMP_ENR3, Address_KALDER_TEMP_ENR3, "Temp Enr 3"},
    {Write_KALDER_COR_SEC_TC1, Address_KALDER_COR_SEC_TC1, "Cor Sec Enr 1"},
    {Write_KALDER_COR_SEC_TC2, Address_KALDER_COR_SEC_TC2, "Cor Sec Enr 2"},
    {Write_KALDER_COR_SEC_TC3, Address_KALDER_COR_SEC_TC3, "Cor Sec Enr 3"},
};

}  // namespace

void Carrega_Registros_Kalder() {
    // Prefix, colour and width 41 are the same as in DESCRICAO_KALDER but typed again here, so a
    // change has to be made in both places.
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read Kalder - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write Kalder - ", 41);
}

void Configura_Endereco_Kalder(VisualizerApp*) {
    Define_Address_Leitura(Read_KALDER, QUANTIDADE, ADDRESS_KALDER);
    // Goes through the table, not a range: a write slot absent from ESCRITAS gets no unit address
    // here.
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_KALDER);
}

// Starting values come from the last column of LEITURAS, so a panel shows 0.0 °C (raw 1000) before
// the first poll, not -100.0 °C (raw 0).
void Configura_Valores_Iniciais_Kalder(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Status goes on unchanged as the enable flag; it is not inverted, whatever the function name
// suggests.
void Desabilita_leitura_Kalder(bool Status) {
    Define_Enable_Leitura(Read_KALDER, QUANTIDADE, Status);
}

// One value for the whole device: all 29 read slots get the same Tempo.
void Configura_Sleep_Kalder(double Tempo) {
    Define_Sleep_Leitura(Read_KALDER, QUANTIDADE, Tempo);
}

// Covers the read slots only; the write slots are not touched.
void Configura_TimeOut_Kalder(double Tempo) {
    Define_TimeOut_Leitura(Read_KALDER, QUANTIDADE, Tempo);
}
