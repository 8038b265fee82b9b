// New alarms get noticed: the indicator blinks and a tone sounds, repeated, until the operator
// acknowledges or silences them; the tone can be switched off. The alarm list's two views, its
// columns holding whole texts, and the journal's severity and milliseconds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "Aviso_Alarmes.h"
#include "Equipamentos_Do_Caso.h"
#include "Janela_Alarmes.h"
#include "Servico_Alarmes.h"
#include "Toque_Alarme.h"
#include "controlador_teste.h"

namespace {

class Aviso_Test : public Controlador_Teste {
  protected:
    // A read of slot n as the scan engine publishes it, `antes_ms` ago; the alarms take it in and
    // the next refresh tick shows it.
    void Le(int slot, long valor, std::int64_t antes_ms = 0) {
        estado().amostras.Publica_Leitura_Boa(slot, valor, Agora_ms() - antes_ms);
        app->alarmes().Sincroniza();
        app->Manipula_Tela_Apresentacao();
    }
    Aviso_Alarmes& aviso() { return *app->aviso(); }
    QPushButton* indicador() { return do_painel<QPushButton>("botao_Indicador_Alarmes"); }
    QMainWindow* janela() { return app->tela_alarmes().janela(); }
    QTableView* lista() { return Widget<QTableView>(janela(), "tabela_Alarmes"); }
    // The list's texts in column c.
    QStringList Coluna(int c) {
        QStringList v;
        for (int r = 0; r < lista()->model()->rowCount(); ++r) v << lista()->model()->index(r, c).data().toString();
        return v;
    }
    // Whether the blink has shown both halves since asked.
    bool Piscou() {
        const QString antes = indicador()->styleSheet();
        return QTest::qWaitFor([&] { return indicador()->styleSheet() != antes; }, 5000);
    }
    void TearDown() override {
        Controlador_Teste::TearDown();
        QSettings().clear();
    }
};

TEST_F(Aviso_Test, NewAlarmBlinksAndSoundsRepeatedlyUntilAcknowledged) {
    ASSERT_FALSE(aviso().alertando());
    EXPECT_EQ(aviso().toque().tocados(), 0);
    Le(Read_KALDER_ST_DTA, 4);  // Trip Enrolamento1
    ASSERT_TRUE(aviso().alertando());
    EXPECT_GE(aviso().toque().tocados(), 1) << "the first tone at once";
    EXPECT_TRUE(Piscou());
    EXPECT_TRUE(Piscou());
    // Repeated while nobody acknowledges.
    EXPECT_TRUE(QTest::qWaitFor([&] { return aviso().toque().tocados() >= 2; }, 4 * Aviso_Alarmes::REPETE_MS));

    app->tela_alarmes().Reconhece_Todos();
    app->Manipula_Tela_Apresentacao();
    EXPECT_FALSE(aviso().alertando());
    const int tocados = aviso().toque().tocados();
    // The indicator stays as the acknowledged state draws it: no more blinking.
    const QString parado = indicador()->styleSheet();
    EXPECT_FALSE(parado.contains("background-color: white"));
    EXPECT_FALSE(QTest::qWaitFor([&] { return indicador()->styleSheet() != parado; }, 2 * Aviso_Alarmes::PISCA_MS));
    EXPECT_EQ(aviso().toque().tocados(), tocados);
}

TEST_F(Aviso_Test, SilenciarStopsTheNoticeUntilTheNextNewAlarm) {
    Le(Read_KALDER_ST_DTA, 4);
    ASSERT_TRUE(aviso().alertando());
    app->Show_Alarmes();
    QTest::mouseClick(Widget<QPushButton>(janela(), "botao_Silenciar"), Qt::LeftButton);
    EXPECT_FALSE(aviso().alertando());
    const QString vermelho = indicador()->styleSheet();
    EXPECT_TRUE(vermelho.contains("rgb(200, 0, 0)")) << "still unacknowledged: the steady red";
    EXPECT_FALSE(vermelho.contains("background-color: white"));
    // The same alarm read again is not new; another alarm is.
    Le(Read_KALDER_ST_DTA, 4);
    EXPECT_FALSE(aviso().alertando());
    Le(Read_LUMO_ALARME, 1);
    EXPECT_TRUE(aviso().alertando());
    // The window's menu does the same, by its shortcut.
    janela()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela()));
    QTest::keyClick(janela(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(aviso().alertando());
}

TEST_F(Aviso_Test, WithTheSoundSwitchedOffOnlyTheIndicatorBlinks) {
    app->Show_Alarmes();
    QAction* som = Widget<QAction>(janela(), "acao_Som_Alarmes");
    ASSERT_TRUE(som->isChecked()) << "on unless switched off";
    som->trigger();
    EXPECT_FALSE(QSettings().value(QLatin1String(CHAVE_SOM_ALARMES)).toBool());
    Le(Read_KALDER_ST_DTA, 4);
    EXPECT_TRUE(aviso().alertando());
    EXPECT_TRUE(Piscou());
    EXPECT_EQ(aviso().toque().tocados(), 0);
}

// The tone itself, on the sound card's null device (or the window system's beep where there is no
// ALSA): played off the GUI thread, one at a time.
TEST(Toque, PlaysAToneOnTheGivenDevice) {
    Toque_Alarme toque("null");
    toque.Toca();
    EXPECT_EQ(toque.tocados(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toque.Tocando(); }, 10000));
    // A tone asked while one plays is skipped; the next one after it plays.
    toque.Toca();
    if (toque.Tocando()) {
        toque.Toca();
        EXPECT_EQ(toque.tocados(), 2);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toque.Tocando(); }, 10000));
    EXPECT_EQ(toque.tocados(), 2);
}

// The list opens on the alarms that need the operator; "Todos" adds the normal ones.
TEST_F(Aviso_Test, ListOpensOnActiveAndUnacknowledgedAndSwitchesToAll) {
    Le(Read_KALDER_ST_DTA, 4);
    Le(Read_LUMO_ALARME, 1);
    Le(Read_LUMO_ALARME, 0);  // returned, still unacknowledged
    app->tela_alarmes().Reconhece_Todos();
    Le(Read_HYLO_ALARME, 1);
    app->alarmes().Suspende("hylo/alarme", 60 * 60'000, "teste", "operador");
    app->alarmes().Sincroniza();
    app->Show_Alarmes();
    QComboBox* vista = Widget<QComboBox>(janela(), "combo_Vista");
    EXPECT_EQ(vista->currentText(), QString::fromUtf8("Ativos e não reconhecidos"));
    EXPECT_EQ(app->tela_alarmes().vista_atual(), Janela_Alarmes::Vista::Ativos_Nao_Reconhecidos);
    const QStringList estados = Coluna(0);
    ASSERT_FALSE(estados.isEmpty());
    for (const QString& e : estados)
        EXPECT_FALSE(e.startsWith("Normal") || e.startsWith(QString::fromUtf8("Fora de serviço"))) << e.toStdString();
    EXPECT_TRUE(Coluna(3).contains("Trip Enrolamento1"));

    const int todos = static_cast<int>(app->alarmes().Lista().size());
    vista->setCurrentIndex(1);
    EXPECT_EQ(lista()->model()->rowCount(), todos);
    EXPECT_TRUE(Coluna(0).contains("Normal"));
    // The window's own shortcuts switch the views too.
    janela()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela()));
    QTest::keyClick(janela(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(vista->currentIndex(), 0);
    EXPECT_LT(lista()->model()->rowCount(), todos);
    QTest::keyClick(janela(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(lista()->model()->rowCount(), todos);
    // Acknowledging the selected alarms by the keyboard.
    vista->setCurrentIndex(0);
    Le(Read_ZEFRA_ALARME_2, 2);
    app->tela_alarmes().Atualiza();
    const int linha = Coluna(0).indexOf(QString::fromUtf8("Ativo não reconhecido"));
    ASSERT_GE(linha, 0);
    lista()->selectRow(linha);
    QTest::keyClick(janela(), Qt::Key_R, Qt::ControlModifier);
    app->alarmes().Sincroniza();
    app->tela_alarmes().Atualiza();
    EXPECT_EQ(app->alarmes().Contagem().nao_reconhecidos, 0);
}

// Every text shows whole in its column, in the bold of the unacknowledged rows: the Lumo's two
// trips told apart, a chattering alarm's mark.
TEST_F(Aviso_Test, ColumnsHoldTheirWholeTexts) {
    // The Lumo's low-level alarm comes and goes three times within a minute: chattering.
    for (int i = 0; i < 3; ++i) {
        Le(Read_LUMO_ALARME, 1, 30'000 - i * 10'000);
        Le(Read_LUMO_ALARME, 0, 25'000 - i * 10'000);
    }
    Le(Read_LUMO_ALARME, 1);
    app->Show_Alarmes();
    Widget<QComboBox>(janela(), "combo_Vista")->setCurrentIndex(1);
    QFont negrito = lista()->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    bool oscilante = false;
    for (int c = 0; c < 6; ++c)
        for (const QString& texto : Coluna(c)) {
            EXPECT_LT(medida.horizontalAdvance(texto), lista()->columnWidth(c)) << texto.toStdString();
            oscilante = oscilante || texto.contains("oscilante");
        }
    EXPECT_TRUE(oscilante);
    const QStringList alarmes = Coluna(3);
    EXPECT_TRUE(alarmes.contains("Desligamento Nivel Baixo"));
    EXPECT_TRUE(alarmes.contains("Desligamento Nivel Alto"));
}

TEST_F(Aviso_Test, JournalShowsSeverityAndMilliseconds) {
    Le(Read_KALDER_ST_DTA, 4);
    app->Show_Alarmes();
    Widget<QTabWidget>(janela(), "abas")->setCurrentIndex(1);
    app->tela_alarmes().Filtra_Eventos();
    QAbstractItemModel* m = Widget<QTableView>(janela(), "tabela_Eventos")->model();
    ASSERT_GE(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "Severidade");
    bool trip = false;
    for (int r = 0; r < m->rowCount(); ++r) {
        EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                        .match(m->index(r, 0).data().toString())
                        .hasMatch())
            << m->index(r, 0).data().toString().toStdString();
        if (m->index(r, 3).data().toString() == "Trip Enrolamento1") {
            EXPECT_EQ(m->index(r, 4).data().toString(), "Trip");
            trip = true;
        } else if (m->index(r, 2).data().toString() == "Sistema") {
            EXPECT_EQ(m->index(r, 4).data().toString(), QString()) << "not an alarm";
        }
    }
    EXPECT_TRUE(trip);
}

}  // namespace
