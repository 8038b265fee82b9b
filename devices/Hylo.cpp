// 09 Hylo bag-and-membrane relay: handlers of the controller.
#include "application.h"

void VisualizerApp::show_Tela_Scan_HYLO() {}
void VisualizerApp::Atualiza_tela_HYLO() {}
