// 08 Zefra universal monitor: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_Zefra() {}
void VisualizerApp::Atualiza_tela_Zefra() {}
void VisualizerApp::TravaEscritaZefra_S1() {}
void VisualizerApp::GravaEscritaZefra_S1() {}
void VisualizerApp::TravaEscritaZefra_S2() {}
void VisualizerApp::GravaEscritaZefra_S2() {}
void VisualizerApp::TravaEscritaZefra_S3() {}
void VisualizerApp::GravaEscritaZefra_S3() {}
