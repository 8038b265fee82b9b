// The store's file between runs and between programs: a clean close leaves the one file, complete
// (no WAL beside it, a copy of it is a backup); one writer per data folder (a second store on the
// same folder, in this process or another, says so and writes nothing until the first is gone);
// and the history's blocks hold their records inside their spans whatever the clocks do.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Banco_Dados.h"
#include "espera.h"
#include "processo.h"
#include "store_teste.h"

using namespace store_teste;
namespace fs = std::filesystem;

namespace {

class Um_Escritor : public ::testing::Test {
  protected:
    Pasta_Temporaria pasta;
    Console_Teste console;
    Config_Banco Config() { return Config_Rapida(pasta.Caminho(), console); }
    std::string Arquivo() const { return pasta.Caminho() + "/norvex.db"; }
};

bool Existe(const std::string& caminho) { return fs::exists(caminho); }

// One integer a query on a file gives, read by SQLite itself (-1 when the query fails).
std::int64_t Numero(const std::string& arquivo, const char* sql) {
    sqlite3* db = nullptr;
    std::int64_t r = -1;
    if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

// ---- A clean close ----

// What the store did before it closed: only writing, a query as well (the reading connection
// open at the end), a gathering of the history into blocks.
enum class Antes_De_Fechar { So_Grava, Consultou, Consolidou };

class Fecho : public Um_Escritor, public ::testing::WithParamInterface<Antes_De_Fechar> {};

TEST_P(Fecho, LeavesOneCompleteFileThatACopyBacksUp) {
    Config_Banco c = Config();
    if (GetParam() == Antes_De_Fechar::Consolidou) c.consolidacao_ms = 20;
    Historico h;
    {
        Banco_Dados banco(c);
        banco.Liga_Historico(h);
        std::vector<Evento> v;
        for (int i = 0; i < 500; ++i) v.push_back(Evento_De(i % 11, 1'000 + i, "evento " + std::to_string(i)));
        banco.Acrescenta_Eventos(v);
        Situacao_Alarme s;
        s.id = "kalder/trip";
        s.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
        banco.Grava_Situacao(s);
        for (int i = 0; i < 200; ++i) h.Acrescenta(Leitura(7, 1'000 * (i + 1), i));
        ASSERT_TRUE(banco.Sincroniza());
        if (GetParam() == Antes_De_Fechar::Consultou) {
            ASSERT_EQ(banco.Consulta_Eventos(Todos()).eventos.size(), 500u);
        }
        if (GetParam() == Antes_De_Fechar::Consolidou) {
            ASSERT_TRUE(Espera_Ate([&] { return Numero(Arquivo(), "SELECT count(*) FROM historico_bloco") > 0; }, 10'000));
            ASSERT_EQ(banco.Carrega_Historico(*std::make_unique<Historico>(), 0), 200);
        }
    }
    EXPECT_FALSE(Existe(Arquivo() + "-wal")) << "everything is in the file after a clean close";
    EXPECT_FALSE(Existe(Arquivo() + "-shm"));
    EXPECT_EQ(Integridade(Arquivo()), "ok");

    // The file alone, copied elsewhere, is the whole store.
    Pasta_Temporaria copia;
    fs::copy_file(Arquivo(), copia.Caminho() + "/norvex.db");
    const std::string f = copia.Caminho() + "/norvex.db";
    EXPECT_EQ(Numero(f, "SELECT count(*) FROM evento"), 500);
    EXPECT_EQ(Numero(f, "SELECT count(*) FROM alarme"), 1);
    Console_Teste outro;
    Banco_Dados restaurado(Config_Rapida(copia.Caminho(), outro));
    Historico lido;
    EXPECT_EQ(restaurado.Carrega_Historico(lido, 0), 201) << "200 reads and the gap the restart closed them with";
    EXPECT_EQ(restaurado.Carrega_Situacoes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Um_Escritor, Fecho,
                         ::testing::Values(Antes_De_Fechar::So_Grava, Antes_De_Fechar::Consultou,
                                           Antes_De_Fechar::Consolidou),
                         [](const auto& i) {
                             switch (i.param) {
                                 case Antes_De_Fechar::So_Grava: return std::string("AfterWritingOnly");
                                 case Antes_De_Fechar::Consultou: return std::string("AfterAQuery");
                                 case Antes_De_Fechar::Consolidou: return std::string("AfterAGathering");
                             }
                             return std::string();
                         });

// ---- One writer per data folder ----

TEST_F(Um_Escritor, ASecondStoreOnTheFolderSaysSoWritesNothingAndTakesOverWhenTheFirstCloses) {
    auto primeiro = std::make_unique<Banco_Dados>(Config());
    primeiro->Acrescenta_Evento(Evento_De(1, 1'000, "do primeiro"));
    ASSERT_TRUE(primeiro->Sincroniza());

    Console_Teste console2;
    Banco_Dados segundo(Config_Rapida(pasta.Caminho(), console2));
    EXPECT_FALSE(segundo.Estado().gravando);
    EXPECT_EQ(segundo.Estado().falha, "Banco de dados em uso por outra instância do programa");
    EXPECT_EQ(console2.Conta("em uso por outra instância do programa (PID " + std::to_string(::getpid()) + ")"), 1)
        << console2.Tudo();
    segundo.Acrescenta_Evento(Evento_De(2, 2'000, "do segundo"));
    Situacao_Alarme s;
    s.id = "quelt/alarme";
    s.estado = Estado_Alarme::Ativo_Reconhecido;
    segundo.Grava_Situacao(s);
    EXPECT_FALSE(segundo.Sincroniza(300));
    // It reads what the first wrote, its own event waiting beside it; the first goes on writing alone.
    EXPECT_EQ(Textos(segundo.Consulta_Eventos(Todos()).eventos), (std::vector<std::string>{"do segundo", "do primeiro"}));
    EXPECT_EQ(segundo.Consulta_Eventos(Todos()).na_memoria, 1u);
    primeiro->Acrescenta_Evento(Evento_De(1, 3'000, "do primeiro de novo"));
    ASSERT_TRUE(primeiro->Sincroniza());
    EXPECT_EQ(Textos(primeiro->Consulta_Eventos(Todos()).eventos),
              (std::vector<std::string>{"do primeiro de novo", "do primeiro"}));
    EXPECT_TRUE(primeiro->Carrega_Situacoes().empty());
    EXPECT_TRUE(primeiro->Estado().gravando);

    primeiro.reset();
    ASSERT_TRUE(segundo.Sincroniza(10'000)) << console2.Tudo();
    EXPECT_TRUE(segundo.Estado().gravando);
    const auto textos = Textos(segundo.Consulta_Eventos(Todos()).eventos);
    EXPECT_NE(std::find(textos.begin(), textos.end(), "do segundo"), textos.end());
    EXPECT_EQ(segundo.Carrega_Situacoes().size(), 1u);
    EXPECT_EQ(console2.Conta("gravando de novo"), 1) << console2.Tudo();
}

// A corrupt page found by the second store's query: the file is the first's to move aside.
TEST_F(Um_Escritor, ASecondStoreThatFindsTheFileCorruptLeavesItToTheWriter) {
    Banco_Dados primeiro(Config());
    std::vector<Evento> v;
    for (int i = 0; i < 3000; ++i) v.push_back(Evento_De(i % 11, 1'000 + i, "evento " + std::to_string(i), "", std::string(40, 'x')));
    primeiro.Acrescenta_Eventos(v);
    ASSERT_TRUE(primeiro.Sincroniza());
    Console_Teste console2;
    Banco_Dados segundo(Config_Rapida(pasta.Caminho(), console2));
    ASSERT_FALSE(segundo.Estado().gravando);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Arquivo().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::fstream f(Arquivo(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string lixo(fs::file_size(Arquivo()) - 4096, '\x5a');
        f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
    }
    const auto r = segundo.Consulta_Eventos(Todos());
    EXPECT_NE(r.erro.find("corrompido"), std::string::npos) << r.erro;
    // Given the time to act on it, the second moves nothing.
    EXPECT_FALSE(segundo.Sincroniza(300));
    for (const auto& e : fs::directory_iterator(pasta.Caminho()))
        EXPECT_EQ(e.path().filename().string().find("corrompido"), std::string::npos) << e.path();
    EXPECT_EQ(console2.Conta("corrompido"), 0) << console2.Tudo();
}

TEST_F(Um_Escritor, AStoreInAnotherProgramOnTheFolderDoesNotWrite) {
    Banco_Dados primeiro(Config());
    primeiro.Acrescenta_Evento(Evento_De(1, 1'000, "do primeiro"));
    ASSERT_TRUE(primeiro.Sincroniza());
    Processo::Opcoes opcoes;
    opcoes.entrada = true;
    Processo outro;
    ASSERT_TRUE(outro.Inicia(STORE_FILHO, {"instancia", pasta.Caminho()}, opcoes)) << outro.Erro();
    EXPECT_EQ(outro.Linha(10'000).value_or(""), "Banco de dados em uso por outra instância do programa");
    outro.Fecha_Entrada();
    EXPECT_EQ(outro.Espera_Fim(), 0);
    EXPECT_EQ(Numero(Arquivo(), "SELECT count(*) FROM evento"), 1) << "the other program's event is not written";
    EXPECT_TRUE(primeiro.Estado().gravando);
}

// ---- Clocks that jump ----

struct Bloco_No_Disco {
    std::int64_t slot, t0, t1, n;
    std::vector<Historico::Registro> r;
};

std::vector<Bloco_No_Disco> Blocos(const std::string& arquivo) {
    std::vector<Bloco_No_Disco> v;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT slot, t0, t1, n, dados FROM historico_bloco ORDER BY id", -1, &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Bloco_No_Disco b{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                         sqlite3_column_int64(st, 3), {}};
        b.r.resize(static_cast<std::size_t>(sqlite3_column_bytes(st, 4)) / sizeof(Historico::Registro));
        if (!b.r.empty()) std::memcpy(b.r.data(), sqlite3_column_blob(st, 4), b.r.size() * sizeof(Historico::Registro));
        v.push_back(std::move(b));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Every block's records inside its span, in order, its last at its end; none after `ultimo_t`.
void Confere_Blocos(const std::string& arquivo, std::int64_t ultimo_t) {
    const auto blocos = Blocos(arquivo);
    ASSERT_FALSE(blocos.empty());
    for (const auto& b : blocos) {
        ASSERT_EQ(static_cast<std::size_t>(b.n), b.r.size()) << "slot " << b.slot;
        ASSERT_FALSE(b.r.empty());
        EXPECT_EQ(b.r.front().dt_ms, 0u) << "slot " << b.slot << " block at " << b.t0;
        for (std::size_t i = 1; i < b.r.size(); ++i)
            ASSERT_GE(b.r[i].dt_ms, b.r[i - 1].dt_ms) << "slot " << b.slot << " block at " << b.t0 << " record " << i;
        EXPECT_EQ(b.t0 + static_cast<std::int64_t>(b.r.back().dt_ms), b.t1) << "slot " << b.slot;
        EXPECT_LE(b.t1, ultimo_t) << "slot " << b.slot << ": a record after the last time fed";
    }
}

void Confere_Curvas(const Historico& h, const std::vector<int>& slots, std::int64_t ultimo_t) {
    for (int s : slots) {
        const auto v = Curva(h, s);
        ASSERT_FALSE(v.empty()) << "slot " << s;
        for (std::size_t i = 1; i < v.size(); ++i) ASSERT_GE(v[i].t_ms, v[i - 1].t_ms) << "slot " << s;
        EXPECT_LE(v.back().t_ms, ultimo_t) << "slot " << s;
    }
}

// Two programs on one folder, the second's clock an hour behind the first's, then a third run:
// the first's history whole, no block with a record outside its span.
TEST_F(Um_Escritor, ASecondStoreWithAClockBehindNeitherSpoilsNorDropsTheFirstsHistory) {
    Config_Banco c = Config();
    c.consolidacao_ms = 30;
    const std::int64_t t0 = 1'800'000'000'000;
    const std::vector<int> slots{0, 5, 9};
    Historico h1, h2;
    std::string esperado;
    {
        Banco_Dados primeiro(c);
        primeiro.Liga_Historico(h1);
        Console_Teste console2;
        Config_Banco c2 = Config_Rapida(pasta.Caminho(), console2);
        c2.consolidacao_ms = 30;
        Banco_Dados segundo(c2);
        segundo.Liga_Historico(h2);
        for (int i = 0; i < 300; ++i) {
            for (int s : slots) {
                h1.Acrescenta(Leitura(s, t0 + 1'000 * i, i + s));
                h2.Acrescenta(Leitura(s, t0 - 3'600'000 + 1'000 * i, 7 * i));
            }
            if (i % 50 == 49) {
                ASSERT_TRUE(primeiro.Sincroniza());
                // The second's records wait in its queue; give its writer a chance anyway.
                EXPECT_FALSE(segundo.Sincroniza(60));
            }
        }
        ASSERT_TRUE(primeiro.Sincroniza());
        esperado = Texto(Curva(h1, 5));
        primeiro.Desliga_Historico();
        segundo.Desliga_Historico();
        // The second goes first: what it kept in memory is never written over the first's.
    }
    Confere_Blocos(Arquivo(), t0 + 299'000);
    Banco_Dados terceiro(c);
    Historico lido;
    ASSERT_GT(terceiro.Carrega_Historico(lido, 0), 0);
    Confere_Curvas(lido, slots, t0 + 299'000);
    EXPECT_EQ(Texto(Curva(lido, 5)), esperado + " " + std::to_string(t0 + 299'000) + ":-");
}

// A file two programs wrote before there was a lock: batches of both, one's records earlier than
// the other's, left ungathered. The next start gathers them into blocks that hold every record
// inside their span (none wrapped 2^32 ms ahead), each slot's curve in time order.
TEST_F(Um_Escritor, BatchesOfTwoWritersLeftInAFileAreGatheredInsideTheirSpans) {
    { Banco_Dados banco(Config()); }  // the tables
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Arquivo().c_str(), &db), SQLITE_OK);
    auto lote = [&](std::vector<std::pair<std::int64_t, std::int32_t>> registros, std::int16_t slot) {
        std::vector<unsigned char> blob(registros.size() * 16, 0);
        for (std::size_t i = 0; i < registros.size(); ++i) {
            std::memcpy(&blob[i * 16], &registros[i].first, 8);
            std::memcpy(&blob[i * 16 + 8], &registros[i].second, 4);
            std::memcpy(&blob[i * 16 + 12], &slot, 2);
        }
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO historico_lote(dados) VALUES(?)", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    };
    const std::int64_t t = 1'800'000'000'000;
    lote({{t + 10'000, 1}, {t + 20'000, 2}}, 3);  // the first program
    lote({{t + 5'000, 7}, {t + 6'000, 8}}, 3);    // the second, its clock behind
    lote({{t + 30'000, 3}}, 3);                   // the first again
    sqlite3_close(db);

    Banco_Dados banco(Config());
    ASSERT_TRUE(banco.Sincroniza());
    Confere_Blocos(Arquivo(), t + 30'000);
    Historico h;
    ASSERT_GT(banco.Carrega_Historico(h, 0), 0);
    Confere_Curvas(h, {3}, t + 30'000);
}

// One program whose clock steps back an hour, then forward by more than 2^32 ms (49 days),
// all within one gathering and across a restart.
TEST_F(Um_Escritor, AClockThatJumpsKeepsEveryRecordInsideItsBlock) {
    Config_Banco c = Config();
    std::atomic<std::int64_t> agora{1'800'000'000'000};  // read by the store's writer thread
    c.relogio = [&agora] { return agora.load(); };
    c.consolidacao_ms = 100'000'000;  // gathered only at the next start: one run's records in one go
    c.retencao_historico_ms = 365 * Config_Banco::DIA_MS;
    const std::vector<int> slots{1, 2};
    std::int64_t t = agora;
    std::int64_t maior = t;
    auto le = [&](Historico& h, int n) {
        for (int i = 0; i < n; ++i) {
            t += 1'000;
            maior = std::max(maior, t);
            for (int s : slots) h.Acrescenta(Leitura(s, t, (i * 3 + s) % 17));
        }
    };
    for (int rodada = 0; rodada < 2; ++rodada) {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        le(h, 100);
        t -= 3'600'000;  // back an hour
        agora = t;
        le(h, 100);
        t += 50 * Config_Banco::DIA_MS;  // forward 50 days
        agora = t;
        le(h, 100);
        ASSERT_TRUE(banco.Sincroniza());
    }
    Banco_Dados banco(c);
    Historico lido;
    ASSERT_GT(banco.Carrega_Historico(lido, 0), 0);
    Confere_Blocos(Arquivo(), maior);
    Confere_Curvas(lido, slots, maior);
}

}  // namespace
