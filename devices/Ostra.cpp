// 06 Ostra tap position and parallelism controller: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_OSTRA() {}
void VisualizerApp::Atualiza_tela_OSTRA() {}
void VisualizerApp::TravaEscritaOSTRA_TAP() {}
void VisualizerApp::GravaEscritaOSTRA_TAP() {}
void VisualizerApp::Sobe_TAP_OSTRA() {}
void VisualizerApp::Desce_TAP_OSTRA() {}
