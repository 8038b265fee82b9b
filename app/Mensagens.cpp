// Message windows: communication error with Ok, port error question.
#include <QMainWindow>
#include <QPushButton>
#include <iostream>

#include "Ferramentas_Texto.h"
#include "application.h"
#include "supervisorio_Modbus.h"
#include "ui_Menssagem_error.h"
#include "ui_Msg_Error_ok.h"

void VisualizerApp::Show_Msg_Erro_ok() {
    // Only a gateway failure not shown yet has something to say.
    if (supervisorio_Modbus.viewError() != 1) return;
    Set_Scan_Stop();
    Tela_Msg_Erro_ok->show();
    // Each connect with a lambda adds another connection, so without this flag a third showing
    // would run the close three times per click.
    if (!Msg_Erro_ok_conectado) {
        QObject::connect(App_Error_ok->pushButton_ok, &QPushButton::clicked, Tela_Msg_Erro_ok,
                         [this] { Tela_Msg_Erro_ok->close(); });
        Msg_Erro_ok_conectado = true;
    }
    // Back at 0 the failure counts as shown: a further call returns at the first check until the
    // value is 1 again.
    supervisorio_Modbus.viewError(0);
    Escreve_Console("Pause Error!");
}

void VisualizerApp::Show_Tela_Error_Comunicacao() {
    if (!Tela_Error_conectado) {
        QObject::connect(App_Error->pushButton_Error_No, &QPushButton::clicked, Tela_Error,
                         [this] { Exit_Tela_Error(); });
        // This handler opens the settings without closing the question itself, unlike the one for
        // No.
        QObject::connect(App_Error->pushButton_Error_Yes, &QPushButton::clicked, Tela_Error,
                         [this] { Show_Tela_Configuracao(); });
        Tela_Error_conectado = true;
    }
    Tela_Error->show();
}

void VisualizerApp::Exit_Tela_Error() { Tela_Error->close(); }
