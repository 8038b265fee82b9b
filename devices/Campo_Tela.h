// How a refresh routine hands a text to a field and a picture to an LED.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QString>

// A widget on a tab the operator is not looking at, in a window that is open, is left as it is:
// the window refreshes its device when another tab is shown, before it paints. Everything else
// is written (a closed window's widgets too, so a window always opens on current values).
inline bool Em_Aba_Oculta(const QWidget* w) {
    return !w->isVisible() && w->window()->isVisible();
}

// An unchanged text is not written again, but the field shows a value all the same: what the
// operator typed before it no longer counts as typed (setText would have cleared that too).
inline void Escreve_Campo(QLineEdit* campo, const QString& texto) {
    if (campo == nullptr || Em_Aba_Oculta(campo)) return;
    if (campo->text() != texto)
        campo->setText(texto);
    else
        campo->setModified(false);
}

// Shows `imagem` in an LED label unless it already shows it: the health LEDs are set 100 times a
// second and an unchanged picture must not cost a repaint. Copies of one picture share its cache
// key; empty pictures all have key 0.
inline void Mostra_Led(QLabel* led, const QPixmap& imagem) {
    if (Em_Aba_Oculta(led)) return;
    if (led->pixmap(Qt::ReturnByValue).cacheKey() != imagem.cacheKey()) led->setPixmap(imagem);
}
