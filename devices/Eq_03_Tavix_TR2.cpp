/*
 * Binds the shared Tavix routines to the second relay, whose instance differs from the first in
 * slots, colour, label width, reset register and starting tap.
 */
#include "Eq_03_Tavix_TR2.h"

#include "Eq_Comum.h"

namespace {

// Tap 100: position 0 until the first poll.
const Instancia_Tavix TAVIX2{Read_TAVIX2, "\x1b[34m", "TAVIX 2", 38, Address_TAVIX2_COMANDO_RESET, 100};

}  // namespace

void Carrega_Registros_TAVIX2() {
    Carrega_Registros_Tavix(TAVIX2);
}

// Takes the unit address separately, because Instancia_Tavix is not given one above.
void Configura_Endereco_TAVIX_2(VisualizerApp*) {
    Configura_Endereco_Tavix(TAVIX2, ADDRESS_TAVIX_2);
}

void Configura_Valores_Iniciais_TAVIX2(VisualizerApp*) {
    Configura_Valores_Iniciais_Tavix(TAVIX2);
}

// Status is forwarded as the enable flag, not inverted.
void Desabilita_leitura_TAVIX2(bool Status) {
    Define_Enable_Leitura(Read_TAVIX2, SLOTS_TAVIX, Status);
}

void Configura_Sleep_TAVIX2(double Tempo) {
    Define_Sleep_Leitura(Read_TAVIX2, SLOTS_TAVIX, Tempo);
}

void Configura_TimeOut_TAVIX2(double Tempo) {
    Define_TimeOut_Leitura(Read_TAVIX2, SLOTS_TAVIX, Tempo);
}
