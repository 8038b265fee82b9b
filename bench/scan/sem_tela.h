// What the engine tells the GUI, for the benchmarks that run it without windows: nothing is shown
// (the engine raises the refresh flags in the supervision state itself).
#pragma once

#include <QString>

#include "Defaut_Setup.h"
#include "Tela_Scan.h"

class Sem_Tela : public Tela_Scan {
  public:
    explicit Sem_Tela(Estado_Supervisao&) {}

  private:
    void Mostra_Status_Scan(const QString&, const QString&) override {}
    void Prepara_Mensagem_Erro(const QString&) override {}
    void Pergunta_Erro_Porta() override {}
    void Para_Scan() override {}
    void Fim_Do_Scan() override {}
};
