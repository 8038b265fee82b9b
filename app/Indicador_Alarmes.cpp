#include "Indicador_Alarmes.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

#include "Aviso_Alarmes.h"
#include "Servico_Alarmes.h"
#include "Toque_Alarme.h"

Indicador_Alarmes::Indicador_Alarmes(QMainWindow& janela, Servico_Alarmes& alarmes, std::function<void()> abre)
    : janela_(janela), alarmes_(alarmes) {
    botao_ = new QPushButton;
    botao_->setObjectName(QStringLiteral("botao_Indicador_Alarmes"));
    botao_->setCursor(Qt::PointingHandCursor);
    botao_->setToolTip(QStringLiteral("Abre a janela de alarmes"));
    QObject::connect(botao_, &QPushButton::clicked, &janela, std::move(abre));
    // A new alarm makes it blink and a tone sound until acknowledged or silenced.
    aviso_ = new Aviso_Alarmes(*botao_, std::make_unique<Toque_Alarme>(), &janela);
    // Beside it, a note of the update check when there is one (hidden until then).
    auto* canto = new QWidget;
    canto->setObjectName(QStringLiteral("canto_Menu"));
    auto* linha = new QHBoxLayout(canto);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);
    aviso_atualizacao_ = new QLabel;
    aviso_atualizacao_->setObjectName(QStringLiteral("label_Aviso_Atualizacao"));
    aviso_atualizacao_->hide();
    linha->addWidget(aviso_atualizacao_);
    linha->addWidget(botao_);
    janela.menuBar()->setCornerWidget(canto, Qt::TopRightCorner);
    Mostra();
}

void Indicador_Alarmes::Texto_E_Estilo(const Contagem_Alarmes& c, QString& texto, QString& estilo) {
    if (c.nao_reconhecidos == 0) {
        texto = c.ativos == 0 ? QStringLiteral("Alarmes: nenhum")
                              : QStringLiteral("Alarmes: %1 ativo%2, reconhecido%2").arg(c.ativos).arg(c.ativos == 1 ? "" : "s");
        estilo = QStringLiteral("QPushButton { padding: 1px 8px; }");
        return;
    }
    // A returned alarm does not read like an active one; one restored from the store says so
    // until a read of its register confirms or clears it.
    QString estado_mais_novo;
    if (c.mais_novo_retornou) estado_mais_novo += QStringLiteral(" (retornou)");
    if (c.mais_novo_restaurado) estado_mais_novo += QStringLiteral(" (restaurado)");
    texto = QStringLiteral("Alarmes: %1 não reconhecido%2 · %3")
                .arg(c.nao_reconhecidos)
                .arg(c.nao_reconhecidos == 1 ? "" : "s")
                .arg(QString::fromStdString(c.mais_novo_texto) + estado_mais_novo);
    estilo = QStringLiteral(
        "QPushButton { color: white; background-color: rgb(200, 0, 0); border: 1px solid rgb(140, 0, 0);"
        " border-radius: 3px; font-weight: bold; padding: 1px 8px; }");
}

void Indicador_Alarmes::Mostra() {
    const std::uint64_t versao = alarmes_.versao();
    if (versao == versao_) return;
    versao_ = versao;
    const Contagem_Alarmes c = alarmes_.Contagem();
    QString texto;
    QString estilo;
    Texto_E_Estilo(c, texto, estilo);
    if (botao_->text() != texto) botao_->setText(texto);
    if (botao_->styleSheet() != estilo) botao_->setStyleSheet(estilo);
    aviso_->Atualiza(c, estilo);
    Ajusta_Canto_Menu();
}

void Indicador_Alarmes::Mostra_Aviso_Atualizacao(const QString& texto, const QString& detalhe) {
    aviso_atualizacao_->setText(texto);
    aviso_atualizacao_->setToolTip(detalhe);
    aviso_atualizacao_->show();
    Ajusta_Canto_Menu();
}

// The menu bar places its corner only when the bar is resized: a corner whose text grew would be
// cut, so it is placed anew.
void Indicador_Alarmes::Ajusta_Canto_Menu() {
    QMenuBar* barra = janela_.menuBar();
    QWidget* canto = barra->cornerWidget(Qt::TopRightCorner);
    if (canto == nullptr || canto->size() == canto->sizeHint()) return;
    canto->adjustSize();
    QResizeEvent mesmo_tamanho(barra->size(), barra->size());
    QCoreApplication::sendEvent(barra, &mesmo_tamanho);
}
