// GoogleTest entry point for tests that need a QApplication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // Test discovery and plain runs have no display: default to the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The alarm tone plays into nothing.
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");
    QApplication app(argc, argv);
    // The operator's settings go to a folder of the test's own, never to the user's.
    QTemporaryDir preferencias;
    QCoreApplication::setOrganizationName(QStringLiteral("Norvex_Teste"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferencias.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
