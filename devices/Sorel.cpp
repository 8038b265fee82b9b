// 04 Sorel temperature monitor: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_Sorel() {}
void VisualizerApp::Atualiza_Tela_Sorel() {}
void VisualizerApp::Set_Ventilacao_Sorel_GR1() {}
void VisualizerApp::Set_Ventilacao_Sorel_GR2() {}
void VisualizerApp::TravaEscritaSorel_S1() {}
void VisualizerApp::GravaEscritaSorel_S1() {}
void VisualizerApp::TravaEscritaSorel_S2() {}
void VisualizerApp::GravaEscritaSorel_S2() {}
