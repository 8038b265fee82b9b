// The descriptions of the case's eleven devices, with their named slot and register constants.
#pragma once

#include "Eq_01_Kalder.h"
#include "Eq_04_Sorel1.h"
#include "Eq_05_Lumo.h"
#include "Eq_06_Ostra.h"
#include "Eq_07_Quelt.h"
#include "Eq_08_Zefra.h"
#include "Eq_09_Hylo.h"
#include "Eq_10_Fiora.h"
#include "Eq_11_Wexa.h"
#include "Eq_Tavix.h"
