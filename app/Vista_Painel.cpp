/*
 * Replaces the form's scroll area with a graphics view that draws the panel through a scene proxy,
 * so one view transform scales every widget. Showing, resizing in fit mode and a change of mode
 * all end in Aplica_Escala, which works from the viewport and the scene rectangle set at
 * construction. Do_Formulario needs a form whose setupUi has already run.
 */
#include "Vista_Painel.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

#include "ui_Tela_Inic_V03.h"

Vista_Painel* Vista_Painel::Do_Formulario(Ui_Quiral_Apresentacao& ui) {
    // Taking the panel out ends the scroll area's ownership, so deleting the area below leaves the
    // panel alive.
    QWidget* desenho = ui.scrollArea->takeWidget();
    auto* vista = new Vista_Painel(desenho, ui.centralwidget);
    // replaceWidget hands back the old layout item, which the caller must delete; the scroll area
    // itself needs its own delete.
    delete ui.gridLayout->replaceWidget(ui.scrollArea, vista);
    delete ui.scrollArea;
    ui.scrollArea = nullptr;
    return vista;
}

Vista_Painel::Vista_Painel(QWidget* painel, QWidget* pai) : QGraphicsView(pai), painel_(painel) {
    setObjectName(QStringLiteral("vista_Painel"));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(palette().window());
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    auto* cena = new QGraphicsScene(this);
    // An embedded widget must be a window of its own: it stays this view's child all the same,
    // and is never shown on screen apart from the view.
    painel_->setParent(this, Qt::Window);
    painel_->setAttribute(Qt::WA_DontShowOnScreen);
    proxy_ = cena->addWidget(painel_);
    cena->setSceneRect(proxy_->boundingRect());
    setScene(cena);
    Aplica_Escala();
}

// The scene is the view's child and goes only in the base destructor, so proxy_ is still valid
// here.
Vista_Painel::~Vista_Painel() {
    // The panel goes with the view, whichever of the two the scene or the object tree would
    // delete first.
    if (proxy_ != nullptr) proxy_->setWidget(nullptr);
    delete painel_;
}

void Vista_Painel::Define_Ajuste(bool ajustar) {
    if (ajustar == ajustar_) return;
    ajustar_ = ajustar;
    Aplica_Escala();
}

double Vista_Painel::Escala() const {
    return transform().m11();
}

void Vista_Painel::resizeEvent(QResizeEvent* evento) {
    QGraphicsView::resizeEvent(evento);
    if (ajustar_) Aplica_Escala();
}

void Vista_Painel::showEvent(QShowEvent* evento) {
    QGraphicsView::showEvent(evento);
    Aplica_Escala();
}

void Vista_Painel::Aplica_Escala() {
    const Qt::ScrollBarPolicy barras = ajustar_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(barras);
    setVerticalScrollBarPolicy(barras);
    double escala = 1.0;
    const QSizeF tamanho = sceneRect().size();
    if (ajustar_ && tamanho.width() > 0 && tamanho.height() > 0) {
        const QSize area = maximumViewportSize();
        // The smaller ratio keeps both sides visible: a 1000x500 panel in an 800x450 area gets
        // min(0.8, 0.9) = 0.8.
        escala = std::min(area.width() / tamanho.width(), area.height() / tamanho.height());
        // An area with no width or height would give a scale of 0, which cannot be inverted to map
        // clicks.
        if (escala <= 0) escala = 1.0;
    }
    if (escala != Escala()) setTransform(QTransform::fromScale(escala, escala));
}
