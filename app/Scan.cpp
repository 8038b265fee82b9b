// Start of the scan task. Stands in until the scan engine is built: it only shows the
// status field as the task would on start.
#include <QLineEdit>

#include "application.h"

void VisualizerApp::Set_Scan() {
    lineEdit_Status_Super->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\nbackground-color: rgb(0,0,0)"));
    lineEdit_Status_Super->setText(QStringLiteral("On Line"));
}
