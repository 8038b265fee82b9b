// 10 Fiora temperature transducer: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_FIORA() {}
void VisualizerApp::Atualiza_tela_FIORA() {}
