// Statistics window: handlers of the controller, and the statistics refresh of one device
// that every device refresh routine runs first.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <string>

#include "Defaut_Setup.h"
#include "Equipamentos.h"
#include "Mapa_RS485.h"
#include "Ferramentas_Texto.h"
#include "Qualidade.h"
#include "Slot_Tela.h"
#include "application.h"
#include "ui_Statistica_Lista.h"

namespace {


// A counter right-aligned in a field of 10 characters.
QString Texto_Contador(long n) {
    return Texto(Texto_Inteiro(n)).rightJustified(10, QLatin1Char(' '));
}

// A share with exactly one decimal and the percent sign ("97.5%").
QString Texto_Percentual(double p) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::fixed, 1);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)) + QLatin1Char('%');
}

// part / total x 100, and 0.0 when nothing was sent yet.
double Percentual(long parte, long total) {
    return total == 0 ? 0.0 : static_cast<double>(parte) / static_cast<double>(total) * 100.0;
}

constexpr int COLUNA_EQUIPAMENTO = 2;
constexpr int COLUNA_ENDERECO = 1;
constexpr int COLUNA_TX = 3;
constexpr int COLUNA_RX = 4;
constexpr int COLUNA_ERRO = 5;
constexpr int COLUNA_PERC_RX = 6;
constexpr int COLUNA_PERC_ERRO = 7;

// The form holds the case's rows; a device of the catalogue the form does not list gets its
// row, polled and counted like the others.
void Completa_Linhas(QTreeWidget* tabela) {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Equipamento_Catalogo& e = EQUIPAMENTOS[eq];
        if (tabela->topLevelItem(e.linha_estatistica) != nullptr) continue;
        const QSignalBlocker bloqueio(tabela);
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::number(eq).rightJustified(2, QLatin1Char('0')));
        item->setCheckState(0, Read_Regitro_RS485[e.faixa.primeiro].Enable.load() ? Qt::Checked : Qt::Unchecked);
        item->setText(COLUNA_EQUIPAMENTO, QString::fromUtf8(e.descricao));
        tabela->insertTopLevelItem(std::min(e.linha_estatistica, tabela->topLevelItemCount()), item);
    }
}

// Columns take at least their set widths and grow to their headers and texts, whatever the font,
// so no device name or caption is cut; the window grows with them (up to the screen).
void Ajusta_Colunas(QMainWindow* janela, QTreeWidget* tabela) {
    static const int larguras[] = {65, 65, 275, 75, 75, 75, 90, 90};
    int total = 2 * tabela->frameWidth();
    for (int c = 0; c < 8; ++c) {
        tabela->resizeColumnToContents(c);
        tabela->setColumnWidth(c, std::max(larguras[c], tabela->columnWidth(c)));
        total += tabela->columnWidth(c);
    }
    const int extra = janela->width() - tabela->width();
    int largura = total + extra + tabela->verticalScrollBar()->sizeHint().width();
    if (const QScreen* tela = janela->screen()) largura = std::min(largura, tela->availableGeometry().width());
    if (largura > janela->width()) janela->resize(largura, janela->height());
}

}  // namespace

void VisualizerApp::Show_Tela_Status() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    Completa_Linhas(tabela);
    Tela_Status->close();
    Tela_Status->show();

    Atualiza_Tele_Status();
    Ajusta_Colunas(Tela_Status, tabela);

    if (!Status_conectado) {
        Status_conectado = true;
        QObject::connect(
            tabela, &QTreeWidget::itemChanged, Tela_Status,
            [this](QTreeWidgetItem* item, int column) { Habilita_Desabilita_Eqipamento(item, column); });
        for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
            const Vinculo_Equipamento& v = VINCULOS[eq];
            if (v.acao_reset == nullptr) continue;
            auto reset = v.reset_estatistica;
            QObject::connect(App_Status->*v.acao_reset, &QAction::triggered, Tela_Status,
                             [this, reset] { (this->*reset)(); });
        }
        QObject::connect(App_Status->actionReset_All, &QAction::triggered, Tela_Status,
                         [this] { Reset_Statisca_All(); });
    }
}

void VisualizerApp::Atualiza_Tele_Status() {
    QTreeWidget* tabela = App_Status->Tabela_RX_TX;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        QTreeWidgetItem* item = tabela->topLevelItem(EQUIPAMENTOS[eq].linha_estatistica);
        if (item == nullptr) continue;
        for (int c : {COLUNA_ENDERECO, COLUNA_PERC_RX, COLUNA_PERC_ERRO})
            item->setTextAlignment(c, Qt::AlignCenter);
        const Contadores_Msg& cont = Contadores_Equipamento[eq];
        item->setText(COLUNA_ENDERECO, Texto(Texto_Inteiro(EQUIPAMENTOS[eq].endereco)));
        item->setText(COLUNA_TX, Texto_Contador(cont.TX.load()));
        item->setText(COLUNA_RX, Texto_Contador(cont.RX.load()));
        item->setText(COLUNA_ERRO, Texto_Contador(cont.Error.load()));
    }
}

void VisualizerApp::Atualiza_Linha_Estatistica(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS) return;
    const Equipamento_Catalogo& l = EQUIPAMENTOS[eq];
    const Contadores_Msg& cont = Contadores_Equipamento[eq];
    // One reading of each counter, so the row and the status field agree.
    const long tx = cont.TX.load();
    const long rx = cont.RX.load();
    const long erro = cont.Error.load();
    const QString perc_rx = Texto_Percentual(Percentual(rx, tx));
    const QString perc_erro = Texto_Percentual(Percentual(erro, tx));

    if (App_Status != nullptr) {
        if (QTreeWidgetItem* item = App_Status->Tabela_RX_TX->topLevelItem(l.linha_estatistica)) {
            item->setText(COLUNA_ENDERECO, Texto(Texto_Inteiro(l.endereco)));
            item->setText(COLUNA_TX, Texto_Contador(tx));
            item->setText(COLUNA_RX, Texto_Contador(rx));
            item->setText(COLUNA_ERRO, Texto_Contador(erro));
            item->setText(COLUNA_PERC_RX, perc_rx);
            item->setText(COLUNA_PERC_ERRO, perc_erro);
        }
    }

    // The status bar exists once the main panel is built.
    QLineEdit* campo = this->*VINCULOS[eq].campo_status;
    if (campo == nullptr || comboBox_Status_Escolha == nullptr) return;
    switch (comboBox_Status_Escolha->currentIndex()) {
        case 0:
            campo->setText(Texto(Texto_Inteiro(tx)));
            break;
        case 1:
            campo->setText(Texto(Texto_Inteiro(rx)));
            break;
        case 2:
            campo->setText(Texto(Texto_Inteiro(erro)));
            break;
        case 3:
            campo->setText(perc_rx);
            break;
        case 4:
            campo->setText(perc_erro);
            break;
        default:  // no choice: the field keeps its text
            break;
    }
}

void VisualizerApp::Habilita_Desabilita_Eqipamento(QTreeWidgetItem* item, int column) {
    // Text changes of the other columns raise the same signal.
    if (item == nullptr || column != 0) return;
    bool ok = false;
    const int Indice = item->text(0).trimmed().toInt(&ok);
    if (!ok || Indice < 1 || Indice > TOTAL_EQUIPAMENTOS) return;
    const Qt::CheckState estado = item->checkState(0);
    if (estado != Qt::Checked && estado != Qt::Unchecked) return;
    const bool habilita = estado == Qt::Checked;
    Escreve_Console("Item " + std::to_string(Indice) + (habilita ? " Checked" : " Unchecked"));
    if (habilita) Qualidade_Reinicia_Equipamento(Indice);  // live only once read again
    ROTINAS_EQUIPAMENTO[Indice].desabilita_leitura(habilita);
    // Its sections show at once whether it is polled: no read of it will refresh them.
    Mostra_Qualidade(Indice);
}

namespace {

// Zeroes the counters of one device and marks its shares as reset.
void Zera_Estatistica(Ui_Estatistica* ui, int eq) {
    Contadores_Msg& cont = Contadores_Equipamento[eq];
    cont.TX.store(0);
    cont.RX.store(0);
    cont.Error.store(0);
    if (QTreeWidgetItem* item = ui->Tabela_RX_TX->topLevelItem(EQUIPAMENTOS[eq].linha_estatistica)) {
        item->setText(COLUNA_PERC_RX, QStringLiteral("0.0 %"));
        item->setText(COLUNA_PERC_ERRO, QStringLiteral("0.0 %"));
    }
}

}  // namespace

void VisualizerApp::Reset_Statisca_Kalder() {
    Zera_Estatistica(App_Status, EQ_KALDER);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_TAVIX1() {
    Zera_Estatistica(App_Status, EQ_TAVIX1);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_TAVIX2() {
    Zera_Estatistica(App_Status, EQ_TAVIX2);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_Sorel() {
    Zera_Estatistica(App_Status, EQ_SOREL);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_LUMO() {
    Zera_Estatistica(App_Status, EQ_LUMO);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_OSTRA() {
    Zera_Estatistica(App_Status, EQ_OSTRA);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_QUELT() {
    Zera_Estatistica(App_Status, EQ_QUELT);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_Zefra() {
    Zera_Estatistica(App_Status, EQ_ZEFRA);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_HYLO() {
    Zera_Estatistica(App_Status, EQ_HYLO);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_FIORA() {
    Zera_Estatistica(App_Status, EQ_FIORA);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_WEXA() {
    Zera_Estatistica(App_Status, EQ_WEXA);
    Atualiza_Tele_Status();
}

void VisualizerApp::Reset_Statisca_All() {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) (this->*VINCULOS[eq].reset_estatistica)();
}
