// The controller's side of the scan engine: the engine's operations under the controller's names,
// and the widgets behind what the engine tells the GUI.
#include <QLabel>
#include <QLineEdit>

#include "Defaut_Setup.h"
#include "application.h"
#include "ui_Msg_Error_ok.h"

void VisualizerApp::Set_Scan() { Motor->Set_Scan(); }
int VisualizerApp::Tarefas_Scan() const { return Motor->Tarefas_Scan(); }
QVariant VisualizerApp::execute_this_fn(std::function<void(int)> progress_callback) {
    return Motor->execute_this_fn(std::move(progress_callback));
}
void VisualizerApp::Scan_Eddress_Serial() { Motor->Scan_Eddress_Serial(); }
void VisualizerApp::Scan_Equipamentos_Serial() { Motor->Scan_Equipamentos_Serial(); }
void VisualizerApp::Scan_Equipamentos_Write_Serial() { Motor->Scan_Equipamentos_Write_Serial(); }
void VisualizerApp::Scan_Eddress_TCP() { Motor->Scan_Eddress_TCP(); }
void VisualizerApp::Scan_Equipamentos_TCP() { Motor->Scan_Equipamentos_TCP(); }
void VisualizerApp::Scan_Equipamentos_Write_TCP() { Motor->Scan_Equipamentos_Write_TCP(); }
void VisualizerApp::Set_Atualiza_Tela(int Eddress) { Motor->Set_Atualiza_Tela(Eddress); }
void VisualizerApp::Atualiza_Msg_RX_Error(int Eddress, int Tipo) { Motor->Atualiza_Msg_RX_Error(Eddress, Tipo); }

// ---- What the engine tells the GUI --------------------------------------------------

void VisualizerApp::Mostra_Status_Scan(const QString& texto, const QString& estilo) {
    lineEdit_Status_Super->setStyleSheet(estilo);
    lineEdit_Status_Super->setText(texto);
}

void VisualizerApp::Prepara_Mensagem_Erro(const QString& texto) { App_Error_ok->label_Msg->setText(texto); }

void VisualizerApp::Pergunta_Erro_Porta() { Show_Tela_Error_Comunicacao(); }

void VisualizerApp::Para_Scan() { Set_Scan_Stop(); }

// The task runner has printed the report already, and the end of the task follows.
void VisualizerApp::Falha_Do_Scan(const QString&) {}

void VisualizerApp::Fim_Do_Scan() { Supervisorio_Pause(); }

void VisualizerApp::Marca_Atualizacao(int eq) { Atualiza_Equipamento[eq] = true; }
