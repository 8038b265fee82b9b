// Brings to the front every tab that hides a widget, as the operator clicks them.
#pragma once

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

inline void Mostra_Abas(QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        QWidget* pilha = w->parentWidget();
        if (pilha == nullptr || qobject_cast<QStackedWidget*>(pilha) == nullptr) continue;
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) abas->setCurrentWidget(w);
    }
}
