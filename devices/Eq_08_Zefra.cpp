/*
 * Sets up the Zefra's six poll slots and three write slots. Labels, registers and starting values
 * come from the tables, while the unit address, enable flag, pause and timeout of the reads are
 * set over six consecutive slots from Read_ZEFRA. Writes are addressed through their own table
 * instead.
 */
#include "Eq_08_Zefra.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[36m";
constexpr int QUANTIDADE = 6;

// The three inputs start at 1000, which reads 0.0.
const Def_Leitura LEITURAS[] = {
    {Read_ZEFRA_GRANDEZA_S1, Address_ZEFRA_GRANDEZA_S1, "Grandeza S1", 1000},
    {Read_ZEFRA_GRANDEZA_S2, Address_ZEFRA_GRANDEZA_S2, "Grandeza S2", 1000},
    {Read_ZEFRA_GRANDEZA_S3, Address_ZEFRA_GRANDEZA_S3, "Grandeza S3", 1000},
    {Read_ZEFRA_ALARME_1, Address_ZEFRA_ALARME_1, "Status Alarme 1", 0},
    {Read_ZEFRA_ALARME_2, Address_ZEFRA_ALARME_2, "Status Alarme 2", 0},
    {Read_ZEFRA_ALARME_3, Address_ZEFRA_ALARME_3, "Status Alarme 3", 0},
};
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// Just the inputs, slots 24 to 26, can be set up for writing; the alarm slots 27 to 29 get no
// write address here.
const Def_Escrita ESCRITAS[] = {
    {Write_ZEFRA_GRANDEZA_S1, Address_ZEFRA_GRANDEZA_S1, "Grandeza S1"},
    {Write_ZEFRA_GRANDEZA_S2, Address_ZEFRA_GRANDEZA_S2, "Grandeza S2"},
    {Write_ZEFRA_GRANDEZA_S3, Address_ZEFRA_GRANDEZA_S3, "Grandeza S3"},
};

}  // namespace

void Carrega_Registros_Zefra() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read Zefra - ", 41);
    // The write label width is 38, not the 41 of the reads, and matches the header's description.
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write Zefra - ", 38);
}

void Configura_Endereco_Zefra(VisualizerApp*) {
    Define_Address_Leitura(Read_ZEFRA, QUANTIDADE, ADDRESS_ZEFRA);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_ZEFRA);
}

void Configura_Valores_Iniciais_Zefra(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Status goes through as the enable value without inversion.
void Desabilita_leitura_Zefra(bool Status) {
    Define_Enable_Leitura(Read_ZEFRA, QUANTIDADE, Status);
}

void Configura_Sleep_Zefra(double Tempo) {
    Define_Sleep_Leitura(Read_ZEFRA, QUANTIDADE, Tempo);
}

void Configura_TimeOut_Zefra(double Tempo) {
    Define_TimeOut_Leitura(Read_ZEFRA, QUANTIDADE, Tempo);
}
