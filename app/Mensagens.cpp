// Message windows: communication error with Ok, port error question.
#include "application.h"

void VisualizerApp::Show_Msg_Erro_ok() {}
