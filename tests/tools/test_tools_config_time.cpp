// Poll delay window: the delays shown from the read slots and the cell edits applied to
// them in seconds.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "Config_Time_Pull.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "tools_test_support.h"

namespace {

// Types into a cell through its editor, as the operator does, and commits with Return.
void Digita_Na_Tabela(QTableWidget* tabela, int l, int c, const QString& texto) {
    QTableWidgetItem* item = tabela->item(l, c);
    ASSERT_NE(item, nullptr);
    tabela->setCurrentItem(item);
    tabela->editItem(item);
    // Editors of earlier edits may linger until their deferred deletion: take the open one.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : tabela->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Device of each row of the window.
const int EQ_DA_LINHA[11] = {EQ_KALDER, EQ_TAVIX1, EQ_TAVIX2, EQ_SOREL, EQ_LUMO, EQ_OSTRA,
                             EQ_QUELT,  EQ_ZEFRA,  EQ_HYLO,   EQ_FIORA, EQ_WEXA};

class PollDelayTest : public ToolWindowTest {
  protected:
    QMainWindow* janela() { return app->tempo().Config_Time(); }
    QTableWidget* tabela() { return Widget<QTableWidget>(janela(), "Tabela_Time"); }
    bool Delays(int eq, double segundos) {
        const Descricao_Equipamento& d = estado().catalogo().Equipamento(eq);
        for (int i = d.primeiro_slot; i < Fim_Slots(d); ++i)
            if (leitura(i).Sleep.load() != segundos) return false;
        return true;
    }
    double Delay(int eq) { return leitura(estado().catalogo().Equipamento(eq).primeiro_slot).Sleep.load(); }
    QString celula(int l, int c) { return tabela()->item(l, c)->text(); }

    void Digita(int l, int c, const QString& texto) { Digita_Na_Tabela(tabela(), l, c, texto); }
};

TEST_F(PollDelayTest, FormHoldsTheDelayTable) {
    QMainWindow* w = janela();
    EXPECT_EQ(w->objectName(), "Config_Time");
    EXPECT_EQ(w->windowTitle(), "Config Time");
    EXPECT_EQ(w->size(), QSize(519, 300));
    EXPECT_EQ(w->maximumSize(), QSize(600, 300));
    QTableWidget* t = tabela();
    ASSERT_EQ(t->rowCount(), TOTAL_EQUIPAMENTOS);
    ASSERT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(t->gridStyle(), Qt::DashLine);
    EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 19);
    const QStringList cabecalhos = {"Endereço", "Equipamento", "TimeOut\n(ms)", "PollTime\n(ms)"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t->horizontalHeaderItem(c)->text(), cabecalhos[c]);
        EXPECT_TRUE(t->horizontalHeaderItem(c)->font().bold());
    }
    const QStringList enderecos = {"03", "04", "05", "06", "07", "08", "09", "13", "11", "12", "16"};
    for (int l = 0; l < 11; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(celula(l, 0), enderecos[l]);
        EXPECT_EQ(celula(l, 2), "1000");
        EXPECT_EQ(celula(l, 3), (l == 5 || l == 10) ? "600" : "20");
        for (int c : {0, 1}) {
            EXPECT_FALSE(t->item(l, c)->flags() & Qt::ItemIsEditable);
            EXPECT_FALSE(t->item(l, c)->flags() & Qt::ItemIsSelectable);
        }
        for (int c : {2, 3}) {
            EXPECT_TRUE(t->item(l, c)->flags() & Qt::ItemIsEditable);
            EXPECT_EQ(t->item(l, c)->textAlignment(), Qt::AlignCenter);
        }
    }
    EXPECT_EQ(celula(7, 1), "Monitor Universal - Zefra");
    EXPECT_EQ(celula(1, 1), QString::fromUtf8("Relé Regulador de Tensão – TAVIX TR1"));
}

// A device of the catalogue the form does not list gets its row, and a delay typed there reaches
// that device's slots only.
TEST(PollDelayWindow, DeviceMissingFromTheFormGetsItsRowFromTheCatalogue) {
    Caso_Com_Decimo_Segundo caso;
    Estado_Supervisao& estado = caso.estado;
    Janela_Tempo janela(estado);
    QTableWidget* tabela = Widget<QTableWidget>(janela.Config_Time(), "Tabela_Time");
    ASSERT_NE(tabela, nullptr);
    janela.Show_Config_Time();
    janela.Show_Config_Time();
    const int l = caso.linha;
    ASSERT_EQ(tabela->rowCount(), l + 1);
    EXPECT_EQ(tabela->item(l, 0)->text(), caso.endereco);
    EXPECT_EQ(tabela->item(l, 1)->text(), QString::fromUtf8("Termômetro do Transformador - TERMO"));
    EXPECT_EQ(tabela->item(l, 2)->text(), "1000");
    EXPECT_EQ(tabela->item(l, 3)->text(), "2");
    EXPECT_EQ(tabela->item(10, 0)->text(), "16");
    Digita_Na_Tabela(tabela, l, 3, "250");
    EXPECT_EQ(tabela->item(l, 3)->text(), "250");
    EXPECT_DOUBLE_EQ(estado.Read_Regitro_RS485[caso.slot].Sleep.load(), 0.25);
    EXPECT_DOUBLE_EQ(estado.Read_Regitro_RS485[caso.slot + 1].Sleep.load(), 0.25);
    EXPECT_DOUBLE_EQ(estado.Read_Regitro_RS485[Read_WEXA].Sleep.load(), 0.002);
    EXPECT_DOUBLE_EQ(estado.Read_Regitro_RS485[caso.slot - 1].Sleep.load(), 0.002);
    EXPECT_DOUBLE_EQ(estado.Read_Regitro_RS485[caso.slot + 2].Sleep.load(), 0.002);
}

TEST_F(PollDelayTest, OpeningShowsTheRealDelays) {
    app->Show_Config_Time();
    EXPECT_TRUE(janela()->isVisible());
    for (int l = 0; l < 11; ++l) EXPECT_EQ(celula(l, 3), l == 5 ? "600" : "2") << l;
}

// Every header and cell text whole and every row in view, whatever the font: the columns take
// their set widths at least and grow to their texts, the table and the window with them.
class PollDelayFitTest : public PollDelayTest, public ::testing::WithParamInterface<int> {
  protected:
    // Width the cell's text needs to show whole, as the table's delegate measures it.
    int Largura_Do_Texto(int l, int c) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(tabela()->viewport());
        opcao.font = tabela()->font();
        return tabela()->itemDelegate()->sizeHint(opcao, tabela()->model()->index(l, c)).width();
    }

    void Confere_Tudo_Visivel() {
        QTableWidget* t = tabela();
        QApplication::processEvents();
        const int larguras[] = {65, 260, 70, 70};
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(t->columnWidth(c), larguras[c]);
            for (int l = 0; l < 11; ++l) EXPECT_GE(t->columnWidth(c), Largura_Do_Texto(l, c)) << "row " << l;
            EXPECT_GE(t->columnWidth(c), t->horizontalHeader()->sectionSizeHint(c));
        }
        EXPECT_GE(t->viewport()->width(), t->horizontalHeader()->length());
        EXPECT_GE(t->viewport()->height(), t->verticalHeader()->length());
        EXPECT_FALSE(t->verticalScrollBar()->isVisible());
        // the table lies whole inside the window
        const QRect na_janela(t->mapTo(janela(), QPoint(0, 0)), t->size());
        EXPECT_TRUE(janela()->rect().contains(na_janela))
            << na_janela.width() << "x" << na_janela.height();
        EXPECT_GE(t->width(), 500);
    }
};

TEST_P(PollDelayFitTest, ColumnsAndRowsShowWhole) {
    if (GetParam() > 0) {
        QFont f = tabela()->font();
        f.setPointSize(GetParam());
        tabela()->setFont(f);
    }
    app->Show_Config_Time();
    Confere_Tudo_Visivel();
    // a long delay typed later widens its column too
    Digita(10, 3, "2147483647");
    ASSERT_EQ(celula(10, 3), "2147483647");
    Confere_Tudo_Visivel();
}

// 0: the platform's font; then a small and a large one.
INSTANTIATE_TEST_SUITE_P(Fonts, PollDelayFitTest, ::testing::Values(0, 7, 14));

struct CasoEdicao {
    int linha, coluna;
    const char* digitado;
    const char* celula;   // what the cell shows afterwards
    double delay;         // the row's delay afterwards, seconds
    const char* console;  // the line printed, "" for none
};

class PollDelayEditTest : public PollDelayTest, public ::testing::WithParamInterface<CasoEdicao> {};

TEST_P(PollDelayEditTest, CellEdit) {
    const CasoEdicao& k = GetParam();
    app->Show_Config_Time();
    std::vector<bool> habilitados;
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) habilitados.push_back(leitura(n).Enable.load());
    Console console;
    Digita(k.linha, k.coluna, QString::fromUtf8(k.digitado));
    EXPECT_EQ(celula(k.linha, k.coluna), QString::fromUtf8(k.celula));
    EXPECT_TRUE(Delays(EQ_DA_LINHA[k.linha], k.delay)) << Delay(EQ_DA_LINHA[k.linha]);
    EXPECT_EQ(console.texto(), k.console);
    // no other device is touched, and neither column switches any polling or queues any write
    for (int l = 0; l < 11; ++l) {
        if (l != k.linha) {
            EXPECT_TRUE(Delays(EQ_DA_LINHA[l], l == 5 ? 0.6 : 0.002)) << l;
        }
    }
    for (int n = 0; n < DEFAULT_MAX_REGISTRE; ++n) {
        EXPECT_EQ(leitura(n).Enable.load(), static_cast<bool>(habilitados[n])) << "slot " << n;
        EXPECT_FALSE(escrita(n).Flag.load()) << "slot " << n;
    }
}

const char* const NEGATIVO = "\x1b[41m Error - tempo negativo\x1b[0;0;0m\n";
const char* const FORA_DA_FAIXA = "\x1b[41m Error - tempo fora da faixa (max. 2147483647 ms)\x1b[0;0;0m\n";

INSTANTIATE_TEST_SUITE_P(
    Edits, PollDelayEditTest,
    ::testing::Values(
        CasoEdicao{7, 3, "500", "500", 0.5, "linha: 7, Coluna: 3, Valor: 0.5\n"},
        CasoEdicao{7, 3, "abc", "2", 0.002, ""}, CasoEdicao{5, 3, "6x0", "600", 0.6, ""},
        CasoEdicao{0, 3, "0", "0", 0.0, "linha: 0, Coluna: 3, Valor: 0.0\n"},
        // the delay is the typed value over 1000, fraction kept (the cell shows whole ms)
        CasoEdicao{3, 3, "1500.7", "1500", 1500.7 / 1000, "linha: 3, Coluna: 3, Valor: 1.5007000000000001\n"},
        CasoEdicao{10, 3, "1001", "1001", 1.001, "linha: 10, Coluna: 3, Valor: 1.001\n"},
        CasoEdicao{1, 3, "0.4", "0", 0.0004, "linha: 1, Coluna: 3, Valor: 0.0004\n"},
        // negative delays are refused, with the reason on the console
        CasoEdicao{7, 3, "-100", "2", 0.002, NEGATIVO}, CasoEdicao{5, 3, "-0.5", "600", 0.6, NEGATIVO},
        CasoEdicao{2, 3, "-1e400", "2", 0.002, NEGATIVO},
        // the longest delay is what 32-bit milliseconds hold; beyond it nothing is taken
        CasoEdicao{9, 3, "2147483647.9", "2147483647", 2147483647.9 / 1000,
                   "linha: 9, Coluna: 3, Valor: 2147483.6479\n"},
        CasoEdicao{9, 3, "2147483648", "2", 0.002, FORA_DA_FAIXA},
        CasoEdicao{7, 3, "1e20", "2", 0.002, FORA_DA_FAIXA},
        CasoEdicao{5, 3, "1e400", "600", 0.6, FORA_DA_FAIXA},
        // the TimeOut column is normalised and applies nothing
        CasoEdicao{4, 2, "250.9", "250", 0.002, "linha: 4, Coluna: 2, Valor: 0.2509\n"},
        CasoEdicao{4, 2, "-5", "-5", 0.002, "linha: 4, Coluna: 2, Valor: -0.005\n"},
        CasoEdicao{4, 2, "xyz", "xyz", 0.002, ""},
        // and has no range: a large number is normalised like any other; one too large for a
        // double is not a finite number and stays as typed, with nothing printed
        CasoEdicao{4, 2, "2147483648", "2147483648", 0.002, "linha: 4, Coluna: 2, Valor: 2147483.648\n"},
        CasoEdicao{4, 2, "1e20", "100000000000000000000", 0.002,
                   "linha: 4, Coluna: 2, Valor: 100000000000000000.0\n"},
        CasoEdicao{4, 2, "-1e20", "-100000000000000000000", 0.002,
                   "linha: 4, Coluna: 2, Valor: -100000000000000000.0\n"},
        CasoEdicao{4, 2, "1e400", "1e400", 0.002, ""}, CasoEdicao{4, 2, "-1e400", "-1e400", 0.002, ""}));

TEST_F(PollDelayTest, ReopeningShowsTheDelaysEnteredAndAddsNoSecondConnection) {
    app->Show_Config_Time();
    Digita(7, 3, "1001");
    Digita(0, 3, "57");
    janela()->close();
    app->Show_Config_Time();
    EXPECT_EQ(celula(7, 3), "1001");
    EXPECT_EQ(celula(0, 3), "57");

    Console console;
    Digita(2, 3, "30");
    EXPECT_EQ(console.texto(), "linha: 2, Coluna: 3, Valor: 0.03\n");
}

TEST_F(PollDelayTest, OpeningAppliesNothingEvenWithAnEditedCellCurrent) {
    app->Show_Config_Time();
    Digita(5, 3, "700");
    ASSERT_TRUE(Delays(EQ_OSTRA, 0.7));
    // A stop puts the Ostra delay back to 600 ms; the others keep theirs.
    Digita(7, 3, "40");
    app->Set_Scan_Stop();
    ASSERT_TRUE(Delays(EQ_OSTRA, 0.6));
    tabela()->setCurrentCell(5, 3);
    app->Show_Config_Time();
    EXPECT_EQ(celula(5, 3), "600");
    EXPECT_TRUE(Delays(EQ_OSTRA, 0.6));
    EXPECT_EQ(celula(7, 3), "40");
    EXPECT_TRUE(Delays(EQ_ZEFRA, 0.04));
}

}  // namespace
