/*
 * Sets up the Quelt's two poll slots and its single write slot from constant tables, with the read
 * settings applied as one run from Read_QUELT.
 */
#include "Eq_07_Quelt.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[31m";
constexpr int QUANTIDADE = 2;

const Def_Leitura LEITURAS[] = {
    {Read_QUELT_TAP_ATUAL, Address_QUELT_TAP_ATUAL, "Posição TAP Atual", 1001},  // position 1
    {Read_QUELT_TAP_FALHA, Address_QUELT_TAP_FALHA, "Registro de Falha", 0},
};
// With a count of 3 the run from slot 0 would spill into slot 2, the Lumo's first.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// The failure register has no entry, so its write slot gets neither label nor address here.
const Def_Escrita ESCRITAS[] = {
    {Write_QUELT_TAP_ATUAL, Address_QUELT_TAP_ATUAL, "Posição TAP Atual"},
};

}  // namespace

void Carrega_Registros_QUELT() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read QUELT - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write QUELT - ", 41);
}

void Configura_Endereco_QUELT(VisualizerApp*) {
    Define_Address_Leitura(Read_QUELT, QUANTIDADE, ADDRESS_QUELT);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_QUELT);
}

void Configura_Valores_Iniciais_QUELT(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// True is passed on as enable, despite the name.
void Desabilita_leitura_QUELT(bool Status) {
    Define_Enable_Leitura(Read_QUELT, QUANTIDADE, Status);
}

void Configura_Sleep_QUELT(double Tempo) {
    Define_Sleep_Leitura(Read_QUELT, QUANTIDADE, Tempo);
}

void Configura_TimeOut_QUELT(double Tempo) {
    Define_TimeOut_Leitura(Read_QUELT, QUANTIDADE, Tempo);
}
