/*
 * Turns a mouse button release inside a widget into a clicked signal, through an event filter
 * owned by the widget, and consumes that release.
 */
#include "clickable.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

Filtro_Click::Filtro_Click(QWidget* widget) : QObject(widget) {}

bool Filtro_Click::eventFilter(QObject* obj, QEvent* event) {
    if (obj == parent() && event->type() == QEvent::MouseButtonRelease) {
        auto* w = static_cast<QWidget*>(obj);
        // A press dragged off the widget before release does not count.
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
            emit clicked();
            return true;
        }
    }
    return false;
}

Filtro_Click* clickable(QWidget* widget) {
    auto* filtro = new Filtro_Click(widget);
    widget->installEventFilter(filtro);
    return filtro;
}
