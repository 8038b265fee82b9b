#include "Fim_Ao_Fechar.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

bool Fim_Ao_Fechar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Close && objeto->isWidgetType()) {
        // After the close itself: then every other window closes and the event loop ends, as when
        // the last window closes (the scan task stops at the application's end).
        if (ao_fechar_) ao_fechar_();
        QTimer::singleShot(0, this, [] {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
    }
    return false;
}

void Silencia_Janela(QObject* janela) {
    if (janela == nullptr) return;
    janela->blockSignals(true);
    for (QObject* o : janela->findChildren<QObject*>()) o->blockSignals(true);
}
