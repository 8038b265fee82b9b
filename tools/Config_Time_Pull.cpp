#include "Config_Time_Pull.h"

#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>

#include "Ferramentas_Texto.h"
#include "ui_Config_Time_Pull.h"

namespace {

constexpr int COLUNA_TIMEOUT = 2;
constexpr int COLUNA_POLLTIME = 3;

// Longest time a cell takes, in milliseconds (about 24.8 days): what a 32-bit millisecond
// count holds. Beyond it the whole-millisecond text and the scan's wait would overflow.
constexpr long long TEMPO_MAXIMO_MS = 2147483647;

const char* const MSG_TEMPO_NEGATIVO = "\x1b[41m Error - tempo negativo\x1b[0;0;0m";
const char* const MSG_TEMPO_FORA_DA_FAIXA =
    "\x1b[41m Error - tempo fora da faixa (max. 2147483647 ms)\x1b[0;0;0m";

// Row `linha` of the table is device linha + 1 of the catalogue.
int Equipamento_Da_Linha(int linha) { return linha + 1; }

QString Texto(const std::string& s) { return QString::fromStdString(s); }

// Whole milliseconds of a delay in seconds, truncated. A delay typed as a whole number
// must read back as that number: 1.001 s times 1000 gives 999.99..., not 1001.
long long Milissegundos(double segundos) {
    return static_cast<long long>(std::trunc(Sem_Erro_De_Arredondamento(segundos * 1000.0)));
}

// Columns take at least their set widths and grow to their texts, whatever the font; the
// table and the window grow with them so that no column is cut and every row shows.
void Ajusta(QMainWindow* janela, QTableWidget* tabela) {
    static const int larguras[] = {65, 260, 70, 70};
    tabela->resizeColumnsToContents();
    int largura = tabela->verticalHeader()->sizeHint().width() + 2 * tabela->frameWidth();
    for (int c = 0; c < 4; ++c) {
        tabela->setColumnWidth(c, std::max(larguras[c], tabela->columnWidth(c)));
        largura += tabela->columnWidth(c);
    }
    int altura = tabela->horizontalHeader()->sizeHint().height() + 2 * tabela->frameWidth();
    for (int l = 0; l < tabela->rowCount(); ++l) altura += tabela->rowHeight(l);

    tabela->setMinimumWidth(std::max(500, largura));
    tabela->setMaximumSize(std::max(500, largura), std::max(250, altura));
    tabela->setMinimumHeight(std::max(100, std::min(altura, tabela->maximumHeight())));

    const QMargins m = janela->centralWidget()->layout()->contentsMargins();
    const int largura_janela = tabela->minimumWidth() + m.left() + m.right();
    const int altura_janela = tabela->minimumHeight() + m.top() + m.bottom();
    janela->setMaximumSize(std::max(600, largura_janela), std::max(300, altura_janela));
    janela->resize(std::max(janela->width(), largura_janela), std::max(janela->height(), altura_janela));
}

// A finite number of milliseconds as a whole number, truncated toward zero. Beyond what a
// long long holds (a TimeOut has no range) its shortest digits are written out with zeros.
QString Texto_Milissegundos_Inteiros(double ms) {
    const double inteiro = std::trunc(ms);
    if (std::fabs(inteiro) < 9.0e18) return Texto(Texto_Inteiro(static_cast<long long>(inteiro)));
    std::string texto = Texto_Real(inteiro);  // "100000000000000000000.0"
    texto.erase(texto.size() - 2);
    return Texto(texto);
}

// Writes a cell without raising the table's change signal again.
void Reescreve(QTableWidget* tabela, QTableWidgetItem* item, const QString& texto) {
    const QSignalBlocker bloqueio(tabela);
    item->setText(texto);
}

}  // namespace

Janela_Tempo::Janela_Tempo(Estado_Supervisao& estado)
    : estado_(estado), Config_Time_(std::make_unique<QMainWindow>()), App_Time(std::make_unique<Ui_Config_Time>()) {
    App_Time->setupUi(Config_Time_.get());
    Completa_Linhas();
}

Janela_Tempo::~Janela_Tempo() = default;

// The form holds the case's rows; a device the form does not list gets its row.
void Janela_Tempo::Completa_Linhas() {
    QTableWidget* tabela = App_Time->Tabela_Time;
    const QSignalBlocker bloqueio(tabela);
    for (int linha = tabela->rowCount(); linha < estado_.Total_Equipamentos(); ++linha) {
        const Descricao_Equipamento& d = estado_.catalogo().Equipamento(Equipamento_Da_Linha(linha));
        tabela->insertRow(linha);
        const QString textos[] = {QString::number(d.endereco).rightJustified(2, QLatin1Char('0')),
                                  QString::fromUtf8(d.descricao), QStringLiteral("1000"), QString()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            tabela->setItem(linha, c, item);
        }
    }
}

QString Janela_Tempo::Texto_Delay_Atual(int linha) const {
    const int slot = estado_.catalogo().Equipamento(Equipamento_Da_Linha(linha)).primeiro_slot;
    return Texto(Texto_Inteiro(Milissegundos(estado_.Read_Regitro_RS485[slot].Sleep.load())));
}

void Janela_Tempo::Ajusta_Ao_Conteudo() {
    Ajusta(Config_Time_.get(), App_Time->Tabela_Time);
}

void Janela_Tempo::Show_Config_Time() {
    QTableWidget* tabela = App_Time->Tabela_Time;
    // Showing the real delays applies nothing.
    {
        const QSignalBlocker bloqueio(tabela);
        for (int linha = 0; linha < estado_.Total_Equipamentos(); ++linha) {
            QTableWidgetItem* item = tabela->item(linha, COLUNA_POLLTIME);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                tabela->setItem(linha, COLUNA_POLLTIME, item);
            }
            item->setText(Texto_Delay_Atual(linha));
        }
    }
    Ajusta_Ao_Conteudo();

    Config_Time_->close();
    Config_Time_->show();

    if (!conectado_) {
        conectado_ = true;
        QObject::connect(tabela, &QTableWidget::itemChanged, Config_Time_.get(),
                         [this, tabela](QTableWidgetItem* item) { Configura_TimeOut_PollTime(tabela, item); });
    }
}

void Janela_Tempo::Configura_TimeOut_PollTime(QTableWidget* treeItem, QTableWidgetItem* item) {
    QTableWidget* tabela = treeItem;
    if (tabela == nullptr) return;
    // The cell that changed: the editor may be committed after the current cell has moved on.
    if (item == nullptr) item = tabela->item(tabela->currentRow(), tabela->currentColumn());
    if (item == nullptr) return;
    const int linha = item->row();
    const int coluna = item->column();
    if (linha < 0 || linha >= estado_.Total_Equipamentos()) return;
    if (coluna != COLUNA_TIMEOUT && coluna != COLUNA_POLLTIME) return;

    bool ok = false;
    const double ms = item->text().trimmed().toDouble(&ok);
    // A number too large for a double parses as infinite but not ok: a delay cell refuses it
    // below as too long, not taken for letters.
    const bool excede = !ok && std::isinf(ms) && coluna == COLUNA_POLLTIME;
    if (!excede && (!ok || !std::isfinite(ms))) {
        // Not a number: a delay cell shows the delay in force again; a TimeOut cell keeps the text.
        if (coluna == COLUNA_POLLTIME) Reescreve(tabela, item, Texto_Delay_Atual(linha));
        return;
    }
    // The scan cannot wait a negative time, and a time beyond the maximum does not fit in whole
    // milliseconds: the console says why; a delay cell shows the delay in force again. A TimeOut
    // is applied nowhere, so it has no range.
    const char* recusa = nullptr;
    if (coluna == COLUNA_POLLTIME && ms < 0)
        recusa = MSG_TEMPO_NEGATIVO;
    else if (coluna == COLUNA_POLLTIME && (excede || std::fabs(ms) >= TEMPO_MAXIMO_MS + 1.0))
        recusa = MSG_TEMPO_FORA_DA_FAIXA;
    if (recusa != nullptr) {
        Escreve_Console(recusa);
        Reescreve(tabela, item, Texto_Delay_Atual(linha));
        return;
    }

    const double Valor = ms / 1000.0;
    Reescreve(tabela, item, Texto_Milissegundos_Inteiros(ms));
    Escreve_Console("linha: " + std::to_string(linha) + ", Coluna: " + std::to_string(coluna) +
                    ", Valor: " + Texto_Real(Valor));
    Ajusta_Ao_Conteudo();

    // The TimeOut column is shown and normalised only.
    if (coluna == COLUNA_POLLTIME) estado_.Configura_Sleep(Equipamento_Da_Linha(linha), Valor);
}
