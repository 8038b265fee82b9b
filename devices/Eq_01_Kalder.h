// 01 Kalder winding temperature monitor of TR1: what each of its 29 registers (slots 34 to 62)
// means. The slot and register constants below derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

namespace kalder {

// Unit text of the temperature rows. The three numbers that follow a unit in REGISTROS are offset,
// divisor and decimals: with 1000, 10, 1 a raw 1253 is (1253 - 1000) / 10 = 25.3 °C and a raw 950
// is -5.0 °C. The gradient rows use offset 0, so there a raw 125 is 12.5 °C.
inline constexpr const char* C = "°C";

// The six status masks share one bit layout: sensor 1, sensor 2, windings 1 to 3.
inline constexpr Estado_Registro FALHA[] = {
    {Condicao_Estado::Bit, 0, "Falha Sensor1 PT100", Natureza::Falha, "falha_sensor_1"},
    {Condicao_Estado::Bit, 1, "Falha Sensor2 PT100", Natureza::Falha, "falha_sensor_2"},
    {Condicao_Estado::Bit, 2, "Falha Enrolamento1", Natureza::Falha, "falha_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Falha Enrolamento2", Natureza::Falha, "falha_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Falha Enrolamento3", Natureza::Falha, "falha_enrolamento_3"},
};
// Attached to ST_ATA. The bits are independent, so several rows can hold at once: raw 5 is binary
// 00101, which sets bits 0 and 2, sensor 1 and winding 1.
inline constexpr Estado_Registro ALARME[] = {
    {Condicao_Estado::Bit, 0, "Alarme Sensor1 PT100", Natureza::Alarme, "alarme_sensor_1"},
    {Condicao_Estado::Bit, 1, "Alarme Sensor2 PT100", Natureza::Alarme, "alarme_sensor_2"},
    {Condicao_Estado::Bit, 2, "Alarme Enrolamento1", Natureza::Alarme, "alarme_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Alarme Enrolamento2", Natureza::Alarme, "alarme_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Alarme Enrolamento3", Natureza::Alarme, "alarme_enrolamento_3"},
};
// Attached to ST_DTA, with the same bit order as the other two tables: raw 24 is binary 11000,
// windings 2 and 3. The prefix of the last column keeps trip_sensor_1 apart from alarme_sensor_1
// and falha_sensor_1.
inline constexpr Estado_Registro TRIP[] = {
    {Condicao_Estado::Bit, 0, "Trip Sensor1 PT100", Natureza::Trip, "trip_sensor_1"},
    {Condicao_Estado::Bit, 1, "Trip Sensor2 PT100", Natureza::Trip, "trip_sensor_2"},
    {Condicao_Estado::Bit, 2, "Trip Enrolamento1", Natureza::Trip, "trip_enrolamento_1"},
    {Condicao_Estado::Bit, 3, "Trip Enrolamento2", Natureza::Trip, "trip_enrolamento_2"},
    {Condicao_Estado::Bit, 4, "Trip Enrolamento3", Natureza::Trip, "trip_enrolamento_3"},
};

// Short names that keep the rows of REGISTROS readable. They live inside the namespace because the
// Sorel description declares the same names. This one goes with the rows that have a divisor above
// 1 and so print decimals.
constexpr Forma_Texto CURTA = Forma_Texto::Curta;
// Goes with the rows of divisor 1 and no decimals, where the raw number is shown as it is.
constexpr Forma_Texto INTEIRA = Forma_Texto::Inteira;
// Measured quantities: temperatures, gradients, loads, currents and life percentages, 20 of the 29
// rows.
constexpr Tipo_Valor MED = Tipo_Valor::Medicao;
// Rows read bit by bit. Only ST_FAIL, ST_ATA and ST_DTA also carry a table naming their bits; the
// ventilation groups and the auxiliary relay do not.
constexpr Tipo_Valor BITS = Tipo_Valor::Bits;
// Rows that reflect a commanded setting, not a measurement: RESF and ST_PERCENTO.
constexpr Tipo_Valor ECO = Tipo_Valor::Eco_Comando;

// Raw 1000 is 0.0 °C, also the initial value: the main panel waits for a sensor reading above it.
inline constexpr Descricao_Registro REGISTROS[] = {
    {"RESF", 47, "Ventilação Forçada", 0, "Ventilação Forçada", "ventilacao_forcada", "", 0, 1, 0, INTEIRA, ECO,
     nullptr, -1, {"RESF", 47, "Ventilação Forçada"}},
    {"TEMP_S1", 52, "Temp sensor 1", 1000, "Temp. Ambiente", "temperatura_ambiente", C, 1000, 10, 1, CURTA, MED,
     nullptr, 1000, {"TEMP_S1", 52, "Temp sensor 1"}},
    {"TEMP_S2", 53, "Temp sensor 2", 1000, "Temp. Óleo", "temperatura_oleo", C, 1000, 10, 1, CURTA, MED, nullptr,
     1000, {"TEMP_S2", 53, "Temp sensor 2"}},
    {"TEMP_ENR1", 54, "Temp Enr 1", 1000, "Temp. Enrol. 1", "temperatura_enrolamento_1", C, 1000, 10, 1, CURTA, MED,
     nullptr, -1, {"TEMP_ENR1", 54, "Temp Enr 1"}},
    {"TEMP_ENR2", 55, "Temp Enr 2", 1000, "Temp. Enrol. 2", "temperatura_enrolamento_2", C, 1000, 10, 1, CURTA, MED,
     nullptr, -1, {"TEMP_ENR2", 55, "Temp Enr 2"}},
    {"TEMP_ENR3", 56, "Temp Enr 3", 1000, "Temp. Enrol. 3", "temperatura_enrolamento_3", C, 1000, 10, 1, CURTA, MED,
     nullptr, -1, {"TEMP_ENR3", 56, "Temp Enr 3"}},
    {"GRAD_FINAL_ENR1", 62, "Grad final do Enr 1", 0, "Gradiente Final Enrol. 1", "gradiente_final_enrolamento_1", C,
     0, 10, 1, CURTA, MED},
    {"GRAD_FINAL_ENR2", 63, "Grad final do Enr 2", 0, "Gradiente Final Enrol. 2", "gradiente_final_enrolamento_2", C,
     0, 10, 1, CURTA, MED},
    {"GRAD_FINAL_ENR3", 64, "Grad final do Enr 3", 0, "Gradiente Final Enrol. 3", "gradiente_final_enrolamento_3", C,
     0, 10, 1, CURTA, MED},
    {"CARGA_ENR1", 65, "Per de Carga Enr 1", 0, "Carga Enrol. 1", "carga_enrolamento_1", "%", 0, 10, 1, CURTA, MED},
    {"CARGA_ENR2", 66, "Per de Carga Enr 2", 0, "Carga Enrol. 2", "carga_enrolamento_2", "%", 0, 10, 1, CURTA, MED},
    {"CARGA_ENR3", 67, "Per de Carga Enr 3", 0, "Carga Enrol. 3", "carga_enrolamento_3", "%", 0, 10, 1, CURTA, MED},
    {"COR_SEC_TC1", 68, "Cor Sec Enr 1", 0, "Cor. Secundário Enrol. 1", "corrente_secundario_enrolamento_1", "A", 0,
     1000, 3, CURTA, MED, nullptr, -1, {"COR_SEC_TC1", 68, "Cor Sec Enr 1"}},
    {"COR_SEC_TC2", 69, "Cor Sec Enr 2", 0, "Cor. Secundário Enrol. 2", "corrente_secundario_enrolamento_2", "A", 0,
     1000, 3, CURTA, MED, nullptr, -1, {"COR_SEC_TC2", 69, "Cor Sec Enr 2"}},
    {"COR_SEC_TC3", 70, "Cor Sec Enr 3", 0, "Cor. Secundário Enrol. 3", "corrente_secundario_enrolamento_3", "A", 0,
     1000, 3, CURTA, MED, nullptr, -1, {"COR_SEC_TC3", 70, "Cor Sec Enr 3"}},
    {"COR_PRI_TC1", 71, "Cor Pri Enr 1", 0, "Cor. Primário Enrol. 1", "corrente_primario_enrolamento_1", "kA", 0, 1000,
     3, CURTA, MED},
    {"COR_PRI_TC2", 72, "Cor Pri Enr 2", 0, "Cor. Primário Enrol. 2", "corrente_primario_enrolamento_2", "kA", 0, 1000,
     3, CURTA, MED},
    {"COR_PRI_TC3", 73, "Cor Pri Enr 3", 0, "Cor. Primário Enrol. 3", "corrente_primario_enrolamento_3", "kA", 0, 1000,
     3, CURTA, MED},
    {"ST_GR1", 200, "Status GR 1", 0, "Ventilação Gr 1", "status_ventilacao_grupo_1", "", 0, 1, 0, INTEIRA, BITS},
    {"ST_GR2", 201, "Status GR 2", 0, "Ventilação Gr 2", "status_ventilacao_grupo_2", "", 0, 1, 0, INTEIRA, BITS},
    {"ST_GR3", 202, "Status GR 3", 0, "Ventilação Gr 3", "status_ventilacao_grupo_3", "", 0, 1, 0, INTEIRA, BITS},
    {"ST_FAIL", 203, "Status Falha", 0, "Falha", "status_falha", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr,
     FALHA, Tamanho(FALHA)},
    {"ST_ATA", 204, "Status Alarme", 0, "Alarme", "status_alarme", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr,
     ALARME, Tamanho(ALARME)},
    // Register 205 is not polled.
    {"ST_DTA", 206, "Status Desligamento", 0, "Trip", "status_trip", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {},
     nullptr, TRIP, Tamanho(TRIP)},
    {"ST_AUX", 207, "Status Rele Aux", 0, "Relé Aux.", "status_rele_auxiliar", "", 0, 1, 0, INTEIRA, BITS},
    // The load-demand step (0..6) the main panel's demand buttons command.
    {"ST_PERCENTO", 45, "Status Percento Carga", 0, "Demanda de Carga", "demanda_carga", "", 0, 1, 0, INTEIRA, ECO},
    {"PERCENTO_ENR1", 119, "Envelhecimento Enr 1", 0, "Percentual de Vida Enr.1", "percentual_vida_enrolamento_1", "%",
     0, 100, 2, CURTA, MED},
    {"PERCENTO_ENR2", 120, "Envelhecimento Enr 2", 0, "Percentual de Vida Enr.2", "percentual_vida_enrolamento_2", "%",
     0, 100, 2, CURTA, MED},
    {"PERCENTO_ENR3", 121, "Envelhecimento Enr 3", 0, "Percentual de Vida Enr.3", "percentual_vida_enrolamento_3", "%",
     0, 100, 2, CURTA, MED},
};

}  // namespace kalder

// Filled by position, so the order must match the struct: two neighbouring integers exchanged by
// mistake would still compile. First slot 34 and 29 registers give the block 34 to 62, since 34 +
// 29 - 1 = 62; the block must not run into another device's slots. The register count is taken
// from the array itself and follows any row added to it.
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

// This constant and those below copy fields of the description, so each number is typed once and
// the rest of the program uses the names.
constexpr int EQ_KALDER = DESCRICAO_KALDER.numero;
constexpr int DEFAULT_ADDRESS_KALDER = DESCRICAO_KALDER.endereco;
// The address that Configura_Endereco_Kalder gives to the slots. It is a compile-time constant
// equal to the default, 3, so it cannot be changed while the program runs.
constexpr int ADDRESS_KALDER = DEFAULT_ADDRESS_KALDER;
// Counted from 0, unlike the device number: device 1 sits on row 0.
constexpr int LINHA_KALDER = DESCRICAO_KALDER.linha_estatistica;
// A register has the same slot number for reading and writing, so both sides start at 34.
constexpr int Read_KALDER = DESCRICAO_KALDER.primeiro_slot, Write_KALDER = Read_KALDER;

// Makes three constants from one register name. The # operator turns NOME into text that is looked
// up in the description, so the argument must be spelled exactly like the first column of
// REGISTROS: TEMP_S1 gives Address_KALDER_TEMP_S1 = 52. A row holds no slot number, so its slot
// follows from its place in the table: TEMP_S1, one row after the first, gets 34 + 1 = 35.
// Inserting a row in the middle therefore shifts the slots of all rows after it.
#define NORVEX_KALDER(NOME)                                                 \
    constexpr int Read_KALDER_##NOME = Slot_Leitura(DESCRICAO_KALDER, #NOME); \
    constexpr int Write_KALDER_##NOME = Read_KALDER_##NOME;                 \
    constexpr int Address_KALDER_##NOME = Registro_Numero(DESCRICAO_KALDER, #NOME);
// One call per row of REGISTROS; a row without a call gets no constants. Write constants appear
// for all 29 names, though only nine registers have a write entry. The macro is removed after the
// last call so that it does not leak into files that include this header.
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
