// 08 Zefra universal monitor: what each of its six registers (slots 24 to 29) means. The slot and
// register constants below derive from this description.
#pragma once

#include "Descricao_Equipamento.h"

namespace zefra {

// Each alarm register is tested on its own bit: bit 0 of the first, bit 1 of the second, bit 2 of
// the third.
inline constexpr Estado_Registro ALARME_1[] = {
    {Condicao_Estado::Bit, 0, "Alarme - Cor.", Natureza::Alarme, "alarme_corrente"}};
inline constexpr Estado_Registro ALARME_2[] = {
    {Condicao_Estado::Bit, 1, "Alarme - Pressão", Natureza::Alarme, "alarme_pressao"}};
inline constexpr Estado_Registro ALARME_3[] = {
    {Condicao_Estado::Bit, 2, "Alarme - Umid.", Natureza::Alarme, "alarme_umidade"}};

// The three inputs: 1000 + value x factor, so the initial 1000 reads 0.0.
inline constexpr Descricao_Registro REGISTROS[] = {
    Medicao("GRANDEZA_S1", 149, "Grandeza S1")
        .Inicial(1000).Grandeza("Corrente Motor", "corrente_motor").Unidade("A").Escala(1000, 1000, 3)
        .No_Painel(" A").Escrita_Propria(),
    Medicao("GRANDEZA_S2", 150, "Grandeza S2")
        .Inicial(1000).Grandeza("Pressão Óleo", "pressao_oleo").Unidade("bar").Escala(1000, 1000, 3)
        .No_Painel(" bar").Escrita_Propria(),
    Medicao("GRANDEZA_S3", 151, "Grandeza S3")
        .Inicial(1000).Grandeza("Umidade", "umidade").Unidade("%").Escala(1000, 100, 2).No_Painel(" %")
        .Escrita_Propria(),
    Estado_Bits("ALARME_1", 171, "Status Alarme 1")
        .Grandeza("Alarme - Cor.", "alarme_corrente").Estados(ALARME_1),
    Estado_Bits("ALARME_2", 177, "Status Alarme 2")
        .Grandeza("Alarme - Pressão", "alarme_pressao").Estados(ALARME_2),
    Estado_Bits("ALARME_3", 183, "Status Alarme 3")
        .Grandeza("Alarme - Umid.", "alarme_umidade").Estados(ALARME_3),
};

}  // namespace zefra

inline constexpr Descricao_Equipamento DESCRICAO_ZEFRA{
    8,                            // device number
    "Zefra",                      // name
    "Monitor Universal - Zefra",  // statistics list
    "zefra",                      // identifier
    "Zefra: ",                    // status-bar caption
    "Zefra",                      // status-bar object names
    8,                            // place on the status bar
    7,                            // statistics row
    13,                           // unit address
    24,                           // first slot
    true,                         // polled from the start
    -1,                           // pause before each read: the default
    "\x1b[36m",                   // label colour
    "Read Zefra - ",
    "Write Zefra - ",
    41,  // read label width
    38,  // write label width
    zefra::REGISTROS,
    Tamanho(zefra::REGISTROS),
};

constexpr int EQ_ZEFRA = DESCRICAO_ZEFRA.numero;
constexpr int DEFAULT_ADDRESS_ZEFRA = DESCRICAO_ZEFRA.endereco;
constexpr int ADDRESS_ZEFRA = DEFAULT_ADDRESS_ZEFRA;
constexpr int LINHA_ZEFRA = DESCRICAO_ZEFRA.linha_estatistica;
constexpr int Read_ZEFRA = DESCRICAO_ZEFRA.primeiro_slot, Write_ZEFRA = Read_ZEFRA;

#define NORVEX_ZEFRA(NOME)                                                  \
    constexpr int Read_ZEFRA_##NOME = Slot_Leitura(DESCRICAO_ZEFRA, #NOME); \
    constexpr int Write_ZEFRA_##NOME = Read_ZEFRA_##NOME;                   \
    constexpr int Address_ZEFRA_##NOME = Registro_Numero(DESCRICAO_ZEFRA, #NOME);
NORVEX_ZEFRA(GRANDEZA_S1)
NORVEX_ZEFRA(GRANDEZA_S2)
NORVEX_ZEFRA(GRANDEZA_S3)
NORVEX_ZEFRA(ALARME_1)
NORVEX_ZEFRA(ALARME_2)
NORVEX_ZEFRA(ALARME_3)
#undef NORVEX_ZEFRA
