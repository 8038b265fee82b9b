// Poll delay window: handlers of the controller. The delays live in the read slots
// (`Sleep`, seconds); the window shows and takes them in milliseconds.
#include <QMainWindow>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>

#include "Defaut_Setup.h"
#include "Equipamentos.h"
#include "Mapa_RS485.h"
#include "application.h"
#include "ui_Config_Time_Pull.h"

namespace {

constexpr int COLUNA_TIMEOUT = 2;
constexpr int COLUNA_POLLTIME = 3;

// One row per device, in the window's order.
struct Linha_Tempo {
    int primeiro_slot;
    void (*configura_sleep)(double Tempo);
};
const std::array<Linha_Tempo, 11> LINHAS_TEMPO{{
    {Read_KALDER, Configura_Sleep_Kalder},
    {Read_TAVIX1, Configura_Sleep_TAVIX1},
    {Read_TAVIX2, Configura_Sleep_TAVIX2},
    {Read_SOREL, Configura_Sleep_Sorel},
    {Read_LUMO, Configura_Sleep_LUMO},
    {Read_OSTRA, Configura_Sleep_OSTRA},
    {Read_QUELT, Configura_Sleep_QUELT},
    {Read_ZEFRA, Configura_Sleep_Zefra},
    {Read_HYLO, Configura_Sleep_HYLO},
    {Read_FIORA, Configura_Sleep_FIORA},
    {Read_WEXA, Configura_Sleep_WEXA},
}};

QString Texto_Inteiro(long long n) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

// Whole milliseconds of a delay in seconds, truncated. A delay typed as a whole number
// must read back as that number: 1.001 s times 1000 gives 999.99..., not 1001.
long long Milissegundos(double segundos) {
    const double ms = segundos * 1000.0;
    const double inteiro = std::round(ms);
    if (std::fabs(ms - inteiro) <= 1e-9 * std::max(1.0, std::fabs(ms)))
        return static_cast<long long>(inteiro);
    return static_cast<long long>(std::trunc(ms));
}

QString Texto_Delay_Atual(int linha) {
    return Texto_Inteiro(Milissegundos(Read_Regitro_RS485[LINHAS_TEMPO[linha].primeiro_slot].Sleep.load()));
}

// Writes a cell without raising the table's change signal again.
void Reescreve(QTableWidget* tabela, QTableWidgetItem* item, const QString& texto) {
    const QSignalBlocker bloqueio(tabela);
    item->setText(texto);
}

}  // namespace

void VisualizerApp::Show_Config_Time() {
    QTableWidget* tabela = App_Time->Tabela_Time;
    const int larguras[] = {65, 260, 70, 70};
    for (int c = 0; c < 4; ++c) tabela->setColumnWidth(c, larguras[c]);

    // Showing the real delays applies nothing.
    {
        const QSignalBlocker bloqueio(tabela);
        for (int linha = 0; linha < static_cast<int>(LINHAS_TEMPO.size()); ++linha) {
            QTableWidgetItem* item = tabela->item(linha, COLUNA_POLLTIME);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                tabela->setItem(linha, COLUNA_POLLTIME, item);
            }
            item->setText(Texto_Delay_Atual(linha));
        }
    }

    Config_Time->close();
    Config_Time->show();

    if (!Config_Time_conectado) {
        Config_Time_conectado = true;
        QObject::connect(
            tabela, &QTableWidget::itemChanged, Config_Time,
            [this, tabela](QTableWidgetItem* item) { Configura_TimeOut_PollTime(tabela, item); });
    }
}

void VisualizerApp::Configura_TimeOut_PollTime(QTableWidget* treeItem, QTableWidgetItem* item) {
    QTableWidget* tabela = treeItem;
    if (tabela == nullptr) return;
    // The cell that changed: the editor may be committed after the current cell has moved on.
    if (item == nullptr) item = tabela->item(tabela->currentRow(), tabela->currentColumn());
    if (item == nullptr) return;
    const int linha = item->row();
    const int coluna = item->column();
    if (linha < 0 || linha >= static_cast<int>(LINHAS_TEMPO.size())) return;
    if (coluna != COLUNA_TIMEOUT && coluna != COLUNA_POLLTIME) return;

    bool ok = false;
    const double ms = item->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(ms)) {
        // Not a number: a delay cell shows the delay in force again; a TimeOut cell keeps the text.
        if (coluna == COLUNA_POLLTIME) Reescreve(tabela, item, Texto_Delay_Atual(linha));
        return;
    }
    // The scan cannot wait a negative time: such a delay is refused.
    if (coluna == COLUNA_POLLTIME && ms < 0) {
        Reescreve(tabela, item, Texto_Delay_Atual(linha));
        return;
    }

    const double Valor = ms / 1000.0;
    Reescreve(tabela, item, Texto_Inteiro(static_cast<long long>(std::trunc(ms))));
    std::cout << "linha: " << linha << ", Coluna: " << coluna << ", Valor: " << texto_real(Valor)
              << std::endl;

    // The TimeOut column is shown and normalised only.
    if (coluna == COLUNA_POLLTIME) LINHAS_TEMPO[linha].configura_sleep(Valor);
}
