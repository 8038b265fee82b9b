#include <QApplication>

#include "application.h"

int main(int argc, char** argv) {
    // Update check at start: runs here, before any Qt object exists.
    QApplication app(argc, argv);
    VisualizerApp controller;
    controller.show_tela_escolha();
    return app.exec();
}
