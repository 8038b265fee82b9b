// What the two Tavix voltage regulator relays (devices 02 and 03) share: one register map at
// two slot bases. Each instance differs only in base, colour, tag, reset register and initial tap.
#pragma once

#include <string>

#include "Mapa_RS485.h"

// Register numbers of one relay; DEV is TAVIX1 or TAVIX2.
#define NORVEX_TAVIX_ADDRESS(DEV, RESET)                          \
    constexpr int Address_##DEV##_FASE_REGULACAO = 0;             \
    constexpr int Address_##DEV##_MODO_REGULACAO = 1;             \
    constexpr int Address_##DEV##_TENSAO_PRI_A = 739;             \
    constexpr int Address_##DEV##_TENSAO_SEC_A = 740;             \
    constexpr int Address_##DEV##_TENSAO_PRI_B = 741;             \
    constexpr int Address_##DEV##_TENSAO_SEC_B = 742;             \
    constexpr int Address_##DEV##_TENSAO_PRI_C = 743;             \
    constexpr int Address_##DEV##_TENSAO_SEC_C = 744;             \
    constexpr int Address_##DEV##_CORRENTE_PIM_A = 745;           \
    constexpr int Address_##DEV##_CORRENTE_SEC_A = 746;           \
    constexpr int Address_##DEV##_CORRENTE_PRI_B = 747;           \
    constexpr int Address_##DEV##_CORRENTE_SEC_B = 748;           \
    constexpr int Address_##DEV##_CORRENTE_PRI_C = 749;           \
    constexpr int Address_##DEV##_CORRENTE_SEC_C = 750;           \
    constexpr int Address_##DEV##_POT_APARENTE_A = 752;           \
    constexpr int Address_##DEV##_POT_APARENTE_B = 754;           \
    constexpr int Address_##DEV##_POT_APARENTE_C = 756;           \
    constexpr int Address_##DEV##_POT_ATIVA_A = 758;              \
    constexpr int Address_##DEV##_POT_ATIVA_B = 760;              \
    constexpr int Address_##DEV##_POT_ATIVA_C = 762;              \
    constexpr int Address_##DEV##_POT_REATIVA_A = 764;            \
    constexpr int Address_##DEV##_POT_REATIVA_B = 766;            \
    constexpr int Address_##DEV##_POT_REATIVA_C = 768;            \
    constexpr int Address_##DEV##_FATOR_POT_A = 769;              \
    constexpr int Address_##DEV##_FATOR_POT_B = 770;              \
    constexpr int Address_##DEV##_FATOR_POT_C = 771;              \
    constexpr int Address_##DEV##_FREQUENCIA_LINHA = 772;         \
    constexpr int Address_##DEV##_DESVIO_TENSAO_A = 774;          \
    constexpr int Address_##DEV##_DESVIO_TENSAO_COMP_A = 776;     \
    constexpr int Address_##DEV##_DESVIO_TENSAO_B = 778;          \
    constexpr int Address_##DEV##_DESVIO_TENSAO_COMP_B = 780;     \
    constexpr int Address_##DEV##_DESVIO_TENSAO_C = 782;          \
    constexpr int Address_##DEV##_DESVIO_TENSAO_COMP_C = 784;     \
    constexpr int Address_##DEV##_TENSAO_CARGA_A = 785;           \
    constexpr int Address_##DEV##_TENSAO_CARGA_B = 786;           \
    constexpr int Address_##DEV##_TENSAO_CARGA_C = 787;           \
    constexpr int Address_##DEV##_CARGA_FASE_A = 788;             \
    constexpr int Address_##DEV##_CARGA_FASE_B = 789;             \
    constexpr int Address_##DEV##_CARGA_FASE_C = 790;             \
    constexpr int Address_##DEV##_TENSAO_REFERENCIA = 791;        \
    constexpr int Address_##DEV##_CJ_REGULACAO = 792;             \
    constexpr int Address_##DEV##_MODO_PARALELISMO = 299;         \
    constexpr int Address_##DEV##_TAP = 794;                      \
    constexpr int Address_##DEV##_ST_RELE_01 = 884; /* 883 + n */ \
    constexpr int Address_##DEV##_ST_RELE_02 = 885;               \
    constexpr int Address_##DEV##_ST_RELE_03 = 886;               \
    constexpr int Address_##DEV##_ST_RELE_04 = 887;               \
    constexpr int Address_##DEV##_ST_RELE_05 = 888;               \
    constexpr int Address_##DEV##_ST_RELE_06 = 889;               \
    constexpr int Address_##DEV##_ST_RELE_07 = 890;               \
    constexpr int Address_##DEV##_ST_RELE_08 = 891;               \
    constexpr int Address_##DEV##_ST_RELE_09 = 892;               \
    constexpr int Address_##DEV##_ST_RELE_10 = 893;               \
    constexpr int Address_##DEV##_ST_RELE_11 = 894;               \
    constexpr int Address_##DEV##_ST_RELE_12 = 895;               \
    constexpr int Address_##DEV##_ST_RELE_13 = 896;               \
    constexpr int Address_##DEV##_ST_RELE_14 = 897;               \
    constexpr int Address_##DEV##_COMANDO_RESET = (RESET);        \
    constexpr int Address_##DEV##_COMANDO_DECE = 293;             \
    constexpr int Address_##DEV##_COMADO_SOBE = 292;

// Width of one relay's slot block and also the distance between the two bases: 63 + 57 = 120, so
// the first relay ends at slot 119 and the second runs from 120 to 176. It equals the number of
// registers the macro lists before its three commands, FASE_REGULACAO to ST_RELE_14. If a slot is
// added, the second base must move with it or the two blocks overlap.
constexpr int SLOTS_TAVIX = 57;

// One relay instance.
struct Instancia_Tavix {
    // A slot is reached as base plus an offset that is the same for both relays: the last offset,
    // 56, is slot 119 from base 63 and slot 176 from base 120.
    int base;             // first slot (63 or 120)
    // Only the pointer is kept, here and in tag, so the text must outlive the instance; a string
    // literal does.
    const char* cor;      // colour escape of every label
    const char* tag;      // "TAVIX 1" or "TAVIX 2"
    int largura_escrita;  // write labels are padded to this width
    // The macro takes this register as its RESET parameter, since the other register numbers are
    // common to both relays; the two values have to agree for the same relay.
    int registro_reset;   // register of the reset command
    // Already in register form: position 5 is given as 105. Entrada_Tap accepts positions 0 to 50,
    // which correspond to 100 to 150 here.
    int tap_inicial;      // initial tap register value (position + 100)
};

// Takes the relay as an argument, so it cannot stand in ROTINAS_EQUIPAMENTO, whose load entry has
// no parameters; the table names one parameterless routine per relay instead.
void Carrega_Registros_Tavix(const Instancia_Tavix& t);
// The address is the relay's unit number on the bus, not one of the Address_ register numbers.
// Those are the same for both relays apart from the reset, so the unit number is what tells one
// relay's registers from the other's.
void Configura_Endereco_Tavix(const Instancia_Tavix& t, int address);
// The values set at start-up are placeholders until the first poll. That is why Espelho_Quelt also
// asks whether each tap has really been read before it compares them.
void Configura_Valores_Iniciais_Tavix(const Instancia_Tavix& t);
