// The main window at the desks people bring: the panel fitted to the window or at the form's own
// size, the widgets still taking clicks at the fitted scale, the keyboard shortcuts, and where the
// other windows open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <pty.h>
#include <unistd.h>

#include "Janela_Alarmes.h"
#include "Janela_Tendencias.h"
#include "Lugar_Janelas.h"
#include "Equipamentos_Do_Caso.h"
#include "Menus_Painel.h"
#include "Statistica_Lista.h"
#include "Tendencias.h"
#include "Traducao_Qt.h"
#include "Vista_Painel.h"
#include "controlador_teste.h"
#include "espera.h"

namespace {

class PainelTest : public Controlador_Teste {
  protected:
    void SetUp() override {
        escala_esperas = 0.01;
        Controlador_Teste::SetUp();
        // Play starts the real scan task on a line that opens and that nobody answers.
        char nome[128] = {};
        int escravo = -1;
        ASSERT_EQ(::openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
        ::close(escravo);
        app->link().Set_SerialEnable(true);
        app->link().Set_SerialPort(nome);
        app->link().Set_TimeOut(0.05);
        vista = app->vista();
        ASSERT_NE(vista, nullptr);
    }
    void TearDown() override {
        Controlador_Teste::TearDown();
        if (mestre >= 0) ::close(mestre);
        QSettings().clear();
    }
    // Where the drawing's widget `w` lies in the view's viewport.
    QRect Na_Tela(QWidget* w) {
        QWidget* desenho = vista->painel();
        const QRect cena(w->mapTo(desenho, QPoint(0, 0)), w->size());
        return vista->mapFromScene(QRectF(cena)).boundingRect();
    }
    QAction* acao(const char* nome) { return do_painel<QAction>(nome); }

    Vista_Painel* vista = nullptr;
    int mestre = -1;
};

// Fitted, the whole drawing lies inside the view at each desk, with no scroll bar; at the form's
// own size it is drawn at scale 1 and scrolls.
TEST_F(PainelTest, FittedPanelShowsTheWholeCaseAtEveryDesk) {
    for (const QSize desk : {QSize(1366, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        SCOPED_TRACE(desk.width());
        Desk(desk);
        ASSERT_TRUE(vista->ajustado());
        EXPECT_GT(vista->Escala(), 0.5);
        EXPECT_LE(vista->Escala(), 1.0);
        const QRect tudo = vista->mapFromScene(vista->sceneRect()).boundingRect();
        EXPECT_TRUE(vista->viewport()->rect().adjusted(-1, -1, 1, 1).contains(tudo))
            << tudo.width() << "x" << tudo.height();
        EXPECT_FALSE(vista->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(vista->verticalScrollBar()->isVisible());
        // The status bar holds all its fields, the choice at its right end included.
        QWidget* escolha = do_painel<QWidget>("comboBox_Status_Escolha");
        QStatusBar* barra = painel->statusBar();
        EXPECT_LE(escolha->mapTo(barra, QPoint(escolha->width(), 0)).x(), barra->width());
        EXPECT_GE(barra->x() + barra->width(), escolha->mapTo(painel, QPoint(escolha->width(), 0)).x());
        EXPECT_LE(painel->width(), desk.width()) << "the bar never widens the window";
        // It fills the window one way at least.
        EXPECT_TRUE(tudo.width() >= vista->viewport()->width() - 2 || tudo.height() >= vista->viewport()->height() - 2);
    }
}

// Ctrl+0 and the "Exibir" entry switch between the two; the choice is kept for the next start.
TEST_F(PainelTest, FitSwitchGoesToTheFormSizeAndBackAndIsRemembered) {
    Desk(QSize(1366, 768));
    QAction* ajustar = acao("action_Ajustar_Janela");
    ASSERT_TRUE(ajustar->isChecked());
    EXPECT_NE(ajustar->shortcut(), QKeySequence());
    QTest::keyClick(painel, Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(ajustar->isChecked());
    EXPECT_FALSE(vista->ajustado());
    EXPECT_DOUBLE_EQ(vista->Escala(), 1.0);
    QApplication::processEvents();
    EXPECT_TRUE(vista->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(QSettings().value(QLatin1String(CHAVE_AJUSTAR)).toBool());

    // A new start opens at the form's size, as left.
    app.reset();
    SetUp();
    EXPECT_FALSE(acao("action_Ajustar_Janela")->isChecked());
    EXPECT_FALSE(vista->ajustado());
    Desk(QSize(1366, 768));
    acao("action_Ajustar_Janela")->trigger();
    EXPECT_TRUE(vista->ajustado());
    EXPECT_LT(vista->Escala(), 1.0);
    EXPECT_TRUE(QSettings().value(QLatin1String(CHAVE_AJUSTAR)).toBool());
}

// At the fitted scale a click on a field lands in that field (focus, text cursor), and a click on
// a device's picture button opens its window.
TEST_F(PainelTest, ClicksAtTheFittedScaleReachTheWidgetUnderThem) {
    Desk(QSize(1366, 768));
    ASSERT_LT(vista->Escala(), 0.95);
    for (const char* nome : {"lineEdit_Kalder_Tem_S1", "lineEdit_LUMO_Nivel", "lineEdit_Zefra_S3"}) {
        SCOPED_TRACE(nome);
        auto* campo = do_painel<QLineEdit>(nome);
        const QRect r = Na_Tela(campo);
        ASSERT_TRUE(vista->viewport()->rect().contains(r));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(Espera_Ate_Com_Eventos([&] { return campo->hasFocus(); }));
        // Its neighbour on the drawing did not take it.
        EXPECT_EQ(vista->painel()->focusWidget(), campo);
    }
    auto* botao = do_painel<QPushButton>("pushButton_Kalder");
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, Na_Tela(botao).center());
    EXPECT_TRUE(Espera_Ate_Com_Eventos([&] { return app->tela(EQ_KALDER).Janela()->isVisible(); }));
}

// The shortcuts shown in the menus do what their entries do, the menus closed.
TEST_F(PainelTest, ShortcutsDrivePollingAndOpenTheWindows) {
    Desk(QSize(1366, 768));
    struct Caso {
        const char* acao;
        Qt::Key tecla;
    } casos[] = {{"action_Play", Qt::Key_F5}, {"action_Pause", Qt::Key_F6}, {"action_Stop", Qt::Key_F7},
                 {"action_Alarmes", Qt::Key_F8}, {"action_Tendencias", Qt::Key_F9}};
    for (const Caso& c : casos) EXPECT_EQ(acao(c.acao)->shortcut(), QKeySequence(c.tecla)) << c.acao;

    // With the focus in a field of the panel's drawing, too.
    auto* campo = do_painel<QLineEdit>("lineEdit_Kalder_Tem_S1");
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_F5);
    EXPECT_FALSE(acao("action_Play")->isEnabled());
    EXPECT_TRUE(estado().Set_Scan_Equipamento);
    QTest::keyClick(painel, Qt::Key_F6);
    EXPECT_TRUE(acao("action_Play")->isEnabled());
    EXPECT_FALSE(acao("action_Pause")->isEnabled());
    EXPECT_TRUE(Espera_Ate_Com_Eventos([&] { return app->tarefas_scan() == 0; }, 10000));
    QTest::keyClick(painel, Qt::Key_F5);
    EXPECT_TRUE(estado().Set_Scan_Equipamento);
    QTest::keyClick(painel, Qt::Key_F7);
    EXPECT_FALSE(acao("action_Stop")->isEnabled());
    EXPECT_FALSE(estado().Set_Scan_Equipamento);
    EXPECT_TRUE(Espera_Ate_Com_Eventos([&] { return app->tarefas_scan() == 0; }, 10000));

    QTest::keyClick(painel, Qt::Key_F8);
    QMainWindow* alarmes = app->tela_alarmes().janela();
    ASSERT_TRUE(alarmes->isVisible());
    // Esc closes the window that has the focus.
    alarmes->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alarmes));
    QTest::keyClick(alarmes, Qt::Key_Escape);
    EXPECT_FALSE(alarmes->isVisible());

    painel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(painel));
    QTest::keyClick(painel, Qt::Key_F9);
    ASSERT_NE(app->graficos().janela(), nullptr);
    EXPECT_TRUE(app->graficos().janela()->isVisible());
    app->graficos().janela()->close();

    // A detail window closes with Esc too.
    acao("action_Kalder")->trigger();
    QMainWindow* kalder = app->tela(EQ_KALDER).Janela();
    ASSERT_TRUE(kalder->isVisible());
    kalder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kalder));
    QTest::keyClick(kalder, Qt::Key_Escape);
    EXPECT_FALSE(kalder->isVisible());

    // F10 opens the first menu.
    painel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(painel));
    QTest::keyClick(painel, Qt::Key_F10);
    EXPECT_EQ(painel->menuBar()->activeAction(), do_painel<QMenu>("menuFile")->menuAction());
    QTest::keyClick(painel->menuBar(), Qt::Key_Escape);
}

// Play, Pause and Stop sit in the menu bar, so the panel's drawing keeps its place and size.
TEST_F(PainelTest, RunButtonsSitInTheMenuBar) {
    Desk(QSize(1366, 768));
    QWidget* barra = do_painel<QWidget>("barra_Run_Stop");
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(painel->menuBar()->isAncestorOf(barra));
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->actions(), (QList<QAction*>{acao("action_Play"), acao("action_Pause"), acao("action_Stop")}));
    EXPECT_EQ(vista->painel()->size(), QSize(1908, 946));
}

// Every window opens inside the main window's screen, below its menu bar, centred; a window moved
// by the operator opens again where it was left, this run and the next.
TEST_F(PainelTest, WindowsOpenBelowTheMenuBarInsideTheScreenAndKeepTheirPlace) {
    const QRect tela(0, 0, 1366, 768);
    app->lugares()->Define_Tela(tela);
    Desk(QSize(1366, 740));
    const int abaixo_menu = painel->menuBar()->mapToGlobal(QPoint(0, painel->menuBar()->height())).y();
    const QRect area = app->lugares()->Area();
    EXPECT_EQ(area.top(), abaixo_menu);

    QMainWindow* alarmes = app->tela_alarmes().janela();
    std::vector<QMainWindow*> janelas = {alarmes, app->estatistica().Tela_Status(), app->tela(EQ_KALDER).Janela(),
                                         app->tela(EQ_TAVIX1).Janela()};
    app->Show_Alarmes();
    app->Show_Tela_Status();
    acao("action_Kalder")->trigger();
    acao("action_TAVIX_Mestre")->trigger();
    for (QMainWindow* j : janelas) {
        SCOPED_TRACE(j->objectName().toStdString());
        ASSERT_TRUE(j->isVisible());
        EXPECT_TRUE(area.contains(j->frameGeometry())) << j->x() << "," << j->y() << " " << j->width() << "x" << j->height();
        EXPECT_LE(std::abs(j->frameGeometry().center().x() - area.center().x()), 1);
    }
    // Every button of the alarm window within reach, on both tabs.
    auto* abas = Widget<QTabWidget>(alarmes, "abas");
    int botoes = 0;
    for (int aba = 0; aba < abas->count(); ++aba) {
        abas->setCurrentIndex(aba);
        QApplication::processEvents();
        for (QPushButton* b : alarmes->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            ++botoes;
            const QRect r(b->mapTo(alarmes, QPoint(0, 0)), b->size());
            EXPECT_TRUE(alarmes->rect().contains(r)) << b->objectName().toStdString();
        }
    }
    EXPECT_EQ(botoes, 7);  // five on the list, two on the journal
    abas->setCurrentIndex(0);

    const QRect deixada(area.left() + 20, area.top() + 10, 1240, 520);
    alarmes->setGeometry(deixada);
    QApplication::processEvents();
    ASSERT_EQ(alarmes->geometry(), deixada);
    alarmes->close();
    app->Show_Alarmes();
    EXPECT_EQ(alarmes->geometry(), deixada);

    // The next start: the same place.
    alarmes->close();
    app.reset();
    SetUp();
    app->lugares()->Define_Tela(tela);
    Desk(QSize(1366, 740));
    app->Show_Alarmes();
    EXPECT_EQ(app->tela_alarmes().janela()->geometry(), deixada);
}

// Each section's picture button shows its own device's picture.
TEST_F(PainelTest, EachSectionShowsItsOwnDevicesPicture) {
    const struct {
        const char* botao;
        const char* arquivo;
    } casos[] = {{"pushButton_Kalder", "KALDER.png"}, {"pushButton_TAVIX1", "TAVIX.png"},
                 {"pushButton_TAVIX2", "TAVIX.png"},  {"pushButton_Sorel1", "SOREL.jpg"},
                 {"pushButton_LUMO", "LUMO.jpg"},     {"pushButton_OSTRA", "OSTRA.png"},
                 {"pushButton_QUELT", "QUELT.jpg"},   {"pushButton_Zefra", "Zefra.jpg"},
                 {"pushButton_HYLO", "HYLO.jpg"},     {"pushButton_FIORA", "FIORA.jpg"},
                 {"pushButton_WEXA", "WEXA.png"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        auto* botao = do_painel<QPushButton>(c.botao);
        ASSERT_NE(botao, nullptr);
        const QSize tamanho(64, 64);
        const QImage mostrada = botao->icon().pixmap(tamanho).toImage();
        const QImage propria = QIcon(QStringLiteral("Imagem/") + QLatin1String(c.arquivo)).pixmap(tamanho).toImage();
        ASSERT_FALSE(propria.isNull());
        EXPECT_EQ(mostrada.convertToFormat(QImage::Format_ARGB32), propria.convertToFormat(QImage::Format_ARGB32));
    }
}

// The device pictures read nothing: no lit segment and no lit LED (bright red, or the Lumo's bright
// cyan) that could contradict the live values beside them.
TEST(Imagens, DevicePicturesShowBlankDisplaysAndUnlitLeds) {
    const QByteArray fonte = qgetenv("NORVEX_SOURCE_DIR");
    const QString pasta = (fonte.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(fonte)) + "/Imagem/";
    for (const char* nome : {"KALDER.png", "TAVIX.png", "SOREL.jpg", "LUMO.jpg", "lumo.png", "OSTRA.png", "QUELT.jpg",
                             "Zefra.jpg", "HYLO.jpg", "FIORA.jpg", "WEXA.png"}) {
        const QImage imagem(pasta + QLatin1String(nome));
        ASSERT_FALSE(imagem.isNull()) << nome;
        int acesos = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor c = imagem.pixelColor(x, y);
                if (c.alpha() < 200 || c.hsvSaturation() <= 150 || c.value() <= 200) continue;
                const int h = c.hsvHue();
                if (h < 15 || h > 345 || (h >= 160 && h <= 190)) ++acesos;
            }
        EXPECT_EQ(acesos, 0) << nome;
    }
}

// Qt's own texts follow the program's language: a Portuguese locale as it is, any other one
// Brazilian Portuguese.
TEST(Traducao, QtTextsArePortugueseWhateverTheLocale) {
    const struct {
        const char* sistema;
        const char* traducao;
    } casos[] = {{"pt_BR", "pt_BR"}, {"pt_PT", "pt_PT"}, {"en_US", "pt_BR"}, {"C", "pt_BR"}, {"de_DE", "pt_BR"}};
    for (const auto& c : casos)
        EXPECT_EQ(Locale_Das_Traducoes(QLocale(QLatin1String(c.sistema))).name(), QLatin1String(c.traducao)) << c.sistema;

    const QString antes = QCoreApplication::translate("QFileDialog", "Look in:");
    const QStringList carregados = Carrega_Traducoes_Qt(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US")));
    if (carregados.isEmpty()) GTEST_SKIP() << "Qt's translations are not installed (qttranslations5-l10n)";
    EXPECT_TRUE(carregados.front().contains("pt_BR")) << carregados.front().toStdString();
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), antes);
}

}  // namespace
