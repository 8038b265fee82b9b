// The text of a slot's value as the slot's row says the panels write it (Texto_Painel in
// Descricao_Equipamento.h): the number in the row's form between the row's prefix and unit text
// ("P 5", "25.3 ° C", "12.000 kA"), bit 0 as one of two texts ("Ativado"), or the text of the one
// status that applies ("Alarme Nivel Baixo"; the number when none or several apply).
#pragma once

#include <string>

#include "Catalogo.h"
#include "Mapa_RS485.h"

std::string Texto_No_Painel(const Valor_Catalogo& linha, const Numero& valor);
