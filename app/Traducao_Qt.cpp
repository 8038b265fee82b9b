/*
 * Picks a Portuguese locale and installs the first Qt translation file found for it. The
 * application owns the translator, which must stay alive while its texts are in use.
 */
#include "Traducao_Qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale Locale_Das_Traducoes(const QLocale& sistema) {
    // Any Portuguese variant is kept, so pt_PT stays pt_PT, while en_US becomes pt_BR.
    if (sistema.language() == QLocale::Portuguese) return sistema;
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QStringList Carrega_Traducoes_Qt(QCoreApplication& app, const QLocale& sistema) {
    const QLocale locale = Locale_Das_Traducoes(sistema);
    const QString pasta = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QStringList carregados;
    // qtbase holds the widgets' texts; "qt" is the older bundle of every module, where qtbase is missing.
    for (const char* base : {"qtbase", "qt"}) {
        auto* tradutor = new QTranslator(&app);
        if (tradutor->load(locale, QLatin1String(base), QStringLiteral("_"), pasta)) {
            QCoreApplication::installTranslator(tradutor);
            carregados << tradutor->filePath();
            break;
        }
        // Only a translator that loaded nothing gets here.
        delete tradutor;
    }
    return carregados;
}
