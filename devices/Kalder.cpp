// 01 Kalder winding temperature monitor: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_Kalder() {}
void VisualizerApp::Atualiza_tela_Kalder() {}
void VisualizerApp::Set_Ventilacao_Kalder_GR1() {}
void VisualizerApp::Set_Ventilacao_Kalder_GR2() {}
void VisualizerApp::Set_Ventilacao_Kalder_GR3() {}
void VisualizerApp::TravaEscritaKalder_S1() {}
void VisualizerApp::GravaEscritaKalder_S1() {}
void VisualizerApp::TravaEscritaKalder_S2() {}
void VisualizerApp::GravaEscritaKalder_S2() {}
