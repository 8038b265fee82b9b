// Alarms in the program: against the case served in the test, on the serial line and through the
// gateway. A Kalder alarm bit shows in the alarm window and the indicator within a cycle, is
// acknowledged from the window, clears, and every step is in the journal with the user; a shelved
// alarm comes back when its time ends; a silent device raises its communication alarm; a restart
// shows the same journal, the same unacknowledged alarms and the hours of history before it.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "Banco_Dados.h"
#include "Equipamentos_Do_Caso.h"
#include "Janela_Alarmes.h"
#include "Servico_Alarmes.h"
#include "Tendencias.h"
#include "Usuario.h"
#include "controlador_caso.h"

namespace {

const std::string ALARME_S1 = "kalder/alarme_sensor_1";

// The controller on the case with only the Kalder and the Quelt polled, and a store in a folder of
// the test's own.
class Alarmes_No_Caso : public Controlador_Teste_P<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(caso_.ok());
        ASSERT_TRUE(pasta_.isValid());
        escala_esperas = 0.01;
        opcoes.pasta_dados = pasta_.path().toStdString();
        Controlador_Teste_P<bool>::SetUp();
        So_Habilita(estado(), {EQ_KALDER, EQ_QUELT});
        caso_.Liga_Link(app->link(), GetParam());
    }
    void TearDown() override {
        Para();
        Controlador_Teste_P<bool>::TearDown();
    }
    void Para() {
        if (!app) return;
        estado().Set_Scan_Equipamento = false;
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
    }

    const Situacao_Alarme* Situacao(const std::string& id) {
        situacoes_ = app->alarmes().Situacoes();
        for (const Situacao_Alarme& s : situacoes_)
            if (s.id == id) return &s;
        return nullptr;
    }
    bool Espera_Estado(const std::string& id, Estado_Alarme e, int ms = 20000) {
        return QTest::qWaitFor(
            [&] {
                app->Manipula_Tela_Apresentacao();
                const Situacao_Alarme* s = Situacao(id);
                return s != nullptr && s->estado == e;
            },
            ms);
    }
    // The journal lines of one alarm, oldest first, as the store has them.
    std::vector<Evento> Diario(const std::string& id) {
        app->banco()->Sincroniza();
        Filtro_Eventos f;
        f.limite = 0;
        std::vector<Evento> v;
        for (const Evento& e : app->banco()->Consulta_Eventos(f).eventos)
            if (e.alarme_id == id) v.insert(v.begin(), e);
        return v;
    }
    QTableView* Tabela() { return Widget<QTableView>(app->tela_alarmes().janela(), "tabela_Alarmes"); }
    // Selects the row of alarm `id` in the window's list, as the operator clicks it.
    bool Seleciona(const std::string& id) {
        QTableView* t = Tabela();
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const QString texto = t->model()->index(r, 3).data().toString();
            const QString equipamento = t->model()->index(r, 2).data().toString();
            if (equipamento == "Kalder" && texto == "Alarme Sensor1 PT100" && id == ALARME_S1) {
                t->selectionModel()->select(t->model()->index(r, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return true;
            }
        }
        return false;
    }

    Caso_Servido caso_;
    QTemporaryDir pasta_;
    std::vector<Situacao_Alarme> situacoes_;
};

TEST_P(Alarmes_No_Caso, KalderAlarmShowsIsAcknowledgedClearsAndEveryStepIsJournalled) {
    ASSERT_TRUE(caso_.Muda(ADDRESS_KALDER, Read_KALDER_ST_ATA, 1));  // sensor 1 in alarm
    app->Set_Scan_Play();
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Ativo_Nao_Reconhecido));

    // The window lists it first, marked; the indicator counts it and names it.
    app->Show_Alarmes();
    app->tela_alarmes().Atualiza();
    QTableView* t = Tabela();
    ASSERT_GE(t->model()->rowCount(), 1);
    EXPECT_EQ(t->model()->index(0, 3).data().toString(), "Alarme Sensor1 PT100");
    EXPECT_EQ(t->model()->index(0, 0).data().toString(), "Ativo não reconhecido");
    EXPECT_TRUE(t->model()->index(0, 0).data(Qt::BackgroundRole).isValid()) << "an unacknowledged alarm stands out";
    EXPECT_TRUE(t->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // Its texts fit their columns in the bold the row is drawn in, the longest state included.
    {
        const QFontMetrics negrito(t->model()->index(0, 0).data(Qt::FontRole).value<QFont>());
        EXPECT_LT(negrito.horizontalAdvance(QStringLiteral("Retornou não reconhecido")), t->columnWidth(0));
        EXPECT_LT(negrito.horizontalAdvance(t->model()->index(0, 3).data().toString()), t->columnWidth(3));
    }
    QPushButton* indicador = Widget<QPushButton>(painel, "botao_Indicador_Alarmes");
    ASSERT_NE(indicador, nullptr);
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(indicador->text().contains("1 não reconhecido")) << indicador->text().toStdString();
    EXPECT_TRUE(indicador->text().contains("Alarme Sensor1 PT100")) << indicador->text().toStdString();
    EXPECT_TRUE(painel->menuBar()->cornerWidget(Qt::TopRightCorner)->isAncestorOf(indicador)) << "beside the menus, moving nothing";
    // Its text grew from "Alarmes: nenhum": none of it is cut.
    EXPECT_GE(indicador->width(), indicador->sizeHint().width());
    EXPECT_TRUE(painel->menuBar()->rect().contains(indicador->mapTo(painel->menuBar(), indicador->rect().bottomRight())));

    // The operator acknowledges it from the window.
    ASSERT_TRUE(Seleciona(ALARME_S1));
    QTest::mouseClick(Widget<QPushButton>(app->tela_alarmes().janela(), "botao_Reconhecer"), Qt::LeftButton);
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Ativo_Reconhecido));
    EXPECT_EQ(Situacao(ALARME_S1)->reconhecido_por, Nome_Usuario_Login());

    // The device clears it.
    ASSERT_TRUE(caso_.Muda(ADDRESS_KALDER, Read_KALDER_ST_ATA, 0));
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Normal));

    const std::vector<Evento> diario = Diario(ALARME_S1);
    ASSERT_EQ(diario.size(), 3u);
    EXPECT_EQ(diario[0].estado, Estado_Alarme::Ativo_Nao_Reconhecido);
    EXPECT_EQ(diario[0].tipo, Evento::Tipo::Transicao);
    EXPECT_EQ(diario[1].estado, Estado_Alarme::Ativo_Reconhecido);
    EXPECT_EQ(diario[1].tipo, Evento::Tipo::Acao);
    EXPECT_EQ(diario[1].usuario, Nome_Usuario_Login());
    EXPECT_EQ(diario[2].estado, Estado_Alarme::Normal);
    for (const Evento& e : diario) EXPECT_EQ(e.equipamento_nome, "Kalder");
}

TEST_P(Alarmes_No_Caso, AShelvedAlarmComesBackWhenItsTimeEnds) {
    ASSERT_TRUE(caso_.Muda(ADDRESS_KALDER, Read_KALDER_ST_ATA, 1));
    app->Set_Scan_Play();
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Ativo_Nao_Reconhecido));
    ASSERT_TRUE(app->alarmes().Suspende(ALARME_S1, 1500, "sensor em manutenção", Nome_Usuario_Login()));
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Suspenso, 2000));
    EXPECT_EQ(Situacao(ALARME_S1)->motivo_suspensao, "sensor em manutenção");
    // Its condition is still active: back as a new, unacknowledged alarm.
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Ativo_Nao_Reconhecido, 10000));
}

TEST_P(Alarmes_No_Caso, ASilentDeviceRaisesItsCommunicationAlarm) {
    caso_.Silencia(ADDRESS_QUELT, true);
    app->Set_Scan_Play();
    // Ten seconds after its first failed read, while polling runs.
    ASSERT_TRUE(Espera_Estado("quelt/comunicacao", Estado_Alarme::Ativo_Nao_Reconhecido, 40000));
    const Situacao_Alarme* kalder = Situacao("kalder/comunicacao");
    ASSERT_NE(kalder, nullptr);
    EXPECT_EQ(kalder->estado, Estado_Alarme::Normal) << "the Kalder answers";
    caso_.Silencia(ADDRESS_QUELT, false);
    ASSERT_TRUE(Espera_Estado("quelt/comunicacao", Estado_Alarme::Retornou_Nao_Reconhecido, 40000));
}

TEST_P(Alarmes_No_Caso, ARestartShowsTheJournalTheUnacknowledgedAlarmsAndTheHistoryBeforeIt) {
    ASSERT_TRUE(caso_.Muda(ADDRESS_KALDER, Read_KALDER_ST_ATA, 1));
    // A stretch of yesterday in the history: a value read every minute for an hour, 20 h ago.
    const std::int64_t ontem = Agora_ms() - 20 * 3600 * 1000LL;
    for (int m = 0; m <= 60; ++m)
        estado().amostras.Publica_Leitura_Boa(Read_KALDER_TEMP_S2, 1200 + m, ontem + m * 60'000);
    app->Set_Scan_Play();
    ASSERT_TRUE(Espera_Estado(ALARME_S1, Estado_Alarme::Ativo_Nao_Reconhecido));
    Para();
    const std::vector<Evento> antes = Diario(ALARME_S1);
    ASSERT_FALSE(antes.empty());
    app.reset();

    // The same folder, a new program: the alarm is shown as it was until a read says otherwise.
    Controlador_Teste_P<bool>::SetUp();
    const Situacao_Alarme* s = Situacao(ALARME_S1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->estado, Estado_Alarme::Ativo_Nao_Reconhecido);
    const std::vector<Evento> depois = Diario(ALARME_S1);
    ASSERT_GE(depois.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i) {
        EXPECT_EQ(depois[i].id, antes[i].id);
        EXPECT_EQ(depois[i].estado, antes[i].estado);
    }
    // Yesterday's curve is there again.
    std::vector<Ponto_Historico> pontos;
    app->graficos().historia().Le(Read_KALDER_TEMP_S2, ontem, ontem + 3600 * 1000LL,
                                [&](const Ponto_Historico& p) { pontos.push_back(p); });
    ASSERT_GE(pontos.size(), 2u);
    EXPECT_EQ(pontos.front().bruto, 1200);
}

INSTANTIATE_TEST_SUITE_P(Links, Alarmes_No_Caso, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "serial" : "gateway"; });

}  // namespace


// ---- The journal tab and the store's mark, without the case: samples go straight into the stream.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <sqlite3.h>

namespace {

class Diario_Da_Janela : public Controlador_Teste {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        opcoes.pasta_dados = pasta_.path().toStdString();
        Controlador_Teste::SetUp();
    }
    // A read of slot n as the scan engine publishes it.
    void Le(int slot, long valor) { estado().amostras.Publica_Leitura_Boa(slot, valor, Agora_ms()); }
    QMainWindow* Janela() { return app->tela_alarmes().janela(); }
    QAbstractItemModel* Eventos() { return Widget<QTableView>(Janela(), "tabela_Eventos")->model(); }
    // The journal tab's rows, once the query in flight has answered.
    int Linhas_Apos_Filtro() {
        app->tela_alarmes().Filtra_Eventos();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !app->tela_alarmes().Consultando(); }, 10000));
        return Eventos()->rowCount();
    }

    QTemporaryDir pasta_;
};

TEST_F(Diario_Da_Janela, FiltersByDeviceAndTextAndExportsWhatItShows) {
    Le(Read_KALDER_ST_DTA, 4);  // Trip Enrolamento1
    Le(Read_LUMO_ALARME, 1);    // Alarme Nivel Baixo
    app->alarmes().Sincroniza();
    ASSERT_TRUE(app->banco()->Sincroniza());
    app->Show_Alarmes();
    Widget<QTabWidget>(Janela(), "abas")->setCurrentIndex(1);

    QComboBox* equipamento = Widget<QComboBox>(Janela(), "combo_Equipamento");
    QLineEdit* texto = Widget<QLineEdit>(Janela(), "campo_Texto");
    const int todos = Linhas_Apos_Filtro();
    ASSERT_GE(todos, 3) << "program started, the trip and the alarm";

    equipamento->setCurrentIndex(equipamento->findText("Kalder"));
    const int kalder = Linhas_Apos_Filtro();
    ASSERT_GE(kalder, 1);
    for (int r = 0; r < kalder; ++r) EXPECT_EQ(Eventos()->index(r, 1).data().toString(), "Kalder");

    equipamento->setCurrentIndex(0);
    texto->setText("nivel baixo");  // accents and case do not matter
    ASSERT_EQ(Linhas_Apos_Filtro(), 1);
    EXPECT_EQ(Eventos()->index(0, 3).data().toString(), "Alarme Nivel Baixo");

    const QString csv = pasta_.filePath("eventos.csv");
    QString erro = "não terminou";
    app->tela_alarmes().Exporta_Eventos(csv, [&](const QString& e) { erro = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return erro != "não terminou"; }, 10000));
    EXPECT_EQ(erro, QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << "the header and the one line the filter shows";
    EXPECT_TRUE(linhas[1].contains("Alarme Nivel Baixo"));
    // The window says where it went.
    EXPECT_TRUE(Janela()->statusBar()->currentMessage().contains(QDir::toNativeSeparators(csv)))
        << Janela()->statusBar()->currentMessage().toStdString();
}

TEST_F(Diario_Da_Janela, ExportingToAFolderThatCannotBeWrittenSaysWhy) {
    app->Show_Alarmes();
    QString erro = "não terminou";
    app->tela_alarmes().Exporta_Eventos(pasta_.filePath("nao/existe/eventos.csv"), [&](const QString& e) { erro = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return erro != "não terminou"; }, 10000));
    EXPECT_FALSE(erro.isEmpty());
}

// The store's faults, as the alarm window marks them; the alarms go on in memory meanwhile.
class Banco_Com_Falha : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
    }
    std::unique_ptr<VisualizerApp> Controlador() {
        auto app = std::make_unique<VisualizerApp>(Registro_Do_Caso(), nullptr,
                                                   Opcoes_Controlador{pasta_.path().toStdString()});
        app->relogio().stop();
        app->show_tela_escolha();
        return app;
    }
    QString Marca(VisualizerApp& app) {
        app.Show_Alarmes();
        app.tela_alarmes().Atualiza();
        return Widget<QLabel>(app.tela_alarmes().janela(), "label_Banco")->text();
    }
    QTemporaryDir pasta_;
};

TEST_F(Banco_Com_Falha, ACorruptFileIsMovedAsideAndSaidSo) {
    {
        QFile f(pasta_.filePath("norvex.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    auto app = Controlador();
    EXPECT_FALSE(Marca(*app).isEmpty()) << "the operator is told the file was moved aside";
    const QStringList ao_lado = QDir(pasta_.path()).entryList({"norvex.db.*"});
    EXPECT_FALSE(ao_lado.filter("corrompido").isEmpty()) << ao_lado.join(' ').toStdString();
    // Alarms work.
    app->estado().amostras.Publica_Leitura_Boa(Read_KALDER_ST_DTA, 4, Agora_ms());
    app->alarmes().Sincroniza();
    EXPECT_EQ(app->alarmes().Contagem().nao_reconhecidos, 1);
}

TEST_F(Banco_Com_Falha, AFileLockedByAnotherProgramIsMarkedAndTheAlarmsGoOnInMemory) {
    { auto primeiro = Controlador(); }  // a file of our own
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open(pasta_.filePath("norvex.db").toUtf8().constData(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto app = Controlador();
    app->estado().amostras.Publica_Leitura_Boa(Read_KALDER_ST_DTA, 4, Agora_ms());
    app->alarmes().Sincroniza();
    EXPECT_EQ(app->alarmes().Contagem().nao_reconhecidos, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Marca(*app).contains("falha"); }, 15000)) << Marca(*app).toStdString();
    // An exclusive lock keeps the file from being read too: the journal tab shows what memory holds.
    Widget<QTabWidget>(app->tela_alarmes().janela(), "abas")->setCurrentIndex(1);
    app->tela_alarmes().Filtra_Eventos();
    QAbstractItemModel* linhas = Widget<QTableView>(app->tela_alarmes().janela(), "tabela_Eventos")->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return linhas->rowCount() >= 1; }, 15000));
    sqlite3_exec(outro, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(outro);
}

// Closing the window ends the program: the store is the one file, intact, no WAL beside it.
TEST_F(Banco_Com_Falha, ClosingTheProgramLeavesOneIntactFile) {
    {
        auto app = Controlador();
        app->estado().amostras.Publica_Leitura_Boa(Read_KALDER_ST_DTA, 4, Agora_ms());
        app->alarmes().Sincroniza();
        Marca(*app);  // the window open, its journal queried
        ASSERT_TRUE(app->banco()->Sincroniza());
    }
    EXPECT_FALSE(QFile::exists(pasta_.filePath("norvex.db-wal")));
    EXPECT_FALSE(QFile::exists(pasta_.filePath("norvex.db-shm")));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(pasta_.filePath("norvex.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::string ok;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* p, int, char** v, char**) {
            *static_cast<std::string*>(p) += v[0];
            return 0;
        },
        &ok, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(ok, "ok");
}

// A second program on the same data folder: its alarm window marks the store as another
// instance's; its alarms go on in memory; the first writes alone.
TEST_F(Banco_Com_Falha, ASecondProgramOnTheFolderIsMarkedAndWritesNothing) {
    auto primeiro = Controlador();
    ASSERT_TRUE(primeiro->banco()->Estado().gravando);
    auto segundo = Controlador();
    EXPECT_EQ(Marca(*segundo).toStdString(),
              "Registro em disco com falha: Banco de dados em uso por outra instância do programa (alarmes seguem na memória)");
    EXPECT_FALSE(Marca(*primeiro).contains("falha")) << Marca(*primeiro).toStdString();
    segundo->estado().amostras.Publica_Leitura_Boa(Read_KALDER_ST_DTA, 4, Agora_ms());
    segundo->alarmes().Sincroniza();
    EXPECT_EQ(segundo->alarmes().Contagem().nao_reconhecidos, 1);

    // Its journal tab still queries the file it cannot write (the first's start), with its own
    // lines waiting in memory beside it.
    ASSERT_TRUE(primeiro->banco()->Sincroniza());
    Widget<QTabWidget>(segundo->tela_alarmes().janela(), "abas")->setCurrentIndex(1);
    segundo->tela_alarmes().Filtra_Eventos();
    QAbstractItemModel* linhas = Widget<QTableView>(segundo->tela_alarmes().janela(), "tabela_Eventos")->model();
    auto conta = [&](const QString& texto) {
        int n = 0;
        for (int r = 0; r < linhas->rowCount(); ++r)
            for (int c = 0; c < linhas->columnCount(); ++c) n += linhas->index(r, c).data().toString() == texto;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return conta(QStringLiteral("Programa iniciado")) == 2; }, 15000))
        << "the first's, from the file, and the second's, in memory: " << linhas->rowCount() << " rows";
    EXPECT_TRUE(Widget<QStatusBar>(segundo->tela_alarmes().janela(), "statusbar")->currentMessage().contains("na memória"))
        << Widget<QStatusBar>(segundo->tela_alarmes().janela(), "statusbar")->currentMessage().toStdString();
    ASSERT_TRUE(primeiro->banco()->Sincroniza());
    Filtro_Eventos f;
    f.limite = 0;
    for (const Evento& e : primeiro->banco()->Consulta_Eventos(f).eventos)
        EXPECT_NE(e.alarme_id, "kalder/trip_enrolamento_1") << "the second program wrote into the first's store";
}

// A corrupt file at start: the alarms as the last run left them still come back from the moved
// file (an unacknowledged trip stays unacknowledged).
TEST_F(Banco_Com_Falha, ACorruptFileAtStartKeepsTheAlarmStatesStillReadable) {
    {
        auto app = Controlador();
        app->estado().amostras.Publica_Leitura_Boa(Read_KALDER_ST_DTA, 4, Agora_ms());
        app->alarmes().Sincroniza();
        ASSERT_EQ(app->alarmes().Contagem().nao_reconhecidos, 1);
        Filtro_Eventos f;
        std::vector<Evento> muitos;
        for (int i = 0; i < 2000; ++i) {
            Evento e;
            e.t_ms = 1'000 + i;
            e.texto = "linha " + std::to_string(i);
            e.detalhe = std::string(60, 'd');
            muitos.push_back(e);
        }
        app->banco()->Acrescenta_Eventos(muitos);
        ASSERT_TRUE(app->banco()->Sincroniza());
    }
    // Garbage over the journal's pages and its indexes; the alarm table left readable.
    std::vector<qint64> paginas;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(pasta_.filePath("norvex.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name LIKE 'evento%'", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) paginas.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_FALSE(paginas.empty());
    {
        QFile f(pasta_.filePath("norvex.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (qint64 p : paginas) {
            f.seek((p - 1) * 4096);
            f.write(QByteArray(4096, '\x5a'));
        }
    }
    auto app = Controlador();
    EXPECT_TRUE(Marca(*app).contains("corrompido")) << Marca(*app).toStdString();
    EXPECT_EQ(app->alarmes().Contagem().nao_reconhecidos, 1) << "the trip's state came back from the moved file";
}

}  // namespace
