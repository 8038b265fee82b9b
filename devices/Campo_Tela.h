// How a refresh routine hands a text to a field and a picture to an LED.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QString>

// A field on a tab the operator is not looking at, in a window that is open, is left as it is:
// the window refreshes its device when another tab is shown, before it paints. Everything else
// takes the text (a closed window's fields too, so a window always opens on current values).
inline void Escreve_Campo(QLineEdit* campo, const QString& texto) {
    if (campo == nullptr) return;
    if (!campo->isVisible() && campo->window()->isVisible()) return;
    if (campo->text() != texto) campo->setText(texto);
}

// Shows `imagem` in an LED label unless it already shows it: the health LEDs are set 100 times a
// second and an unchanged picture must not cost a repaint. Copies of one picture share its cache
// key; empty pictures all have key 0.
inline void Mostra_Led(QLabel* led, const QPixmap& imagem) {
    if (led->pixmap(Qt::ReturnByValue).cacheKey() != imagem.cacheKey()) led->setPixmap(imagem);
}
