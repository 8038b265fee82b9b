// Looks of the main panel and the Kalder detail window that the refresh tests do not see:
// the life bars' percentage text, the white rectangle under the health and load boxes, and the
// size of the Kalder picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "Equipamentos_Do_Caso.h"
#include "Tela_Kalder.h"
#include "application.h"
#include "controlador_teste.h"

namespace {

class FormasTest : public Controlador_Teste {
  protected:
    void SetUp() override {
        Controlador_Teste::SetUp();
        QApplication::processEvents();
    }

    // Saves a picture under <build>/devices_gui_png for a look by eye.
    static void Grava(const QImage& imagem, const char* nome) {
        const QString pasta =
            qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
        ASSERT_TRUE(QDir().mkpath(pasta));
        EXPECT_TRUE(imagem.save(pasta + "/" + nome)) << nome;
    }
};

// Pixels of the lower part of a bar that the text turns from the fill to a clearly different
// shade: text that stands out from what is behind it.
int Pixels_Do_Texto(const QImage& com_texto, const QImage& sem_texto, int altura) {
    int n = 0;
    for (int y = com_texto.height() - altura; y < com_texto.height(); ++y)
        for (int x = 0; x < com_texto.width(); ++x)
            if (std::abs(qGray(com_texto.pixel(x, y)) - qGray(sem_texto.pixel(x, y))) > 100) ++n;
    return n;
}

// The vertical life bars draw their "%p%" text at the bottom, dark on a light fill, wide
// enough for "100%", at every value from empty to full. (Without a style of their own the bars
// draw no text when vertical.)
TEST_F(FormasTest, LifeBarsShowTheirPercentage) {
    for (QProgressBar* barra : {Widget<QProgressBar>(painel, "progressBar_Vida_Enr1"),
                                Widget<QProgressBar>(painel, "progressBar_Vida_Enr2"),
                                Widget<QProgressBar>(painel, "progressBar_Vida_Enr3")}) {
        SCOPED_TRACE(barra->objectName().toStdString());
        EXPECT_EQ(barra->orientation(), Qt::Vertical);
        EXPECT_EQ(barra->format(), "%p%");
        EXPECT_TRUE(barra->alignment() & Qt::AlignBottom);
        EXPECT_EQ(barra->minimum(), 0);
        EXPECT_EQ(barra->maximum(), 100);
        barra->ensurePolished();
        const int largura_texto = QFontMetrics(barra->font()).horizontalAdvance("100%");
        EXPECT_LE(largura_texto, barra->contentsRect().width() - 2);
        const int altura_texto = QFontMetrics(barra->font()).height();
        for (int valor : {0, 7, 64, 100}) {
            SCOPED_TRACE(valor);
            barra->setValue(valor);
            const QImage com_texto = barra->grab().toImage();
            barra->setFormat("");
            const QImage sem_texto = barra->grab().toImage();
            barra->setFormat("%p%");
            EXPECT_GT(Pixels_Do_Texto(com_texto, sem_texto, altura_texto + 4), 20);
            EXPECT_EQ(Pixels_Do_Texto(com_texto, sem_texto, com_texto.height()),
                      Pixels_Do_Texto(com_texto, sem_texto, altura_texto + 4));  // at the bottom only
        }
    }
    Widget<QProgressBar>(painel, "progressBar_Vida_Enr1")->setValue(100);
    Widget<QProgressBar>(painel, "progressBar_Vida_Enr2")->setValue(0);
    Widget<QProgressBar>(painel, "progressBar_Vida_Enr3")->setValue(58);
    // as a live section shows them (a section without communication is dimmed)
    if (Widget<QFrame>(painel, "frame")->graphicsEffect() != nullptr)
        Widget<QFrame>(painel, "frame")->graphicsEffect()->setEnabled(false);
    Grava(Widget<QFrame>(painel, "frame")->grab().toImage(), "life_bars.png");
}

// The white rectangle keeps its place under the health and load-demand boxes and draws no
// outline that would show through them.
TEST_F(FormasTest, WhiteRectangleUnderTheBoxesHasNoOutline) {
    QFrame* f = Widget<QFrame>(painel, "frame_2");
    EXPECT_EQ(f->geometry(), QRect(30, 790, 401, 111));
    EXPECT_EQ(f->styleSheet(), "background-color: rgb(255, 255, 255);");
    const QObjectList& irmaos = f->parent()->children();
    EXPECT_LT(irmaos.indexOf(f), irmaos.indexOf(Widget<QFrame>(painel, "frame_3")));
    EXPECT_LT(irmaos.indexOf(f), irmaos.indexOf(Widget<QFrame>(painel, "frame_4")));
    EXPECT_TRUE(f->geometry().intersects(Widget<QFrame>(painel, "frame_3")->geometry()));
    EXPECT_TRUE(f->geometry().intersects(Widget<QFrame>(painel, "frame_4")->geometry()));

    const QImage img = f->grab().toImage();
    ASSERT_EQ(img.size(), QSize(401, 111));
    int fora_do_branco = 0;
    for (int x = 0; x < img.width(); ++x)
        for (int y : {0, 1, img.height() - 2, img.height() - 1})
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++fora_do_branco;
    for (int y = 0; y < img.height(); ++y)
        for (int x : {0, 1, img.width() - 2, img.width() - 1})
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++fora_do_branco;
    EXPECT_EQ(fora_do_branco, 0);

    QWidget* desenho = Widget<QWidget>(painel, "scrollAreaWidgetContents");
    ASSERT_NE(desenho, nullptr);
    Grava(desenho->grab(QRect(10, 600, 460, 320)).toImage(), "health_and_load.png");
}

// The Kalder picture takes its full 220 x 200 in the fixed-size detail window, and what lies
// below it still shows.
TEST_F(FormasTest, KalderPictureAtFullSize) {
    static_cast<Tela_Kalder&>(app->tela(EQ_KALDER)).show_Tela_Scan_Kalder();
    QApplication::processEvents();
    QMainWindow* k = app->tela(EQ_KALDER).Janela();
    EXPECT_EQ(Widget<QLabel>(k, "Imagem_KALDER")->maximumSize(), QSize(220, 200));
    EXPECT_TRUE(Widget<QLabel>(k, "Imagem_KALDER")->hasScaledContents());
    EXPECT_EQ(Widget<QLabel>(k, "Imagem_KALDER")->size(), QSize(220, 200));
    // nothing below it is pushed out of sight: every field of the first tab shows whole, one
    // row under the other, and the last button row stays inside the window
    QWidget* pagina = Widget<QWidget>(k, "tab_Indicacao");
    const QList<QLineEdit*> campos = pagina->findChildren<QLineEdit*>();
    ASSERT_EQ(campos.size(), 17);
    for (QLineEdit* campo : campos) {
        SCOPED_TRACE(campo->objectName().toStdString());
        EXPECT_TRUE(pagina->rect().contains(QRect(campo->mapTo(pagina, QPoint(0, 0)), campo->size())));
        EXPECT_GE(campo->height(), campo->fontMetrics().height());
        for (QLineEdit* outro : campos)
            if (outro != campo) {
                EXPECT_FALSE(campo->geometry().intersects(outro->geometry()));
            }
    }
    QWidget* central = k->centralWidget();
    QPushButton* ultimo = Widget<QPushButton>(k, "pushButton_Kalder_Aplicacao");
    EXPECT_TRUE(central->rect().contains(QRect(ultimo->mapTo(central, QPoint(0, 0)), ultimo->size())));
    EXPECT_EQ(k->centralWidget()->size(), QSize(571, 523));
    Grava(k->grab().toImage(), "kalder_picture.png");
}

// Before Play: after the first refresh tick the main panel and every detail window show the initial
// values. Each device's "Produto" menu entry and picture button open its window; a picture of the
// panel and of each window is kept for a look by eye.
TEST_F(FormasTest, PanelAndEveryDetailWindowBeforePlay) {
    app->Manipula_Tela_Apresentacao();
    QApplication::processEvents();
    QWidget* desenho = Widget<QWidget>(painel, "scrollAreaWidgetContents");
    ASSERT_NE(desenho, nullptr);
    Grava(desenho->grab().toImage(), "main_panel_before_play.png");

    const struct {
        int eq;
        const char* acao;
        const char* botao;
        const char* janela;  // the window's object name
    } casos[] = {
        {EQ_KALDER, "action_Kalder", "pushButton_Kalder", "Display_Kalder"},
        {EQ_TAVIX1, "action_TAVIX_Mestre", "pushButton_TAVIX1", "Display_Tavix_Mestre"},
        {EQ_TAVIX2, "action_TAVIX_Sequidor", "pushButton_TAVIX2", "Display_Tavix_TR2"},
        {EQ_SOREL, "action_Sorel1", "pushButton_Sorel1", "Display_Sorel"},
        {EQ_LUMO, "action_LUMO", "pushButton_LUMO", "Display_Lumo"},
        {EQ_OSTRA, "action_OSTRA", "pushButton_OSTRA", "Display_Ostra"},
        {EQ_QUELT, "action_QUELT", "pushButton_QUELT", "Dispay_Quelt"},
        {EQ_ZEFRA, "action_Zefra", "pushButton_Zefra", "Display_Zefra"},
        {EQ_HYLO, "action_HYLO", "pushButton_HYLO", "HYLO"},
        {EQ_FIORA, "action_FIORA", "pushButton_FIORA", "Display_Fiora"},
        {EQ_WEXA, "action_WEXA", "pushButton_WEXA", "Display_Wexa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        QMainWindow* janela = app->tela(c.eq).Janela();
        EXPECT_EQ(janela->objectName(), c.janela);
        ASSERT_FALSE(janela->isVisible());
        Widget<QAction>(painel, c.acao)->trigger();
        EXPECT_TRUE(janela->isVisible()) << "menu entry";
        janela->close();
        QTest::mouseClick(Widget<QPushButton>(painel, c.botao), Qt::LeftButton);
        EXPECT_TRUE(janela->isVisible()) << "picture button";
        QApplication::processEvents();
        Grava(janela->grab().toImage(), (std::string("before_play_") + c.janela + ".png").c_str());
        janela->close();
    }
}

}  // namespace
