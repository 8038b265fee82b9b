/*
 * Binds the shared Tavix routines to the first relay: TAVIX1 holds its first slot, label style,
 * reset register and starting tap, and the functions pass on either that instance or its slot
 * range.
 */
#include "Eq_02_Tavix_TR1.h"

#include "Eq_Comum.h"

namespace {

// Tap 101: position 1 until the first poll.
const Instancia_Tavix TAVIX1{Read_TAVIX1, "\x1b[37m", "TAVIX 1", 41, Address_TAVIX1_COMANDO_RESET, 101};

}  // namespace

void Carrega_Registros_TAVIX1() {
    Carrega_Registros_Tavix(TAVIX1);
}

void Configura_Endereco_TAVIX_1(VisualizerApp*) {
    Configura_Endereco_Tavix(TAVIX1, ADDRESS_TAVIX_1);
}

void Configura_Valores_Iniciais_TAVIX_1(VisualizerApp*) {
    Configura_Valores_Iniciais_Tavix(TAVIX1);
}

// Status is forwarded as the enable flag, not inverted.
void Desabilita_leitura_TAVIX1(bool Status) {
    Define_Enable_Leitura(Read_TAVIX1, SLOTS_TAVIX, Status);
}

void Configura_Sleep_TAVIX1(double Tempo) {
    Define_Sleep_Leitura(Read_TAVIX1, SLOTS_TAVIX, Tempo);
}

void Configura_TimeOut_TAVIX1(double Tempo) {
    Define_TimeOut_Leitura(Read_TAVIX1, SLOTS_TAVIX, Tempo);
}
