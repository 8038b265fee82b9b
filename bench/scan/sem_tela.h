// What the engine tells the GUI, for the benchmarks that run it without windows: nothing is shown,
// a device's refresh flag is raised as the controller raises it.
#pragma once

#include <QString>

#include "Defaut_Setup.h"
#include "Tela_Scan.h"

class Sem_Tela : public Tela_Scan {
  public:
    explicit Sem_Tela(Estado_Supervisao& estado) : estado_(estado) {}

  private:
    void Mostra_Status_Scan(const QString&, const QString&) override {}
    void Prepara_Mensagem_Erro(const QString&) override {}
    void Pergunta_Erro_Porta() override {}
    void Para_Scan() override {}
    void Falha_Do_Scan(const QString&) override {}
    void Fim_Do_Scan() override {}
    void Marca_Atualizacao(int eq) override { estado_.Atualiza_Equipamento[eq] = true; }
    Estado_Supervisao& estado_;
};
