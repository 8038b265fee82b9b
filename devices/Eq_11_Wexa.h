// 11 Wexa analog-to-digital converter of a 4-20 mA loop: what its one polled register (slot 177)
// means, its other registers, and the loop conversion. The slot and register constants below
// derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

// The loop carries a temperature over this range, °C: 4 mA is the start, 20 mA the end.
constexpr double LACO_INICIO_MA = 4.0;
constexpr double LACO_FIM_MA = 20.0;
constexpr double Range_WEXA_Inicial = 0.0;
constexpr double Range_WEXA_Final = 200.0;

// Loop current in mA to a value over inicial..final: below 4 mA gives 0, above 20 mA is not
// limited; an empty or reversed range gives 0.
constexpr double Converte_Laco(double ma, double inicial, double final_) {
    if (final_ <= inicial || ma < LACO_INICIO_MA) return 0.0;
    const double escala = (final_ - inicial) / (LACO_FIM_MA - LACO_INICIO_MA);
    return escala * (ma - LACO_INICIO_MA) + inicial;
}
// The loop current in mA as the temperature it carries, °C.
constexpr double Calcula_Valor_Conversao(double entrada) {
    return Converte_Laco(entrada, Range_WEXA_Inicial, Range_WEXA_Final);
}
inline double Laco_Wexa(double ma) {
    return Calcula_Valor_Conversao(ma);
}

namespace wexa {

// The received loop current in thousandths of a mA, shown as the temperature it carries with two
// decimals. The write slot is configured, though no operator action queues it.
inline constexpr Descricao_Registro REGISTROS[] = {
    Medicao("READ_CORRENTE_RX", 5, "Corrente recebida")
        .Grandeza("Temperatura", "temperatura").Unidade("°C").Escala(0, 1000, 2).Forma(Forma_Texto::Fixa)
        .No_Painel(" \u00b0C").Regra(Laco_Wexa).Escrita("Write_CORRENTE_RX", 5, "Corrente recebida"),
};

}  // namespace wexa

inline constexpr Descricao_Equipamento DESCRICAO_WEXA{
    11,                                          // device number
    "WEXA",                                      // name
    "Conversor fibra Analógico Digital - WEXA",  // statistics list
    "wexa",                                      // identifier
    "WEXA: ",                                    // status-bar caption
    "WEXA",                                      // status-bar object names
    10,                                          // place on the status bar
    10,                                          // statistics row
    16,                                          // unit address
    177,                                         // first slot
    false,                                       // polled once the operator switches it on
    -1,                                          // pause before each read: the default
    "\x1b[36m",                                  // label colour
    "Read WEXA - ",
    "Write WEXA - ",
    41,  // read label width
    41,  // write label width
    wexa::REGISTROS,
    Tamanho(wexa::REGISTROS),
};

constexpr int EQ_WEXA = DESCRICAO_WEXA.numero;
constexpr int DEFAULT_ADDRESS_WEXA = DESCRICAO_WEXA.endereco;
constexpr int ADDRESS_WEXA = DEFAULT_ADDRESS_WEXA;
constexpr int LINHA_WEXA = DESCRICAO_WEXA.linha_estatistica;
constexpr int Read_WEXA = DESCRICAO_WEXA.primeiro_slot, Write_WEXA = Read_WEXA;
constexpr int Read_WEXA_READ_CORRENTE_RX = Slot_Leitura(DESCRICAO_WEXA, "READ_CORRENTE_RX");
constexpr int Write_WEXA_Write_CORRENTE_RX = Slot_Escrita(DESCRICAO_WEXA, "Write_CORRENTE_RX");
constexpr int Address_WEXA_READ_CORRENTE_RX = Registro_Numero(DESCRICAO_WEXA, "READ_CORRENTE_RX");

// The device's other registers, not polled.
constexpr int Address_WEXA_ENABLE_CORRENTE_TENSAO = 0;
constexpr int Address_WEXA_READ_CORRENTE = 1;
constexpr int Address_WEXA_OF7_READ_CORRENTE = 2;
constexpr int Address_WEXA_READ_TENSAO = 3;
constexpr int Address_WEXA_OF7_READ_TENSAO = 4;
constexpr int Address_WEXA_READ_TENSAO_RX = 6;
constexpr int Address_WEXA_WRITE_COREENTE_RS485 = 7;
constexpr int Address_WEXA_WRITE_TENSAO_RS485 = 8;
constexpr int Address_TIPO_IOUT_GRANDEZA = 9;
constexpr int Address_RANGE_OUT_CORRENTE_MIN = 10;
constexpr int Address_RANGE_OUT_CORRENTE_MAX = 11;
constexpr int Address_RANGE_OUT_TENSAO_MIN = 12;
constexpr int Address_RANGE_OUT_TENSAO_MAX = 13;
constexpr int Address_ESPELHAMENTO_CORRENTE = 14;
constexpr int Address_ESPELHAMENTO_TENSAO = 15;
constexpr int Address_BAUD_RATE = 29;
constexpr int Address_ERS_485 = 30;
constexpr int Address_PARIDADE = 31;
constexpr int Address_PROTOCOLO = 32;
constexpr int Address_PROTECAO_RS485 = 33;
constexpr int Address_FAB_DIA = 39;
constexpr int Address_FAB_MES = 40;
constexpr int Address_FAB_ANO = 41;
constexpr int Address_NUMERO_SERIE_LSB = 42;
constexpr int Address_NUMERO_SERIE_MSB = 43;
constexpr int Address_VERSAO_HADWARE_MSB = 44;
constexpr int Address_VERSAO_HADWARE_LSB = 45;
constexpr int Address_VERSAO_FIRMWARE = 46;
