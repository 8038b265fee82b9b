// 07 Quelt tap position indicator: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_QUELT() {}
void VisualizerApp::Atualiza_tela_QUELT() {}
void VisualizerApp::TravaEscritaQUELT_TAP() {}
void VisualizerApp::GravaEscritaQUELT_TAP() {}
