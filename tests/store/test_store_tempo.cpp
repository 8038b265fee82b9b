// The store's bounds reached with time compressed: a clock the test drives runs through a month
// and more of history and a year and more of journal in seconds. The bounds hold (records on disk,
// the file's size, the journal's count and age), the oldest go first, the newest are all there,
// and a restart answers the alarm window's queries. The same at full scale (the whole case for a
// month, a million events) and the restart's time against its goal: bench/store (bench_store_mes).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "Banco_Dados.h"
#include "store_teste.h"

using namespace store_teste;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t DIA = Config_Banco::DIA_MS;
constexpr std::int64_t MINUTO = 60'000;
constexpr std::int64_t INICIO = 1'800'000'000'000;  // the driven clock's first day
constexpr int SLOTS_TEMPO = 178;  // the case's read slots

class Tempo_Comprimido : public ::testing::Test {
  protected:
    Pasta_Temporaria pasta;
    Console_Teste console;
    std::atomic<std::int64_t> agora{INICIO};  // read by the store's writer thread
    Config_Banco Config() {
        Config_Banco c = Config_Rapida(pasta.Caminho(), console);
        c.relogio = [this] { return agora.load(); };
        c.consolidacao_ms = 0;                 // a block per slot at every batch
        c.intervalo_historico_ms = 3'600'000;  // batches when the test synchronises
        return c;
    }
    std::string Arquivo() const { return pasta.Caminho() + "/norvex.db"; }
};

// Reads of the scaled case, one a minute per slot (the history's rule keeps a flat value once
// a minute, so this is its least), half the slots changing at every read, from `de` to `ate`,
// the store synchronised every six hours of the driven clock.
void Historia(Banco_Dados& banco, Historico& h, std::atomic<std::int64_t>& agora, std::int64_t de, std::int64_t ate) {
    std::vector<Amostra> ciclo(SLOTS_TEMPO);
    std::int64_t proxima = de + 6 * 3'600'000;
    for (std::int64_t t = de; t < ate; t += MINUTO) {
        for (int s = 0; s < SLOTS_TEMPO; ++s)
            ciclo[static_cast<std::size_t>(s)] = Leitura(s, t, s % 2 ? (t / MINUTO) % 1000 : 7 * s);
        h.Acrescenta(ciclo);
        agora = t;
        if (t >= proxima) {
            ASSERT_TRUE(banco.Sincroniza(60'000));
            proxima += 6 * 3'600'000;
        }
    }
    ASSERT_TRUE(banco.Sincroniza(60'000));
}

std::int64_t Primeiro(const Historico& h, int slot) {
    const auto v = Curva(h, slot);
    return v.empty() ? -1 : v.front().t_ms;
}

// 35 days against the 30-day bound: the days past it go, oldest first, the file stops growing.
TEST_F(Tempo_Comprimido, AMonthOfHistoryKeepsThirtyDaysAndTheFileStopsGrowing) {
    Config_Banco c = Config();
    std::uintmax_t tamanho_30 = 0;
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        Historia(banco, h, agora, INICIO, INICIO + 30 * DIA);
        tamanho_30 = fs::file_size(Arquivo()) + (fs::exists(Arquivo() + "-wal") ? fs::file_size(Arquivo() + "-wal") : 0);
        Historia(banco, h, agora, INICIO + 30 * DIA, INICIO + 35 * DIA);
        const Numeros_Banco n = banco.Numeros();
        // The records of 30 days, give or take one batch's blocks.
        const std::uint64_t por_dia = static_cast<std::uint64_t>(SLOTS_TEMPO) * (DIA / MINUTO) * 8;
        EXPECT_LE(n.bytes_historico, 31 * por_dia);
        EXPECT_GE(n.bytes_historico, 29 * por_dia);
    }
    // Deleted pages are used again: five more days did not make the file grow by much.
    const std::uintmax_t tamanho_35 = fs::file_size(Arquivo());
    EXPECT_LE(tamanho_35, tamanho_30 + tamanho_30 / 10) << tamanho_30 << " after 30 days";
    EXPECT_EQ(Integridade(Arquivo()), "ok");

    Banco_Dados banco(c);
    Historico h;
    ASSERT_GT(banco.Carrega_Historico(h, 0), 0);
    for (int s = 0; s < SLOTS_TEMPO; ++s) {
        const auto v = Curva(h, s);
        ASSERT_FALSE(v.empty());
        // The oldest gone: nothing before the bound but the rest of a block that reaches past it.
        EXPECT_GE(v.front().t_ms, agora - 30 * DIA - 6 * 3'600'000) << "slot " << s;
        EXPECT_LE(v.front().t_ms, agora - 29 * DIA) << "slot " << s;
        EXPECT_EQ(v.back().t_ms, agora.load()) << "slot " << s << ": the newest read is there";
    }
    // The restart loads the last day only, as the program asks.
    Historico dia;
    const std::int64_t n_dia = banco.Carrega_Historico(dia, agora - DIA);
    EXPECT_GT(n_dia, 0);
    EXPECT_LE(Primeiro(dia, 1), agora - DIA);
    EXPECT_GE(Primeiro(dia, 1), agora - DIA - 6 * 3'600'000);
}

// A size bound reached first: the oldest blocks go until the records are under it.
TEST_F(Tempo_Comprimido, ASizeBoundDropsTheOldestBlocksFirst) {
    Config_Banco c = Config();
    const std::uint64_t por_dia = static_cast<std::uint64_t>(SLOTS_TEMPO) * (DIA / MINUTO) * 8;
    c.max_bytes_historico = 10 * por_dia;
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        Historia(banco, h, agora, INICIO, INICIO + 20 * DIA);
        EXPECT_LE(banco.Numeros().bytes_historico, c.max_bytes_historico);
        EXPECT_GE(banco.Numeros().bytes_historico, 9 * por_dia);
    }
    Banco_Dados banco(c);
    Historico h;
    ASSERT_GT(banco.Carrega_Historico(h, 0), 0);
    for (int s = 0; s < SLOTS_TEMPO; ++s) {
        EXPECT_GE(Primeiro(h, s), agora - 11 * DIA) << "slot " << s;
        EXPECT_EQ(Curva(h, s).back().t_ms, agora.load()) << "slot " << s;
    }
}

// The journal over more than a year, and past its count: both bounds hold, the oldest go first,
// and the queries the alarm window asks still answer after a restart.
TEST_F(Tempo_Comprimido, AYearOfJournalKeepsItsBoundsAndStillAnswers) {
    Config_Banco c = Config();
    c.max_eventos = 75'000;  // the year (73,000 of them) binds first; the count is checked all along
    constexpr int N = 80'000;
    const std::int64_t passo = 400 * DIA / N;  // 80,000 events over 400 days
    {
        Banco_Dados banco(c);
        std::vector<Evento> lote;
        for (int i = 0; i < N; ++i) {
            const std::int64_t t = INICIO + i * passo;
            lote.push_back(Evento_De(1 + i % 11, t, "evento " + std::to_string(i), i % 7 ? "" : "operador",
                                     i % 13 ? "" : "Temp. Óleo acima do limite"));
            if (lote.size() == 4'000) {
                banco.Acrescenta_Eventos(lote);
                lote.clear();
                agora = t;
                ASSERT_TRUE(banco.Sincroniza(60'000));
                EXPECT_LE(banco.Numeros().eventos_no_arquivo, c.max_eventos);
            }
        }
        Situacao_Alarme s;
        s.id = "quelt/oleo";
        s.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
        banco.Grava_Situacao(s);
        ASSERT_TRUE(banco.Sincroniza(60'000));
    }
    Banco_Dados banco(c);
    const auto todos = banco.Consulta_Eventos(Todos());
    ASSERT_TRUE(todos.erro.empty()) << todos.erro;
    // The newest all there; the oldest gone first, by age (a year).
    const std::int64_t ultimo_t = INICIO + (N - 1) * passo;
    const std::size_t por_idade = static_cast<std::size_t>((365 * DIA) / passo);
    EXPECT_LE(todos.eventos.size(), por_idade + 1);
    EXPECT_GE(todos.eventos.size(), por_idade - 4'000);
    EXPECT_EQ(todos.eventos.front().texto, "evento " + std::to_string(N - 1));
    EXPECT_GE(todos.eventos.back().t_ms, ultimo_t - 365 * DIA - passo * 4'000);
    for (std::size_t i = 1; i < todos.eventos.size(); ++i)
        ASSERT_EQ(std::stoi(todos.eventos[i - 1].texto.substr(7)), std::stoi(todos.eventos[i].texto.substr(7)) + 1)
            << "nothing missing between the oldest kept and the newest";
    // What the window asks.
    Filtro_Eventos f;
    f.equipamento = 3;
    EXPECT_EQ(banco.Consulta_Eventos(f).eventos.size(), 1000u);
    f.equipamento = -1;
    f.texto = "oleo";
    const auto oleo = banco.Consulta_Eventos(f);
    ASSERT_FALSE(oleo.eventos.empty());
    for (const Evento& e : oleo.eventos) EXPECT_NE(e.detalhe.find("Óleo"), std::string::npos);
    f.texto.clear();
    f.desde_ms = ultimo_t - 30 * DIA;
    f.ate_ms = ultimo_t;
    f.limite = 0;
    EXPECT_NEAR(static_cast<double>(banco.Consulta_Eventos(f).eventos.size()), 30.0 * DIA / passo, 2.0);
    EXPECT_EQ(banco.Carrega_Situacoes().size(), 1u);
}

}  // namespace
