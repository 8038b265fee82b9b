#include "Barra_Status.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>

#include "Catalogo.h"
#include "Ferramentas_Texto.h"
#include "Menus_Painel.h"

namespace {

// The note at the right end of the bar asks for the room it needs, up to MINIMO_PX, and is in the
// bar's font: while a note is shown the bar's font gets smaller for it, as for a narrow window.
// What still does not fit (a long note on a laptop's screen) is cut short with "…" inside the
// window, and the tooltip has it whole. Its text stays the whole note.
class Nota_Operador : public QLabel {
  public:
    static constexpr int MINIMO_PX = 360;
    QSize minimumSizeHint() const override {
        const QMargins m = contentsMargins();
        const int texto = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 1;
        return QSize(std::min(texto, MINIMO_PX) + m.left() + m.right(), QLabel::minimumSizeHint().height());
    }

  protected:
    void paintEvent(QPaintEvent* evento) override {
        const QRect area = contentsRect();
        const QString inteira = text();
        const QString cabe = fontMetrics().elidedText(inteira, Qt::ElideRight, area.width());
        if (cabe == inteira) {
            QLabel::paintEvent(evento);
            return;
        }
        QPainter pintor(this);
        pintor.setPen(palette().color(foregroundRole()));
        pintor.setFont(font());
        pintor.drawText(area, static_cast<int>(alignment()), cabe);
    }
};

}  // namespace

const char* const Barra_Status::ESTILO_OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);";
const char* const Barra_Status::ESTILO_OFF_LINE_STOP = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";

Barra_Status::Barra_Status(QMainWindow& janela, const Catalogo& catalogo) : janela_(janela) {
    // Which counter the device status fields show.
    escolha_ = new QComboBox;
    escolha_->setObjectName(QStringLiteral("comboBox_Status_Escolha"));
    escolha_->addItems({QStringLiteral("Msg. Tx"), QStringLiteral("Msg. Rx"), QStringLiteral("Msg Erro"),
                        QStringLiteral("% Rx"), QStringLiteral("% Erro")});
    escolha_->setCurrentIndex(2);

    // The Status pair: "Off Line" white on red until polling starts.
    auto* rotulo_status = new QLabel(QStringLiteral("Status: "));
    rotulo_status->setObjectName(QStringLiteral("label_Status_Super"));
    status_ = new QLineEdit;
    status_->setObjectName(QStringLiteral("lineEdit_Status_Super"));
    QFont fonte;
    fonte.setPointSize(10);
    fonte.setBold(true);
    status_->setFont(fonte);
    status_->setAlignment(Qt::AlignCenter);
    status_->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE));
    status_->setText(QStringLiteral("Off Line"));
    status_->setMinimumWidth(90);  // room for "Off Line" on a crowded bar

    // Left to right: each label then its field, the devices in their status-bar order, then the choice.
    QStatusBar* barra = janela.statusBar();
    // At the right end, the operator's notes, for a few seconds each; the status fields stay where
    // they are.
    aviso_ = new Nota_Operador;
    aviso_->setObjectName(QStringLiteral("label_Aviso_Operador"));
    aviso_->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); font-weight: bold; padding: 0 6px; }"));
    aviso_->setMaximumWidth(600);  // a long note never widens the window; its tooltip has it whole
    aviso_->setProperty("fonte_da_barra", true);  // in the bar's font, though it has a style of its own
    barra->addPermanentWidget(aviso_);
    barra->addWidget(rotulo_status);
    barra->addWidget(status_);
    std::vector<const Descricao_Equipamento*> ordem = catalogo.equipamentos();
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const auto* a, const auto* b) { return a->posicao_barra < b->posicao_barra; });
    campos_.assign(static_cast<std::size_t>(catalogo.Total_Equipamentos()) + 1, nullptr);
    for (const Descricao_Equipamento* d : ordem) {
        const QString sufixo = QString::fromLatin1(d->sufixo_status);
        auto* rotulo = new QLabel(QString::fromUtf8(d->rotulo_status));
        rotulo->setObjectName(QStringLiteral("label_Status_") + sufixo);
        auto* campo = new QLineEdit;
        campo->setObjectName(QStringLiteral("lineEdit_Status_") + sufixo);
        barra->addWidget(rotulo);
        barra->addWidget(campo);
        campos_[static_cast<std::size_t>(d->numero)] = campo;
    }
    barra->addWidget(escolha_);
    // A laptop's screen holds the whole bar (its font gets smaller as the window gets narrower).
    Ajusta_Barra_Status(janela);
}

void Barra_Status::Mostra_Status(const QString& texto, const QString& estilo) {
    status_->setStyleSheet(estilo);
    status_->setText(texto);
}

bool Barra_Status::Texto_Contador(int escolha, const Janela_Estatistica::Leitura& l, QString& texto) {
    switch (escolha) {
        case 0: texto = QString::fromStdString(Texto_Inteiro(l.tx)); return true;
        case 1: texto = QString::fromStdString(Texto_Inteiro(l.rx)); return true;
        case 2: texto = QString::fromStdString(Texto_Inteiro(l.erro)); return true;
        case 3: texto = l.perc_rx; return true;
        case 4: texto = l.perc_erro; return true;
        default: return false;
    }
}

void Barra_Status::Atualiza_Campo(int eq, const Janela_Estatistica::Leitura& leitura) {
    if (eq < 0 || eq >= static_cast<int>(campos_.size())) return;
    QLineEdit* campo = campos_[static_cast<std::size_t>(eq)];
    if (campo == nullptr) return;
    QString texto;
    if (!Texto_Contador(escolha_->currentIndex(), leitura, texto)) return;  // no choice: the field keeps its text
    if (campo->text() != texto) campo->setText(texto);
}

QString Barra_Status::Texto_Escrita_Desistida(const Catalogo& catalogo, int n) {
    const Valor_Catalogo& linha = catalogo.Slot(n);
    const int eq = linha.equipamento;
    const std::string nome = eq >= 1 && eq <= catalogo.Total_Equipamentos() ? catalogo.Equipamento(eq).nome : "";
    return QString::fromUtf8("%1 · %2: escrita não aceita pelo equipamento, sem novas tentativas")
        .arg(QString::fromStdString(nome), QString::fromUtf8(linha.grandeza != nullptr ? linha.grandeza : ""));
}

void Barra_Status::Avisa(const QString& texto, std::int64_t agora_ms) {
    aviso_->setText(texto);
    aviso_->setToolTip(texto);
    aviso_ate_ms_ = agora_ms + AVISO_MS;
    Reajusta_Barra_Status(janela_);
}

void Barra_Status::Tique(std::int64_t agora_ms) {
    if (aviso_ate_ms_ == 0 || agora_ms < aviso_ate_ms_) return;
    aviso_ate_ms_ = 0;
    aviso_->clear();
    aviso_->setToolTip(QString());
    Reajusta_Barra_Status(janela_);
}
