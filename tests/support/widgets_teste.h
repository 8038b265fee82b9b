// Widgets by their object names, as the forms name them: the tests read every window the way the
// operator sees it, not through the program's own bindings.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

// The child of `raiz` with that object name; a missing one fails the test (and gives null).
template <typename W>
W* Widget(QObject* raiz, const QString& nome) {
    W* w = raiz != nullptr ? raiz->findChild<W*>(nome) : nullptr;
    EXPECT_NE(w, nullptr) << "no widget " << nome.toStdString();
    return w;
}
template <typename W>
W* Widget(QObject* raiz, const char* nome) {
    return Widget<W>(raiz, QString::fromLatin1(nome));
}
