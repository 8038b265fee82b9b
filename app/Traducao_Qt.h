// Qt's own texts (the file dialog's "Look in", "Save", "Cancel", the message boxes' buttons) in
// Portuguese, as the rest of the program: Qt's translations for the running locale when it is a
// Portuguese one, else Brazilian Portuguese.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The locale whose Qt translations the program loads for a system locale.
QLocale Locale_Das_Traducoes(const QLocale& sistema);
// Installs Qt's translations into the application; returns the files loaded (empty: none found,
// Qt's texts stay in English).
QStringList Carrega_Traducoes_Qt(QCoreApplication& app, const QLocale& sistema = QLocale::system());
