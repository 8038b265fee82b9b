// Statistics window: handlers of the controller.
#include "application.h"

void VisualizerApp::Show_Tela_Status() {}
