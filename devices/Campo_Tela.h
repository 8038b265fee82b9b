// How a refresh routine hands a text to a detail-window field.
#pragma once

#include <QLineEdit>
#include <QString>

// A field on a tab the operator is not looking at, in a window that is open, is left as it is:
// the window refreshes its device when another tab is shown, before it paints. Everything else
// takes the text (a closed window's fields too, so a window always opens on current values).
inline void Escreve_Campo(QLineEdit* campo, const QString& texto) {
    if (campo == nullptr) return;
    if (!campo->isVisible() && campo->window()->isVisible()) return;
    if (campo->text() != texto) campo->setText(texto);
}
