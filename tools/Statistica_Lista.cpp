/*
 * Shows one table row per catalogued device, with its unit address, message counters and shares,
 * and turns the operator's ticks and reset actions into changes of the shared supervision state.
 * The constructor builds the window hidden and adds the rows the form lacks; the signals are
 * connected on the first show, after the table has been filled. Counters are read from the state's
 * atomics, either for the whole table or as one reading that is then written to a single row. Rows
 * are found by the catalogue's line index, but a tick is traced back to its device through the
 * number written in column 0.
 */
#include "Statistica_Lista.h"

#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <charconv>
#include <string>

#include "Ferramentas_Texto.h"
#include "ui_Statistica_Lista.h"

namespace {

// A counter right-aligned in a field of 10 characters.
QString Texto_Contador(long n) {
    // Padding only fills up to 10 characters; a longer number is kept whole, not cut.
    return QString::fromStdString(Texto_Inteiro(n)).rightJustified(10, QLatin1Char(' '));
}

// A share with exactly one decimal and the percent sign ("97.5%").
QString Texto_Percentual(double p) {
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no
    // terminating zero, hence the length taken from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::fixed, 1);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)) + QLatin1Char('%');
}

// part / total x 100, and 0.0 when nothing was sent yet.
double Percentual(long parte, long total) {
    // Both counts are converted before dividing: 39 of 40 gives 97.5, where integer division would
    // give 0.
    return total == 0 ? 0.0 : static_cast<double>(parte) / static_cast<double>(total) * 100.0;
}

constexpr int COLUNA_EQUIPAMENTO = 2;
constexpr int COLUNA_ENDERECO = 1;
constexpr int COLUNA_TX = 3;
constexpr int COLUNA_RX = 4;
constexpr int COLUNA_ERRO = 5;
constexpr int COLUNA_PERC_RX = 6;
constexpr int COLUNA_PERC_ERRO = 7;

}  // namespace

Janela_Estatistica::Janela_Estatistica(Estado_Supervisao& estado, std::function<void(int eq)> ao_mudar_polling)
    : estado_(estado), ao_mudar_polling_(std::move(ao_mudar_polling)), Tela_Status_(std::make_unique<QMainWindow>()), App_Status(std::make_unique<Ui_Estatistica>()) {
    App_Status->setupUi(Tela_Status_.get());
    Completa_Linhas();
}

// Defined here because the unique_ptr members need the complete window and form types, which the
// header only declares.
Janela_Estatistica::~Janela_Estatistica() = default;

// The form holds the case's rows and reset entries; a device of the catalogue the form does not
// list gets its row and its entry, polled, counted and reset like the others.
void Janela_Estatistica::Completa_Linhas() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    // Keeps itemChanged silent while rows are added, so a box set from the state cannot pass for
    // an operator's click.
    const QSignalBlocker bloqueio(tabela);
    for (const Descricao_Equipamento* d : estado_.catalogo().equipamentos()) {
        if (tabela->topLevelItem(d->linha_estatistica) != nullptr) continue;
        auto* item = new QTreeWidgetItem;
        // Device 7 becomes "07"; Habilita_Desabilita_Eqipamento parses this text back to the
        // device number, so it must stay purely numeric.
        item->setText(0, QString::number(d->numero).rightJustified(2, QLatin1Char('0')));
        item->setCheckState(0, estado_.Leitura_Habilitada(d->numero) ? Qt::Checked : Qt::Unchecked);
        item->setText(COLUNA_EQUIPAMENTO, QString::fromUtf8(d->descricao));
        tabela->insertTopLevelItem(std::min(d->linha_estatistica, tabela->topLevelItemCount()), item);
        // The object name is the link to Show_Tela_Status, which builds the same name to find and
        // connect the action.
        const QString nome = QStringLiteral("actionReset_") + QString::fromLatin1(d->sufixo_status);
        if (Tela_Status_->findChild<QAction*>(nome) == nullptr) {
            auto* sub = new QMenu(item->text(0) + QStringLiteral(" - ") + QString::fromUtf8(d->descricao),
                                  App_Status->menuReset_Statistica);
            sub->addAction(QStringLiteral("Reset"))->setObjectName(nome);
            App_Status->menuReset_Statistica->insertMenu(App_Status->menu_All->menuAction(), sub);
        }
    }
}

// Columns take at least their set widths and grow to their headers and texts, whatever the font,
// so no device name or caption is cut; the window grows with them (up to the screen).
void Janela_Estatistica::Ajusta_Colunas() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    QMainWindow* janela = Tela_Status_.get();
    // One minimum per column, 810 pixels in all; the count must match the loop below.
    static const int larguras[] = {65, 65, 275, 75, 75, 75, 90, 90};
    int total = 2 * tabela->frameWidth();
    for (int c = 0; c < 8; ++c) {
        tabela->resizeColumnToContents(c);
        // A 75-pixel column whose text needs 82 becomes 82; one that needs 60 stays at 75.
        tabela->setColumnWidth(c, std::max(larguras[c], tabela->columnWidth(c)));
        total += tabela->columnWidth(c);
    }
    // Width of the window that lies outside the table, kept when the window is resized.
    const int extra = janela->width() - tabela->width();
    int largura = total + extra + tabela->verticalScrollBar()->sizeHint().width();
    if (const QScreen* tela = janela->screen()) largura = std::min(largura, tela->availableGeometry().width());
    if (largura > janela->width()) janela->resize(largura, janela->height());
}

void Janela_Estatistica::Show_Tela_Status() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    // Closing first makes a window that is already open go through a fresh show.
    Tela_Status_->close();
    Tela_Status_->show();

    // The texts must be in place before the columns are measured against them.
    Atualiza_Tele_Status();
    Ajusta_Colunas();

    // The window can be shown many times, but a second round of connections would run each handler
    // twice per click.
    if (conectado_) return;
    conectado_ = true;
    QMainWindow* janela = Tela_Status_.get();
    QObject::connect(tabela, &QTreeWidget::itemChanged, janela,
                     [this](QTreeWidgetItem* item, int column) { Habilita_Desabilita_Eqipamento(item, column); });
    for (const Descricao_Equipamento* d : estado_.catalogo().equipamentos()) {
        const QString nome = QStringLiteral("actionReset_") + QString::fromLatin1(d->sufixo_status);
        if (QAction* reset = janela->findChild<QAction*>(nome))
            QObject::connect(reset, &QAction::triggered, janela, [this, eq = d->numero] { Reset_Statisca(eq); });
    }
    QObject::connect(App_Status->actionReset_All, &QAction::triggered, janela, [this] { Reset_Statisca_All(); });
}

// Leaves the texts of the two share columns alone; Atualiza_Linha and Reset_Statisca write those.
void Janela_Estatistica::Atualiza_Tele_Status() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    for (const Descricao_Equipamento* d : estado_.catalogo().equipamentos()) {
        QTreeWidgetItem* item = tabela->topLevelItem(d->linha_estatistica);
        if (item == nullptr) continue;
        for (int c : {COLUNA_ENDERECO, COLUNA_PERC_RX, COLUNA_PERC_ERRO}) item->setTextAlignment(c, Qt::AlignCenter);
        const Contadores_Msg& cont = estado_.Contadores_Equipamento[static_cast<std::size_t>(d->numero)];
        item->setText(COLUNA_ENDERECO, QString::fromStdString(Texto_Inteiro(d->endereco)));
        item->setText(COLUNA_TX, Texto_Contador(cont.TX.load()));
        item->setText(COLUNA_RX, Texto_Contador(cont.RX.load()));
        item->setText(COLUNA_ERRO, Texto_Contador(cont.Error.load()));
    }
}

// Loads each counter once, so the shares agree with the counts shown beside them. With 40 sent, 39
// received and 1 error the shares are 97.5% and 2.5%; with nothing sent and 3 errors, the error
// share is 3 of 3, or 100.0%.
Janela_Estatistica::Leitura Janela_Estatistica::Le_Contadores(const Contadores_Msg& contadores) {
    Leitura l{contadores.TX.load(), contadores.RX.load(), contadores.Error.load(), {}, {}};
    l.perc_rx = Texto_Percentual(Percentual(l.rx, l.tx));
    // Errors over the attempts: a gateway that refused the connection was sent nothing, and its
    // errors are attempts all the same (never "0.0%" beside errors).
    l.perc_erro = Texto_Percentual(Percentual(l.erro, std::max(l.tx, l.rx + l.erro)));
    return l;
}

void Janela_Estatistica::Atualiza_Linha(int eq, const Leitura& l) {
    const Descricao_Equipamento& d = estado_.catalogo().Equipamento(eq);
    QTreeWidgetItem* item = App_Status->Tabela_RX_TX->topLevelItem(d.linha_estatistica);
    if (item == nullptr) return;
    // Rewriting an equal text is skipped, which spares the table needless updates on every
    // refresh.
    auto escreve = [item](int coluna, const QString& texto) {
        if (item->text(coluna) != texto) item->setText(coluna, texto);
    };
    escreve(COLUNA_ENDERECO, QString::fromStdString(Texto_Inteiro(d.endereco)));
    escreve(COLUNA_TX, Texto_Contador(l.tx));
    escreve(COLUNA_RX, Texto_Contador(l.rx));
    escreve(COLUNA_ERRO, Texto_Contador(l.erro));
    escreve(COLUNA_PERC_RX, l.perc_rx);
    escreve(COLUNA_PERC_ERRO, l.perc_erro);
}

void Janela_Estatistica::Habilita_Desabilita_Eqipamento(QTreeWidgetItem* item, int column) {
    // Text changes of the other columns raise the same signal.
    if (item == nullptr || column != 0) return;
    bool ok = false;
    // Text that is not a number, or a number outside 1 to the device total, leaves the state
    // untouched.
    const int Indice = item->text(0).trimmed().toInt(&ok);
    if (!ok || Indice < 1 || Indice > estado_.Total_Equipamentos()) return;
    const Qt::CheckState marcado = item->checkState(0);
    if (marcado != Qt::Checked && marcado != Qt::Unchecked) return;
    const bool habilita = marcado == Qt::Checked;
    Escreve_Console("Item " + std::to_string(Indice) + (habilita ? " Checked" : " Unchecked"));
    // The flag is true for a ticked box, meaning polling on, whatever the method's name suggests.
    estado_.Desabilita_leitura(Indice, habilita);
    // Its sections show at once whether it is polled: no read of it will refresh them.
    if (ao_mudar_polling_) ao_mudar_polling_(Indice);
}

// eq must be a valid device number, as it indexes the counters directly. The shares are set here
// because the table update at the end rewrites only addresses and counts.
void Janela_Estatistica::Reset_Statisca(int eq) {
    Contadores_Msg& cont = estado_.Contadores_Equipamento[static_cast<std::size_t>(eq)];
    cont.TX.store(0);
    cont.RX.store(0);
    cont.Error.store(0);
    const int linha = estado_.catalogo().Equipamento(eq).linha_estatistica;
    if (QTreeWidgetItem* item = App_Status->Tabela_RX_TX->topLevelItem(linha)) {
        item->setText(COLUNA_PERC_RX, QStringLiteral("0.0 %"));
        item->setText(COLUNA_PERC_ERRO, QStringLiteral("0.0 %"));
    }
    Atualiza_Tele_Status();
}

void Janela_Estatistica::Reset_Statisca_All() {
    // Device numbers start at 1, and the last one equals the total.
    for (int eq = 1; eq <= estado_.Total_Equipamentos(); ++eq) Reset_Statisca(eq);
}
