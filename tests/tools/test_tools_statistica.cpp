// Statistics window: the form, the statistics refresh of one device (row and status-bar
// field), switching a device's polling, and the resets.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <array>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Statistica_Lista.h"
#include "tools_test_support.h"

namespace {

// Ties one device to the places it shows up: eq indexes the counters, the refresh flags and the
// catalogue, while the other members say where on screen its values must appear.
struct Dispositivo {
    int eq;
    // Zero-based index of the top-level item in the tree; the number shown in column 0 is one
    // higher, so row 7 reads "08".
    int linha;
    // Text expected in column 1 once the window has been opened or the row refreshed. It is
    // compared exactly and carries no leading zero. It does not follow the row order: row 7 shows
    // "13" and row 8 shows "11".
    const char* endereco;
    const char* campo;  // its status-bar field
};
// Entries stand in row order, 0 to 10. Tests loop over this table to reach all eleven form rows,
// so a wrong address or field name here fails several of them.
const std::vector<Dispositivo> DISPOSITIVOS = {
    {EQ_KALDER, 0, "3", "lineEdit_Status_Kalder"}, {EQ_TAVIX1, 1, "4", "lineEdit_Status_TAVIX1"},
    {EQ_TAVIX2, 2, "5", "lineEdit_Status_TAVIX2"}, {EQ_SOREL, 3, "6", "lineEdit_Status_Sorel"},
    {EQ_LUMO, 4, "7", "lineEdit_Status_LUMO"},     {EQ_OSTRA, 5, "8", "lineEdit_Status_OSTRA"},
    {EQ_QUELT, 6, "9", "lineEdit_Status_QUELT"},   {EQ_ZEFRA, 7, "13", "lineEdit_Status_Zefra"},
    {EQ_HYLO, 8, "11", "lineEdit_Status_HYLO"},    {EQ_FIORA, 9, "12", "lineEdit_Status_FIORA"},
    {EQ_WEXA, 10, "16", "lineEdit_Status_WEXA"},
};

// Drives the window through the application object: a test writes counters into the shared state,
// runs a refresh, an opening or a reset, then reads the texts back from the widgets. Widgets are
// looked up again at each call instead of being kept.
class StatisticsTest : public ToolWindowTest {
  protected:
    // Gives access to the window without showing it, so its initial texts can be read before any
    // opening has changed them.
    QMainWindow* janela() { return app->estatistica().Tela_Status(); }
    QTreeWidget* tabela() { return Widget<QTreeWidget>(janela(), "Tabela_RX_TX"); }
    QTreeWidgetItem* linha(int l) { return tabela()->topLevelItem(l); }
    QAction* acao(const char* nome) { return Widget<QAction>(janela(), nome); }
    QLineEdit* campo(const char* nome) { return do_painel<QLineEdit>(nome); }
    QComboBox* combo_escolha() { return do_painel<QComboBox>("comboBox_Status_Escolha"); }
    // Changes the shared state only. The row keeps its old texts until a tick, a full refresh, an
    // opening or a reset writes it again.
    void Define_Contadores(int eq, long tx, long rx, long erro) {
        estado().Contadores_Equipamento[eq].TX = tx;
        estado().Contadores_Equipamento[eq].RX = rx;
        estado().Contadores_Equipamento[eq].Error = erro;
    }
    // True when every read slot of the device equals esperado. Passing false therefore asks for
    // all slots off, which is stricter than negating the call with true: a device with one slot on
    // and another off fails both.
    bool Leituras_Habilitadas(int eq, bool esperado) {
        const Descricao_Equipamento& d = estado().catalogo().Equipamento(eq);
        // The range is half open: primeiro_slot belongs to the device, Fim_Slots(d) is the first
        // index past it.
        for (int i = d.primeiro_slot; i < Fim_Slots(d); ++i)
            if (leitura(i).Enable.load() != esperado) return false;
        return true;
    }
    // One refresh tick with device eq's flag raised: its statistics row and status field first.
    void Atualiza(int eq) {
        // Lowers all flags first, so that a refresh still pending for another device cannot take
        // part in the tick and write a second row.
        for (auto& f : estado().Atualiza_Equipamento) f = false;
        estado().Atualiza_Equipamento[eq] = true;
        app->Manipula_Tela_Apresentacao();
    }
};

// ---- Form ---------------------------------------------------------------------------

TEST_F(StatisticsTest, FormHoldsElevenRowsWithTheirInitialTexts) {
    // Nothing may open or refresh the window in this test: both would replace the initial texts
    // checked below.
    QMainWindow* w = janela();
    EXPECT_EQ(w->objectName(), "Estatistica");
    EXPECT_EQ(w->windowTitle(), "Status");
    EXPECT_EQ(w->size(), QSize(859, 263));
    EXPECT_EQ(w->minimumSize(), QSize(746, 110));
    EXPECT_FALSE(w->isVisible());

    QTreeWidget* t = tabela();
    EXPECT_TRUE(t->alternatingRowColors());
    // Rows are found by position throughout these tests, and a sorted tree would break the link
    // between device and row index.
    EXPECT_FALSE(t->isSortingEnabled());
    EXPECT_EQ(t->textElideMode(), Qt::ElideLeft);
    EXPECT_EQ(t->header()->defaultSectionSize(), 60);
    const QStringList cabecalhos = {"Enable",  "Endereço",  "Equipamento",   "Msg. Tx",
                                    "Msg. Rx", "Msg. Erro", "Percentual Rx", "Percentual Error"};
    ASSERT_EQ(t->columnCount(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(t->headerItem()->text(c), cabecalhos[c]);
        EXPECT_EQ(t->headerItem()->textAlignment(c), Qt::AlignCenter);
    }

    const std::array<const char*, 11> descricoes = {"Monitor de Temperatura - Kalder",
                                                    "Relé Regulador de Tensão – TAVIX TR1",
                                                    "Relé Regulador de Tensão – TAVIX TR2",
                                                    "Monitor de Temperatura - Sorel 1",
                                                    "Monitor de Nível de Óleo - LUMO",
                                                    "Indicador com Paralelismo - OSTRA",
                                                    "Indicador de TAP – QUELT",
                                                    "Monitor Universal - Zefra",
                                                    "Relé de Bolsa e Membrana - HYLO",
                                                    "Transdutor de Temperatura - FIORA",
                                                    "Conversor fibra Analógico Digital - WEXA"};
    // The form's eleven rows; a device after them gets its row from the catalogue.
    ASSERT_EQ(t->topLevelItemCount(), TOTAL_EQUIPAMENTOS);
    // Only the eleven rows of the form are checked here; a row added from the catalogue has a test
    // of its own.
    for (int l = 0; l < 11; ++l) {
        SCOPED_TRACE(l);
        QTreeWidgetItem* it = linha(l);
        EXPECT_EQ(it->text(0), QString::asprintf("%02d", l + 1));
        // The last row, WEXA, is the one that starts unchecked, in step with its read slots being
        // off at construction.
        EXPECT_EQ(it->checkState(0), l < 10 ? Qt::Checked : Qt::Unchecked);
        // Stays until an opening or the device's own refresh writes the address, which lets other
        // tests use "None" as the sign of an untouched row.
        EXPECT_EQ(it->text(1), "None");
        EXPECT_EQ(it->text(2), QString::fromUtf8(descricoes[l]));
        for (int c = 3; c <= 5; ++c) EXPECT_EQ(it->text(c), "0");
        // Three spellings of zero tell who wrote a share last: "0.00%" is the form's initial text,
        // "0.0%" comes from a device refresh and "0.0 %", with a space, from a reset.
        EXPECT_EQ(it->text(6), "0.00%");
        EXPECT_EQ(it->text(7), "0.00%");
    }

    // Menu: one submenu per device, then "All", each with one "Reset" action.
    QStringList submenus = {"01 -Monitor de Temperatura - Kalder",
                                  "02 - Relé Regulador de Tensão - TAVIX TR1",
                                  "03 - Relé Regulador de Tensão - TAVIX TR2",
                                  "Monitor de Temperatura - Sorel 1",
                                  "05 - Monitor de Nível de Óleo - LUMO",
                                  "06 - Indicador de TAP controle de Paralelismo - OSTRA",
                                  "07 - Inidicador de TAP - QUELT",
                                  "08 - Monitor Universal - Zefra",
                                  "09 - Relé de Bolsa e Membrana - HYLO",
                                  "10 - Transdutor de Temperatura - FIORA",
                                  "11 - Conversor Analógico Digital - WEXA",
                                  "All"};
    // A device after the form's eleven gets its entry before "All", worded as the form's.
    for (int eq = 12; eq <= TOTAL_EQUIPAMENTOS; ++eq)
        submenus.insert(submenus.size() - 1, QStringLiteral("%1 - %2").arg(eq, 2, 10, QLatin1Char('0')).arg(
                                                 QString::fromUtf8(Catalogo_Do_Caso().Equipamento(eq).descricao)));
    const QList<QAction*> topo = w->menuBar()->actions();
    ASSERT_EQ(topo.size(), 1);
    EXPECT_EQ(topo[0]->text(), "Reset Statistica");
    const QList<QAction*> itens = topo[0]->menu()->actions();
    // Must stop the test on a mismatch, since the loop indexes submenus with the position of each
    // menu entry.
    ASSERT_EQ(itens.size(), submenus.size());
    for (int i = 0; i < itens.size(); ++i) {
        EXPECT_EQ(itens[i]->text(), submenus[i]);
        // Also an assertion that stops the test, because the next lines dereference the submenu.
        ASSERT_NE(itens[i]->menu(), nullptr);
        ASSERT_EQ(itens[i]->menu()->actions().size(), 1);
        EXPECT_EQ(itens[i]->menu()->actions()[0]->text(), "Reset");
    }
    // Checks that the action at this menu position is the very object found by name, since the
    // reset tests trigger actions by name and never go through the menu.
    EXPECT_EQ(itens[7]->menu()->actions()[0], acao("actionReset_Zefra"));
    EXPECT_EQ(itens.back()->menu()->actions()[0], acao("actionReset_All"));
}

TEST_F(StatisticsTest, OpeningShowsAddressesAndCountersOfEveryRow) {
    // Set before the window opens, so the counters seen below can only have come from the refresh
    // that opening performs.
    Define_Contadores(EQ_HYLO, 12, 11, 1);
    app->Show_Tela_Status();
    EXPECT_TRUE(janela()->isVisible());
    // The set widths are minimums: every header and device name shows whole.
    const int larguras[] = {65, 65, 275, 75, 75, 75, 90, 90};
    for (int c = 0; c < 8; ++c) {
        EXPECT_GE(tabela()->columnWidth(c), larguras[c]) << c;
        EXPECT_GE(tabela()->columnWidth(c), tabela()->header()->sectionSizeHint(c)) << c;
    }
    for (const Dispositivo& d : DISPOSITIVOS) {
        // Measured with the table's own font, so the check holds for whatever font the platform
        // supplies.
        const QFontMetrics m(tabela()->font());
        EXPECT_GE(tabela()->columnWidth(2), m.horizontalAdvance(linha(d.linha)->text(2))) << d.eq;
    }
    for (const Dispositivo& d : DISPOSITIVOS) {
        SCOPED_TRACE(d.eq);
        EXPECT_EQ(linha(d.linha)->text(1), d.endereco);
        EXPECT_EQ(linha(d.linha)->textAlignment(1), Qt::AlignCenter);
        EXPECT_EQ(linha(d.linha)->textAlignment(6), Qt::AlignCenter);
        // the full refresh leaves the shares alone
        EXPECT_EQ(linha(d.linha)->text(6), "0.00%");
    }
    // Counters are right-aligned with spaces to ten characters: 12 becomes eight spaces and two
    // digits, 1 becomes nine spaces and one digit.
    EXPECT_EQ(linha(8)->text(3), "        12");
    EXPECT_EQ(linha(8)->text(4), "        11");
    EXPECT_EQ(linha(8)->text(5), "         1");
    EXPECT_EQ(linha(0)->text(3), "         0");
}

// A device of the catalogue the form does not list gets its row, and the row works like the
// form's: address and counters on opening, its check box, its reset entry, nothing doubled on
// reopening.
TEST(StatisticsWindow, DeviceMissingFromTheFormGetsItsRowFromTheCatalogue) {
    // Supplies a state whose catalogue has a device beyond the form's eleven. The window is built
    // directly on that state, without the application object of the other tests.
    Caso_Com_Decimo_Segundo caso;
    Estado_Supervisao& estado = caso.estado;
    // Collects each device number the window reports through its callback. It is declared before
    // the window because the callback holds a reference to it and must not outlive it.
    std::vector<int> mudou;
    Janela_Estatistica janela(estado, [&](int eq) { mudou.push_back(eq); });
    QTreeWidget* tabela = Widget<QTreeWidget>(janela.Tela_Status(), "Tabela_RX_TX");
    ASSERT_NE(tabela, nullptr);
    const int eq = caso.numero;
    estado.Contadores_Equipamento[eq].TX = 7;
    estado.Contadores_Equipamento[eq].RX = 6;
    estado.Contadores_Equipamento[eq].Error = 1;
    // Opened twice on purpose: a row added again would break the row count below, and a second
    // signal connection would print the console line twice and leave two entries in mudou.
    janela.Show_Tela_Status();
    janela.Show_Tela_Status();
    ASSERT_EQ(tabela->topLevelItemCount(), caso.linha + 1);
    QTreeWidgetItem* l = tabela->topLevelItem(caso.linha);
    EXPECT_EQ(l->text(0), QString::number(eq));
    EXPECT_EQ(l->text(1), caso.endereco);
    EXPECT_EQ(l->text(2), QString::fromUtf8("Termômetro do Transformador - TERMO"));
    EXPECT_EQ(l->text(3), "         7");
    EXPECT_EQ(l->text(5), "         1");
    EXPECT_EQ(tabela->topLevelItem(10)->text(2), QString::fromUtf8("Conversor fibra Analógico Digital - WEXA"));
    EXPECT_EQ(l->checkState(0), Qt::Unchecked);  // its slots are switched off at construction
    EXPECT_FALSE(estado.Leitura_Habilitada(eq));
    {
        Console console;
        // Setting the check state raises the item's change signal at once, so slots, console and
        // callback can be checked on the following lines without running the event loop.
        l->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(estado.Leitura_Habilitada(eq));
        // Looks at the device's second slot, to show that the switch covers more than the first
        // one.
        EXPECT_TRUE(estado.Read_Regitro_RS485[caso.slot + 1].Enable.load());
        EXPECT_EQ(console.texto(), "Item " + std::to_string(eq) + " Checked\n");
    }
    // Exactly one entry: the check box reported once, and the texts written by the two openings
    // did not count as a change.
    EXPECT_EQ(mudou, std::vector<int>{eq});
    // Its reset entry, one per device, before "All".
    QAction* reset = Widget<QAction>(janela.Tela_Status(), "actionReset_Termo");
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    EXPECT_EQ(estado.Contadores_Equipamento[eq].TX.load(), 0);
    EXPECT_EQ(l->text(3), "         0");
    EXPECT_EQ(l->text(7), "0.0 %");
    const QList<QAction*> itens = janela.Tela_Status()->menuBar()->actions()[0]->menu()->actions();
    // One entry per device plus "All". With eq 12 that makes 13 entries: the new device at index
    // 11 and "All" at index 12.
    ASSERT_EQ(itens.size(), eq + 1);
    // value(0) yields a null pointer for an empty list, so a missing action fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(itens[eq - 1]->menu()->actions().value(0), reset);
    EXPECT_EQ(itens[eq]->text(), "All");
}

// ---- Statistics refresh of one device -----------------------------------------------

struct CasoContadores {
    // Counters fed in and the texts expected out. The three counter columns are padded to ten
    // characters, while the two shares carry one decimal and no padding.
    long tx, rx, erro;
    const char *col3, *col4, *col5, *perc_rx, *perc_erro;
};

class StatisticsRowTest : public StatisticsTest, public ::testing::WithParamInterface<CasoContadores> {};

// Runs every counter case against each device and each choice of the status combo box, five
// refreshes per device.
TEST_P(StatisticsRowTest, RowAndStatusFieldOfEveryDevice) {
    const CasoContadores& k = GetParam();
    // The order follows the combo box index: 0 sent, 1 received, 2 errors, 3 received share, 4
    // error share. The status field shows the counters without the padding used in the row, so
    // they are built from the plain numbers.
    const QStringList campo_esperado = {QString::number(k.tx), QString::number(k.rx), QString::number(k.erro),
                                        k.perc_rx, k.perc_erro};
    for (const Dispositivo& d : DISPOSITIVOS) {
        SCOPED_TRACE(d.eq);
        Define_Contadores(d.eq, k.tx, k.rx, k.erro);
        for (int escolha = 0; escolha < 5; ++escolha) {
            // The choice must be in place before the tick, because the tick writes the status
            // field according to the choice current at that moment.
            combo_escolha()->setCurrentIndex(escolha);
            Atualiza(d.eq);
            QTreeWidgetItem* it = linha(d.linha);
            EXPECT_EQ(it->text(1), d.endereco);
            EXPECT_EQ(it->text(3), k.col3);
            EXPECT_EQ(it->text(4), k.col4);
            EXPECT_EQ(it->text(5), k.col5);
            EXPECT_EQ(it->text(6), k.perc_rx);
            EXPECT_EQ(it->text(7), k.perc_erro);
            EXPECT_EQ(campo(d.campo)->text(), campo_esperado[escolha]) << "choice " << escolha;
        }
        // Clears the state only, so the next device starts with no counters left over; the row
        // just checked keeps its last texts.
        Define_Contadores(d.eq, 0, 0, 0);
    }
}

// The expected shares fit received over sent, and errors over received plus errors. For 10, 10 and
// 5 that is 10/10 = 100.0% and 5/15 = 33.3%, so the two need not add up to 100. For 0, 0 and 29
// the error share is 29/29 = 100.0%, and a zero divisor must give 0.0%. The last case has eleven
// digits, one more than the padding, and needs a long of 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Counters, StatisticsRowTest,
    ::testing::Values(CasoContadores{0, 0, 0, "         0", "         0", "         0", "0.0%", "0.0%"},
                      CasoContadores{8, 7, 1, "         8", "         7", "         1", "87.5%", "12.5%"},
                      CasoContadores{3, 2, 1, "         3", "         2", "         1", "66.7%", "33.3%"},
                      CasoContadores{200, 199, 1, "       200", "       199", "         1", "99.5%", "0.5%"},
                      CasoContadores{5, 0, 5, "         5", "         0", "         5", "0.0%", "100.0%"},
                      // a refused gateway connection: errors with nothing sent
                      CasoContadores{0, 0, 29, "         0", "         0", "        29", "0.0%", "100.0%"},
                      CasoContadores{10, 10, 5, "        10", "        10", "         5", "100.0%", "33.3%"},
                      // wider than the field: nothing is cut off
                      CasoContadores{12345678901, 12345678901, 0, "12345678901", "12345678901", "         0",
                                     "100.0%", "0.0%"}));

TEST_F(StatisticsTest, RefreshTouchesOnlyItsOwnRowAndField) {
    Define_Contadores(EQ_ZEFRA, 8, 7, 1);
    // A marker no refresh would produce: if the tick for the other device wrote this field, the
    // text would be gone.
    campo("lineEdit_Status_Kalder")->setText("antes");
    Atualiza(EQ_ZEFRA);
    EXPECT_EQ(linha(7)->text(5), "         1");
    EXPECT_EQ(campo("lineEdit_Status_Zefra")->text(), "1");  // "Msg Erro" is the start choice
    for (int l = 0; l < 11; ++l) {
        if (l == 7) continue;
        // Both texts are still the form's own, so neither an opening nor a refresh has reached
        // these rows.
        EXPECT_EQ(linha(l)->text(1), "None") << l;
        EXPECT_EQ(linha(l)->text(6), "0.00%") << l;
    }
    EXPECT_EQ(campo("lineEdit_Status_Kalder")->text(), "antes");

    // With no choice the field keeps its text; the row is still written.
    combo_escolha()->setCurrentIndex(-1);
    // The error count moves from 1 to 2, so a field still showing "1" proves it was skipped, while
    // the "2" in the row proves the tick did run.
    Define_Contadores(EQ_ZEFRA, 9, 7, 2);
    Atualiza(EQ_ZEFRA);
    EXPECT_EQ(campo("lineEdit_Status_Zefra")->text(), "1");
    EXPECT_EQ(linha(7)->text(5), "         2");
}

TEST_F(StatisticsTest, DeviceRefreshDispatchWritesTheRowFirst) {
    Define_Contadores(EQ_LUMO, 4, 3, 1);
    // Index 3 selects the received share, here 3 of 4 messages, so the row and the status field
    // must both end at 75.0%.
    combo_escolha()->setCurrentIndex(3);
    for (auto& f : estado().Atualiza_Equipamento) f = false;
    estado().Atualiza_Equipamento[EQ_LUMO] = true;
    app->Manipula_Tela_Apresentacao();
    EXPECT_EQ(linha(4)->text(4), "         3");
    EXPECT_EQ(linha(4)->text(6), "75.0%");
    EXPECT_EQ(campo("lineEdit_Status_LUMO")->text(), "75.0%");
}

// ---- Enabling and disabling polling -------------------------------------------------

TEST_F(StatisticsTest, CheckBoxSwitchesTheReadSlotsOfItsDeviceOnly) {
    EXPECT_TRUE(Leituras_Habilitadas(EQ_WEXA, false));  // switched off at construction
    app->Show_Tela_Status();
    // Created after the opening, so the captured text holds just the lines printed by the check
    // boxes that follow.
    Console console;

    linha(7)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Leituras_Habilitadas(EQ_ZEFRA, false));
    // Stops at 10 because the eleventh device, WEXA, is still switched off at this point and would
    // fail the check.
    for (int eq = 1; eq <= 10; ++eq) {
        if (eq != EQ_ZEFRA) {
            EXPECT_TRUE(Leituras_Habilitadas(eq, true)) << eq;
        }
    }
    // The printed number counts from one, so row 7 is reported as item 8.
    EXPECT_EQ(console.texto(), "Item 8 Unchecked\n");

    linha(7)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Leituras_Habilitadas(EQ_ZEFRA, true));

    linha(10)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Leituras_Habilitadas(EQ_WEXA, true));
    // The captured text accumulates until limpa is called, so the earlier line is expected again
    // in front of the new ones.
    EXPECT_EQ(console.texto(), "Item 8 Unchecked\nItem 8 Checked\nItem 11 Checked\n");

    // Text written into the other columns raises the same signal and changes nothing.
    linha(0)->setCheckState(0, Qt::Unchecked);
    // Drops the line printed by unchecking row 0; whatever appears from here on would come from
    // the refreshes.
    console.limpa();
    Define_Contadores(EQ_KALDER, 3, 3, 0);
    Atualiza(EQ_KALDER);
    // The full refresh follows the single-row one, so both ways of rewriting the texts are tried
    // on a row whose box is unchecked. If either were taken for a switch, a console line would
    // appear.
    app->estatistica().Atualiza_Tele_Status();
    EXPECT_TRUE(Leituras_Habilitadas(EQ_KALDER, false));
    EXPECT_EQ(console.texto(), "");
}

TEST_F(StatisticsTest, ReopeningAddsNoSecondConnection) {
    app->Show_Tela_Status();
    app->Show_Tela_Status();
    Console console;
    // With the signal connected once per opening, this single change would print its line twice.
    linha(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(console.texto(), "Item 3 Unchecked\n");
}

TEST_F(StatisticsTest, DisabledDeviceStaysDisabledAcrossAStop) {
    app->Show_Tela_Status();
    linha(7)->setCheckState(0, Qt::Unchecked);
    // A stop must leave the operator's choice alone: neither the read slots nor the check box may
    // return to enabled.
    app->Set_Scan_Stop();
    EXPECT_TRUE(Leituras_Habilitadas(EQ_ZEFRA, false));
    EXPECT_EQ(linha(7)->checkState(0), Qt::Unchecked);
}

// ---- Resets -------------------------------------------------------------------------

TEST_F(StatisticsTest, ResetOfOneDeviceZeroesItsCountersAndMarksItsShares) {
    app->Show_Tela_Status();
    Define_Contadores(EQ_ZEFRA, 8, 7, 1);
    Define_Contadores(EQ_KALDER, 4, 4, 0);
    Atualiza(EQ_ZEFRA);
    Atualiza(EQ_KALDER);
    // Selects the sent count and refreshes again, so the status field holds "8", a value that can
    // be told apart from the zero a reset leaves in the state.
    combo_escolha()->setCurrentIndex(0);
    Atualiza(EQ_ZEFRA);
    ASSERT_EQ(campo("lineEdit_Status_Zefra")->text(), "8");

    acao("actionReset_Zefra")->trigger();
    // Refers to the live counters rather than a copy, so each load reads the state as the reset
    // left it.
    const Contadores_Msg& zefra = estado().Contadores_Equipamento[EQ_ZEFRA];
    EXPECT_EQ(zefra.TX.load(), 0);
    EXPECT_EQ(zefra.RX.load(), 0);
    EXPECT_EQ(zefra.Error.load(), 0);
    EXPECT_EQ(linha(7)->text(3), "         0");
    EXPECT_EQ(linha(7)->text(5), "         0");
    EXPECT_EQ(linha(7)->text(6), "0.0 %");
    EXPECT_EQ(linha(7)->text(7), "0.0 %");
    EXPECT_EQ(campo("lineEdit_Status_Zefra")->text(), "8");  // until the device's next refresh
    // the other devices keep theirs
    EXPECT_EQ(estado().Contadores_Equipamento[EQ_KALDER].TX.load(), 4);
    // Written by this device's own tick before the reset, with 4 of 4 received giving 100.0%; the
    // reset must not touch this row.
    EXPECT_EQ(linha(0)->text(3), "         4");
    EXPECT_EQ(linha(0)->text(6), "100.0%");

    // The first refresh after the reset replaces the reset's "0.0 %" with the usual "0.0%" and
    // brings the status field down to 0.
    Atualiza(EQ_ZEFRA);
    EXPECT_EQ(linha(7)->text(6), "0.0%");
    EXPECT_EQ(linha(7)->text(7), "0.0%");
    EXPECT_EQ(campo("lineEdit_Status_Zefra")->text(), "0");
}

TEST_F(StatisticsTest, EveryResetActionReachesItsOwnDevice) {
    app->Show_Tela_Status();
    // Listed in row order, since the loop picks the action with d.linha; a swapped pair would make
    // the wrong device appear to be reset.
    const std::array<QAction*, 11> acoes = {
        acao("actionReset_Kalder"), acao("actionReset_TAVIX1"), acao("actionReset_TAVIX2"),
        acao("actionReset_Sorel"),  acao("actionReset_LUMO"),   acao("actionReset_OSTRA"),
        acao("actionReset_QUELT"),  acao("actionReset_Zefra"),  acao("actionReset_HYLO"),
        acao("actionReset_FIORA"),  acao("actionReset_WEXA")};
    for (const Dispositivo& d : DISPOSITIVOS) {
        SCOPED_TRACE(d.eq);
        // Refilled for all devices on each pass, because the previous pass left one of them at
        // zero and that would hide an action reaching too far.
        for (const Dispositivo& o : DISPOSITIVOS) Define_Contadores(o.eq, 5, 4, 1);
        acoes[d.linha]->trigger();
        for (const Dispositivo& o : DISPOSITIVOS) {
            EXPECT_EQ(estado().Contadores_Equipamento[o.eq].TX.load(), o.eq == d.eq ? 0 : 5) << o.eq;
            EXPECT_EQ(estado().Contadores_Equipamento[o.eq].Error.load(), o.eq == d.eq ? 0 : 1) << o.eq;
        }
        EXPECT_EQ(linha(d.linha)->text(7), "0.0 %");
    }
}

// The reset routine itself, by device number: the same as its menu action.
TEST_F(StatisticsTest, ResetByDeviceNumberReachesThatRowOnly) {
    app->Show_Tela_Status();
    for (const Dispositivo& d : DISPOSITIVOS) {
        SCOPED_TRACE(d.eq);
        for (const Dispositivo& o : DISPOSITIVOS) Define_Contadores(o.eq, 5, 4, 1);
        // Puts the 5 of every device on screen before the reset. Without it the row reset in the
        // previous pass would still show zero, and the check on the other rows would fail.
        app->estatistica().Atualiza_Tele_Status();
        app->estatistica().Reset_Statisca(d.eq);
        for (const Dispositivo& o : DISPOSITIVOS) {
            EXPECT_EQ(estado().Contadores_Equipamento[o.eq].TX.load(), o.eq == d.eq ? 0 : 5) << o.eq;
            EXPECT_EQ(estado().Contadores_Equipamento[o.eq].RX.load(), o.eq == d.eq ? 0 : 4) << o.eq;
            EXPECT_EQ(estado().Contadores_Equipamento[o.eq].Error.load(), o.eq == d.eq ? 0 : 1) << o.eq;
            EXPECT_EQ(linha(o.linha)->text(3), o.eq == d.eq ? "         0" : "         5") << o.eq;
        }
        EXPECT_EQ(linha(d.linha)->text(6), "0.0 %");
        EXPECT_EQ(linha(d.linha)->text(7), "0.0 %");
    }
}

TEST_F(StatisticsTest, ResetAllZeroesEveryDevice) {
    app->Show_Tela_Status();
    // Written to the state after the opening, so the rows do not show these values when the reset
    // is triggered.
    for (const Dispositivo& d : DISPOSITIVOS) Define_Contadores(d.eq, 10, 9, 1);
    acao("actionReset_All")->trigger();
    for (const Dispositivo& d : DISPOSITIVOS) {
        SCOPED_TRACE(d.eq);
        EXPECT_EQ(estado().Contadores_Equipamento[d.eq].TX.load(), 0);
        EXPECT_EQ(estado().Contadores_Equipamento[d.eq].RX.load(), 0);
        EXPECT_EQ(estado().Contadores_Equipamento[d.eq].Error.load(), 0);
        EXPECT_EQ(linha(d.linha)->text(4), "         0");
        // The spelling with a space shows that the reset wrote this row: opening leaves the shares
        // at the form's "0.00%".
        EXPECT_EQ(linha(d.linha)->text(6), "0.0 %");
        EXPECT_EQ(linha(d.linha)->text(7), "0.0 %");
    }
}

}  // namespace
