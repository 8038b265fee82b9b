// Statistics window: handlers of the controller.
#include "application.h"

void VisualizerApp::Show_Tela_Status() {}

void VisualizerApp::Atualiza_Linha_Estatistica(int eq) { (void)eq; }
