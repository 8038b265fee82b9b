// 02 and 03 Tavix voltage regulator relays of TR1 ("Mestre") and TR2 ("Seguidor"): what each of
// their 57 registers means. Both relays have one register map at two slot bases; they differ in
// unit address, colour, tag, reset register and initial tap. The slot and register constants
// below derive from the two descriptions.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

namespace tavix {

constexpr Forma_Texto CURTA = Forma_Texto::Curta;
constexpr Forma_Texto INTEIRA = Forma_Texto::Inteira;
constexpr Tipo_Valor MED = Tipo_Valor::Medicao;
constexpr Tipo_Valor AJ = Tipo_Valor::Ajuste;
constexpr Tipo_Valor TAP = Tipo_Valor::Posicao_Tap;
constexpr Tipo_Valor BITS = Tipo_Valor::Bits;

// Operator entries, as register values: tap position + 100 for positions 0 to 50; the secondary
// current x 100 from 0.01 A to 100 A; the secondary voltage x 100 from 40 V to 2400 V.
inline constexpr Faixa_Registro FAIXA_TAP{100, 150};
inline constexpr Faixa_Registro FAIXA_TC{1, 10000};
inline constexpr Faixa_Registro FAIXA_TP{4000, 240000};

// A relay status word not 0: the relay output is switched. Which conditions switched it is told by
// its bits, read with the failure or the alarm texts below as the relay is set up.
inline constexpr Estado_Registro RELE_01[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 1", Natureza::Alarme, "acionamento_rele_01"}};
inline constexpr Estado_Registro RELE_02[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 2", Natureza::Alarme, "acionamento_rele_02"}};
inline constexpr Estado_Registro RELE_03[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 3", Natureza::Alarme, "acionamento_rele_03"}};
inline constexpr Estado_Registro RELE_04[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 4", Natureza::Alarme, "acionamento_rele_04"}};
inline constexpr Estado_Registro RELE_05[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 5", Natureza::Alarme, "acionamento_rele_05"}};
inline constexpr Estado_Registro RELE_06[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 6", Natureza::Alarme, "acionamento_rele_06"}};
inline constexpr Estado_Registro RELE_07[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 7", Natureza::Alarme, "acionamento_rele_07"}};
inline constexpr Estado_Registro RELE_08[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 8", Natureza::Alarme, "acionamento_rele_08"}};
inline constexpr Estado_Registro RELE_09[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 9", Natureza::Alarme, "acionamento_rele_09"}};
inline constexpr Estado_Registro RELE_10[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 10", Natureza::Alarme, "acionamento_rele_10"}};
inline constexpr Estado_Registro RELE_11[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 11", Natureza::Alarme, "acionamento_rele_11"}};
inline constexpr Estado_Registro RELE_12[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 12", Natureza::Alarme, "acionamento_rele_12"}};
inline constexpr Estado_Registro RELE_13[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 13", Natureza::Alarme, "acionamento_rele_13"}};
inline constexpr Estado_Registro RELE_14[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 14", Natureza::Alarme, "acionamento_rele_14"}};


// Texts of the sixteen bits of a relay status word, as the relay signalling window shows them.
inline constexpr std::array<const char*, 16> TEXTOS_FALHA_RELE{{
    "Falha TAP Máximo",
    "Falha TAP Mínimo",
    "Falha na coroa potenciométrica",
    "Falha de Comutação",
    "Falha de Comunicação",
    "Falha de Sincronismo",
    "Manut. do OLTC \u2013 N\u00ba de Comutação",
    "Limite de Compensação",
    "Corrente Reversa",
    "Falha de Regulação",
    "Falha nos Seguidores",
    "Manut. do OLTC \u2013 Soma Corrente",
    "Falha de Comutação - OLTC",
    "Seguidor Duplicado",
    "Mestre Duplicado",
    "",
}};
inline constexpr std::array<const char*, 16> TEXTOS_ALARME_RELE{{
    "Sub Tensão",
    "Sobre Tensão",
    "Sobre Corrente",
    "Falha TAP Máximo",
    "Falha TAP Mínimo",
    "Manut. do OLTC \u2013 N\u00ba de Comutação",
    "Limite de Compensação",
    "Corrente Reversa",
    "Falha de Sincronismo",
    "Manut. do OLTC \u2013 Soma Corrente",
    "",
    "",
    "",
    "",
    "",
    "",
}};

constexpr int SLOTS = 57;

// The registers of one relay; the two relays differ in the reset register and the initial tap
// (position + 100). Every write slot sits at the offset of the read slot of its register.
constexpr std::array<Descricao_Registro, SLOTS> Registros(int reset, long tap_inicial) {
    return {{
        {"FASE_REGULACAO", 0, "Fase de regulação", 1, "Fase Regulação", "fase_regulacao", "", 0, 1, 0, INTEIRA, AJ, nullptr, -1, {}, nullptr, nullptr, 0},
        {"MODO_REGULACAO", 1, "Modo de regulação", 0, "Regulação Acionamento", "modo_regulacao", "", 0, 1, 0, INTEIRA, AJ, nullptr, -1, {"MODO_REGULACAO", 1, "Modo de Regulação"}, nullptr, nullptr, 0},
        {"TENSAO_PRI_A", 739, "Tensão Primario Fase A", 0, "Tensão no Primário Fase A", "tensao_primario_fase_a", "kV", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_SEC_A", 740, "Tensão Secundario Fase A", 0, "Tensão no TP Fase A", "tensao_tp_fase_a", "V", 0, 100, 2, CURTA, AJ, nullptr, -1, {"TENSAO_SEC_A", 740, nullptr}, &FAIXA_TP, nullptr, 0},
        {"TENSAO_PRI_B", 741, "Tensão Primario Fase B", 0, "Tensão no Primário Fase B", "tensao_primario_fase_b", "kV", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_SEC_B", 742, "Tensão Secundario Fase B", 0, "Tensão no TP Fase B", "tensao_tp_fase_b", "V", 0, 100, 2, CURTA, AJ, nullptr, -1, {"TENSAO_SEC_B", 742, nullptr}, &FAIXA_TP, nullptr, 0},
        {"TENSAO_SEC_C", 744, "Tensão Secundario Fase C", 0, "Tensão no TP Fase C", "tensao_tp_fase_c", "V", 0, 100, 2, CURTA, AJ, nullptr, -1, {"TENSAO_SEC_C", 744, nullptr}, &FAIXA_TP, nullptr, 0},
        {"TENSAO_PRI_C", 743, "Tensão Primario Fase C", 0, "Tensão no Primário Fase C", "tensao_primario_fase_c", "kV", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CORRENTE_PRI_A", 745, "Corrente Primario Fase A", 0, "Cor. Primário Fase A", "corrente_primario_fase_a", "kA", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CORRENTE_SEC_A", 746, "Corrente Secundario Fase A", 0, "Cor. Secundario Fase A", "corrente_secundario_fase_a", "A", 0, 100, 2, CURTA, AJ, nullptr, -1, {"CORRENTE_SEC_A", 746, nullptr}, &FAIXA_TC, nullptr, 0},
        {"CORRENTE_PRI_B", 747, "Corrente Primario Fase B", 0, "Cor. Primário Fase B", "corrente_primario_fase_b", "kA", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CORRENTE_SEC_B", 748, "Corrente Secundario Fase B", 0, "Cor. Secundario Fase B", "corrente_secundario_fase_b", "A", 0, 100, 2, CURTA, AJ, nullptr, -1, {"CORRENTE_SEC_B", 748, nullptr}, &FAIXA_TC, nullptr, 0},
        {"CORRENTE_PRI_C", 749, "Corrente Primario Fase C", 0, "Cor. Primário Fase C", "corrente_primario_fase_c", "kA", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CORRENTE_SEC_C", 750, "Corrente Secundario Fase C", 0, "Cor. Secundario Fase C", "corrente_secundario_fase_c", "A", 0, 100, 2, CURTA, AJ, nullptr, -1, {"CORRENTE_SEC_C", 750, nullptr}, &FAIXA_TC, nullptr, 0},
        // Apparent power in W, as the detail window writes it.
        {"POT_APARENTE_A", 752, "Potencia Aparente na Fase A", 0, "Potência Aparente Fase A", "potencia_aparente_fase_a", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_APARENTE_B", 754, "Potencia Aparente na Fase B", 0, "Potência Aparente Fase B", "potencia_aparente_fase_b", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_APARENTE_C", 756, "Potencia Aparente na Fase C", 0, "Potência Aparente Fase C", "potencia_aparente_fase_c", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_ATIVA_A", 758, "Potencia Ativa na Fase A", 0, "Potência Ativa Fase A", "potencia_ativa_fase_a", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_ATIVA_B", 760, "Potencia Ativa na Fase B", 0, "Potência Ativa Fase B", "potencia_ativa_fase_b", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_ATIVA_C", 762, "Potencia Ativa na Fase C", 0, "Potência Ativa Fase C", "potencia_ativa_fase_c", "W", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_REATIVA_A", 764, "Potencia Reativa na Fase A", 0, "Potência Reativa Fase A", "potencia_reativa_fase_a", "VAr", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_REATIVA_B", 766, "Potencia Reativa na Fase B", 0, "Potência Reativa Fase B", "potencia_reativa_fase_b", "VAr", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"POT_REATIVA_C", 768, "Potencia Reativa na Fase C", 0, "Potência Reativa Fase C", "potencia_reativa_fase_c", "VAr", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"FATOR_POT_A", 769, "Fator de Potencia na Fase A", 2000, "Fator de Potência Fase A", "fator_potencia_fase_a", "", 2000, 1000, 3, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"FATOR_POT_B", 770, "Fator de Potencia na Fase B", 2000, "Fator de Potência Fase B", "fator_potencia_fase_b", "", 2000, 1000, 3, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"FATOR_POT_C", 771, "Fator de Potencia na Fase C", 2000, "Fator de Potência Fase C", "fator_potencia_fase_c", "", 2000, 1000, 3, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"FREQUENCIA_LINHA", 772, "Frequência da rede", 0, "Frequência", "frequencia", "Hz", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_A", 774, "Desvio de Tensão Fase A", 0, "Desvio de Tensão Fase A", "desvio_tensao_fase_a", "%", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_COMP_A", 776, "Desvio de Tensão Comp Fase A", 0, "Desvio de Tensão Comp. Fase A", "desvio_tensao_compensado_fase_a", "%", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_B", 778, "Desvio de Tensão Fase B", 0, "Desvio de Tensão Fase B", "desvio_tensao_fase_b", "%", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_COMP_B", 780, "Desvio de Tensão Comp Fase B", 0, "Desvio de Tensão Comp. Fase B", "desvio_tensao_compensado_fase_b", "%", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_C", 782, "Desvio de Tensão Fase C", 0, "Desvio de Tensão Fase C", "desvio_tensao_fase_c", "%", 0, 10, 1, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"DESVIO_TENSAO_COMP_C", 784, "Desvio de Tensão Comp Fase C", 0, "Desvio de Tensão Comp. Fase C", "desvio_tensao_compensado_fase_c", "%", 0, 10, 1, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_CARGA_A", 785, "Tensão carga Fase A", 0, "Tensão na carga Fase A", "tensao_carga_fase_a", "V", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_CARGA_B", 786, "Tensão carga Fase B", 0, "Tensão na carga Fase B", "tensao_carga_fase_b", "V", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_CARGA_C", 787, "Tensão carga Fase C", 0, "Tensão na carga Fase C", "tensao_carga_fase_c", "V", 0, 100, 2, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CARGA_FASE_A", 788, "Carga da fase a", 0, "Carregamento Fase A", "carregamento_fase_a", "%", 0, 10, 1, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CARGA_FASE_B", 789, "Carga da fase b", 0, "Carregamento Fase B", "carregamento_fase_b", "%", 0, 10, 1, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CARGA_FASE_C", 790, "Carga da fase C", 0, "Carregamento Fase C", "carregamento_fase_c", "%", 0, 10, 1, CURTA, MED, nullptr, -1, {}, nullptr, nullptr, 0},
        {"TENSAO_REFERENCIA", 791, "Tensão de Regulação", 0, "Tensão de Ref.", "tensao_referencia", "V", 0, 10, 1, CURTA, AJ, nullptr, -1, {}, nullptr, nullptr, 0},
        {"CJ_REGULACAO", 792, "conjunto de Regulação", 1, "Conjunto", "conjunto_regulacao", "", 0, 1, 0, INTEIRA, AJ, nullptr, -1, {}, nullptr, nullptr, 0},
        {"MODO_PARALELISMO", 299, "Modo do Paralelismo", 0, "Controle de Paralelismo", "modo_paralelismo", "", 0, 1, 0, INTEIRA, AJ, nullptr, -1, {"MODO_PARALELISMO", 299, "Modo Paralelismo"}, nullptr, nullptr, 0},
        {"TAP", 794, "Posição de TAP", tap_inicial, "TAP", "tap", "", 100, 1, 0, INTEIRA, TAP, nullptr, 100, {"TAP", 794, nullptr}, &FAIXA_TAP, nullptr, 0},
        {"ST_RELE_01", 884, "St do Relé 01", 0, "Acionamento Relé 1", "status_rele_01", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_01, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_02", 885, "St do Relé 02", 0, "Acionamento Relé 2", "status_rele_02", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_02, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_03", 886, "St do Relé 03", 0, "Acionamento Relé 3", "status_rele_03", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_03, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_04", 887, "St do Relé 04", 0, "Acionamento Relé 4", "status_rele_04", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_04, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_05", 888, "St do Relé 05", 0, "Acionamento Relé 5", "status_rele_05", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_05, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_06", 889, "St do Relé 06", 0, "Acionamento Relé 6", "status_rele_06", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_06, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_07", 890, "St do Relé 07", 0, "Acionamento Relé 7", "status_rele_07", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_07, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_08", 891, "St do Relé 08", 0, "Acionamento Relé 8", "status_rele_08", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_08, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_09", 892, "St do Relé 09", 0, "Acionamento Relé 9", "status_rele_09", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_09, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_10", 893, "St do Relé 10", 0, "Acionamento Relé 10", "status_rele_10", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_10, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_11", 894, "St do Relé 11", 0, "Acionamento Relé 11", "status_rele_11", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {}, nullptr, RELE_11, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_12", 895, "St do Relé 12", 0, "Acionamento Relé 12", "status_rele_12", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {"COMANDO_RESET", reset, "Comando Reset"}, nullptr, RELE_12, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_13", 896, "St do Relé 13", 0, "Acionamento Relé 13", "status_rele_13", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {"COMANDO_DECE", 293, "Comando Descer tensão", 1u << 1}, nullptr, RELE_13, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
        {"ST_RELE_14", 897, "St do Relé 14", 0, "Acionamento Relé 14", "status_rele_14", "", 0, 1, 0, INTEIRA, BITS, nullptr, -1, {"COMADO_SOBE", 292, "Comando Subir tensão", 1u << 1}, nullptr, RELE_14, 1, TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()},
    }};
}

inline constexpr std::array<Descricao_Registro, SLOTS> REGISTROS_TR1 = Registros(797, 101);  // position 1
inline constexpr std::array<Descricao_Registro, SLOTS> REGISTROS_TR2 = Registros(798, 100);  // position 0

}  // namespace tavix

inline constexpr Descricao_Equipamento DESCRICAO_TAVIX1{
    2,                                       // device number
    "TAVIX Tr1",                             // name
    "Relé Regulador de Tensão – TAVIX TR1",  // statistics list
    "tavix_tr1",                             // identifier
    "TAVIX Tr1: ",                           // status-bar caption
    "TAVIX1",                                // status-bar object names
    2,                                       // place on the status bar
    1,                                       // statistics row
    4,                                       // unit address
    63,                                      // first slot
    true,                                    // polled from the start
    -1,                                      // pause before each read: the default
    "\x1b[37m",                              // label colour
    "TAVIX 1 - ",
    "Write TAVIX 1 - ",
    41,  // read label width
    41,  // write label width
    tavix::REGISTROS_TR1.data(),
    tavix::REGISTROS_TR1.size(),
};

inline constexpr Descricao_Equipamento DESCRICAO_TAVIX2{
    3,                                       // device number
    "TAVIX Tr2",                             // name
    "Relé Regulador de Tensão – TAVIX TR2",  // statistics list
    "tavix_tr2",                             // identifier
    "TAVIX Tr2: ",                           // status-bar caption
    "TAVIX2",                                // status-bar object names
    3,                                       // place on the status bar
    2,                                       // statistics row
    5,                                       // unit address
    120,                                     // first slot
    true,                                    // polled from the start
    -1,                                      // pause before each read: the default
    "\x1b[34m",                              // label colour
    "TAVIX 2 - ",
    "Write TAVIX 2 - ",
    41,  // read label width
    38,  // write label width
    tavix::REGISTROS_TR2.data(),
    tavix::REGISTROS_TR2.size(),
};

#define NORVEX_TAVIX(DEV, NOME)                                                        \
    constexpr int Read_##DEV##_##NOME = Slot_Leitura(DESCRICAO_##DEV, #NOME);           \
    constexpr int Address_##DEV##_##NOME = Registro_Numero(DESCRICAO_##DEV, #NOME);
#define NORVEX_TAVIX_RW(DEV, NOME) \
    NORVEX_TAVIX(DEV, NOME)        \
    constexpr int Write_##DEV##_##NOME = Read_##DEV##_##NOME;
#define NORVEX_TAVIX_W(DEV, NOME)                                                \
    constexpr int Write_##DEV##_##NOME = Slot_Escrita(DESCRICAO_##DEV, #NOME); \
    constexpr int Address_##DEV##_##NOME = Registro_Numero(DESCRICAO_##DEV, #NOME);
#define NORVEX_TAVIX_CONSTANTES(DEV)                                       \
    constexpr int EQ_##DEV = DESCRICAO_##DEV.numero;                       \
    constexpr int Read_##DEV = DESCRICAO_##DEV.primeiro_slot;              \
    constexpr int Write_##DEV = Read_##DEV;                                \
    constexpr int LINHA_##DEV = DESCRICAO_##DEV.linha_estatistica;         \
    NORVEX_TAVIX_RW(DEV, FASE_REGULACAO) \
    NORVEX_TAVIX_RW(DEV, MODO_REGULACAO) \
    NORVEX_TAVIX_RW(DEV, TENSAO_PRI_A) \
    NORVEX_TAVIX_RW(DEV, TENSAO_SEC_A) \
    NORVEX_TAVIX_RW(DEV, TENSAO_PRI_B) \
    NORVEX_TAVIX_RW(DEV, TENSAO_SEC_B) \
    NORVEX_TAVIX_RW(DEV, TENSAO_SEC_C) \
    NORVEX_TAVIX_RW(DEV, TENSAO_PRI_C) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_PRI_A) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_SEC_A) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_PRI_B) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_SEC_B) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_PRI_C) \
    NORVEX_TAVIX_RW(DEV, CORRENTE_SEC_C) \
    NORVEX_TAVIX_RW(DEV, POT_APARENTE_A) \
    NORVEX_TAVIX_RW(DEV, POT_APARENTE_B) \
    NORVEX_TAVIX_RW(DEV, POT_APARENTE_C) \
    NORVEX_TAVIX_RW(DEV, POT_ATIVA_A) \
    NORVEX_TAVIX_RW(DEV, POT_ATIVA_B) \
    NORVEX_TAVIX_RW(DEV, POT_ATIVA_C) \
    NORVEX_TAVIX_RW(DEV, POT_REATIVA_A) \
    NORVEX_TAVIX_RW(DEV, POT_REATIVA_B) \
    NORVEX_TAVIX_RW(DEV, POT_REATIVA_C) \
    NORVEX_TAVIX_RW(DEV, FATOR_POT_A) \
    NORVEX_TAVIX_RW(DEV, FATOR_POT_B) \
    NORVEX_TAVIX_RW(DEV, FATOR_POT_C) \
    NORVEX_TAVIX_RW(DEV, FREQUENCIA_LINHA) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_A) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_COMP_A) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_B) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_COMP_B) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_C) \
    NORVEX_TAVIX_RW(DEV, DESVIO_TENSAO_COMP_C) \
    NORVEX_TAVIX_RW(DEV, TENSAO_CARGA_A) \
    NORVEX_TAVIX_RW(DEV, TENSAO_CARGA_B) \
    NORVEX_TAVIX_RW(DEV, TENSAO_CARGA_C) \
    NORVEX_TAVIX_RW(DEV, CARGA_FASE_A) \
    NORVEX_TAVIX_RW(DEV, CARGA_FASE_B) \
    NORVEX_TAVIX_RW(DEV, CARGA_FASE_C) \
    NORVEX_TAVIX_RW(DEV, TENSAO_REFERENCIA) \
    NORVEX_TAVIX_RW(DEV, CJ_REGULACAO) \
    NORVEX_TAVIX_RW(DEV, MODO_PARALELISMO) \
    NORVEX_TAVIX_RW(DEV, TAP) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_01) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_02) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_03) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_04) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_05) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_06) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_07) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_08) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_09) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_10) \
    NORVEX_TAVIX_RW(DEV, ST_RELE_11) \
    NORVEX_TAVIX(DEV, ST_RELE_12) \
    NORVEX_TAVIX(DEV, ST_RELE_13) \
    NORVEX_TAVIX(DEV, ST_RELE_14) \
    NORVEX_TAVIX_W(DEV, COMANDO_RESET) \
    NORVEX_TAVIX_W(DEV, COMANDO_DECE) \
    NORVEX_TAVIX_W(DEV, COMADO_SOBE)

NORVEX_TAVIX_CONSTANTES(TAVIX1)
NORVEX_TAVIX_CONSTANTES(TAVIX2)
#undef NORVEX_TAVIX_CONSTANTES
#undef NORVEX_TAVIX_W
#undef NORVEX_TAVIX_RW
#undef NORVEX_TAVIX

constexpr int DEFAULT_ADDRESS_TAVIX_1 = DESCRICAO_TAVIX1.endereco;
constexpr int DEFAULT_ADDRESS_TAVIX_2 = DESCRICAO_TAVIX2.endereco;
constexpr int ADDRESS_TAVIX_1 = DEFAULT_ADDRESS_TAVIX_1;
constexpr int ADDRESS_TAVIX_2 = DEFAULT_ADDRESS_TAVIX_2;
// The phase-A primary current's register constant is spelled so.
constexpr int Address_TAVIX1_CORRENTE_PIM_A = Address_TAVIX1_CORRENTE_PRI_A;
constexpr int Address_TAVIX2_CORRENTE_PIM_A = Address_TAVIX2_CORRENTE_PRI_A;

static_assert(Read_TAVIX1_TENSAO_SEC_C == 69 && Read_TAVIX2_TENSAO_SEC_C == 126, "Tavix slot offsets");
static_assert(Write_TAVIX1_COMADO_SOBE == 119 && Write_TAVIX2_COMADO_SOBE == 176, "Tavix command slots");
