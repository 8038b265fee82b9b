// 04 Sorel 1 temperature monitor: what each of its 13 registers (slots 6 to 18) means. The slot and
// register constants below derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

namespace sorel {

inline constexpr const char* C = "°C";
// How the panels write a temperature's unit.
inline constexpr const char* C_PAINEL = " \u00b0 C";

// Operator entries, as register values: 0.1 °C to 200.0 °C, 0.001 A to 9.999 A.
inline constexpr Faixa_Registro FAIXA_TEMPERATURA{1001, 3000};
// Limits in raw counts, before the division by 1000: 5 A is 5000. Zero lies outside the range.
inline constexpr Faixa_Registro FAIXA_CORRENTE{1, 9999};

// The three masks: bit 0 the ambient sensor, bit 1 the oil sensor, bit 2 the winding.
inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Bit, 0, "Alarme Ambiente", Natureza::Alarme, "alarme_ambiente"},
    {Condicao_Estado::Bit, 1, "Alarme Óleo", Natureza::Alarme, "alarme_oleo"},
    {Condicao_Estado::Bit, 2, "Alarme Enrolamento", Natureza::Alarme, "alarme_enrolamento"},
};
// Attached to ST_DTA. Bits combine: raw 6 is binary 110, oil and winding together.
inline constexpr Estado_Registro TRIP[] = {
    {Condicao_Estado::Bit, 0, "Trip Ambiente", Natureza::Trip, "trip_ambiente"},
    {Condicao_Estado::Bit, 1, "Trip Óleo", Natureza::Trip, "trip_oleo"},
    {Condicao_Estado::Bit, 2, "Trip Enrolamento", Natureza::Trip, "trip_enrolamento"},
};
// Attached to ST_FAIL. This is not the Kalder layout: here bit 2 is the only winding, and bits 3
// and 4 have no meaning assigned.
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Bit, 0, "Falha Ambiente", Natureza::Falha, "falha_ambiente"},
    {Condicao_Estado::Bit, 1, "Falha Óleo", Natureza::Falha, "falha_oleo"},
    {Condicao_Estado::Bit, 2, "Falha Enrolamento", Natureza::Falha, "falha_enrolamento"},
};

inline constexpr Descricao_Registro REGISTROS[] = {
    Eco_Comando("RESF", 18, "Ventilação Forçada")
        .Grandeza("Ventilação Forçada", "ventilacao_forcada").Escrita_Propria(),
    Medicao("TEMP_S1", 49, "Temp Sensor 1")
        .Inicial(1000).Grandeza("Temp. Ambiente", "temperatura_ambiente").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria().Faixa_Entrada(&FAIXA_TEMPERATURA),
    Medicao("TEMP_S2", 50, "Temp Sensor 2")
        .Inicial(1000).Grandeza("Temp. Óleo", "temperatura_oleo").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria().Faixa_Entrada(&FAIXA_TEMPERATURA),
    Medicao("TEMP_ENR", 51, "Temp Enrolamento")
        .Inicial(1000).Grandeza("Temp. Enrol.", "temperatura_enrolamento").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria(),
    Medicao("GRAD_FINAL", 57, "Gradiente final")
        .Grandeza("Gradiente Final", "gradiente_final").Unidade(C).Escala(0, 10, 1).No_Painel(C_PAINEL),
    // Whole percent, unlike the Kalder's tenths.
    Medicao("CARGA", 59, "Carregamento")
        .Grandeza("Carregamento", "carregamento").Unidade("%").Forma(Forma_Texto::Inteira).No_Painel(" %"),
    Medicao("COR_SEC", 61, "Cor no sec Enr")
        .Grandeza("Cor. Secundário", "corrente_secundario").Unidade("A").Escala(0, 1000, 3)
        .No_Painel(" A").Escrita_Propria().Faixa_Entrada(&FAIXA_CORRENTE),
    Medicao("COR_PRIM", 63, "Cor no sec Prim")
        .Grandeza("Cor. Primário", "corrente_primario").Unidade("KA").Escala(0, 1000, 3).No_Painel(" KA"),
    Estado_Bits("ST_ATA", 65, "Status ATA")
        .Grandeza("Alarme", "status_alarme").Estados(ALARME),
    Estado_Bits("ST_DTA", 67, "Status DTA")
        .Grandeza("Trip", "status_trip").Estados(TRIP),
    Estado_Bits("ST_TAR1", 68, "Status TAR 1")
        .Grandeza("Grupo 1", "status_ventilacao_grupo_1"),
    Estado_Bits("ST_TAR2", 69, "Status TAR 2")
        .Grandeza("Grupo 2", "status_ventilacao_grupo_2"),
    Estado_Bits("ST_FAIL", 70, "Status Falha")
        .Grandeza("Falha", "status_falha").Estados(FALHA),
};

}  // namespace sorel

// Filled by position, so keep the struct's order. Unit address and first slot are both 6 but are
// unrelated fields; changing one must not drag the other along. With 13 registers the block ends
// at 6 + 13 - 1 = 18.
inline constexpr Descricao_Equipamento DESCRICAO_SOREL{
    4,                                   // device number
    "Sorel 1",                           // name
    "Monitor de Temperatura - Sorel 1",  // statistics list
    "sorel1",                            // identifier
    "Sorel 1: ",                         // status-bar caption
    "Sorel",                             // status-bar object names
    4,                                   // place on the status bar
    3,                                   // statistics row
    6,                                   // unit address
    6,                                   // first slot
    true,                                // polled from the start
    -1,                                  // pause before each read: the default
    "\x1b[33m",                          // label colour
    "Read Sorel - ",
    "Write Sorel - ",
    41,  // read label width
    41,  // write label width
    sorel::REGISTROS,
    Tamanho(sorel::REGISTROS),
};

constexpr int EQ_SOREL = DESCRICAO_SOREL.numero;
constexpr int DEFAULT_ADDRESS_SOREL = DESCRICAO_SOREL.endereco;
// Fixed at compile time to the default, 6, and given to the slots by Configura_Endereco_Sorel.
constexpr int ADDRESS_SOREL = DEFAULT_ADDRESS_SOREL;
// Row 3 for device 4, because rows count from 0.
constexpr int LINHA_SOREL = DESCRICAO_SOREL.linha_estatistica;
// Reading and writing share one slot number per register.
constexpr int Read_SOREL = DESCRICAO_SOREL.primeiro_slot, Write_SOREL = Read_SOREL;

// The name becomes text for the lookup, so it must match the first column of REGISTROS exactly:
// COR_SEC gives Address_SOREL_COR_SEC = 61.
#define NORVEX_SOREL(NOME)                                                  \
    constexpr int Read_SOREL_##NOME = Slot_Leitura(DESCRICAO_SOREL, #NOME); \
    constexpr int Write_SOREL_##NOME = Read_SOREL_##NOME;                   \
    constexpr int Address_SOREL_##NOME = Registro_Numero(DESCRICAO_SOREL, #NOME);
// Each row needs its own call here before the tables in the source file can use its constants.
NORVEX_SOREL(RESF)
NORVEX_SOREL(TEMP_S1)
NORVEX_SOREL(TEMP_S2)
NORVEX_SOREL(TEMP_ENR)
NORVEX_SOREL(GRAD_FINAL)
NORVEX_SOREL(CARGA)
NORVEX_SOREL(COR_SEC)
NORVEX_SOREL(COR_PRIM)
NORVEX_SOREL(ST_ATA)
NORVEX_SOREL(ST_DTA)
NORVEX_SOREL(ST_TAR1)
NORVEX_SOREL(ST_TAR2)
NORVEX_SOREL(ST_FAIL)
#undef NORVEX_SOREL
