// 05 Lumo oil level monitor: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_LUMO() {}
void VisualizerApp::Atualiza_Tela_LUMO() {}
void VisualizerApp::TravaEscritaLUMO_Nivel() {}
void VisualizerApp::GravaEscritaLUMO_Nivel() {}
