// What the scan engine tells the GUI. The engine owns no widget: the controller implements this,
// and the engine's tests record it. Every call comes on the GUI thread; what the scan thread
// itself hands over (values, counters, refresh flags) goes through the supervision state.
#pragma once

#include <QString>

class Tela_Scan {
  public:
    virtual ~Tela_Scan();

    // ---- GUI thread (the engine queues them from its task, in the order it asks) ----------
    // The status field of the status bar: its text and style sheet.
    virtual void Mostra_Status_Scan(const QString& texto, const QString& estilo) = 0;
    // Text of the communication-error window with an Ok button; "Fechar" shows it later.
    virtual void Prepara_Mensagem_Erro(const QString& texto) = 0;
    // The port error question (No closes it, Yes opens the settings).
    virtual void Pergunta_Erro_Porta() = 0;
    // The common stop routine: controls and slot values of Stop, "Off Line".
    virtual void Para_Scan() = 0;
    // The polling task failed with this report (already printed); Fim_Do_Scan follows. Nothing
    // more to do unless the receiver keeps the report.
    virtual void Falha_Do_Scan(const QString& relatorio) { (void)relatorio; }
    // Polling has ended: the last task finished and no newer Play restarted it.
    virtual void Fim_Do_Scan() = 0;
    // The write of slot n was given up (no attempt left, or dropped): the operator is told.
    virtual void Escrita_Desistida(int n) { (void)n; }
};
