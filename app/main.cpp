#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "Publicador_Mqtt.h"
#include "Verifica_Atualizacao.h"
#include "application.h"

int main(int argc, char** argv) {
    // --play and the publishing to an MQTT broker (off unless asked for; a bad option only
    // prints why, polling works regardless).
    const Opcoes_Programa opcoes = Le_Opcoes_Programa(argc, argv, std::getenv("NORVEX_MQTT"));
    // Update check at start: runs here, before any Qt object exists. It does not
    // return when it restarts into a newer release; an unattended start asks nobody.
    Executa_Verificacao_Atualizacao(argc, argv, opcoes.play);
    QApplication app(argc, argv);
    VisualizerApp controller;
    const auto publicador = Inicia_Publicacao(opcoes, controller.Estado().amostras, controller.Estado().catalogo());
    controller.show_tela_escolha();
    // As if the operator pressed Play once the main panel is up.
    if (opcoes.play) QTimer::singleShot(0, &app, [&controller] { controller.Set_Scan_Play(); });
    const int rc = app.exec();
    // Polling ends before the publisher goes, so the values it leaves say that polling has ended.
    controller.Encerra_Polling();
    return rc;
}
