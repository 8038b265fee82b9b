// What the panel shows is never live when it is not: against the case served in the test, on the
// serial line and through the gateway, with every device polled at start. A line that stops
// answering marks every device at once and raises the one line alarm (the devices' communication
// alarms stay quiet), and each device comes back on its own good reads when the line answers
// again; one silent device marks only itself; a bad value of one register marks that value, not
// the device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "Diario_Recente.h"
#include "Equipamentos_Do_Caso.h"
#include "Marca_Campo.h"
#include "Janela_Alarmes.h"
#include "Janela_Tendencias.h"
#include "Servico_Alarmes.h"
#include "Tendencias.h"
#include "caso_servido.h"
#include "controlador_teste.h"

namespace {

const std::string ALARME_LINHA = "linha/resposta";

class Honestidade_No_Caso : public Controlador_Teste_P<bool> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(caso_.ok());
        escala_esperas = 0.01;
        Controlador_Teste_P<bool>::SetUp();
        caso_.Liga_Link(app->link(), GetParam());
        for (int eq = 1; eq <= estado().Total_Equipamentos(); ++eq)
            if (estado().Leitura_Habilitada(eq)) polidos_.push_back(eq);
        ASSERT_GE(polidos_.size(), 3u);
    }
    void TearDown() override {
        estado().Set_Scan_Equipamento = false;
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
        Controlador_Teste_P<bool>::TearDown();
    }
    int Unidade(int eq) { return estado().catalogo().Equipamento(eq).endereco; }
    void Silencia_Todos(bool silencio) {
        for (int eq : polidos_) caso_.Silencia(Unidade(eq), silencio);
    }
    // Every polled device live (or every one not live), as the dispatch shows it.
    bool Todos(bool vivos) {
        app->Manipula_Tela_Apresentacao();
        for (int eq : polidos_)
            if (estado().Equipamento_Vivo(eq) != vivos || app->tela(eq).Qualidade_Mudou()) return false;
        return true;
    }
    Estado_Alarme Estado(const std::string& id) {
        for (const Situacao_Alarme& s : app->alarmes().Situacoes())
            if (s.id == id) return s.estado;
        ADD_FAILURE() << "no alarm " << id;
        return Estado_Alarme::Normal;
    }
    int Comunicacao_Ativos() {
        int n = 0;
        for (const Situacao_Alarme& s : app->alarmes().Situacoes())
            if (s.id.size() > 12 && s.id.compare(s.id.size() - 12, 12, "/comunicacao") == 0 && s.ativo) ++n;
        return n;
    }

    Caso_Servido caso_;
    std::vector<int> polidos_;
};

TEST_P(Honestidade_No_Caso, ADeadLineMarksEveryDeviceAtOnceAsOneAlarmAndEachComesBackOnItsReads) {
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    EXPECT_EQ(Estado(ALARME_LINHA), Estado_Alarme::Normal);

    Silencia_Todos(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(false); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Estado(ALARME_LINHA) == Estado_Alarme::Ativo_Nao_Reconhecido; }, 5000));
    EXPECT_TRUE(estado().Linha_Sem_Resposta.load());
    // Longer than a device's communication alarm takes: the line's alarm speaks for all of them.
    QTest::qWait(static_cast<int>(Modelo_Alarmes::SEM_COMUNICACAO_MS) + 1500);
    EXPECT_EQ(Comunicacao_Ativos(), 0);
    EXPECT_EQ(Estado(ALARME_LINHA), Estado_Alarme::Ativo_Nao_Reconhecido);
    EXPECT_TRUE(Todos(false));

    Silencia_Todos(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Estado(ALARME_LINHA) == Estado_Alarme::Retornou_Nao_Reconhecido; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    EXPECT_FALSE(estado().Linha_Sem_Resposta.load());
    EXPECT_EQ(Comunicacao_Ativos(), 0);
}

TEST_P(Honestidade_No_Caso, OneSilentDeviceMarksOnlyItselfAndRaisesItsOwnAlarm) {
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    caso_.Silencia(ADDRESS_QUELT, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            app->Manipula_Tela_Apresentacao();
            return !estado().Equipamento_Vivo(EQ_QUELT);
        },
        20000));
    // Over the communication alarm's time the others stay live and the line answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Estado("quelt/comunicacao") == Estado_Alarme::Ativo_Nao_Reconhecido; },
                                40000));
    for (int eq : polidos_)
        if (eq != EQ_QUELT) EXPECT_TRUE(estado().Equipamento_Vivo(eq)) << eq;
    EXPECT_EQ(Estado(ALARME_LINHA), Estado_Alarme::Normal);
    EXPECT_FALSE(estado().Linha_Sem_Resposta.load());
    EXPECT_EQ(Comunicacao_Ativos(), 1);
}

// Two devices side by side in the serial cycle, both silent (switched off at the station, say): the
// first cycle cannot tell them from a dead line, but from then on each is its own device, with its
// own alarm, and the line's alarm does not rise and fall with every cycle.
TEST_P(Honestidade_No_Caso, TwoSilentDevicesSideBySideAreNotADeadLineAtEveryCycle) {
    if (!GetParam()) GTEST_SKIP() << "the serial line's rule: the gateway answers for its devices";
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    const int a = polidos_[1], b = polidos_[2];
    caso_.Silencia(Unidade(a), true);
    caso_.Silencia(Unidade(b), true);
    // Their alarms take 10 s to rise: many cycles went past both meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Comunicacao_Ativos() == 2; }, 60000));
    int ativacoes = 0;
    for (const Evento& e : app->diario().Eventos())
        if (e.alarme_id == ALARME_LINHA && e.tipo == Evento::Tipo::Transicao &&
            e.estado == Estado_Alarme::Ativo_Nao_Reconhecido)
            ++ativacoes;
    EXPECT_LE(ativacoes, 1) << "the line's alarm rose again with the same two silent devices";
    EXPECT_FALSE(estado().Linha_Sem_Resposta.load());
    for (int eq : polidos_)
        if (eq != a && eq != b) EXPECT_TRUE(estado().Equipamento_Vivo(eq)) << eq;
}

// The Kalder's oil temperature reads 65535 and one of the Quelt's registers answers with an
// exception: both devices stay live, those two values alone are bad, and no communication alarm
// rises over its time.
TEST_P(Honestidade_No_Caso, ABadValueMarksThatValueAndNotTheDevice) {
    caso_.Le_65535(ADDRESS_KALDER, Read_KALDER_TEMP_S2, true);
    caso_.Excecao(ADDRESS_QUELT, Read_QUELT_TAP_FALHA, 2);
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return estado().qualidade.Valor_Ruim(Read_KALDER_TEMP_S2) && estado().qualidade.Valor_Ruim(Read_QUELT_TAP_FALHA);
        },
        20000));
    EXPECT_EQ(estado().qualidade.Do_Slot(Read_KALDER_TEMP_S2), Qualidade::Falha);
    // That field alone says so, on the panel and in the window: its own look and "Falha de leitura".
    for (int k = 0; k < 20; ++k) app->Manipula_Tela_Apresentacao();
    atualiza(EQ_KALDER);
    QLineEdit* oleo_painel = do_painel<QLineEdit>("lineEdit_Kalder_Tem_S1");
    QLineEdit* oleo_janela = da_janela<QLineEdit>(EQ_KALDER, "lineEdit_Kalder_Tem_S1");
    EXPECT_EQ(Situacao_Marcada(oleo_painel), Situacao_Campo::Falha_Leitura);
    EXPECT_EQ(Situacao_Marcada(oleo_janela), Situacao_Campo::Falha_Leitura);
    EXPECT_EQ(oleo_janela->toolTip(), QString::fromUtf8("Falha de leitura"));
    EXPECT_EQ(Situacao_Marcada(do_painel<QLineEdit>("lineEdit_Kalder_Tem_S2")), Situacao_Campo::Normal);
    EXPECT_FALSE(estado().qualidade.Valor_Ruim(Read_KALDER_TEMP_S1));
    QTest::qWait(static_cast<int>(Modelo_Alarmes::SEM_COMUNICACAO_MS) + 1500);
    EXPECT_TRUE(Todos(true));
    EXPECT_EQ(Comunicacao_Ativos(), 0);
    EXPECT_EQ(Estado(ALARME_LINHA), Estado_Alarme::Normal);
    // The value is read again: good once more.
    caso_.Le_65535(ADDRESS_KALDER, Read_KALDER_TEMP_S2, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return estado().qualidade.Do_Slot(Read_KALDER_TEMP_S2) == Qualidade::Boa; }, 20000));
    EXPECT_FALSE(estado().qualidade.Valor_Ruim(Read_KALDER_TEMP_S2));
    atualiza(EQ_KALDER);
    EXPECT_EQ(Situacao_Marcada(oleo_janela), Situacao_Campo::Normal);
}

// Unknown is never good: the transformer health shows no colour and the load demand does not act
// before the first read and while the Kalder is silent; once it answers, the health is green.
TEST_P(Honestidade_No_Caso, HealthAndLoadDemandShowNothingWhileTheKalderIsNotLive) {
    const QPixmap& cinza = app->leds().Imagem_Led_CZ;
    auto saude_cinza = [&] {
        for (const char* nome : {"Imagem_Quadidade_Critico", "Imagem_Quadidade_Ruim", "Imagem_Quadidade_Bom"})
            if (do_painel<QLabel>(nome)->pixmap(Qt::ReturnByValue).cacheKey() != cinza.cacheKey()) return false;
        return true;
    };
    auto demanda_parada = [&] {
        return !do_painel<QPushButton>("pushButton_Up")->isEnabled() &&
               !do_painel<QPushButton>("pushButton_Low")->isEnabled();
    };
    app->Manipula_Tela_Apresentacao();
    EXPECT_TRUE(saude_cinza()) << "before the first read";
    EXPECT_TRUE(demanda_parada());
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            app->Manipula_Tela_Apresentacao();
            // The health and the load demand each follow their own reads: both are waited for.
            return do_painel<QLabel>("Imagem_Quadidade_Bom")->pixmap(Qt::ReturnByValue).cacheKey() ==
                       app->leds().Imagem_Led_VD.cacheKey() &&
                   do_painel<QPushButton>("pushButton_Up")->isEnabled();
        },
        60000));
    caso_.Silencia(ADDRESS_KALDER, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            app->Manipula_Tela_Apresentacao();
            return saude_cinza() && demanda_parada();
        },
        20000));
}

// Closing the main panel ends the program whatever else is open: every window closes, the event
// loop ends, polling stops within 2 s and nothing more is sent.
TEST_P(Honestidade_No_Caso, ClosingTheMainPanelEndsTheProgramWithTheOtherWindowsOpen) {
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    app->Show_Alarmes();
    app->graficos().Abre();
    app->Show_Tela_Status();
    ASSERT_TRUE(app->tela_alarmes().janela()->isVisible());
    ASSERT_TRUE(app->graficos().janela()->isVisible());
    // The program's own event loop, as main() runs it; bounded by a timer of the test's own.
    QObject limite;
    bool fora_do_tempo = false;
    QTimer::singleShot(0, painel, [this] { painel->close(); });
    QTimer::singleShot(5000, &limite, [&] {
        fora_do_tempo = true;
        QCoreApplication::quit();
    });
    QElapsedTimer relogio;
    relogio.start();
    QApplication::exec();
    EXPECT_FALSE(fora_do_tempo) << "closing the panel ended the event loop";
    EXPECT_FALSE(painel->isVisible());
    EXPECT_FALSE(app->tela_alarmes().janela()->isVisible());
    EXPECT_FALSE(app->graficos().janela()->isVisible());
    EXPECT_FALSE(estado().Set_Scan_Equipamento.load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->tarefas_scan() == 0; }, 2000));
    EXPECT_LT(relogio.elapsed(), 2000 + 100);
    long enviados = 0;
    for (int eq : polidos_) enviados += estado().Contadores_Equipamento[static_cast<std::size_t>(eq)].TX.load();
    QTest::qWait(1500);
    long depois = 0;
    for (int eq : polidos_) depois += estado().Contadores_Equipamento[static_cast<std::size_t>(eq)].TX.load();
    EXPECT_EQ(depois, enviados) << "nothing more goes on the wire";
}

// A raise the relay takes but does not obey (it is in "Bloqueio", which the panel had not read yet):
// after TAP_SEM_EFEITO_MS with its tap read unmoved, "Comando de TAP sem efeito" rises.
TEST_P(Honestidade_No_Caso, ATapCommandTheDeviceIgnoresRaisesItsAlarm) {
    const std::string ID = "tavix_tr1/tap_sem_efeito";
    app->Set_Scan_Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Todos(true); }, 60000));
    ASSERT_TRUE(caso_.Muda(ADDRESS_TAVIX_1, Read_TAVIX1_MODO_REGULACAO, 4));
    const long tap = caso_.Valor(ADDRESS_TAVIX_1, Read_TAVIX1_TAP);
    estado().Enfileira_Escrita(Write_TAVIX1_COMADO_SOBE, Numero(1), EQ_TAVIX1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !estado().Write_Registro_RS485[Write_TAVIX1_COMADO_SOBE].Flag.load(); },
                                30000));
    EXPECT_EQ(Estado(ID), Estado_Alarme::Normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Estado(ID) == Estado_Alarme::Ativo_Nao_Reconhecido; },
                                static_cast<int>(Modelo_Alarmes::TAP_SEM_EFEITO_MS) + 20000));
    EXPECT_EQ(caso_.Valor(ADDRESS_TAVIX_1, Read_TAVIX1_TAP), tap) << "the relay did not move";
}

INSTANTIATE_TEST_SUITE_P(Links, Honestidade_No_Caso, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "serial" : "gateway"; });

}  // namespace
