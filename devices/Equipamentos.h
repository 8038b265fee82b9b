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

// Fills Registry and Msg of every device's slots. Only the first call does anything; call it
// before any other thread touches the tables (the controller does so first thing).
void Carrega_Mapa_RS485();
