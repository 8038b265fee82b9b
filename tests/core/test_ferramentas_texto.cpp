// The shared text and number rules: integer entries, whole numbers apart from a rounding error,
// character counts.
#include <gtest/gtest.h>

#include <string>

#include "Ferramentas_Texto.h"

namespace {

// Feeds a table of texts to Le_Inteiro, then checks Sem_Erro_De_Arredondamento and
// Conta_Caracteres with direct calls. A table row carries a text, the expected verdict and the
// value that counts if the text is accepted. The cases share no state, so they can run in any
// order.
struct Caso_Inteiro {
    const char* texto;
    Situacao_Entrada situacao;
    long long valor;
};

class LeInteiro : public ::testing::TestWithParam<Caso_Inteiro> {};

TEST_P(LeInteiro, SignAndDigitsOnly) {
    const Inteiro_Lido n = Le_Inteiro(GetParam().texto);
    EXPECT_EQ(n.situacao, GetParam().situacao) << GetParam().texto;
    // The value is compared only for an accepted text, so the 0 in the refused rows is filler and
    // promises nothing about valor after a refusal.
    if (n.situacao == Situacao_Entrada::Aceita) {
        EXPECT_EQ(n.valor, GetParam().valor);
    }
}

// The range rows sit on both sides of the long long limit: 9223372036854775807 is accepted and one
// more is Fora_Da_Faixa, not Nao_Numero, because its form is still sign and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeInteiro,
    ::testing::Values(Caso_Inteiro{"0", Situacao_Entrada::Aceita, 0}, Caso_Inteiro{"+12", Situacao_Entrada::Aceita, 12},
                      Caso_Inteiro{"-7", Situacao_Entrada::Aceita, -7},
                      Caso_Inteiro{"", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"+", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"+-5", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"5 ", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"1.0", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"1e3", Situacao_Entrada::Nao_Numero, 0},
                      Caso_Inteiro{"9223372036854775807", Situacao_Entrada::Aceita, 9223372036854775807LL},
                      Caso_Inteiro{"9223372036854775808", Situacao_Entrada::Fora_Da_Faixa, 0},
                      Caso_Inteiro{"-99999999999999999999", Situacao_Entrada::Fora_Da_Faixa, 0}));

TEST(SemErroDeArredondamento, SnapsOnlyRoundingErrors) {
    // EXPECT_EQ compares doubles exactly, so a product left a hair beside 6407 would fail here.
    EXPECT_EQ(Sem_Erro_De_Arredondamento(64.07 * 100), 6407.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(1.001 * 1000), 1001.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(-1.001 * 1000), -1001.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(2.5), 2.5);          // a true fraction stays
    EXPECT_EQ(Sem_Erro_De_Arredondamento(999.9999), 999.9999);  // far more than a rounding error
    EXPECT_EQ(Sem_Erro_De_Arredondamento(1e300), 1e300);
}

TEST(ContaCaracteres, CountsCodePointsNotBytes) {
    EXPECT_EQ(Conta_Caracteres(""), 0u);
    // In UTF-8 the ã takes two bytes: seven bytes, six characters.
    EXPECT_EQ(Conta_Caracteres("Tensão"), 6u);
    EXPECT_EQ(Conta_Caracteres("\x1b[41m"), 5u);  // an escape counts as what it is
    EXPECT_EQ(Conta_Caracteres("°C"), 2u);
}

}  // namespace
