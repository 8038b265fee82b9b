// 02 and 03 Tavix voltage regulator relays of TR1 ("Mestre") and TR2 ("Seguidor"): what each of
// their 57 registers means. Both relays have one register map at two slot bases; they differ in
// unit address, colour, tag, reset register and initial tap. The slot and register constants
// below derive from the two descriptions.
#pragma once

#include <array>

#include "Descricao_Equipamento.h"

namespace tavix {

// Operator entries, as register values: tap position + 100 for positions 0 to 50; the secondary
// current x 100 from 0.01 A to 100 A; the secondary voltage x 100 from 40 V to 2400 V.
inline constexpr Faixa_Registro FAIXA_TAP{100, 150};
// Checked against the register value, not the amperes typed: with the factor of 100 that the
// secondary current registers carry, 5 A is 500 and the lowest accepted entry, 1, is 0.01 A, so 0
// lies outside the range. The three phases share this one object by address, which is why it has
// static storage instead of being a local of Registros.
inline constexpr Faixa_Registro FAIXA_TC{1, 10000};
// Same factor of 100 as the secondary voltage registers: 115 V is 11500, while 39.99 V is 3999 and
// falls below the minimum. The upper bound does not fit in 16 bits, and a braced constant may not
// narrow, so the bounds of Faixa_Registro have to stay wider than that. Changing the scale of
// TENSAO_SEC_A, B or C in Registros means changing these bounds too.
inline constexpr Faixa_Registro FAIXA_TP{4000, 240000};

// A relay status word not 0: the relay output is switched. Which conditions switched it is told by
// its bits, read with the failure or the alarm texts below as the relay is set up.
inline constexpr Estado_Registro RELE_01[] = {{Condicao_Estado::Diferente_De_Zero, 0, "Acionamento Relé 1", Natureza::Alarme, "acionamento_rele_01"}};
// Each relay has its own one-row table because the text and the identifier carry the relay number.
// The condition takes the whole word, unlike a Bit row, whose second field is a bit number: a word
// of 5 (bits 0 and 2) raises this one alarm, and a word of 0 matches no row. Which bits are set
// does not matter here; that is left to the text tables below.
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
// From here to RELE_14 the rows belong to slots whose write half is a command (reset, lower,
// raise) and not the status register itself. These states describe the word read from registers
// 895 to 897, not the command written from the same slot.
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
// The index is the bit number, as in the failure table, but the same condition sits at another
// bit: "Falha TAP Máximo" is bit 0 there and bit 3 here, "Corrente Reversa" bit 8 there and bit 7
// here. A word of 8 (bit 3) therefore means "Falha de Comutação" with the failure texts and "Falha
// TAP Máximo" with these, so a word cannot be read without knowing how the relay is set up.
// Registros hands over bare pointers to both tables, which carry no length; keep sixteen entries
// in each, and keep them static.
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

// Slots taken by one relay. The slot bases are fixed numbers packed without gaps: 63 + 57 = 120 is
// the first slot of TR2, and 120 + 57 = 177 is the first slot of the Wexa converter. One more
// register here would make TR1 run into TR2 and TR2 into the Wexa, so a change to this count also
// means moving those bases.
constexpr int SLOTS = 57;

// The registers of one relay; the two relays differ in the reset register and the initial tap
// (position + 100). Every write slot sits at the offset of the read slot of its register.
constexpr std::array<Descricao_Registro, SLOTS> Registros(int reset, long tap_inicial) {
    // The position in this list fixes the slot: entry i sits at the first slot + i, so entries
    // must not be reordered. Register numbers do not follow the same order; TENSAO_SEC_C (744)
    // comes before TENSAO_PRI_C (743). Escala gives offset, factor and decimals: with (0, 100, 2)
    // a raw 1375 is 13.75, and with (2000, 1000, 3) a power factor of 2950 is 0.950 and one of
    // 1050 is -0.950, the initial 2000 being 0. Relays 12 to 14 pair a status read with a command
    // write to another register, sharing one slot.
    return {{
        Ajuste("FASE_REGULACAO", 0, "Fase de regulação")
            .Inicial(1).Grandeza("Fase Regulação", "fase_regulacao"),
        Ajuste("MODO_REGULACAO", 1, "Modo de regulação")
            .Grandeza("Regulação Acionamento", "modo_regulacao")
            .Escrita("MODO_REGULACAO", 1, "Modo de Regulação"),
        Medicao("TENSAO_PRI_A", 739, "Tensão Primario Fase A")
            .Grandeza("Tensão no Primário Fase A", "tensao_primario_fase_a").Unidade("kV").No_Painel(" kV")
            .Escala(0, 100, 2),
        Ajuste("TENSAO_SEC_A", 740, "Tensão Secundario Fase A")
            .Grandeza("Tensão no TP Fase A", "tensao_tp_fase_a").Unidade("V").No_Painel(" V").Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("TENSAO_SEC_A", 740, nullptr).Faixa_Entrada(&FAIXA_TP),
        Medicao("TENSAO_PRI_B", 741, "Tensão Primario Fase B")
            .Grandeza("Tensão no Primário Fase B", "tensao_primario_fase_b").Unidade("kV").No_Painel(" kV")
            .Escala(0, 100, 2),
        Ajuste("TENSAO_SEC_B", 742, "Tensão Secundario Fase B")
            .Grandeza("Tensão no TP Fase B", "tensao_tp_fase_b").Unidade("V").No_Painel(" V").Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("TENSAO_SEC_B", 742, nullptr).Faixa_Entrada(&FAIXA_TP),
        Ajuste("TENSAO_SEC_C", 744, "Tensão Secundario Fase C")
            .Grandeza("Tensão no TP Fase C", "tensao_tp_fase_c").Unidade("V").No_Painel(" V").Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("TENSAO_SEC_C", 744, nullptr).Faixa_Entrada(&FAIXA_TP),
        Medicao("TENSAO_PRI_C", 743, "Tensão Primario Fase C")
            .Grandeza("Tensão no Primário Fase C", "tensao_primario_fase_c").Unidade("kV").No_Painel(" kV")
            .Escala(0, 100, 2),
        Medicao("CORRENTE_PRI_A", 745, "Corrente Primario Fase A")
            .Grandeza("Cor. Primário Fase A", "corrente_primario_fase_a").Unidade("kA").No_Painel(" kA")
            .Escala(0, 100, 2),
        Ajuste("CORRENTE_SEC_A", 746, "Corrente Secundario Fase A")
            .Grandeza("Cor. Secundario Fase A", "corrente_secundario_fase_a").Unidade("A").No_Painel(" A")
            .Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("CORRENTE_SEC_A", 746, nullptr).Faixa_Entrada(&FAIXA_TC),
        Medicao("CORRENTE_PRI_B", 747, "Corrente Primario Fase B")
            .Grandeza("Cor. Primário Fase B", "corrente_primario_fase_b").Unidade("kA").No_Painel(" kA")
            .Escala(0, 100, 2),
        Ajuste("CORRENTE_SEC_B", 748, "Corrente Secundario Fase B")
            .Grandeza("Cor. Secundario Fase B", "corrente_secundario_fase_b").Unidade("A").No_Painel(" A")
            .Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("CORRENTE_SEC_B", 748, nullptr).Faixa_Entrada(&FAIXA_TC),
        Medicao("CORRENTE_PRI_C", 749, "Corrente Primario Fase C")
            .Grandeza("Cor. Primário Fase C", "corrente_primario_fase_c").Unidade("kA").No_Painel(" kA")
            .Escala(0, 100, 2),
        Ajuste("CORRENTE_SEC_C", 750, "Corrente Secundario Fase C")
            .Grandeza("Cor. Secundario Fase C", "corrente_secundario_fase_c").Unidade("A").No_Painel(" A")
            .Escala(0, 100, 2)
            .Forma(Forma_Texto::Curta).Escrita("CORRENTE_SEC_C", 750, nullptr).Faixa_Entrada(&FAIXA_TC),
        // Apparent power in W, as the detail window writes it.
        Medicao("POT_APARENTE_A", 752, "Potencia Aparente na Fase A")
            .Grandeza("Potência Aparente Fase A", "potencia_aparente_fase_a").Unidade("W").No_Painel(" W")
            .Escala(0, 100, 2),
        Medicao("POT_APARENTE_B", 754, "Potencia Aparente na Fase B")
            .Grandeza("Potência Aparente Fase B", "potencia_aparente_fase_b").Unidade("W").No_Painel(" W")
            .Escala(0, 100, 2),
        Medicao("POT_APARENTE_C", 756, "Potencia Aparente na Fase C")
            .Grandeza("Potência Aparente Fase C", "potencia_aparente_fase_c").Unidade("W").No_Painel(" W")
            .Escala(0, 100, 2),
        Medicao("POT_ATIVA_A", 758, "Potencia Ativa na Fase A")
            .Grandeza("Potência Ativa Fase A", "potencia_ativa_fase_a").Unidade("W").No_Painel(" W").Escala(0, 100, 2),
        Medicao("POT_ATIVA_B", 760, "Potencia Ativa na Fase B")
            .Grandeza("Potência Ativa Fase B", "potencia_ativa_fase_b").Unidade("W").No_Painel(" W").Escala(0, 100, 2),
        Medicao("POT_ATIVA_C", 762, "Potencia Ativa na Fase C")
            .Grandeza("Potência Ativa Fase C", "potencia_ativa_fase_c").Unidade("W").No_Painel(" W").Escala(0, 100, 2),
        Medicao("POT_REATIVA_A", 764, "Potencia Reativa na Fase A")
            .Grandeza("Potência Reativa Fase A", "potencia_reativa_fase_a").Unidade("VAr").No_Painel(" VAr")
            .Escala(0, 100, 2),
        Medicao("POT_REATIVA_B", 766, "Potencia Reativa na Fase B")
            .Grandeza("Potência Reativa Fase B", "potencia_reativa_fase_b").Unidade("VAr").No_Painel(" VAr")
            .Escala(0, 100, 2),
        Medicao("POT_REATIVA_C", 768, "Potencia Reativa na Fase C")
            .Grandeza("Potência Reativa Fase C", "potencia_reativa_fase_c").Unidade("VAr").No_Painel(" VAr")
            .Escala(0, 100, 2),
        Medicao("FATOR_POT_A", 769, "Fator de Potencia na Fase A")
            .Inicial(2000).Grandeza("Fator de Potência Fase A", "fator_potencia_fase_a").Escala(2000, 1000, 3),
        Medicao("FATOR_POT_B", 770, "Fator de Potencia na Fase B")
            .Inicial(2000).Grandeza("Fator de Potência Fase B", "fator_potencia_fase_b").Escala(2000, 1000, 3),
        Medicao("FATOR_POT_C", 771, "Fator de Potencia na Fase C")
            .Inicial(2000).Grandeza("Fator de Potência Fase C", "fator_potencia_fase_c").Escala(2000, 1000, 3),
        Medicao("FREQUENCIA_LINHA", 772, "Frequência da rede")
            .Grandeza("Frequência", "frequencia").Unidade("Hz").No_Painel(" Hz").Escala(0, 100, 2),
        Medicao("DESVIO_TENSAO_A", 774, "Desvio de Tensão Fase A")
            .Grandeza("Desvio de Tensão Fase A", "desvio_tensao_fase_a").Unidade("%").No_Painel(" %").Escala(0, 100, 2),
        Medicao("DESVIO_TENSAO_COMP_A", 776, "Desvio de Tensão Comp Fase A")
            .Grandeza("Desvio de Tensão Comp. Fase A", "desvio_tensao_compensado_fase_a").Unidade("%").No_Painel(" %")
            .Escala(0, 100, 2),
        Medicao("DESVIO_TENSAO_B", 778, "Desvio de Tensão Fase B")
            .Grandeza("Desvio de Tensão Fase B", "desvio_tensao_fase_b").Unidade("%").No_Painel(" %").Escala(0, 100, 2),
        Medicao("DESVIO_TENSAO_COMP_B", 780, "Desvio de Tensão Comp Fase B")
            .Grandeza("Desvio de Tensão Comp. Fase B", "desvio_tensao_compensado_fase_b").Unidade("%").No_Painel(" %")
            .Escala(0, 100, 2),
        Medicao("DESVIO_TENSAO_C", 782, "Desvio de Tensão Fase C")
            .Grandeza("Desvio de Tensão Fase C", "desvio_tensao_fase_c").Unidade("%").No_Painel(" %").Escala(0, 10, 1),
        Medicao("DESVIO_TENSAO_COMP_C", 784, "Desvio de Tensão Comp Fase C")
            .Grandeza("Desvio de Tensão Comp. Fase C", "desvio_tensao_compensado_fase_c").Unidade("%").No_Painel(" %")
            .Escala(0, 10, 1),
        Medicao("TENSAO_CARGA_A", 785, "Tensão carga Fase A")
            .Grandeza("Tensão na carga Fase A", "tensao_carga_fase_a").Unidade("V").No_Painel(" V").Escala(0, 100, 2),
        Medicao("TENSAO_CARGA_B", 786, "Tensão carga Fase B")
            .Grandeza("Tensão na carga Fase B", "tensao_carga_fase_b").Unidade("V").No_Painel(" V").Escala(0, 100, 2),
        Medicao("TENSAO_CARGA_C", 787, "Tensão carga Fase C")
            .Grandeza("Tensão na carga Fase C", "tensao_carga_fase_c").Unidade("V").No_Painel(" V").Escala(0, 100, 2),
        Medicao("CARGA_FASE_A", 788, "Carga da fase a")
            .Grandeza("Carregamento Fase A", "carregamento_fase_a").Unidade("%").No_Painel(" %").Escala(0, 10, 1),
        Medicao("CARGA_FASE_B", 789, "Carga da fase b")
            .Grandeza("Carregamento Fase B", "carregamento_fase_b").Unidade("%").No_Painel(" %").Escala(0, 10, 1),
        Medicao("CARGA_FASE_C", 790, "Carga da fase C")
            .Grandeza("Carregamento Fase C", "carregamento_fase_c").Unidade("%").No_Painel(" %").Escala(0, 10, 1),
        Ajuste("TENSAO_REFERENCIA", 791, "Tensão de Regulação")
            .Grandeza("Tensão de Ref.", "tensao_referencia").Unidade("V").No_Painel(" V").Escala(0, 10, 1)
            .Forma(Forma_Texto::Curta),
        Ajuste("CJ_REGULACAO", 792, "conjunto de Regulação")
            .Inicial(1).Grandeza("Conjunto", "conjunto_regulacao"),
        Ajuste("MODO_PARALELISMO", 299, "Modo do Paralelismo")
            .Grandeza("Controle de Paralelismo", "modo_paralelismo")
            .Escrita("MODO_PARALELISMO", 299, "Modo Paralelismo"),
        Posicao_Tap("TAP", 794, "Posição de TAP")
            .Inicial(tap_inicial).Grandeza("TAP", "tap").Escala(100, 1, 0).Limiar_Painel(100).No_Painel("", "P ")
            .Escrita("TAP", 794, nullptr).Faixa_Entrada(&FAIXA_TAP),
        Estado_Bits("ST_RELE_01", 884, "St do Relé 01")
            .Grandeza("Acionamento Relé 1", "status_rele_01").Estados(RELE_01)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_02", 885, "St do Relé 02")
            .Grandeza("Acionamento Relé 2", "status_rele_02").Estados(RELE_02)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_03", 886, "St do Relé 03")
            .Grandeza("Acionamento Relé 3", "status_rele_03").Estados(RELE_03)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_04", 887, "St do Relé 04")
            .Grandeza("Acionamento Relé 4", "status_rele_04").Estados(RELE_04)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_05", 888, "St do Relé 05")
            .Grandeza("Acionamento Relé 5", "status_rele_05").Estados(RELE_05)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_06", 889, "St do Relé 06")
            .Grandeza("Acionamento Relé 6", "status_rele_06").Estados(RELE_06)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_07", 890, "St do Relé 07")
            .Grandeza("Acionamento Relé 7", "status_rele_07").Estados(RELE_07)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_08", 891, "St do Relé 08")
            .Grandeza("Acionamento Relé 8", "status_rele_08").Estados(RELE_08)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_09", 892, "St do Relé 09")
            .Grandeza("Acionamento Relé 9", "status_rele_09").Estados(RELE_09)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_10", 893, "St do Relé 10")
            .Grandeza("Acionamento Relé 10", "status_rele_10").Estados(RELE_10)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_11", 894, "St do Relé 11")
            .Grandeza("Acionamento Relé 11", "status_rele_11").Estados(RELE_11)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_12", 895, "St do Relé 12")
            .Grandeza("Acionamento Relé 12", "status_rele_12").Escrita("COMANDO_RESET", reset, "Comando Reset")
            .Estados(RELE_12).Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_13", 896, "St do Relé 13")
            .Grandeza("Acionamento Relé 13", "status_rele_13")
            .Escrita("COMANDO_DECE", 293, "Comando Descer tensão", 1u << 1).Estados(RELE_13)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
        Estado_Bits("ST_RELE_14", 897, "St do Relé 14")
            .Grandeza("Acionamento Relé 14", "status_rele_14")
            .Escrita("COMADO_SOBE", 292, "Comando Subir tensão", 1u << 1).Estados(RELE_14)
            .Bits_Configuraveis(TEXTOS_FALHA_RELE.data(), TEXTOS_ALARME_RELE.data()),
    }};
}

// The table is built at compile time and has static storage, because the description below keeps a
// pointer to its first element instead of a copy. The second argument is the raw tap value, with
// the offset of 100 included: passing 1 instead of 101 would stand for position -99. The first
// argument ends up as the write register of COMANDO_RESET, on the slot of ST_RELE_12.
inline constexpr std::array<Descricao_Registro, SLOTS> REGISTROS_TR1 = Registros(797, 101);  // position 1
// The two arguments are the whole difference between the register tables; the raise and lower
// commands use registers 292 and 293 on both relays. An edit inside Registros therefore reaches
// both relays at once, and something that should differ between them needs a further parameter
// there.
inline constexpr std::array<Descricao_Registro, SLOTS> REGISTROS_TR2 = Registros(798, 100);  // position 0

}  // namespace tavix

// The values are matched by position, and several neighbours are plain integers, so two swapped
// numbers would still compile; the trailing comments are the guide. Device number, place on the
// status bar and statistics row are separate numberings: 2, 2 and 1 here. First slot 63 with 57
// registers covers slots 63 to 119. The table is a std::array, so pointer and length come from
// data() and size(), where the other devices pass a plain array and Tamanho.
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

// Covers slots 120 to 176, directly after those of TR1. Apart from the reset register the register
// numbers are the same as in TR1, so the unit address (5 here, 4 there) is what tells the two
// relays apart on a request for, say, register 794. The write label width is 38 where TR1 has 41.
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

// NOME is used twice: pasted into the constant's name and turned into the string that is looked up
// in the description at compile time, so it has to match the name in Registros letter by letter.
// For TAVIX1 and TAP, entry 42 of the list, this gives Read_TAVIX1_TAP = 63 + 42 = 105 and
// Address_TAVIX1_TAP = 794; for TAVIX2 the slot is 162 and the register the same.
#define NORVEX_TAVIX(DEV, NOME)                                                        \
    constexpr int Read_##DEV##_##NOME = Slot_Leitura(DESCRICAO_##DEV, #NOME);           \
    constexpr int Address_##DEV##_##NOME = Registro_Numero(DESCRICAO_##DEV, #NOME);
// For names whose read and write slots go by one name. The write constant is a plain alias of the
// read slot, since both halves sit at the same offset. Its existence does not show that the
// operator can write the register: Write_TAVIX1_TENSAO_PRI_A is defined, though that entry is a
// measurement with no Escrita of its own.
#define NORVEX_TAVIX_RW(DEV, NOME) \
    NORVEX_TAVIX(DEV, NOME)        \
    constexpr int Write_##DEV##_##NOME = Read_##DEV##_##NOME;
// For commands that have a write name but no read name, so the slot is searched with Slot_Escrita.
// COMANDO_RESET belongs to the entry of ST_RELE_12, at offset 54, which makes it slot 63 + 54 =
// 117 on TR1 and 174 on TR2. Registro_Numero receives the write name here, so it has to resolve
// write names as well as read names.
#define NORVEX_TAVIX_W(DEV, NOME)                                                \
    constexpr int Write_##DEV##_##NOME = Slot_Escrita(DESCRICAO_##DEV, #NOME); \
    constexpr int Address_##DEV##_##NOME = Registro_Numero(DESCRICAO_##DEV, #NOME);
// Defines the full set of constants for one relay from the single token DEV, which must complete
// the name of a DESCRICAO_ object declared above. The order of the names does not affect any
// value, since each is looked up by name, but a register added to Registros gets its constants
// only once it is listed here too. ST_RELE_12 to 14 use the read-only form because the write half
// of their slots is a command with its own name. Every line but the last needs its backslash, and
// a line comment inside would swallow the rest of the list.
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

// No semicolon follows, as the expansion already ends each definition with one. For this relay it
// yields EQ_TAVIX1 = 2, Read_TAVIX1 = 63 and LINHA_TAVIX1 = 1; the next line yields 3, 120 and 2.
// Both expansions have to stay ahead of the #undef lines, which keep the helper macros out of the
// files that include this header.
NORVEX_TAVIX_CONSTANTES(TAVIX1)
NORVEX_TAVIX_CONSTANTES(TAVIX2)
#undef NORVEX_TAVIX_CONSTANTES
#undef NORVEX_TAVIX_W
#undef NORVEX_TAVIX_RW
#undef NORVEX_TAVIX

constexpr int DEFAULT_ADDRESS_TAVIX_1 = DESCRICAO_TAVIX1.endereco;
// Written out by hand because these names have an underscore before the relay number, which the
// macros above, pasting TAVIX1 and TAVIX2, do not produce. The value, 5, comes from the
// description, so the unit address is changed there and not here.
constexpr int DEFAULT_ADDRESS_TAVIX_2 = DESCRICAO_TAVIX2.endereco;
// A second name for the same compile-time constant, 4; it does not follow an address changed while
// the program runs.
constexpr int ADDRESS_TAVIX_1 = DEFAULT_ADDRESS_TAVIX_1;
constexpr int ADDRESS_TAVIX_2 = DEFAULT_ADDRESS_TAVIX_2;
// The phase-A primary current's register constant is spelled so.
constexpr int Address_TAVIX1_CORRENTE_PIM_A = Address_TAVIX1_CORRENTE_PRI_A;
// Register 745, the same number as for TR1, since both relays share one register map. Being an
// alias, it follows the entry in Registros if that number changes.
constexpr int Address_TAVIX2_CORRENTE_PIM_A = Address_TAVIX2_CORRENTE_PRI_A;

// Stops the build if an entry is inserted, removed or moved across this point. TENSAO_SEC_C is
// entry 6, so 63 + 6 = 69 and 120 + 6 = 126; sorting the list by register number would put
// TENSAO_PRI_C there and push this one to 70 and 127.
static_assert(Read_TAVIX1_TENSAO_SEC_C == 69 && Read_TAVIX2_TENSAO_SEC_C == 126, "Tavix slot offsets");
// Pins the far end of the list: COMADO_SOBE is on entry 56, the last one, so 63 + 56 = 119 and 120
// + 56 = 176, just below the bases of TR2 and of the Wexa converter. Together the two checks catch
// a shift of the list as a whole, but not two entries swapped between the checked positions, which
// would leave all four numbers unchanged.
static_assert(Write_TAVIX1_COMADO_SOBE == 119 && Write_TAVIX2_COMADO_SOBE == 176, "Tavix command slots");
