/*
 * Marks a field with a coloured frame and a tooltip that tell its situation. The frame is a child
 * widget laid over the field, created by the first situation other than Normal and then kept. That
 * child also holds the field's state: Marca_Campo finds it by object name and repaints only when
 * the situation changes, and Situacao_Marcada reads it back. The field's own tooltip waits in a
 * dynamic property until Normal returns.
 */
#include "Marca_Campo.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace {

const char* const NOME_MOLDURA = "moldura_Situacao_Campo";
const char* const DICA_PROPRIA = "norvex_dica_propria";

QColor Cor(Situacao_Campo s) {
    switch (s) {
        case Situacao_Campo::Falha_Leitura: return QColor(230, 120, 0);    // orange: the value is bad
        case Situacao_Campo::Na_Fila:
        case Situacao_Campo::Na_Linha:
        case Situacao_Campo::Repetindo: return QColor(20, 110, 220);       // blue: waiting for the device
        case Situacao_Campo::Desistiu:
        case Situacao_Campo::Recusada: return QColor(210, 0, 0);           // red: not done
        case Situacao_Campo::Normal: break;
    }
    return QColor();
}

// The frame over the field: follows its size, paints only while there is something to say.
class Moldura : public QWidget {
  public:
    explicit Moldura(QWidget* campo) : QWidget(campo) {
        setObjectName(QString::fromLatin1(NOME_MOLDURA));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // No layout manages the frame, so it watches the field's events to learn of a resize.
        campo->installEventFilter(this);
        setGeometry(campo->rect());
        show();
    }
    Situacao_Campo situacao = Situacao_Campo::Normal;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // False lets the field handle the event as well; true would swallow its resize.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        if (situacao == Situacao_Campo::Normal) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor cor = Cor(situacao);
        QPen caneta(cor, 2.0);
        // Waiting is dashed: it is not the last word.
        if (situacao == Situacao_Campo::Na_Fila || situacao == Situacao_Campo::Na_Linha ||
            situacao == Situacao_Campo::Repetindo)
            caneta.setStyle(Qt::DashLine);
        p.setPen(caneta);
        // A pen 2 wide reaches 1 to each side of its line, so the inset of 1 keeps the whole
        // stroke inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The corner tag, as in a spreadsheet's note.
        const qreal lado = qMin<qreal>(10, height() / 2.0);
        // A field 16 high gets a tag of 8, one 30 high the full 10.
        QPainterPath canto;
        canto.moveTo(width() - lado, 0);
        canto.lineTo(width(), 0);
        canto.lineTo(width(), lado);
        canto.closeSubpath();
        p.fillPath(canto, cor);
    }
};

// Null for a field never marked. Only direct children count, so a container does not take the
// frame of a field inside it for its own.
Moldura* Moldura_De(const QWidget* campo) {
    // Only this file names a child so.
    return static_cast<Moldura*>(
        campo->findChild<QWidget*>(QString::fromLatin1(NOME_MOLDURA), Qt::FindDirectChildrenOnly));
}

}  // namespace

QString Texto_Situacao(Situacao_Campo s) {
    switch (s) {
        case Situacao_Campo::Falha_Leitura: return QString::fromUtf8("Falha de leitura");
        case Situacao_Campo::Na_Fila: return QString::fromUtf8("Escrita na fila: aguardando a vez na linha");
        case Situacao_Campo::Na_Linha: return QString::fromUtf8("Escrita na linha: aguardando o equipamento");
        case Situacao_Campo::Repetindo: return QString::fromUtf8("Escrita falhou: será tentada de novo");
        case Situacao_Campo::Desistiu: return QString::fromUtf8("Escrita não aceita pelo equipamento: sem novas tentativas");
        case Situacao_Campo::Recusada: return QString::fromUtf8("Valor recusado");
        case Situacao_Campo::Normal: break;
    }
    return QString();
}

void Marca_Campo(QWidget* campo, Situacao_Campo situacao, const QString& dica) {
    if (campo == nullptr) return;
    Moldura* m = Moldura_De(campo);
    if (m == nullptr) {
        if (situacao == Situacao_Campo::Normal) return;
        // Saved before setToolTip below replaces it, and only once: the frame exists from then on,
        // so a second mark cannot store a situation's text as the field's own.
        campo->setProperty(DICA_PROPRIA, campo->toolTip());
        m = new Moldura(campo);
    }
    const QString texto = situacao == Situacao_Campo::Normal ? campo->property(DICA_PROPRIA).toString()
                          : dica.isEmpty()                    ? Texto_Situacao(situacao)
                                                              : dica;
    if (campo->toolTip() != texto) campo->setToolTip(texto);
    // The tooltip is compared apart from the situation, so a new dica for the same situation
    // changes the text without a repaint.
    if (m->situacao != situacao) {
        m->situacao = situacao;
        m->raise();
        m->update();
    }
}

Situacao_Campo Situacao_Marcada(const QWidget* campo) {
    const Moldura* m = campo != nullptr ? Moldura_De(campo) : nullptr;
    return m != nullptr ? m->situacao : Situacao_Campo::Normal;
}
