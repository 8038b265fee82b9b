// 01 Kalder winding temperature monitor of TR1: what each of its 29 registers (slots 34 to 62)
// means. The slot and register constants below derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

namespace kalder {

// Describes one device entirely as compile-time data, with nothing here to run or initialise.
// Status rows point at tables that give a mask's bits their text and severity, and each register
// row fixes its number, label, unit and scale. DESCRICAO_KALDER joins those rows to the unit
// address and first slot, and the constants at the end are looked up from it by row name, so a
// change to a row reaches them on the next build. Escala takes offset, divisor and decimals: with
// (1000, 10, 1) a raw 1253 reads (1253 - 1000) / 10 = 25.3 °C, and with (0, 1000, 3) a raw 4512
// reads 4.512.
inline constexpr const char* C = "°C";
// How the panels write a temperature's unit.
inline constexpr const char* C_PAINEL = " \u00b0 C";

// The six status masks share one bit layout: sensor 1, sensor 2, windings 1 to 3.
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Bit, 0, "Falha Sensor1 PT100", Natureza::Falha, "falha_sensor_1"},
    {Condicao_Estado::Bit, 1, "Falha Sensor2 PT100", Natureza::Falha, "falha_sensor_2"},
    {Condicao_Estado::Bit, 2, "Falha Enrolamento1", Natureza::Falha, "falha_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Falha Enrolamento2", Natureza::Falha, "falha_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Falha Enrolamento3", Natureza::Falha, "falha_enrolamento_3"},
};
// Attached to ST_ATA (register 204). The rows test separate bits, so several can hold at once: a
// mask of 5 (bits 0 and 2) means sensor 1 and winding 1 together. The bit positions must stay in
// step with FALHA and TRIP, which number the same five sources.
inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Bit, 0, "Alarme Sensor1 PT100", Natureza::Alarme, "alarme_sensor_1"},
    {Condicao_Estado::Bit, 1, "Alarme Sensor2 PT100", Natureza::Alarme, "alarme_sensor_2"},
    {Condicao_Estado::Bit, 2, "Alarme Enrolamento1", Natureza::Alarme, "alarme_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Alarme Enrolamento2", Natureza::Alarme, "alarme_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Alarme Enrolamento3", Natureza::Alarme, "alarme_enrolamento_3"},
};
// Attached to ST_DTA, which is register 206 and not the one right after ST_ATA. A mask of 24 (bits
// 3 and 4) reports windings 2 and 3.
inline constexpr Estado_Registro TRIP[] = {
    {Condicao_Estado::Bit, 0, "Trip Sensor1 PT100", Natureza::Trip, "trip_sensor_1"},
    {Condicao_Estado::Bit, 1, "Trip Sensor2 PT100", Natureza::Trip, "trip_sensor_2"},
    {Condicao_Estado::Bit, 2, "Trip Enrolamento1", Natureza::Trip, "trip_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Trip Enrolamento2", Natureza::Trip, "trip_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Trip Enrolamento3", Natureza::Trip, "trip_enrolamento_3"},
};

// Raw 1000 is 0.0 °C, also the initial value: the main panel waits for a sensor reading above it.
inline constexpr Descricao_Registro REGISTROS[] = {
    Eco_Comando("RESF", 47, "Ventilação Forçada").Grandeza("Ventilação Forçada", "ventilacao_forcada").Escrita_Propria(),
    Medicao("TEMP_S1", 52, "Temp sensor 1")
        .Inicial(1000).Grandeza("Temp. Ambiente", "temperatura_ambiente").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Limiar_Painel(1000).Escrita_Propria(),
    Medicao("TEMP_S2", 53, "Temp sensor 2")
        .Inicial(1000).Grandeza("Temp. Óleo", "temperatura_oleo").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Limiar_Painel(1000).Escrita_Propria(),
    Medicao("TEMP_ENR1", 54, "Temp Enr 1")
        .Inicial(1000).Grandeza("Temp. Enrol. 1", "temperatura_enrolamento_1").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria(),
    Medicao("TEMP_ENR2", 55, "Temp Enr 2")
        .Inicial(1000).Grandeza("Temp. Enrol. 2", "temperatura_enrolamento_2").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria(),
    Medicao("TEMP_ENR3", 56, "Temp Enr 3")
        .Inicial(1000).Grandeza("Temp. Enrol. 3", "temperatura_enrolamento_3").Unidade(C).Escala(1000, 10, 1)
        .No_Painel(C_PAINEL).Escrita_Propria(),
    Medicao("GRAD_FINAL_ENR1", 62, "Grad final do Enr 1")
        .Grandeza("Gradiente Final Enrol. 1", "gradiente_final_enrolamento_1").Unidade(C).Escala(0, 10, 1)
        .No_Painel(C_PAINEL),
    Medicao("GRAD_FINAL_ENR2", 63, "Grad final do Enr 2")
        .Grandeza("Gradiente Final Enrol. 2", "gradiente_final_enrolamento_2").Unidade(C).Escala(0, 10, 1)
        .No_Painel(C_PAINEL),
    Medicao("GRAD_FINAL_ENR3", 64, "Grad final do Enr 3")
        .Grandeza("Gradiente Final Enrol. 3", "gradiente_final_enrolamento_3").Unidade(C).Escala(0, 10, 1)
        .No_Painel(C_PAINEL),
    Medicao("CARGA_ENR1", 65, "Per de Carga Enr 1")
        .Grandeza("Carga Enrol. 1", "carga_enrolamento_1").Unidade("%").Escala(0, 10, 1).No_Painel(" %"),
    Medicao("CARGA_ENR2", 66, "Per de Carga Enr 2")
        .Grandeza("Carga Enrol. 2", "carga_enrolamento_2").Unidade("%").Escala(0, 10, 1).No_Painel(" %"),
    Medicao("CARGA_ENR3", 67, "Per de Carga Enr 3")
        .Grandeza("Carga Enrol. 3", "carga_enrolamento_3").Unidade("%").Escala(0, 10, 1).No_Painel(" %"),
    Medicao("COR_SEC_TC1", 68, "Cor Sec Enr 1")
        .Grandeza("Cor. Secundário Enrol. 1", "corrente_secundario_enrolamento_1").Unidade("A").Escala(0, 1000, 3)
        .No_Painel(" A").Escrita_Propria(),
    Medicao("COR_SEC_TC2", 69, "Cor Sec Enr 2")
        .Grandeza("Cor. Secundário Enrol. 2", "corrente_secundario_enrolamento_2").Unidade("A").Escala(0, 1000, 3)
        .No_Painel(" A").Escrita_Propria(),
    Medicao("COR_SEC_TC3", 70, "Cor Sec Enr 3")
        .Grandeza("Cor. Secundário Enrol. 3", "corrente_secundario_enrolamento_3").Unidade("A").Escala(0, 1000, 3)
        .No_Painel(" A").Escrita_Propria(),
    Medicao("COR_PRI_TC1", 71, "Cor Pri Enr 1")
        .Grandeza("Cor. Primário Enrol. 1", "corrente_primario_enrolamento_1").Unidade("kA").Escala(0, 1000, 3)
        .No_Painel(" kA"),
    Medicao("COR_PRI_TC2", 72, "Cor Pri Enr 2")
        .Grandeza("Cor. Primário Enrol. 2", "corrente_primario_enrolamento_2").Unidade("kA").Escala(0, 1000, 3)
        .No_Painel(" kA"),
    Medicao("COR_PRI_TC3", 73, "Cor Pri Enr 3")
        .Grandeza("Cor. Primário Enrol. 3", "corrente_primario_enrolamento_3").Unidade("kA").Escala(0, 1000, 3)
        .No_Painel(" kA"),
    Estado_Bits("ST_GR1", 200, "Status GR 1").Grandeza("Ventilação Gr 1", "status_ventilacao_grupo_1"),
    Estado_Bits("ST_GR2", 201, "Status GR 2").Grandeza("Ventilação Gr 2", "status_ventilacao_grupo_2"),
    Estado_Bits("ST_GR3", 202, "Status GR 3").Grandeza("Ventilação Gr 3", "status_ventilacao_grupo_3"),
    Estado_Bits("ST_FAIL", 203, "Status Falha").Grandeza("Falha", "status_falha").Estados(FALHA),
    Estado_Bits("ST_ATA", 204, "Status Alarme").Grandeza("Alarme", "status_alarme").Estados(ALARME),
    // Register 205 is not polled.
    Estado_Bits("ST_DTA", 206, "Status Desligamento").Grandeza("Trip", "status_trip").Estados(TRIP),
    Estado_Bits("ST_AUX", 207, "Status Rele Aux").Grandeza("Relé Aux.", "status_rele_auxiliar"),
    // The load-demand step (0..6) the main panel's demand buttons command.
    Eco_Comando("ST_PERCENTO", 45, "Status Percento Carga").Grandeza("Demanda de Carga", "demanda_carga"),
    Medicao("PERCENTO_ENR1", 119, "Envelhecimento Enr 1")
        .Grandeza("Percentual de Vida Enr.1", "percentual_vida_enrolamento_1").Unidade("%").Escala(0, 100, 2),
    Medicao("PERCENTO_ENR2", 120, "Envelhecimento Enr 2")
        .Grandeza("Percentual de Vida Enr.2", "percentual_vida_enrolamento_2").Unidade("%").Escala(0, 100, 2),
    Medicao("PERCENTO_ENR3", 121, "Envelhecimento Enr 3")
        .Grandeza("Percentual de Vida Enr.3", "percentual_vida_enrolamento_3").Unidade("%").Escala(0, 100, 2),
};

}  // namespace kalder

// The values are matched to the members by position, and many neighbours are plain integers, so
// two swapped entries would still compile; keep the order when editing. The first slot and the row
// count together fix the range the device takes: 34 + 29 - 1 = 62. The Ostra ends at slot 33,
// right below, so this block cannot move down without overlapping it. The table pointer and
// Tamanho must name the same array.
inline constexpr Descricao_Equipamento DESCRICAO_KALDER{
    1,                                  // device number
    "Kalder",                           // name
    "Monitor de Temperatura - Kalder",  // statistics list
    "kalder",                           // identifier
    "Kalder: ",                         // status-bar caption
    "Kalder",                           // status-bar object names
    1,                                  // place on the status bar
    0,                                  // statistics row
    3,                                  // unit address
    34,                                 // first slot
    true,                               // polled from the start
    -1,                                 // pause before each read: the default
    "\x1b[36m",                         // label colour
    "Read Kalder - ",
    "Write Kalder - ",
    41,  // read label width
    41,  // write label width
    kalder::REGISTROS,
    Tamanho(kalder::REGISTROS),
};

// Taken from the description, not typed again, so the number 1 is kept in one place and still
// works as a constant expression, for instance in a case label.
constexpr int EQ_KALDER = DESCRICAO_KALDER.numero;
// The unit address, 3. It is not the device number, which is 1.
constexpr int DEFAULT_ADDRESS_KALDER = DESCRICAO_KALDER.endereco;
// Fixed at compile time to the same 3 as the default; code that uses this constant does not see an
// address chosen while the program runs.
constexpr int ADDRESS_KALDER = DEFAULT_ADDRESS_KALDER;
// Row 0: the statistics rows count from zero while the device numbers start at one.
constexpr int LINHA_KALDER = DESCRICAO_KALDER.linha_estatistica;
// Both names give slot 34, because a Kalder register is read and written through the same slot.
constexpr int Read_KALDER = DESCRICAO_KALDER.primeiro_slot, Write_KALDER = Read_KALDER;

// Builds three constants from one row name: #NOME turns it into the text to look up and ## pastes
// it into the identifiers. TEMP_S1 gives Address_KALDER_TEMP_S1 = 52 and equal Read_ and Write_
// slots. That equality suits rows whose write has no name of its own; the Ostra's ST_FALHA is
// written as COMANDO, so its constants are spelled out by hand. A Write_ constant also appears for
// rows without Escrita_Propria(), such as GRAD_FINAL_ENR1, so its existence does not show that a
// register is written.
#define NORVEX_KALDER(NOME)                                                 \
    constexpr int Read_KALDER_##NOME = Slot_Leitura(DESCRICAO_KALDER, #NOME); \
    constexpr int Write_KALDER_##NOME = Read_KALDER_##NOME;                 \
    constexpr int Address_KALDER_##NOME = Registro_Numero(DESCRICAO_KALDER, #NOME);
// One line for each of the 29 rows, spelled exactly as in REGISTROS; a new row needs its own line
// here to get constants. The order of these lines has no effect, since each lookup goes by name.
// No semicolon follows because the macro body already ends with one. Slots cannot be worked out
// from register numbers, which jump about in the table: ST_AUX is 207, ST_PERCENTO 45 and
// PERCENTO_ENR1 119.
NORVEX_KALDER(RESF)
NORVEX_KALDER(TEMP_S1)
NORVEX_KALDER(TEMP_S2)
NORVEX_KALDER(TEMP_ENR1)
NORVEX_KALDER(TEMP_ENR2)
NORVEX_KALDER(TEMP_ENR3)
NORVEX_KALDER(GRAD_FINAL_ENR1)
NORVEX_KALDER(GRAD_FINAL_ENR2)
NORVEX_KALDER(GRAD_FINAL_ENR3)
NORVEX_KALDER(CARGA_ENR1)
NORVEX_KALDER(CARGA_ENR2)
NORVEX_KALDER(CARGA_ENR3)
NORVEX_KALDER(COR_SEC_TC1)
NORVEX_KALDER(COR_SEC_TC2)
NORVEX_KALDER(COR_SEC_TC3)
NORVEX_KALDER(COR_PRI_TC1)
NORVEX_KALDER(COR_PRI_TC2)
NORVEX_KALDER(COR_PRI_TC3)
NORVEX_KALDER(ST_GR1)
NORVEX_KALDER(ST_GR2)
NORVEX_KALDER(ST_GR3)
NORVEX_KALDER(ST_FAIL)
NORVEX_KALDER(ST_ATA)
NORVEX_KALDER(ST_DTA)
NORVEX_KALDER(ST_AUX)
NORVEX_KALDER(ST_PERCENTO)
NORVEX_KALDER(PERCENTO_ENR1)
NORVEX_KALDER(PERCENTO_ENR2)
NORVEX_KALDER(PERCENTO_ENR3)
#undef NORVEX_KALDER
