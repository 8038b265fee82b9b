// 11 Wexa analog-to-digital converter: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_WEXA() {}
void VisualizerApp::Atualiza_tela_WEXA() {}
