// The store when its file fails: locked by another process, corrupt, read-only, on a full disk,
// and a writer killed with SIGKILL in the middle of a flood. Each gives one console line and a
// state the alarm window shows; nothing already committed is lost; writing resumes when the fault
// clears; a corrupt file is moved aside, never overwritten.
//
// Read-only and full disks are real: a small tmpfs mounted in a mount namespace of this test
// process only (root ignores file modes, so chmod would prove nothing). Without the privilege to
// mount, those cases are skipped and say why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Banco_Dados.h"
#include "espera.h"
#include "processo.h"
#include "store_teste.h"

using namespace store_teste;
namespace fs = std::filesystem;

namespace {

// The helper program in another process, its standard input and output on pipes.
std::unique_ptr<Processo> Filho(const std::vector<std::string>& argumentos) {
    // The input pipe is opened because a test talks to the child by closing it: Travado ends the
    // lock holder with Fecha_Entrada. A start that fails throws with the child's own error text,
    // so a caller gets a running process or none.
    Processo::Opcoes opcoes;
    opcoes.entrada = true;
    auto filho = std::make_unique<Processo>();
    if (!filho->Inicia(STORE_FILHO, argumentos, opcoes)) throw std::runtime_error(filho->Erro());
    return filho;
}

// Reads in binary so two snapshots can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string Conteudo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files in the folder whose names start with `prefixo`.
std::vector<std::string> Arquivos(const std::string& pasta, const std::string& prefixo) {
    // rfind with position 0 is a "starts with" test. The sort is needed because directory_iterator
    // has no defined order and callers take front().
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename().string().rfind(prefixo, 0) == 0) v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Matches a piece of the text, so a caller can look for part of a longer note. Tests that need
// whole texts gather them in a set instead.
bool Tem_Texto(const Banco_Dados& banco, const std::string& pedaco) {
    for (const auto& e : banco.Consulta_Eventos(Todos()).eventos)
        if (e.texto.find(pedaco) != std::string::npos) return true;
    return false;
}

// Numbers run from `de` to `de + n - 1` and appear in both the time and the text, so batches can
// follow on: Muitos(10) gives "evento 0" to "evento 9" and Muitos(20, 10) gives "evento 10" to
// "evento 29". `detalhe` pads each event with that many bytes, to make the file grow.
std::vector<Evento> Muitos(int n, int de = 0, std::size_t detalhe = 0) {
    std::vector<Evento> v;
    for (int i = de; i < de + n; ++i)
        v.push_back(Evento_De(i % 11, 1'000 + i, "evento " + std::to_string(i), "", std::string(detalhe, 'x')));
    return v;
}

// Config() names the same folder at each call, so a second Banco_Dados in a test reopens the file
// the first one left. Stores are locals of the test body and are gone before the folder and
// console held here.
class Falhas : public ::testing::Test {
  protected:
    Pasta_Temporaria pasta;
    Console_Teste console;
    Config_Banco Config() { return Config_Rapida(pasta.Caminho(), console); }
    std::string Arquivo() const { return pasta.Caminho() + "/norvex.db"; }
};

// ---- Locked by another process ----

class Travado : public Falhas, public ::testing::WithParamInterface<bool> {};

TEST_P(Travado, KeepsEverythingQueuedUntilTheLockGoes) {
    const bool antes_de_abrir = GetParam();
    {
        Banco_Dados banco(Config());
        banco.Acrescenta_Eventos(Muitos(10));
        ASSERT_TRUE(banco.Sincroniza());
    }
    std::unique_ptr<Processo> trava;
    auto trava_arquivo = [&] {
        trava = Filho({"trava", Arquivo()});
        ASSERT_EQ(trava->Linha(), "travado");
    };
    if (antes_de_abrir) trava_arquivo();
    Banco_Dados banco(Config());
    if (!antes_de_abrir) trava_arquivo();
    banco.Acrescenta_Eventos(Muitos(20, 10));
    ASSERT_TRUE(Espera_Ate([&] { return !banco.Estado().gravando; }, 10'000));
    EXPECT_EQ(banco.Estado().falha, "Banco de dados bloqueado por outro processo");
    EXPECT_FALSE(banco.Sincroniza(300));
    // What was committed is still read while the lock is held.
    EXPECT_EQ(banco.Consulta_Eventos(Todos()).eventos.size() - banco.Consulta_Eventos(Todos()).na_memoria, 10u);

    // A query meanwhile gives the file's events and those waiting beside them, newest first,
    // each once; the filter applies to both.
    const auto r = banco.Consulta_Eventos(Todos());
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    EXPECT_EQ(r.eventos.size(), 30u);
    EXPECT_EQ(r.na_memoria, 20u);
    EXPECT_EQ(r.eventos.front().texto, "evento 29");
    EXPECT_EQ(r.eventos.back().texto, "evento 0");
    for (std::size_t i = 1; i < r.eventos.size(); ++i) EXPECT_GE(r.eventos[i - 1].t_ms, r.eventos[i].t_ms);
    Filtro_Eventos f;
    f.texto = "EVENTO 1";  // 1, 10 to 19 (the file holds 1, the queue 10 to 19)
    f.limite = 5;
    const auto filtrados = banco.Consulta_Eventos(f);
    EXPECT_EQ(Textos(filtrados.eventos),
              (std::vector<std::string>{"evento 19", "evento 18", "evento 17", "evento 16", "evento 15"}));
    f.limite = 0;
    f.equipamento = 1;
    for (const Evento& e : banco.Consulta_Eventos(f).eventos) EXPECT_EQ(e.equipamento, 1);

    trava->Fecha_Entrada();
    EXPECT_EQ(trava->Espera_Fim(), 0);
    ASSERT_TRUE(banco.Sincroniza());
    EXPECT_TRUE(banco.Estado().gravando);
    EXPECT_TRUE(banco.Estado().falha.empty());
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Tem_Texto(banco, "evento " + std::to_string(i) + "")) << i;
    EXPECT_TRUE(Tem_Texto(banco, "Banco de dados voltou a gravar"));
    EXPECT_EQ(console.Conta("bloqueado por outro processo"), 1) << console.Tudo();
    EXPECT_EQ(console.Conta("gravando de novo"), 1) << console.Tudo();
}

INSTANTIATE_TEST_SUITE_P(Falhas, Travado, ::testing::Bool(), [](const auto& i) {
    return i.param ? std::string("BeforeItOpens") : std::string("WhileItWrites");
});

// A file a newer program made is neither written nor moved: this program cannot know its tables.
TEST_F(Falhas, AFileOfANewerProgramIsLeftAlone) {
    {
        Banco_Dados banco(Config());
        banco.Acrescenta_Eventos(Muitos(3));
        ASSERT_TRUE(banco.Sincroniza());
    }
    // Plain SQLite is used to raise the version, after the store above has closed its own
    // connection.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Arquivo().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken after sqlite3_close: the last connection to close moves the WAL into the file, so the
    // bytes are settled before they are compared.
    const std::string antes = Conteudo(Arquivo());

    Banco_Dados banco(Config());
    // No polling here: the version is checked while opening, so the state is already set when the
    // constructor returns.
    EXPECT_FALSE(banco.Estado().gravando);
    EXPECT_EQ(banco.Estado().falha, "Banco de dados de uma versão mais nova do programa");
    banco.Acrescenta_Evento(Evento_De(1, 9'000, "não gravado"));
    EXPECT_FALSE(banco.Sincroniza(300));
    // The event offered above stays out of the file, and the file is still under its own name,
    // unlike a corrupt one.
    EXPECT_EQ(Conteudo(Arquivo()), antes);
    EXPECT_TRUE(Arquivos(pasta.Caminho(), "norvex.db.corrompido").empty());
    EXPECT_EQ(console.Conta("versão mais nova"), 1) << console.Tudo();
}

// ---- Corrupt ----

enum class Corrupcao { Nao_E_Banco, Paginas_Antes, Achada_Na_Consulta, Achada_Na_Escrita };

// Both helpers work on the file behind the store's back, and in two of the cases the store is
// still open. Esvazia_Wal has to run before Estraga_Paginas: pages left in the WAL would be read
// in place of the damaged ones, or copied over them by a later checkpoint.
class Corrompido : public Falhas, public ::testing::WithParamInterface<Corrupcao> {
  protected:
    // Garbage over every page but the first (the schema stays readable, the tables do not).
    void Estraga_Paginas() {
        const auto tamanho = fs::file_size(Arquivo());
        // More than eight pages, 32768 bytes, so that the damage reaches table data and not just a
        // page or two.
        ASSERT_GT(tamanho, 8 * 4096u);
        std::fstream f(Arquivo(), std::ios::in | std::ios::out | std::ios::binary);
        // Page 1 holds the SQLite header and the schema table, so the file still opens as a
        // database. Opening with in and out together keeps the contents; out alone would truncate
        // the file.
        f.seekp(4096);
        std::string lixo(tamanho - 4096, '\0');
        // A fixed pattern, the same on each run: 7, 138, 18 and so on. It repeats every 251 bytes,
        // which does not divide 4096, so neighbouring pages differ. The file keeps its size.
        for (std::size_t i = 0; i < lixo.size(); ++i) lixo[i] = static_cast<char>((i * 131 + 7) % 251);
        f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
    }
    // Everything in the WAL goes into the file, so the next read comes from the file.
    void Esvazia_Wal() {
        // TRUNCATE copies the WAL into the file and then cuts the WAL to zero bytes. It goes
        // through a connection of its own, as the store may be open or already closed.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Arquivo().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// The four cases differ in when the damage is met: at opening (not a database, or damaged pages),
// in a query, or in a write. From the new event on they share the same checks.
TEST_P(Corrompido, IsMovedAsideAndANewFileTakesOver) {
    const Corrupcao caso = GetParam();
    std::unique_ptr<Banco_Dados> banco;
    if (caso == Corrupcao::Nao_E_Banco) {
        std::ofstream(Arquivo()) << "isto não é um banco de dados\n";
    } else {
        banco = std::make_unique<Banco_Dados>(Config());
        // 3000 events with 40 bytes of detail each, enough to pass the size check in
        // Estraga_Paginas.
        banco->Acrescenta_Eventos(Muitos(3000, 0, 40));
        ASSERT_TRUE(banco->Sincroniza());
        // Closing here puts the damage before an opening. In the query and write cases the store
        // stays open while its file is spoilt under it.
        if (caso == Corrupcao::Paginas_Antes) banco.reset();
        Esvazia_Wal();
        Estraga_Paginas();
    }
    // The bytes the moved file must still have, taken before the store can react to them.
    const std::string estragado = Conteudo(Arquivo());

    // Null in the two cases where the fault is to be met at opening.
    if (!banco) banco = std::make_unique<Banco_Dados>(Config());
    if (caso == Corrupcao::Achada_Na_Consulta) {
        const auto r = banco->Consulta_Eventos(Todos());
        // The query reports the fault and returns no events, not the part it could read. The write
        // case skips this block, so there the event below is the first use of the damaged file.
        EXPECT_EQ(r.erro.rfind("Banco de dados corrompido", 0), 0u) << r.erro;
        EXPECT_TRUE(r.eventos.empty());
    }
    // The returned number identifies this event, and Espera_Evento waits for that one to be
    // stored. It can only land in the new file, so it proves that the replacement works.
    const std::uint64_t n = banco->Acrescenta_Evento(Evento_De(1, 5'000, "depois da corrupção"));
    ASSERT_TRUE(banco->Espera_Evento(n, 10'000));
    ASSERT_TRUE(banco->Sincroniza());

    // Moved aside, byte for byte as it was; a new file beside it.
    const auto movidos = Arquivos(pasta.Caminho(), "norvex.db.corrompido-");
    ASSERT_FALSE(movidos.empty()) << console.Tudo();
    EXPECT_EQ(Conteudo(movidos.front()), estragado);
    EXPECT_EQ(Integridade(Arquivo()), "ok");
    EXPECT_TRUE(Tem_Texto(*banco, "depois da corrupção"));
    // The journal in the new file names the moved one, so the operator can find the old data.
    EXPECT_TRUE(Tem_Texto(*banco, "Banco de dados corrompido movido para " + movidos.front()));
    EXPECT_TRUE(banco->Estado().gravando);
    // The state is writing again yet keeps a warning: `falha` is for a fault that stops writing,
    // `aviso` for one already dealt with.
    EXPECT_NE(banco->Estado().aviso.find(movidos.front()), std::string::npos) << banco->Estado().aviso;
    EXPECT_EQ(console.Conta("corrompido"), 1) << console.Tudo();
}

INSTANTIATE_TEST_SUITE_P(Falhas, Corrompido,
                         ::testing::Values(Corrupcao::Nao_E_Banco, Corrupcao::Paginas_Antes,
                                           Corrupcao::Achada_Na_Consulta, Corrupcao::Achada_Na_Escrita),
                         [](const auto& i) {
                             switch (i.param) {
                                 case Corrupcao::Nao_E_Banco: return std::string("NotADatabase");
                                 case Corrupcao::Paginas_Antes: return std::string("PagesBeforeItOpens");
                                 case Corrupcao::Achada_Na_Consulta: return std::string("FoundByAQuery");
                                 case Corrupcao::Achada_Na_Escrita: return std::string("FoundByAWrite");
                             }
                             return std::string();
                         });

// A corrupt file at start still gives the alarm states it can: the new file starts with them, and
// what could not be read is said. The journal's pages are spoilt (the start finds it corrupt); in
// the second case one page of the alarm table too, in its middle.
class Estados_Recuperados : public Falhas {
  protected:
    // Garbage over the pages of one table or index, as SQLite's page statistics list them.
    void Estraga_Tabela(const std::string& nome, bool so_uma_folha) {
        std::vector<std::int64_t> paginas;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Arquivo().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno, pagetype FROM dbstat WHERE name = ? ORDER BY pageno", -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(st, 1, nome.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string tipo = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (!so_uma_folha || tipo == "leaf") paginas.push_back(sqlite3_column_int64(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        ASSERT_FALSE(paginas.empty()) << nome;
        if (so_uma_folha) {
            ASSERT_GE(paginas.size(), 3u) << "the table must span several pages";
            paginas = {paginas[paginas.size() / 2]};
        }
        std::fstream f(Arquivo(), std::ios::in | std::ios::out | std::ios::binary);
        for (std::int64_t p : paginas) {
            f.seekp((p - 1) * 4096);
            std::string lixo(4096, '\0');
            for (std::size_t i = 0; i < lixo.size(); ++i) lixo[i] = static_cast<char>((i * 131 + p) % 251);
            f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
        }
    }
};

class Com_Tabela_De_Alarmes : public Estados_Recuperados, public ::testing::WithParamInterface<bool> {};

TEST_P(Com_Tabela_De_Alarmes, ACorruptFileAtStartGivesTheNewFileTheAlarmStatesItStillHolds) {
    const bool alarmes_estragados = GetParam();
    constexpr int N = 71;
    {
        Banco_Dados banco(Config());
        banco.Acrescenta_Eventos(Muitos(3000, 0, 40));
        for (int i = 0; i < N; ++i) {
            Situacao_Alarme s;
            s.id = "alarme/" + std::to_string(100 + i);
            s.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
            s.ativo = true;
            s.ativo_desde_ms = 1'000 + i;
            s.motivo_suspensao = std::string(200, 'm');  // a table of several pages
            banco.Grava_Situacao(s);
        }
        ASSERT_TRUE(banco.Sincroniza());
    }
    for (const char* t : {"evento", "evento_por_tempo", "evento_por_equipamento"}) Estraga_Tabela(t, false);
    if (alarmes_estragados) Estraga_Tabela("alarme", true);

    Banco_Dados banco(Config());
    const auto movidos = Arquivos(pasta.Caminho(), "norvex.db.corrompido-");
    ASSERT_EQ(movidos.size(), 1u) << console.Tudo();
    // Right after the start, as the program asks for them.
    const auto situacoes = banco.Carrega_Situacoes();
    ASSERT_TRUE(banco.Sincroniza());
    if (!alarmes_estragados) {
        ASSERT_EQ(situacoes.size(), static_cast<std::size_t>(N));
        for (const auto& s : situacoes) {
            EXPECT_EQ(s.estado, Estado_Alarme::Ativo_Nao_Reconhecido) << s.id;
            EXPECT_EQ(s.ativo_desde_ms, 1'000 + std::stoi(s.id.substr(7)) - 100) << s.id;
        }
        EXPECT_TRUE(Tem_Texto(banco, "71 estados de alarme recuperados de " + movidos.front()));
        EXPECT_EQ(banco.Estado().aviso.find("não recuperados"), std::string::npos) << banco.Estado().aviso;
        EXPECT_EQ(console.Conta("um novo é criado; 71 estados de alarme recuperados"), 1) << console.Tudo();
    } else {
        // A page lost: the states before and after it come back, and the operator is told.
        EXPECT_GT(situacoes.size(), static_cast<std::size_t>(N / 3));
        EXPECT_LT(situacoes.size(), static_cast<std::size_t>(N));
        bool primeiro = false, ultimo = false;
        for (const auto& s : situacoes) {
            primeiro = primeiro || s.id == "alarme/100";
            ultimo = ultimo || s.id == "alarme/" + std::to_string(100 + N - 1);
        }
        EXPECT_TRUE(primeiro && ultimo) << "read from both ends";
        EXPECT_TRUE(Tem_Texto(banco, std::to_string(situacoes.size()) + " estados de alarme recuperados de " +
                                         movidos.front() + "; os demais não puderam ser lidos"));
        EXPECT_NE(banco.Estado().aviso.find("; estados de alarme não recuperados: "), std::string::npos)
            << banco.Estado().aviso;
        EXPECT_EQ(console.Conta("os demais não puderam ser lidos"), 1) << console.Tudo();
    }
    EXPECT_EQ(banco.Estado().aviso.rfind("Banco de dados corrompido movido para " + movidos.front() + "; um novo foi criado", 0),
              0u);
    EXPECT_EQ(Integridade(Arquivo()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Falhas, Com_Tabela_De_Alarmes, ::testing::Bool(), [](const auto& i) {
    return i.param ? std::string("OnePageOfItLost") : std::string("Readable");
});

// ---- Read-only and full disks ----

// A tmpfs of the test's own, in a mount namespace only this process (and its threads) sees.
class Disco_Pequeno {
  public:
    // Empty when small disks can be made here, else why not.
    static const std::string& Indisponivel() {
        // A static local, so the namespace is set up once per process and later calls return the
        // same answer. It must run before a test starts its store: unshare acts on the calling
        // thread, and threads created afterwards inherit the new namespace.
        static const std::string motivo = [] {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
            // A new namespace can still share mount events with the one it was copied from. Making
            // the whole tree private keeps the small disks from appearing on the host.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("mount --make-rprivate /: ") + std::strerror(errno);
            return std::string();
        }();
        return motivo;
    }
    // The options are kept because Somente_Leitura passes them again at each remount. For 1 MiB
    // they read "size=1048576,mode=0755".
    explicit Disco_Pequeno(std::size_t bytes) : opcoes_("size=" + std::to_string(bytes) + ",mode=0755") {
        // mkdtemp writes the chosen name over the six X's, hence the non-const buffer.
        std::string modelo = (fs::temp_directory_path() / "norvex-disco-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
        if (::mount("tmpfs", caminho_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes_.c_str()) != 0)
            throw std::runtime_error(std::string("mount tmpfs: ") + std::strerror(errno));
    }
    // Detaching works even if a file on the disk is still open, and rmdir can then remove the
    // empty mount point. Tests declare the disk before the store, so the store is destroyed first.
    ~Disco_Pequeno() {
        ::umount2(caminho_.c_str(), MNT_DETACH);
        ::rmdir(caminho_.c_str());
    }
    const std::string& Caminho() const { return caminho_; }
    // A remount replaces the flags, so the ones from the first mount are repeated. Linux refuses
    // to make a file system read-only while a file on it is open for writing, so close the store
    // first. On false, errno still says why.
    bool Somente_Leitura(bool sim) {
        return ::mount("tmpfs", caminho_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV | (sim ? MS_RDONLY : 0),
                       opcoes_.c_str()) == 0;
    }
    // Fills what is free with a file; true when the disk is full.
    bool Enche() {
        const int fd = ::open((caminho_ + "/enchimento").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        const std::string bloco(64 * 1024, 'z');
        bool cheio = false;
        // Each ENOSPC halves the block, from 65536 down to 1, so the last free bytes are used too.
        // The disk counts as full only when a single byte is refused; n then becomes 0 and the
        // loop ends. Any other error leaves with false.
        for (std::size_t n = bloco.size(); n >= 1;) {
            if (::write(fd, bloco.data(), n) < 0) {
                if (errno != ENOSPC) break;
                if (n == 1) cheio = true;
                n /= 2;
            }
        }
        ::close(fd);
        return cheio;
    }
    // Gives the space back at once, since Enche has already closed the file.
    void Esvazia() { ::unlink((caminho_ + "/enchimento").c_str()); }

  private:
    std::string opcoes_;
    std::string caminho_;
};

class Disco : public ::testing::Test {
  protected:
    // Skipping in SetUp keeps the test body from running, so no Disco_Pequeno is built without the
    // namespace.
    void SetUp() override {
        if (!Disco_Pequeno::Indisponivel().empty())
            GTEST_SKIP() << "cannot mount a small disk here: " << Disco_Pequeno::Indisponivel();
    }
    Console_Teste console;
};

TEST_F(Disco, ReadOnlyStillShowsWhatWasCommittedAndWritesOnceWritable) {
    Disco_Pequeno disco(16 * 1024 * 1024);
    Config_Banco c = Config_Rapida(disco.Caminho() + "/dados", console);
    Historico h;
    {
        Banco_Dados banco(c);
        banco.Acrescenta_Eventos(Muitos(10));
        Situacao_Alarme s;
        s.id = "lumo/trip";
        s.estado = Estado_Alarme::Retornou_Nao_Reconhecido;
        banco.Grava_Situacao(s);
        banco.Liga_Historico(h);
        h.Acrescenta(Leitura(5, 1'000, 40));
        h.Acrescenta(Leitura(5, 2'000, 41));
        ASSERT_TRUE(banco.Sincroniza());
    }
    ASSERT_TRUE(disco.Somente_Leitura(true)) << std::strerror(errno);
    const std::string arquivo_antes = Conteudo(c.pasta + "/norvex.db");

    Banco_Dados banco(c);
    EXPECT_FALSE(banco.Estado().gravando);
    EXPECT_EQ(banco.Estado().falha, "Banco de dados somente para leitura") << console.Tudo();
    EXPECT_EQ(banco.Consulta_Eventos(Todos()).eventos.size(), 10u) << banco.Consulta_Eventos(Todos()).erro;
    ASSERT_EQ(banco.Carrega_Situacoes().size(), 1u);
    EXPECT_EQ(banco.Carrega_Situacoes()[0].estado, Estado_Alarme::Retornou_Nao_Reconhecido);
    Historico lido;
    EXPECT_EQ(banco.Carrega_Historico(lido, 0), 2);
    EXPECT_EQ(Texto(Curva(lido, 5)), "1000:40 2000:41 2000:-");
    banco.Acrescenta_Evento(Evento_De(3, 9'000, "durante a falha"));
    EXPECT_FALSE(banco.Sincroniza(300));
    EXPECT_EQ(Conteudo(c.pasta + "/norvex.db"), arquivo_antes);
    EXPECT_EQ(banco.Consulta_Eventos(Todos()).eventos.size(), 11u) << "the file's and the one waiting";
    EXPECT_EQ(banco.Consulta_Eventos(Todos()).eventos.front().texto, "durante a falha");

    ASSERT_TRUE(disco.Somente_Leitura(false)) << std::strerror(errno);
    ASSERT_TRUE(banco.Sincroniza()) << console.Tudo();
    EXPECT_TRUE(banco.Estado().gravando);
    EXPECT_EQ(banco.Consulta_Eventos(Todos()).eventos.size(), 12u) << "10, the one queued, and the journal's note";
    EXPECT_TRUE(Tem_Texto(banco, "durante a falha"));
    EXPECT_TRUE(Tem_Texto(banco, "Banco de dados voltou a gravar"));
    EXPECT_EQ(console.Conta("somente para leitura"), 1) << console.Tudo();
}

// Started on a read-only folder, made writable again: the retry opens what it needs afresh and
// writing resumes, whatever the folder held: a file a clean close left alone, a file with the WAL
// of a killed run beside it, or nothing yet. The history fed meanwhile reaches the file too.
enum class Antes_Da_Falha { Arquivo_Fechado, Wal_De_Morto, Pasta_Vazia };

class Volta_A_Gravar : public Disco, public ::testing::WithParamInterface<Antes_Da_Falha> {};

TEST_P(Volta_A_Gravar, AReadOnlyFolderMadeWritableAgainIsWrittenAgain) {
    Disco_Pequeno disco(16 * 1024 * 1024);
    Config_Banco c = Config_Rapida(disco.Caminho() + "/dados", console);
    fs::create_directories(c.pasta);
    std::size_t antes = 0;
    if (GetParam() != Antes_Da_Falha::Pasta_Vazia) {
        Banco_Dados banco(c);
        banco.Acrescenta_Eventos(Muitos(10));
        ASSERT_TRUE(banco.Sincroniza());
        antes = 10;
    }
    if (GetParam() == Antes_Da_Falha::Wal_De_Morto) {
        // A connection of a run that never closed: its WAL and index stay beside the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((c.pasta + "/norvex.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT INTO contador VALUES('x', 1);", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(fs::exists(c.pasta + "/norvex.db-wal"));
        const std::string d = c.pasta + "/copia";
        fs::create_directories(d);
        for (const char* f : {"norvex.db", "norvex.db-wal", "norvex.db-shm"}) fs::copy_file(c.pasta + "/" + f, d + "/" + f);
        sqlite3_close(db);
        for (const char* f : {"norvex.db", "norvex.db-wal", "norvex.db-shm"})
            fs::rename(d + "/" + f, c.pasta + "/" + f);
        ASSERT_TRUE(fs::exists(c.pasta + "/norvex.db-wal"));
    }
    ASSERT_TRUE(disco.Somente_Leitura(true)) << std::strerror(errno);

    Banco_Dados banco(c);
    Historico h;
    banco.Carrega_Historico(h, 0);
    banco.Liga_Historico(h);
    EXPECT_FALSE(banco.Estado().gravando);
    EXPECT_EQ(banco.Estado().falha, "Banco de dados somente para leitura") << console.Tudo();
    banco.Acrescenta_Evento(Evento_De(3, 9'000, "durante a falha"));
    for (int i = 0; i < 5; ++i) h.Acrescenta(Leitura(4, 10'000 + 1'000 * i, i));
    // A few retries fail while it is read-only, each reading the file meanwhile.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(banco.Sincroniza(150));
        const auto r = banco.Consulta_Eventos(Todos());
        EXPECT_EQ(r.eventos.size(), antes + 1) << r.erro;
        EXPECT_EQ(r.na_memoria, 1u) << "the event waiting to be written, beside the file's";
    }

    ASSERT_TRUE(disco.Somente_Leitura(false)) << std::strerror(errno);
    ASSERT_TRUE(banco.Sincroniza(10'000)) << console.Tudo();
    EXPECT_TRUE(banco.Estado().gravando);
    EXPECT_TRUE(Tem_Texto(banco, "durante a falha"));
    EXPECT_TRUE(Tem_Texto(banco, "Banco de dados voltou a gravar"));
    EXPECT_EQ(console.Conta("gravando de novo"), 1) << console.Tudo();
    Historico lido;
    EXPECT_EQ(banco.Carrega_Historico(lido, 0), 5);
    EXPECT_EQ(Integridade(c.pasta + "/norvex.db"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Falhas, Volta_A_Gravar,
                         ::testing::Values(Antes_Da_Falha::Arquivo_Fechado, Antes_Da_Falha::Wal_De_Morto,
                                           Antes_Da_Falha::Pasta_Vazia),
                         [](const auto& i) {
                             switch (i.param) {
                                 case Antes_Da_Falha::Arquivo_Fechado: return std::string("AFileClosedClean");
                                 case Antes_Da_Falha::Wal_De_Morto: return std::string("AKilledRunsWal");
                                 case Antes_Da_Falha::Pasta_Vazia: return std::string("NoFileYet");
                             }
                             return std::string();
                         });

TEST_F(Disco, FullDiskKeepsEventsInMemoryAndSaysWhatTheQueueDropped) {
    Disco_Pequeno disco(1024 * 1024);
    Config_Banco c = Config_Rapida(disco.Caminho(), console);
    // A small queue against the 1000 events offered below, so that some must be refused.
    c.capacidade_eventos = 300;
    Banco_Dados banco(c);
    // These fifty are on disk before it fills and must stay readable throughout.
    banco.Acrescenta_Eventos(Muitos(50));
    ASSERT_TRUE(banco.Sincroniza());
    ASSERT_TRUE(disco.Enche());

    std::vector<int> guardados;
    int perdidos = 0;
    for (const Evento& e : Muitos(1000, 50, 300)) {
        // A return of 0 means the queue was full and the event was dropped. The test keeps its own
        // account of both outcomes, to check against the store's. "evento " is 7 bytes, so "evento
        // 57" gives 57.
        if (banco.Acrescenta_Evento(e))
            guardados.push_back(std::stoi(e.texto.substr(7)));
        else
            ++perdidos;
    }
    ASSERT_GT(perdidos, 0);
    ASSERT_TRUE(Espera_Ate([&] { return !banco.Estado().gravando; }, 10'000)) << console.Tudo();
    EXPECT_EQ(banco.Estado().falha, "Disco cheio: o banco de dados não grava");
    // At least fifty, not exactly: some of the flood may have been committed before the disk
    // refused a write.
    EXPECT_GE(banco.Consulta_Eventos(Todos()).eventos.size(), 50u) << "committed events must still be read";
    EXPECT_EQ(banco.Numeros().eventos_perdidos, static_cast<std::uint64_t>(perdidos));

    disco.Esvazia();
    ASSERT_TRUE(banco.Sincroniza(10'000)) << console.Tudo();
    EXPECT_TRUE(banco.Estado().gravando);
    // A set of whole texts, so that "evento 5" is not taken as found because "evento 57" is there.
    std::set<std::string> textos;
    for (const auto& e : banco.Consulta_Eventos(Todos()).eventos) textos.insert(e.texto);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(textos.count("evento " + std::to_string(i))) << i;
    for (int i : guardados) EXPECT_TRUE(textos.count("evento " + std::to_string(i))) << i;
    // The drops are told in the journal: in one note, or in several when the writer noticed some of
    // them before the disk's failure showed.
    int relatados = 0;
    // Takes the number between the fixed start and end: "Diário: 700 eventos não gravados" adds
    // 700. The size test makes sure something stands between the two before stoi reads it. Lengths
    // are in bytes on both sides, so the accents do no harm.
    for (const auto& e : banco.Consulta_Eventos(Todos()).eventos) {
        const std::string& t = e.texto;
        const std::string inicio = "Diário: ", fim = " eventos não gravados";
        if (t.rfind(inicio, 0) == 0 && t.size() > inicio.size() + fim.size() &&
            t.compare(t.size() - fim.size(), fim.size(), fim) == 0)
            relatados += std::stoi(t.substr(inicio.size(), t.size() - inicio.size() - fim.size()));
    }
    EXPECT_EQ(relatados, perdidos);
    EXPECT_TRUE(textos.count("Banco de dados voltou a gravar"));
    EXPECT_EQ(console.Conta("Disco cheio"), 1) << console.Tudo();
    EXPECT_EQ(Integridade(disco.Caminho() + "/norvex.db"), "ok");
}

// History records that found the queue full are a gap on disk, never a line across them.
TEST_F(Disco, HistoryLostOnAFullDiskIsAGap) {
    Disco_Pequeno disco(1024 * 1024);
    Config_Banco c = Config_Rapida(disco.Caminho(), console);
    c.capacidade_historico = 100;
    const int s = 12;
    std::string esperado;
    // Feeds a read and adds the point it should give to the expected text, in the form Texto
    // prints: read 3 adds "3000:3". Values rise with each read, so none belongs to a flat run.
    auto le = [&](Historico& h, std::int64_t t, long v) {
        h.Acrescenta(Leitura(s, t, v));
        esperado += (esperado.empty() ? "" : " ") + std::to_string(t) + ":" + std::to_string(v);
    };
    {
        Banco_Dados banco(c);
        Historico h;
        banco.Liga_Historico(h);
        for (int i = 0; i < 20; ++i) le(h, 1'000 * i, i);
        ASSERT_TRUE(banco.Sincroniza());
        ASSERT_TRUE(disco.Enche());
        banco.Acrescenta_Eventos(Muitos(200, 0, 1000));  // more than the journal's free pages
        ASSERT_TRUE(Espera_Ate([&] { return !banco.Estado().gravando; }, 10'000)) << console.Tudo();
        // Kept while the queue has room; from the first read it drops, a gap at that read.
        std::string depois;
        // 480 reads against room for 100 records. The loss counter before and after each call
        // tells whether that read was dropped. Kept reads extend the expected text until the first
        // loss, which sets the gap: if read 120 is the first lost, the text ends at "119000:119"
        // and the gap is "120000:-". Later reads add nothing.
        for (int i = 20; i < 500; ++i) {
            const std::uint64_t antes = banco.Numeros().registros_perdidos;
            h.Acrescenta(Leitura(s, 1'000 * i, i));
            const bool perdida = banco.Numeros().registros_perdidos != antes;
            if (!perdida && depois.empty())
                esperado += " " + std::to_string(1'000 * i) + ":" + std::to_string(i);
            else if (perdida && depois.empty())
                depois = std::to_string(1'000 * i) + ":-";
        }
        ASSERT_GT(banco.Numeros().registros_perdidos, 0u);
        disco.Esvazia();
        ASSERT_TRUE(banco.Sincroniza(10'000)) << console.Tudo();
        // The gap goes after the kept reads and before the three new ones, so the curve must not
        // run from the last kept read straight to 600000.
        esperado += " " + depois;
        for (int i = 600; i < 603; ++i) le(h, 1'000 * i, i);
        ASSERT_TRUE(banco.Sincroniza());
    }
    Banco_Dados banco(c);
    Historico h;
    banco.Carrega_Historico(h, 0);
    // Read back from disk by a new store; the last gap is the restart's own, at the last read.
    EXPECT_EQ(Texto(Curva(h, s)), esperado + " 602000:-");
}

// ---- Killed in the middle of a flood ----

TEST_F(Falhas, SigkillInAFloodLosesNothingCommittedAndLeavesAnIntactFile) {
    // An hour before now, in milliseconds, so the child's samples start at recent times.
    const std::int64_t t0 = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() -
                            3'600'000;
    const auto filho = Filho({"enche", pasta.Caminho(), std::to_string(t0)});
    std::uint64_t eventos = 0;
    std::int64_t historico = 0;
    int marcas_historico = 0;
    // Goes on until both are reached: 30000 events and three history reports, so the kill lands
    // with both kinds of data in flight. A timeout or a closed pipe gives an empty line and fails
    // the test.
    while (eventos < 30'000 || marcas_historico < 3) {
        const std::string l = filho->Linha(60'000).value_or("");
        ASSERT_FALSE(l.empty()) << "the child stopped reporting";
        // A report is a letter, one separator and a number. 'E' carries the count of events
        // committed so far, 'H' the time up to which the history is committed; the latest of each
        // is kept.
        if (l[0] == 'E') eventos = std::stoull(l.substr(2));
        if (l[0] == 'H') {
            historico = std::stoll(l.substr(2));
            ++marcas_historico;
        }
    }
    // 128 plus the signal number, 137, shows that the child died by SIGKILL and did not end by
    // itself.
    ASSERT_EQ(filho->Mata(), 128 + SIGKILL);
    // What it reported after killing is not counted: only what it said before.

    EXPECT_EQ(Integridade(Arquivo()), "ok");

    Banco_Dados banco(Config());
    const auto r = banco.Consulta_Eventos(Todos());
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    std::set<std::string> textos;
    for (const auto& e : r.eventos) textos.insert(e.texto);
    std::uint64_t faltam = 0;
    // The child numbers its events from 1. More than were reported may be there, committed just
    // before the kill; fewer is a loss.
    for (std::uint64_t i = 1; i <= eventos; ++i) faltam += !textos.count("evento " + std::to_string(i));
    EXPECT_EQ(faltam, 0u) << "of " << eventos << " events reported committed";
    EXPECT_EQ(banco.Carrega_Situacoes().size(), 50u);

    // The history: every slot's records up to the last time reported are there, in order, and
    // the series end with a gap (the restart).
    Historico lido;
    ASSERT_GT(banco.Carrega_Historico(lido, 0), 0);
    Historico referencia;
    // Rebuilds in memory the samples the child produced, one per millisecond from t0, up to the
    // last time it reported.
    for (std::int64_t i = 0; t0 + i <= historico; ++i) referencia.Acrescenta(Amostra_Do_Filho(i, t0));
    for (int s = 0; s < SLOTS_FILHO; ++s) {
        const auto ref = Curva(referencia, s);
        const auto v = Curva(lido, s);
        // Limits the comparison to the points the reference has stored. The loaded curve may be
        // longer, with records committed after the last report and the restart's gap; the size
        // check also keeps the iterators below in range.
        const std::size_t guardados = referencia.Pontos(s);
        ASSERT_GE(v.size(), guardados) << "slot " << s;
        EXPECT_EQ(Texto(std::vector<Ponto_Historico>(v.begin(), v.begin() + static_cast<long>(guardados))),
                  Texto(std::vector<Ponto_Historico>(ref.begin(), ref.begin() + static_cast<long>(guardados))))
            << "slot " << s;
        ASSERT_FALSE(v.empty());
        EXPECT_NE(v.back().qualidade, Qualidade::Boa) << "slot " << s << ": no gap at the restart";
        EXPECT_GE(v.back().t_ms, ref.back().t_ms) << "slot " << s << ": history reported committed is missing";
    }
}

}  // namespace
