#include "Marca_Qualidade.h"

#include <QDateTime>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QWidget>
#include <algorithm>

const char* const Marca_Qualidade::TEXTO_MARCA = "sem comunicação";

namespace {

const char* const ESTILO_MARCA =
    "color: rgb(255, 255, 255); background-color: rgb(200, 0, 0); border-top-left-radius: 4px; "
    "border-top-right-radius: 4px; padding: 1px 5px;";

// Keeps the veil over its section and the mark on the section's top edge wherever it goes, and
// gives the tooltip of a section that is not live when the mouse asks for it (the time is formatted
// then, not at every change of quality).
class Segue_Secao : public QObject {
  public:
    Segue_Secao(QWidget* secao, QWidget* veu, QLabel* marca, const Marca_Qualidade& dono)
        : QObject(secao), secao_(secao), veu_(veu), marca_(marca), dono_(dono) {
        secao->installEventFilter(this);
        marca->installEventFilter(this);
    }
    void Posiciona() {
        if (!secao_ || !veu_ || !marca_) return;
        const QRect g = secao_->geometry();
        veu_->setGeometry(g);
        veu_->raise();
        marca_->adjustSize();
        // Like a tab on the section's top edge, so it hides neither the title nor a value.
        marca_->move(g.right() - marca_->width() - 6, std::max(0, g.top() - marca_->height() + 4));
        marca_->raise();
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == secao_ && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize ||
                                 evento->type() == QEvent::Show))
            Posiciona();
        if (evento->type() == QEvent::ToolTip && (objeto == secao_ || objeto == marca_)) {
            const QString dica = dono_.Dica();
            if (dica.isEmpty()) return false;  // live: the section's own tooltip, if any
            QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(), dica, static_cast<QWidget*>(objeto));
            return true;
        }
        return false;
    }

  private:
    QPointer<QWidget> secao_;
    QPointer<QWidget> veu_;
    QPointer<QLabel> marca_;
    const Marca_Qualidade& dono_;
};

}  // namespace

struct Marca_Qualidade::Secao {
    QPointer<QWidget> widget;
    QPointer<QLabel> veu;
    QPointer<QLabel> marca;
    Segue_Secao* segue = nullptr;  // owned by the section widget
    bool posicionada = false;
};

Marca_Qualidade::Marca_Qualidade() = default;
Marca_Qualidade::~Marca_Qualidade() = default;

void Marca_Qualidade::Adiciona(QWidget* secao) {
    if (secao == nullptr || secao->parentWidget() == nullptr) return;
    auto s = std::make_unique<Secao>();
    s->widget = secao;
    // The veil: a pale, see-through sheet over the section that washes its colours out. It lets
    // every click through, and under it the section repaints as it always does (no off-screen
    // rendering of the whole section at each change of a value).
    auto* veu = new QLabel(secao->parentWidget());
    veu->setObjectName(QStringLiteral("veu_") + secao->objectName());
    veu->setAttribute(Qt::WA_TransparentForMouseEvents);
    veu->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, %1); border: none;")
                           .arg(static_cast<int>(255 * (1.0 - OPACIDADE))));
    veu->hide();
    s->veu = veu;
    auto* marca = new QLabel(QString::fromUtf8(TEXTO_MARCA), secao->parentWidget());
    marca->setObjectName(QStringLiteral("semComunicacao_") + secao->objectName());
    marca->setStyleSheet(QString::fromLatin1(ESTILO_MARCA));
    QFont fonte = marca->font();
    fonte.setPointSize(8);
    fonte.setBold(true);
    marca->setFont(fonte);
    marca->hide();
    s->marca = marca;
    s->segue = new Segue_Secao(secao, veu, marca, *this);
    secoes_.push_back(std::move(s));
    // A section added later takes the look the others show.
    if (mostrado_) {
        const bool vivo = *mostrado_;
        mostrado_.reset();
        Mostra(vivo, ultima_mostrada_);
    }
}

QString Marca_Qualidade::Texto_Dica(std::int64_t ultima_ms, std::int64_t agora_ms) {
    const QString inicio = QString::fromUtf8("Sem comunicação: ");
    if (ultima_ms <= 0) return inicio + QString::fromUtf8("nenhuma leitura boa");
    const QDateTime ultima = QDateTime::fromMSecsSinceEpoch(ultima_ms);
    const QDateTime agora = QDateTime::fromMSecsSinceEpoch(agora_ms);
    const QString formato =
        ultima.date() == agora.date() ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return inicio + QString::fromUtf8("última leitura boa às ") + ultima.toString(formato);
}

QString Marca_Qualidade::Dica() const {
    if (!mostrado_ || *mostrado_) return QString();
    return Texto_Dica(ultima_mostrada_, QDateTime::currentMSecsSinceEpoch());
}

void Marca_Qualidade::Mostra(bool vivo, std::int64_t ultima_ms) {
    if (mostrado_ && *mostrado_ == vivo && (vivo || ultima_ms == ultima_mostrada_)) return;
    for (const auto& s : secoes_) {
        if (!s->widget || !s->veu || !s->marca) continue;
        if (vivo) {
            s->veu->hide();
            s->marca->hide();
        } else {
            if (!s->posicionada) {  // later moves of the section move them too (Segue_Secao)
                s->segue->Posiciona();
                s->posicionada = true;
            }
            s->veu->show();
            s->marca->show();
        }
    }
    mostrado_ = vivo;
    ultima_mostrada_ = ultima_ms;
}
