// The store in the program itself (no device polled): after SIGTERM the data folder holds the one
// file, complete and intact, with no WAL beside it; a second program started on the same folder says
// the store is another instance's and writes nothing into it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "espera.h"
#include "processo.h"
#include "store_teste.h"

using namespace store_teste;
namespace fs = std::filesystem;

namespace {

// Journal lines with this text, read by SQLite itself (-1 when the file cannot be read).
int Linhas_Do_Diario(const std::string& arquivo, const std::string& texto) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM evento WHERE texto = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, texto.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

std::string Conteudo(const std::string& caminho) {
    std::ifstream in(caminho);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Programa_Com_Banco : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* fonte = std::getenv("NORVEX_SOURCE_DIR");
        ::symlink((std::string(fonte ? fonte : ".") + "/Imagem").c_str(), (pasta.Caminho() + "/Imagem").c_str());
    }
    // The program in a working folder of the test's own, its output in a file.
    std::unique_ptr<Processo> Inicia(const std::string& nome_saida) {
        Processo::Opcoes o;
        o.pasta = pasta.Caminho();
        o.saida = pasta.Caminho() + "/" + nome_saida;
        o.erros = o.saida;
        o.ambiente = {"QT_QPA_PLATFORM=offscreen", "NORVEX_DATA_DIR=" + Dados(), "NORVEX_MQTT", "NORVEX_SERIAL_PORT"};
        auto p = std::make_unique<Processo>();
        if (!p->Inicia(NORVEX_PROGRAM_PATH, {}, o)) ADD_FAILURE() << p->Erro();
        return p;
    }
    std::string Dados() const { return pasta.Caminho() + "/dados"; }
    std::string Arquivo() const { return Dados() + "/norvex.db"; }
    Pasta_Temporaria pasta;
};

TEST_F(Programa_Com_Banco, SigtermLeavesOneIntactFileWithNoWal) {
    auto p = Inicia("saida.txt");
    ASSERT_TRUE(Espera_Ate([&] { return Linhas_Do_Diario(Arquivo(), "Programa iniciado") == 1; }, 30'000))
        << Conteudo(pasta.Caminho() + "/saida.txt");
    EXPECT_EQ(p->Para(SIGTERM, 30'000), 0) << Conteudo(pasta.Caminho() + "/saida.txt");
    EXPECT_FALSE(fs::exists(Arquivo() + "-wal"));
    EXPECT_FALSE(fs::exists(Arquivo() + "-shm"));
    EXPECT_EQ(Integridade(Arquivo()), "ok");
    // The file alone holds the whole run.
    Pasta_Temporaria copia;
    fs::copy_file(Arquivo(), copia.Caminho() + "/norvex.db");
    EXPECT_EQ(Linhas_Do_Diario(copia.Caminho() + "/norvex.db", "Programa encerrado"), 1);
}

TEST_F(Programa_Com_Banco, ASecondProgramOnTheFolderSaysSoAndWritesNothing) {
    auto primeiro = Inicia("primeiro.txt");
    ASSERT_TRUE(Espera_Ate([&] { return Linhas_Do_Diario(Arquivo(), "Programa iniciado") == 1; }, 30'000));
    auto segundo = Inicia("segundo.txt");
    const std::string esperado = "Banco de dados " + Arquivo() +
                                 ": Banco de dados em uso por outra instância do programa (PID " +
                                 std::to_string(primeiro->Pid()) + "); eventos mantidos em memória";
    ASSERT_TRUE(Espera_Ate([&] { return Conteudo(pasta.Caminho() + "/segundo.txt").find(esperado) != std::string::npos; },
                           30'000))
        << Conteudo(pasta.Caminho() + "/segundo.txt");
    EXPECT_EQ(segundo->Para(SIGTERM, 30'000), 0);
    EXPECT_EQ(primeiro->Para(SIGTERM, 30'000), 0);
    EXPECT_EQ(Linhas_Do_Diario(Arquivo(), "Programa iniciado"), 1) << "only the first program wrote";
    EXPECT_EQ(Linhas_Do_Diario(Arquivo(), "Programa encerrado"), 1);
    EXPECT_EQ(Integridade(Arquivo()), "ok");
}

}  // namespace
