#include "Marca_Qualidade.h"

#include <QDateTime>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

const char* const Marca_Qualidade::TEXTO_MARCA = "sem comunicação";
const char* const Marca_Qualidade::TEXTO_DESATIVADO = "desativado";
const char* const Marca_Qualidade::DICA_DESATIVADO =
    "Desativado: a leitura deste equipamento está desligada em Arquivo → Status";

namespace {

const QColor COR_MARCA(200, 0, 0);
const QColor COR_MARCA_DESATIVADO(105, 105, 105);
// A device that is not polled: a grey wash instead of a pale one, as dim.
const QColor COR_VEU(255, 255, 255);
const QColor COR_VEU_DESATIVADO(190, 190, 190);
constexpr int RAIO_MARCA = 4;
constexpr int MARGEM_MARCA = 5;  // left and right of the text

QFont Fonte_Marca(QFont f) {
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

// Keeps the veil over its section and the mark on the section's top edge wherever it goes, and
// gives the tooltip of a section that is not live when the mouse asks for it (the time is formatted
// then, not at every change of quality).
class Segue_Secao : public QObject {
  public:
    Segue_Secao(QWidget* secao, QWidget* veu, QWidget* marca, const Marca_Qualidade& dono)
        : QObject(secao), secao_(secao), veu_(veu), marca_(marca), dono_(dono) {
        secao->installEventFilter(this);
        marca->installEventFilter(this);
    }
    void Posiciona() {
        if (!secao_ || !veu_ || !marca_) return;
        const QRect g = secao_->geometry();
        veu_->setGeometry(g);
        veu_->raise();
        marca_->resize(marca_->sizeHint());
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
    QPointer<QWidget> marca_;
    const Marca_Qualidade& dono_;
};

}  // namespace

struct Marca_Qualidade::Secao {
    QPointer<QWidget> widget;
    QPointer<Folha_Marca> veu;
    QPointer<Folha_Marca> marca;
    Segue_Secao* segue = nullptr;  // owned by the section widget
};

Marca_Qualidade::Marca_Qualidade() = default;
Marca_Qualidade::~Marca_Qualidade() = default;

void Marca_Qualidade::Adiciona(QWidget* secao) {
    if (secao == nullptr || secao->parentWidget() == nullptr) return;
    auto s = std::make_unique<Secao>();
    s->widget = secao;
    // The veil: a pale, see-through sheet over the section that washes its colours out. Under it
    // the section repaints as it always does (no off-screen rendering of the whole section).
    auto* veu = new Folha_Marca(Folha_Marca::Tipo::Veu, secao->parentWidget());
    veu->setObjectName(QStringLiteral("veu_") + secao->objectName());
    s->veu = veu;
    auto* marca = new Folha_Marca(Folha_Marca::Tipo::Marca, secao->parentWidget());
    marca->setObjectName(QStringLiteral("semComunicacao_") + secao->objectName());
    s->marca = marca;
    s->segue = new Segue_Secao(secao, veu, marca, *this);
    s->segue->Posiciona();
    veu->show();
    marca->show();
    secoes_.push_back(std::move(s));
    // A section added later takes the look the others show.
    if (mostrado_) {
        const bool vivo = *mostrado_;
        mostrado_.reset();
        Mostra(vivo, ultima_mostrada_, desativado_);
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
    if (desativado_) return QString::fromUtf8(DICA_DESATIVADO);
    return Texto_Dica(ultima_mostrada_, QDateTime::currentMSecsSinceEpoch());
}

void Marca_Qualidade::Mostra(bool vivo, std::int64_t ultima_ms, bool desativado) {
    if (desativado) vivo = false;
    if (mostrado_ && *mostrado_ == vivo && desativado == desativado_ && (vivo || ultima_ms == ultima_mostrada_))
        return;
    for (const auto& s : secoes_) {
        if (s->veu) {
            s->veu->Desativado(desativado);
            s->veu->Ativa(!vivo);
        }
        if (s->marca) {
            if (s->marca->desativado() != desativado) {
                s->marca->Desativado(desativado);
                if (s->segue) s->segue->Posiciona();  // its text has another width
            }
            s->marca->Ativa(!vivo);
        }
    }
    mostrado_ = vivo;
    ultima_mostrada_ = ultima_ms;
    desativado_ = desativado;
}

Folha_Marca::Folha_Marca(Tipo tipo, QWidget* pai) : QWidget(pai), tipo_(tipo) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (tipo_ == Tipo::Marca) setFont(Fonte_Marca(font()));
}

void Folha_Marca::Ativa(bool ativa) {
    if (ativa == ativa_) return;
    ativa_ = ativa;
    // The mark answers the tooltip request only while it shows.
    if (tipo_ == Tipo::Marca) setAttribute(Qt::WA_TransparentForMouseEvents, !ativa);
    update();
}

void Folha_Marca::Desativado(bool desativado) {
    if (desativado == desativado_) return;
    desativado_ = desativado;
    if (ativa_) update();
}

QSize Folha_Marca::sizeHint() const {
    if (tipo_ == Tipo::Veu) return QWidget::sizeHint();
    const QFontMetrics m(font());
    const char* texto = desativado_ ? Marca_Qualidade::TEXTO_DESATIVADO : Marca_Qualidade::TEXTO_MARCA;
    return {m.horizontalAdvance(QString::fromUtf8(texto)) + 2 * MARGEM_MARCA, m.height() + 2};
}

void Folha_Marca::paintEvent(QPaintEvent*) {
    if (!ativa_) return;
    QPainter p(this);
    if (tipo_ == Tipo::Veu) {
        QColor cor = desativado_ ? COR_VEU_DESATIVADO : COR_VEU;
        cor.setAlpha(static_cast<int>(255 * (1.0 - Marca_Qualidade::OPACIDADE)));
        p.fillRect(rect(), cor);
        return;
    }
    // A tab: rounded top corners, square bottom, white bold text on red (grey: not polled).
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    const QRectF r = rect();
    forma.addRoundedRect(r.adjusted(0, 0, 0, RAIO_MARCA), RAIO_MARCA, RAIO_MARCA);
    p.setClipRect(r);
    p.fillPath(forma, desativado_ ? COR_MARCA_DESATIVADO : COR_MARCA);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter,
               QString::fromUtf8(desativado_ ? Marca_Qualidade::TEXTO_DESATIVADO : Marca_Qualidade::TEXTO_MARCA));
}
