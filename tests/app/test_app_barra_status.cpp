// The main window's status bar: the note to the operator at its right end stays inside the window
// at a laptop's desk however long it is (cut short, its whole text in the tooltip), is shown whole
// where the desk has room, and goes once its time is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>

#include "Barra_Status.h"
#include "Catalogo.h"
#include "controlador_teste.h"

namespace {

class BarraStatusTest : public Controlador_Teste {
  protected:
    QLabel* nota() { return do_painel<QLabel>("label_Aviso_Operador"); }
    // Where widget w ends, in the main window's co-ordinates.
    int Fim_Na_Janela(QWidget* w) { return w->mapTo(painel, QPoint(w->width(), 0)).x(); }
    // The longest note of a write given up that the case can give.
    QString Nota_Mais_Longa() {
        const Catalogo& c = estado().catalogo();
        QString maior;
        for (int n = 0; n < c.total_slots(); ++n) {
            const QString t = Barra_Status::Texto_Escrita_Desistida(c, n);
            if (t.size() > maior.size()) maior = t;
        }
        return maior;
    }
    void Avisa(const QString& texto) {
        estado().ao_avisar_operador(texto.toStdString());
        // The bar lays its widgets out again for the new text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return nota()->text() == texto && nota()->isVisible(); }, 5000));
        QApplication::processEvents();
    }
    // Grabs the main window into the test's own folder (NORVEX_FOTOS: another folder, to look at).
    void Foto(const char* nome) {
        const char* pasta = std::getenv("NORVEX_FOTOS");
        const QString arquivo = QString::fromUtf8(pasta != nullptr ? pasta : ".") + "/" + nome + ".png";
        EXPECT_TRUE(painel->grab().save(arquivo)) << arquivo.toStdString();
    }
};

TEST_F(BarraStatusTest, ALongNoteAt1366StaysInsideTheWindowWithItsWholeTextInTheTooltip) {
    Desk(QSize(1366, 768));
    const QString texto = Nota_Mais_Longa();
    ASSERT_GT(nota()->fontMetrics().horizontalAdvance(texto), 300) << "a note long enough to crowd the bar";
    Avisa(texto);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Fim_Na_Janela(nota()) <= painel->width(); }, 5000))
        << "the note ends at " << Fim_Na_Janela(nota()) << ", the window at " << painel->width();
    EXPECT_GT(nota()->width(), 0);
    EXPECT_EQ(nota()->text(), texto);
    EXPECT_EQ(nota()->toolTip(), texto);
    // The status fields keep their place and stay whole beside it.
    QComboBox* escolha = do_painel<QComboBox>("comboBox_Status_Escolha");
    EXPECT_LE(Fim_Na_Janela(escolha), nota()->mapTo(painel, QPoint(0, 0)).x());
    QLineEdit* status = do_painel<QLineEdit>("lineEdit_Status_Super");
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(QStringLiteral("Off Line")));
    Foto("barra_status_1366_nota_longa");
}

TEST_F(BarraStatusTest, OnAWideDeskANoteIsShownWhole) {
    Desk(QSize(1920, 1080));
    const QString texto = QStringLiteral("Kalder · Temp. Óleo: valor fora da faixa");
    Avisa(texto);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QMargins m = nota()->contentsMargins();
            return nota()->width() - m.left() - m.right() >= nota()->fontMetrics().horizontalAdvance(texto);
        },
        5000))
        << nota()->width();
    EXPECT_LE(Fim_Na_Janela(nota()), painel->width());
    Foto("barra_status_1920_nota");
}

TEST(BarraStatus, ANoteGoesOnceItsTimeIsUpAndANewOneStartsItsOwnTime) {
    QMainWindow janela;
    const Catalogo catalogo(Descricoes(Registro_Do_Caso()));
    Barra_Status barra(janela, catalogo);
    QLabel* nota = janela.findChild<QLabel*>(QStringLiteral("label_Aviso_Operador"));
    ASSERT_NE(nota, nullptr);
    barra.Avisa(QStringLiteral("primeira"), 1000);
    barra.Tique(1000 + Barra_Status::AVISO_MS - 1);
    EXPECT_EQ(nota->text(), QStringLiteral("primeira"));
    barra.Avisa(QStringLiteral("segunda"), 3000);  // before the first one's time is up
    barra.Tique(1000 + Barra_Status::AVISO_MS);
    EXPECT_EQ(nota->text(), QStringLiteral("segunda"));
    EXPECT_EQ(nota->toolTip(), QStringLiteral("segunda"));
    barra.Tique(3000 + Barra_Status::AVISO_MS);
    EXPECT_TRUE(nota->text().isEmpty());
    EXPECT_TRUE(nota->toolTip().isEmpty());
}

}  // namespace
