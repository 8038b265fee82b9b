#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "Publicador_Mqtt.h"
#include "Verifica_Atualizacao.h"
#include "application.h"

namespace {

// The program's data folder: $NORVEX_DATA_DIR when set, else the per-user one
// ($XDG_DATA_HOME, or ~/.local/share, then Norvex/Quiral_Serial_TCP).
std::string Pasta_Dados() {
    if (const char* p = std::getenv("NORVEX_DATA_DIR"); p != nullptr && *p != '\0') return p;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/Norvex/Quiral_Serial_TCP";
}

}  // namespace

int main(int argc, char** argv) {
    // --play and the publishing to an MQTT broker (off unless asked for; a bad option only
    // prints why, polling works regardless).
    const Opcoes_Programa opcoes = Le_Opcoes_Programa(argc, argv, std::getenv("NORVEX_MQTT"));
    // Update check at start: runs here, before any Qt object exists. It does not
    // return when it restarts into a newer release; an unattended start asks nobody.
    Executa_Verificacao_Atualizacao(argc, argv, opcoes.play);
    QApplication app(argc, argv);
    VisualizerApp controller(Registro_Do_Caso(), nullptr, Opcoes_Controlador{Pasta_Dados()});
    controller.Inicia_Publicacao(opcoes);
    controller.show_tela_escolha();
    // As if the operator pressed Play once the main panel is up.
    if (opcoes.play) QTimer::singleShot(0, &app, [&controller] { controller.Set_Scan_Play(); });
    return app.exec();
}
