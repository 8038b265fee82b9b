// The register components of all eleven devices, the two start-up dispatchers
// (Configura_Valores_Iniciais, Configura_Endereco_Equipamento, declared in Defaut_Setup.h)
// and the loading of the register map.
#pragma once

#include "Defaut_Setup.h"
#include "Eq_01_Kalder.h"
#include "Eq_02_Tavix_TR1.h"
#include "Eq_03_Tavix_TR2.h"
#include "Eq_04_Sorel1.h"
#include "Eq_05_Lumo.h"
#include "Eq_06_Ostra.h"
#include "Eq_07_Quelt.h"
#include "Eq_08_Zefra.h"
#include "Eq_09_Hylo.h"
#include "Eq_10_Fiora.h"
#include "Eq_11_Wexa.h"
#include "Mapa_RS485.h"

// The device routines of the catalogue's rows (core/Mapa_RS485.h, EQUIPAMENTOS), indexed by the
// same EQ_ number (row 0 unused).
struct Rotinas_Equipamento {
    void (*carrega_registros)();                        // Registry and Msg of its slots
    void (*valores_iniciais)(VisualizerApp* controller);
    void (*endereco)(VisualizerApp* controller);        // unit address of its slots
    void (*desabilita_leitura)(bool Status);
    void (*sleep)(double Tempo);                        // poll delay of its slots, seconds
    void (*timeout)(double Tempo);
};
extern const std::array<Rotinas_Equipamento, TOTAL_EQUIPAMENTOS + 1> ROTINAS_EQUIPAMENTO;

// Fills Registry and Msg of every device's slots. Only the first call does anything; call it
// before any other thread touches the tables (the controller does so first thing).
void Carrega_Mapa_RS485();
