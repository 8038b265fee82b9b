#include <QApplication>

#include "Verifica_Atualizacao.h"
#include "application.h"

int main(int argc, char** argv) {
    // Update check at start: runs here, before any Qt object exists. It does not
    // return when it restarts into a newer release.
    Executa_Verificacao_Atualizacao(argc, argv);
    QApplication app(argc, argv);
    VisualizerApp controller;
    controller.show_tela_escolha();
    return app.exec();
}
