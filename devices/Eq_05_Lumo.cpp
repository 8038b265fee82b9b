/*
 * Fills the shared slot tables for the LUMO level monitor and forwards its settings to the common
 * slot routines. Labels and starting values come from the two tables; read settings cover the
 * range of QUANTIDADE slots from Read_LUMO.
 */
#include "Eq_05_Lumo.h"

#include "Eq_Comum.h"

namespace {

constexpr const char* COR = "\x1b[32m";
constexpr int QUANTIDADE = 4;

const Def_Leitura LEITURAS[] = {
    {Read_LUMO_NIVEL, Address_LUMO_NIVEL, "Nivel do Óleo", 1753},  // 75.3 % until the first poll
    {Read_LUMO_ALARME, Address_LUMO_ALARME, "Alarme de Nível", 0},
    {Read_LUMO_TRIP, Address_LUMO_TRIP, "Desligamento de Nível", 0},
    {Read_LUMO_FALHA, Address_LUMO_FALHA, "Falha de Leitura", 0},
};
// A new register needs both a row above and a higher QUANTIDADE, or the build stops here.
static_assert(Tamanho(LEITURAS) == QUANTIDADE, "one entry per read slot");

// Only the level is ever written.
const Def_Escrita ESCRITAS[] = {
    {Write_LUMO_NIVEL, Address_LUMO_NIVEL, "Nivel do Óleo"},
};

}  // namespace

void Carrega_Registros_LUMO() {
    Carrega_Leituras(LEITURAS, Tamanho(LEITURAS), COR, "Read LUMO - ", 41);
    Carrega_Escritas(ESCRITAS, Tamanho(ESCRITAS), COR, "Write LUMO - ", 41);
}

void Configura_Endereco_LUMO(VisualizerApp*) {
    Define_Address_Leitura(Read_LUMO, QUANTIDADE, ADDRESS_LUMO);
    Define_Address_Escritas(ESCRITAS, Tamanho(ESCRITAS), ADDRESS_LUMO);
}

void Configura_Valores_Iniciais_LUMO(VisualizerApp*) {
    Carrega_Valores_Iniciais(LEITURAS, Tamanho(LEITURAS));
}

// Status is passed on as the enable flag, not inverted.
void Desabilita_leitura_LUMO(bool Status) {
    Define_Enable_Leitura(Read_LUMO, QUANTIDADE, Status);
}

void Configura_Sleep_LUMO(double Tempo) {
    Define_Sleep_Leitura(Read_LUMO, QUANTIDADE, Tempo);
}

void Configura_TimeOut_LUMO(double Tempo) {
    Define_TimeOut_Leitura(Read_LUMO, QUANTIDADE, Tempo);
}
