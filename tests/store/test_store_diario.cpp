// The event journal and the alarms' states in the store: what goes in comes back, field for
// field, newest first, across a restart; the filters; the CSV export; the retention bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "Banco_Dados.h"
#include "Ferramentas_Texto.h"
#include "store_teste.h"

using namespace store_teste;

namespace {

// Each test gets a folder and a console of its own. A store declared in a test body is destroyed
// before these members, which matters because its configuration holds a callback pointing into
// console and its files lie in pasta.
class Diario : public ::testing::Test {
  protected:
    Pasta_Temporaria pasta;
    Console_Teste console;
    // Every call names the same folder, so a second store built from it in one test finds what the
    // first one left. That is how these tests act out a restart.
    Config_Banco Config() { return Config_Rapida(pasta.Caminho(), console); }
};

// The events go in with times 1000, 3000 and 2000, so the expected order b, c, a can come from
// sorting by time but not from insertion order or its reverse.
TEST_F(Diario, KeepsEveryFieldNewestFirstAcrossARestart) {
    Evento a = Evento_De(1, 1'000, "Trip Enr 1");
    Evento b = Evento_De(5, 3'000, "Nível baixo", "maria", "reconhecido");
    b.tipo = Evento::Tipo::Acao;
    b.estado = Estado_Alarme::Ativo_Reconhecido;
    b.severidade = Severidade::Alarme;
    Evento c = Evento_De(0, 2'000, "Escrita: Temp. Óleo = 65.0 °C", "joão", "enviada");
    c.tipo = Evento::Tipo::Escrita;
    // An event tied to no alarm: the empty identifier has to come back empty after the reopening.
    c.alarme_id.clear();
    {
        Banco_Dados banco(Config());
        EXPECT_EQ(banco.Acrescenta_Evento(a), 1u);
        EXPECT_EQ(banco.Acrescenta_Evento(b), 2u);
        EXPECT_EQ(banco.Acrescenta_Evento(c), 3u);
        // Acrescenta_Evento numbers the events from 1, and waiting for number 3 covers 1 and 2 as
        // well, since the writer commits in that order. Without the wait the counter and the query
        // below could run ahead of the writer.
        ASSERT_TRUE(banco.Espera_Evento(3, 5000));
        EXPECT_EQ(banco.eventos_gravados(), 3u);
        const auto r = banco.Consulta_Eventos(Todos());
        ASSERT_TRUE(r.erro.empty()) << r.erro;
        EXPECT_EQ(Textos(r.eventos), (std::vector<std::string>{b.texto, c.texto, a.texto}));
    }
    // The block above has closed the first store, so everything read from here on comes from the
    // files.
    Banco_Dados banco(Config());
    const auto r = banco.Consulta_Eventos(Todos());
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    ASSERT_EQ(r.eventos.size(), 3u);
    const Evento& lido = r.eventos[0];
    // Evento_De leaves the id unset; the store assigns it, so the test asks for a positive one and
    // not for a given value.
    EXPECT_GT(lido.id, 0);
    EXPECT_EQ(lido.t_ms, b.t_ms);
    EXPECT_EQ(lido.tipo, b.tipo);
    EXPECT_EQ(lido.alarme_id, b.alarme_id);
    EXPECT_EQ(lido.equipamento, b.equipamento);
    EXPECT_EQ(lido.equipamento_nome, b.equipamento_nome);
    EXPECT_EQ(lido.texto, b.texto);
    EXPECT_EQ(lido.estado, b.estado);
    EXPECT_EQ(lido.severidade, b.severidade);
    EXPECT_EQ(lido.usuario, b.usuario);
    EXPECT_EQ(lido.detalhe, b.detalhe);
    EXPECT_EQ(r.eventos[1].tipo, Evento::Tipo::Escrita);
    EXPECT_TRUE(r.eventos[1].alarme_id.empty());
    EXPECT_TRUE(banco.Estado().gravando);
    // A normal run, with a close and a reopening, prints nothing on the console.
    EXPECT_TRUE(console.Linhas().empty()) << console.Tudo();
}

// ---- Filters ----

struct Caso_Filtro {
    const char* nome;
    int equipamento;
    std::int64_t desde, ate;
    const char* texto;
    // 0 means no limit: the first case uses it and expects all seven events.
    std::size_t limite;
    std::vector<std::string> esperado;  // newest first
};

// The cases share one store, filled once for the suite. They do nothing but query it, so they can
// run in any order or alone; a case that added an event would change the results of the others.
class Filtro : public ::testing::TestWithParam<Caso_Filtro> {
  protected:
    static void SetUpTestSuite() {
        pasta_ = new Pasta_Temporaria;
        console_ = new Console_Teste;
        // The configuration's callback keeps a pointer to the console, so the console has to exist
        // before the store and outlive it.
        banco_ = new Banco_Dados(Config_Rapida(pasta_->Caminho(), *console_));
        banco_->Acrescenta_Evento(Evento_De(1, 1'000, "Trip Enr 1"));
        banco_->Acrescenta_Evento(Evento_De(1, 2'000, "Alarme Temp. Óleo", "", "limite 95 °C"));
        banco_->Acrescenta_Evento(Evento_De(5, 3'000, "ÓLEO: nível baixo"));
        banco_->Acrescenta_Evento(Evento_De(5, 4'000, "Reconhecido", "Conceição"));
        banco_->Acrescenta_Evento(Evento_De(7, 5'000, "Falha 50% da leitura"));
        // Same time as the event before it. Between equal times the one added later counts as
        // newer, so the expected lists put "Falha_X" ahead of "Falha 50% da leitura".
        banco_->Acrescenta_Evento(Evento_De(7, 5'000, "Falha_X"));
        banco_->Acrescenta_Evento(Evento_De(2, 6'000, "Sem comunicação"));
        // Waits until the queued events are committed, so that no case queries a half-filled
        // journal.
        ASSERT_TRUE(banco_->Sincroniza());
    }
    static void TearDownTestSuite() {
        // The store goes first: its writer thread prints through the console and its files are in
        // the folder.
        delete banco_;
        delete console_;
        delete pasta_;
    }
    static Pasta_Temporaria* pasta_;
    static Console_Teste* console_;
    static Banco_Dados* banco_;
};
Pasta_Temporaria* Filtro::pasta_ = nullptr;
Console_Teste* Filtro::console_ = nullptr;
Banco_Dados* Filtro::banco_ = nullptr;

TEST_P(Filtro, GivesTheMatchingEventsNewestFirst) {
    const Caso_Filtro& c = GetParam();
    Filtro_Eventos f;
    f.equipamento = c.equipamento;
    f.desde_ms = c.desde;
    f.ate_ms = c.ate;
    f.texto = c.texto;
    f.limite = c.limite;
    const auto r = banco_->Consulta_Eventos(f);
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    EXPECT_EQ(Textos(r.eventos), c.esperado);
}

constexpr std::int64_t MIN = INT64_MIN, MAX = INT64_MAX;
// Device -1 stands for any device. Some texts are chosen to catch a wrong match: with the
// underscore as a wildcard, "a_x" would also find the "aix" in "baixo", and with fields joined
// without a separator, "enr 1equipamento" would match "Trip Enr 1" followed by "Equipamento 1". In
// the combined case, device 1 has events at 1000 and 2000, and the start at 1500 leaves the
// second.
const Caso_Filtro CASOS_FILTRO[] = {
    {"everything", -1, MIN, MAX, "", 0,
     {"Sem comunicação", "Falha_X", "Falha 50% da leitura", "Reconhecido", "ÓLEO: nível baixo", "Alarme Temp. Óleo",
      "Trip Enr 1"}},
    {"one device", 5, MIN, MAX, "", 0, {"Reconhecido", "ÓLEO: nível baixo"}},
    {"a period, both ends inclusive", -1, 2'000, 4'000, "", 0,
     {"Reconhecido", "ÓLEO: nível baixo", "Alarme Temp. Óleo"}},
    {"a period given backwards", -1, 4'000, 2'000, "", 0, {"Reconhecido", "ÓLEO: nível baixo", "Alarme Temp. Óleo"}},
    {"the limit keeps the newest", -1, MIN, MAX, "", 2, {"Sem comunicação", "Falha_X"}},
    {"text without case or accents", -1, MIN, MAX, "oleo", 0, {"ÓLEO: nível baixo", "Alarme Temp. Óleo"}},
    {"text in capitals with accents", -1, MIN, MAX, "NÍVEL", 0, {"ÓLEO: nível baixo"}},
    {"text in the detail", -1, MIN, MAX, "95 °c", 0, {"Alarme Temp. Óleo"}},
    {"text in the user's name", -1, MIN, MAX, "conceicao", 0, {"Reconhecido"}},
    {"text in the device's name", -1, MIN, MAX, "equipamento 7", 0, {"Falha_X", "Falha 50% da leitura"}},
    {"percent is a plain character", -1, MIN, MAX, "50%", 0, {"Falha 50% da leitura"}},
    {"underscore is a plain character", -1, MIN, MAX, "a_x", 0, {"Falha_X"}},
    {"no match across two fields", -1, MIN, MAX, "enr 1equipamento", 0, {}},
    {"device, period and text together", 1, 1'500, MAX, "ÓLEO", 0, {"Alarme Temp. Óleo"}},
    {"nothing in the period", -1, 7'000, 9'000, "", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Diario, Filtro, ::testing::ValuesIn(CASOS_FILTRO), [](const auto& i) {
    std::string n = i.param.nome;
    // GoogleTest takes only letters, digits and underscores in these names, and they must stay
    // distinct after the replacement. "a period, both ends inclusive" becomes
    // "a_period__both_ends_inclusive". The cast keeps isalnum defined for the negative char values
    // of accented letters.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// ---- Export ----

std::vector<std::string> Linhas_Arquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> v;
    std::string linha;
    // Split on newlines outside quotes: a quoted field may hold one.
    bool aspas = false;
    for (char ch : s.str()) {
        // A doubled quote inside a quoted field flips the flag twice and leaves it as it was, so
        // the escape needs no case of its own. The quotes stay in the line, which lets the test
        // compare the raw CSV.
        if (ch == '"') aspas = !aspas;
        if (ch == '\n' && !aspas) {
            v.push_back(linha);
            linha.clear();
        } else {
            linha += ch;
        }
    }
    // Keeps a last line that has no newline; a file ending in one adds no empty line.
    if (!linha.empty()) v.push_back(linha);
    return v;
}

TEST_F(Diario, ExportsTheQueryAsCsvWithTheTrendsTimeText) {
    // The exported time is local time with its offset, so the zone is fixed before anything is
    // formatted.
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    Banco_Dados banco(Config());
    // The comma forces the field into quotes, and the quotes inside it have to come out doubled.
    Evento a = Evento_De(1, 1'797'340'801'123, "Trip Enr 1", "ana", "reconhecido, \"sem\" nota");
    a.equipamento_nome = "Kalder";
    a.alarme_id = "kalder/trip_enrolamento_1";
    Evento w = Evento_De(4, 1'797'340'802'000, "Set-point\nnovo", "ana", "enviada");
    w.tipo = Evento::Tipo::Escrita;
    w.alarme_id.clear();
    w.equipamento_nome = "Sorel 1";
    banco.Acrescenta_Evento(a);
    banco.Acrescenta_Evento(w);
    // Has "ana" in none of its fields, so the filter leaves it out: the header and two rows make
    // the three lines expected.
    banco.Acrescenta_Evento(Evento_De(9, 1'797'340'803'000, "outro equipamento"));
    ASSERT_TRUE(banco.Sincroniza());

    const std::string arquivo = pasta.Caminho() + "/diário.csv";
    Filtro_Eventos f = Todos();
    f.texto = "ana";
    ASSERT_EQ(banco.Exporta_Eventos_CSV(f, arquivo), "");
    const auto linhas = Linhas_Arquivo(arquivo);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], "tempo,equipamento,alarme,tipo,texto,estado,severidade,usuario,detalhe");
    // The write event is the newer one and comes first. Its state and severity columns are blank
    // although Evento_De filled both fields.
    EXPECT_EQ(linhas[1], Texto_Tempo_ISO(w.t_ms) + ",Sorel 1,," + Texto_Tipo_Evento(Evento::Tipo::Escrita) +
                             ",\"Set-point\nnovo\",,,ana,enviada");
    // 1797340801123 is 13:20:01.123 UTC, hence 10:20:01.123 at -03:00.
    EXPECT_EQ(linhas[2], std::string("2026-12-15T10:20:01.123-03:00,Kalder,kalder/trip_enrolamento_1,") +
                             Texto_Tipo_Evento(Evento::Tipo::Acao) + ",Trip Enr 1," +
                             Texto_Estado(Estado_Alarme::Ativo_Nao_Reconhecido) + "," +
                             Texto_Severidade(Severidade::Trip) + ",ana,\"reconhecido, \"\"sem\"\" nota\"");

    // A path that cannot be written: a reason, and nothing left behind.
    const std::string ruim = pasta.Caminho() + "/não existe/diário.csv";
    const std::string erro = banco.Exporta_Eventos_CSV(f, ruim);
    EXPECT_NE(erro.find("Não foi possível gravar"), std::string::npos) << erro;
    EXPECT_FALSE(std::filesystem::exists(pasta.Caminho() + "/não existe"));
    std::vector<std::string> exportados;
    // The folder also holds the store's own files, so the search keeps to names that begin like
    // the export.
    for (const auto& e : std::filesystem::directory_iterator(pasta.Caminho()))
        if (e.path().filename().string().rfind("diário", 0) == 0) exportados.push_back(e.path().filename().string());
    EXPECT_EQ(exportados, std::vector<std::string>{"diário.csv"}) << "a temporary file was left";
    unsetenv("TZ");
    tzset();
}

// ---- Retention ----

TEST_F(Diario, RetentionDropsTheOldestByCountAndByAge) {
    // Shared and atomic because the store may read the clock from its writer thread while the test
    // moves it. At day 400 the events of day 300 are 100 days old, so in the first part the count
    // bound alone removes any.
    auto agora = std::make_shared<std::atomic<std::int64_t>>(400 * Config_Banco::DIA_MS);
    Config_Banco c = Config();
    c.max_eventos = 100;
    c.relogio = [agora] { return agora->load(); };
    {
        Banco_Dados banco(c);
        for (int i = 0; i < 250; ++i) {
            banco.Acrescenta_Evento(Evento_De(1, 300 * Config_Banco::DIA_MS + i * 1000, "evento " + std::to_string(i)));
            if (i % 60 == 0) {
                ASSERT_TRUE(banco.Sincroniza());  // several batches, each trimmed
            }
        }
        ASSERT_TRUE(banco.Sincroniza());
        const auto r = banco.Consulta_Eventos(Todos());
        // Of events 0 to 249 the newest 100 remain, 150 to 249.
        ASSERT_EQ(r.eventos.size(), 100u);
        EXPECT_EQ(r.eventos.front().texto, "evento 249");
        EXPECT_EQ(r.eventos.back().texto, "evento 150");
        EXPECT_EQ(banco.Numeros().eventos_no_arquivo, 100);
    }
    // A year on (plus the time of the first 30 events): those are older than a year.
    agora->store(300 * Config_Banco::DIA_MS + 365 * Config_Banco::DIA_MS + 180'000);
    Banco_Dados banco(c);
    // No event is added after the reopening, so the trimming by age cannot depend on a new one
    // arriving.
    ASSERT_TRUE(banco.Sincroniza());
    const auto r = banco.Consulta_Eventos(Todos());
    // The age bound now falls at day 300 plus 180 s, the exact time of event 180. Events 150 to
    // 179 are older and go; 180 itself stays, which leaves 70.
    ASSERT_EQ(r.eventos.size(), 70u);
    EXPECT_EQ(r.eventos.back().texto, "evento 180");
    EXPECT_EQ(banco.Numeros().eventos_no_arquivo, 70);
}

// ---- Alarm states ----

TEST_F(Diario, NewestStateOfEachAlarmSurvivesARestart) {
    Situacao_Alarme a;
    a.id = "kalder/trip_enrolamento_1";
    a.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
    a.ativo = true;
    a.ativo_desde_ms = 1'000;
    Situacao_Alarme b;
    b.id = "lumo/nivel_baixo";
    b.estado = Estado_Alarme::Suspenso;
    b.suspenso_ate_ms = 9'000;
    b.motivo_suspensao = "manutenção";
    b.suspenso_por = "josé";
    b.reconhecido_por = "ana";
    b.reconhecido_ms = 2'000;
    b.retornou_ms = 3'000;
    {
        Banco_Dados banco(Config());
        banco.Grava_Situacao(a);
        // Commits the first state on its own, so the later one has to replace a stored row and not
        // just a pending write.
        ASSERT_TRUE(banco.Sincroniza());
        a.estado = Estado_Alarme::Ativo_Reconhecido;
        a.reconhecido_por = "maria";
        a.reconhecido_ms = 1'500;
        // Nothing waits for this write: closing the store at the end of the block has to commit
        // what is still queued.
        banco.Grava_Situacoes({a, b});
    }
    Banco_Dados banco(Config());
    const auto v = banco.Carrega_Situacoes();
    ASSERT_EQ(v.size(), 2u);
    const Situacao_Alarme& x = v[0];  // by id
    EXPECT_EQ(x.id, a.id);
    EXPECT_EQ(x.estado, Estado_Alarme::Ativo_Reconhecido);
    EXPECT_TRUE(x.ativo);
    EXPECT_EQ(x.ativo_desde_ms, 1'000);
    EXPECT_EQ(x.reconhecido_por, "maria");
    EXPECT_EQ(x.reconhecido_ms, 1'500);
    const Situacao_Alarme& y = v[1];
    EXPECT_EQ(y.id, b.id);
    EXPECT_EQ(y.estado, Estado_Alarme::Suspenso);
    // b never sets ativo, so the flag has to come back false and not take over the value of a,
    // saved in the same call.
    EXPECT_FALSE(y.ativo);
    EXPECT_EQ(y.suspenso_ate_ms, 9'000);
    EXPECT_EQ(y.motivo_suspensao, "manutenção");
    EXPECT_EQ(y.suspenso_por, "josé");
    EXPECT_EQ(y.reconhecido_por, "ana");
    EXPECT_EQ(y.reconhecido_ms, 2'000);
    EXPECT_EQ(y.retornou_ms, 3'000);
}

}  // namespace
