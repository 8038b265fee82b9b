// The shared text and number rules: integer entries, whole numbers apart from a rounding error,
// character counts, the time text of the exports.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "Ferramentas_Texto.h"

namespace {

struct Caso_Inteiro {
    const char* texto;
    Situacao_Entrada situacao;
    long long valor;
};

class LeInteiro : public ::testing::TestWithParam<Caso_Inteiro> {};

TEST_P(LeInteiro, SignAndDigitsOnly) {
    const Inteiro_Lido n = Le_Inteiro(GetParam().texto);
    EXPECT_EQ(n.situacao, GetParam().situacao) << GetParam().texto;
    if (n.situacao == Situacao_Entrada::Aceita) {
        EXPECT_EQ(n.valor, GetParam().valor);
    }
}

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
    EXPECT_EQ(Sem_Erro_De_Arredondamento(64.07 * 100), 6407.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(1.001 * 1000), 1001.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(-1.001 * 1000), -1001.0);
    EXPECT_EQ(Sem_Erro_De_Arredondamento(2.5), 2.5);          // a true fraction stays
    EXPECT_EQ(Sem_Erro_De_Arredondamento(999.9999), 999.9999);  // far more than a rounding error
    EXPECT_EQ(Sem_Erro_De_Arredondamento(1e300), 1e300);
}

TEST(ContaCaracteres, CountsCodePointsNotBytes) {
    EXPECT_EQ(Conta_Caracteres(""), 0u);
    EXPECT_EQ(Conta_Caracteres("Tensão"), 6u);
    EXPECT_EQ(Conta_Caracteres("\x1b[41m"), 5u);  // an escape counts as what it is
    EXPECT_EQ(Conta_Caracteres("°C"), 2u);
}

// The exports' time text in a few time zones: the offset of the date itself (summer time
// included), "Z" at zero, half-hour offsets, times before the epoch.
class TextoTempoIso : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        havia_tz_ = tz != nullptr;
        if (tz) tz_ = tz;
    }
    void TearDown() override {
        if (havia_tz_)
            setenv("TZ", tz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Zona(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

  private:
    bool havia_tz_ = false;
    std::string tz_;
};

TEST_F(TextoTempoIso, LocalTimeWithItsOffsetToTheMillisecond) {
    struct Caso {
        const char* tz;
        std::int64_t t_ms;
        const char* texto;
    };
    const Caso casos[] = {
        {"America/Sao_Paulo", 1'797'340'801'123, "2026-12-15T10:20:01.123-03:00"},
        {"UTC", 1'797'340'801'123, "2026-12-15T13:20:01.123Z"},
        {"Asia/Kolkata", 1'797'340'801'005, "2026-12-15T18:50:01.005+05:30"},
        {"Europe/Berlin", 1'782'907'200'000, "2026-07-01T14:00:00.000+02:00"},  // summer time
        {"Europe/Berlin", 1'797'340'801'999, "2026-12-15T14:20:01.999+01:00"},
        {"UTC", -1, "1969-12-31T23:59:59.999Z"},
    };
    for (const Caso& c : casos) {
        Zona(c.tz);
        EXPECT_EQ(Texto_Tempo_ISO(c.t_ms), c.texto) << c.tz << " " << c.t_ms;
    }
}

// The trends export wrote its times with Qt before: the same text, whatever the zone and instant.
TEST_F(TextoTempoIso, SameTextAsQtsIsoDateWithMs) {
    std::mt19937_64 rng(3);
    for (const char* tz : {"America/Sao_Paulo", "UTC", "America/St_Johns", "Australia/Lord_Howe", "Europe/Lisbon"}) {
        Zona(tz);
        for (int i = 0; i < 500; ++i) {
            const std::int64_t t = 1'500'000'000'000 + static_cast<std::int64_t>(rng() % 400'000'000'000ULL);
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(t);
            const std::string qt = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
            ASSERT_EQ(Texto_Tempo_ISO(t), qt) << tz << " " << t;
        }
    }
}

}  // namespace
