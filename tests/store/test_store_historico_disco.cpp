// The trends history on disk: what the in-memory history stores is written as it is stored, a
// restart loads it back (the curves before the restart, a gap at it), several restarts never
// join their curves, and the size and age bounds drop the oldest blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "Banco_Dados.h"
#include "Historico.h"
#include "store_teste.h"

using namespace store_teste;

namespace {

constexpr int SLOTS[] = {0, 3, 17, 64, 177};

// A feed with everything the history stores: changes, flat runs (reads kept aside), failed
// reads, ends of polling, a long silence. Ends with a flat run, so its last read is kept aside.
std::int64_t Alimenta(Historico& h, std::int64_t t, int leituras, std::uint32_t semente) {
    std::mt19937 rng(semente);
    std::vector<long> valor(std::size(SLOTS), 500);
    for (int i = 0; i < leituras; ++i) {
        t += 1 + static_cast<std::int64_t>(rng() % 1500);
        const std::size_t k = rng() % std::size(SLOTS);
        const unsigned sorte = rng() % 1000;
        if (i < leituras - 50 && sorte < 300) valor[k] += static_cast<long>(rng() % 3) - 1;
        if (sorte < 10) {
            h.Acrescenta(Leitura(SLOTS[k], t, 0, false));
        } else if (sorte == 10) {
            Amostra fim;
            fim.tipo = Amostra::Tipo::Fim_Scan;
            fim.t_ms = t;
            h.Acrescenta(fim);
        } else if (sorte == 11) {
            t += Historico::SILENCIO_MS + 1000;
        } else {
            h.Acrescenta(Leitura(SLOTS[k], t, valor[k]));
        }
    }
    return t;
}

// The curve a restart must show: the same points, then a gap at the last one.
std::string Com_Lacuna_No_Fim(std::vector<Ponto_Historico> v) {
    if (!v.empty() && v.back().qualidade == Qualidade::Boa) {
        Ponto_Historico g = v.back();
        g.qualidade = Qualidade::Sem_Leitura;
        g.bruto = 0;
        v.push_back(g);
    }
    return Texto(v);
}

class Historico_Disco : public ::testing::Test {
  protected:
    Pasta_Temporaria pasta;
    Console_Teste console;
    Config_Banco Config() { return Config_Rapida(pasta.Caminho(), console); }
};

// Gathered into blocks all along (a gathering at every batch) or only at the next start.
class Reinicio : public Historico_Disco, public ::testing::WithParamInterface<int> {};

TEST_P(Reinicio, ShowsTheCurvesBeforeItWithAGapAtTheRestart) {
    Config_Banco c = Config();
    c.consolidacao_ms = GetParam();
    Historico antes(Historico::LIMITE_PADRAO_BYTES, 64);
    {
        Banco_Dados banco(c);
        banco.Liga_Historico(antes);
        std::int64_t t = 1'700'000'000'000;
        for (int parte = 0; parte < 5; ++parte) {
            t = Alimenta(antes, t, 4000, 7 + static_cast<std::uint32_t>(parte));
            ASSERT_TRUE(banco.Sincroniza());
        }
    }
    Banco_Dados banco(c);
    Historico depois(Historico::LIMITE_PADRAO_BYTES, 64);
    ASSERT_GT(banco.Carrega_Historico(depois, 0), 0);
    for (int s : SLOTS) {
        ASSERT_FALSE(Curva(antes, s).empty());
        EXPECT_EQ(Texto(Curva(depois, s)), Com_Lacuna_No_Fim(Curva(antes, s))) << "slot " << s;
    }
    EXPECT_TRUE(Curva(depois, 1).empty());
    EXPECT_TRUE(console.Linhas().empty()) << console.Tudo();
}

INSTANTIATE_TEST_SUITE_P(Historico_Disco, Reinicio, ::testing::Values(0, 600'000), [](const auto& i) {
    return i.param == 0 ? std::string("GatheredAtEveryBatch") : std::string("GatheredAtTheNextStart");
});

// Three runs: each restart loads the runs before, the new reads follow a gap (a clock that
// stepped back across a restart is held), and a third start shows both runs, never joined.
TEST_F(Historico_Disco, SeveralRestartsNeverJoinTheirCurves) {
    const int s = 17;
    {
        Banco_Dados banco(Config());
        Historico h;
        banco.Liga_Historico(h);
        h.Acrescenta(Leitura(s, 10'000, 5));
        h.Acrescenta(Leitura(s, 11'000, 6));
        h.Acrescenta(Leitura(s, 12'000, 6));  // kept aside at the end of the run
        ASSERT_TRUE(banco.Sincroniza());
    }
    {
        Banco_Dados banco(Config());
        Historico h;
        banco.Carrega_Historico(h, 0);
        EXPECT_EQ(Texto(Curva(h, s)), "10000:5 11000:6 12000:6 12000:-");
        banco.Liga_Historico(h);
        h.Acrescenta(Leitura(s, 9'000, 6));   // the clock went back: held at the restart
        h.Acrescenta(Leitura(s, 20'000, 7));
        ASSERT_TRUE(banco.Sincroniza());
    }
    Banco_Dados banco(Config());
    Historico h;
    banco.Carrega_Historico(h, 0);
    EXPECT_EQ(Texto(Curva(h, s)), "10000:5 11000:6 12000:6 12000:- 12000:6 20000:7 20000:-");
}

TEST_F(Historico_Disco, LoadsTheBlocksThatReachTheTimeAsked) {
    Config_Banco c = Config();
    c.consolidacao_ms = 0;
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        for (int k = 0; k < 4; ++k) {
            h.Acrescenta(Leitura(3, 100'000 * (k + 1), k));
            h.Acrescenta(Leitura(3, 100'000 * (k + 1) + 500, k + 10));
            ASSERT_TRUE(banco.Sincroniza());  // a block each
        }
    }
    Banco_Dados banco(c);
    Historico h;
    banco.Carrega_Historico(h, 250'000);
    EXPECT_EQ(Texto(Curva(h, 3)), "300000:2 300500:12 400000:3 400500:13 400500:-");
}

// A bound of a few blocks: the oldest go first, the newest stay, the bytes stay near the
// bound; and blocks older than the age bound go too.
TEST_F(Historico_Disco, SizeAndAgeBoundsDropTheOldestBlocks) {
    auto agora = std::make_shared<std::atomic<std::int64_t>>(100 * Config_Banco::DIA_MS);
    Config_Banco c = Config();
    c.consolidacao_ms = 0;
    c.max_bytes_historico = 64 * 1024;
    c.retencao_historico_ms = 30 * Config_Banco::DIA_MS;
    c.relogio = [agora] { return agora->load(); };
    const std::int64_t inicio = 90 * Config_Banco::DIA_MS;
    std::int64_t t = inicio;
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        for (int bloco = 0; bloco < 40; ++bloco) {
            for (int i = 0; i < 500; ++i) h.Acrescenta(Leitura(64, t += 1000, (bloco * 500 + i) % 60000));
            ASSERT_TRUE(banco.Sincroniza());
            ASSERT_LE(banco.Numeros().bytes_historico, c.max_bytes_historico) << "after block " << bloco;
        }
        EXPECT_GT(banco.Numeros().bytes_historico, c.max_bytes_historico / 2);
    }
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Carrega_Historico(h, 0);
        const auto v = Curva(h, 64);
        ASSERT_FALSE(v.empty());
        EXPECT_GT(v.front().t_ms, inicio + 1000) << "the oldest blocks should be gone";
        EXPECT_EQ(v[v.size() - 2].t_ms, t) << "the newest read must stay";
        EXPECT_EQ(v[v.size() - 2].bruto, (40 * 500 - 1) % 60000);
    }
    // Thirty days after the newest of them (and a little): every block is too old.
    agora->store(t + 30 * Config_Banco::DIA_MS + 1);
    Banco_Dados banco(c);
    ASSERT_TRUE(banco.Sincroniza());
    Historico h;
    banco.Carrega_Historico(h, 0);
    EXPECT_TRUE(Curva(h, 64).empty()) << Texto(Curva(h, 64));
    EXPECT_EQ(banco.Numeros().bytes_historico, 0u);
}

}  // namespace
