// Poll delay window: handlers of the controller.
#include "application.h"

void VisualizerApp::Show_Config_Time() {}
