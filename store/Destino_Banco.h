// The store as a sink of the alarm service: what the alarm thread hands over is queued for the
// store's writer (no disk on the alarm thread).
#pragma once

#include "Banco_Dados.h"
#include "Servico_Alarmes.h"

class Destino_Banco : public Destino_Alarmes {
  public:
    explicit Destino_Banco(Banco_Dados& banco) : banco_(banco) {}
    void Recebe_Eventos(const std::vector<Evento>& eventos) override { banco_.Acrescenta_Eventos(eventos); }
    void Recebe_Situacoes(const std::vector<Situacao_Alarme>& situacoes) override { banco_.Grava_Situacoes(situacoes); }

  private:
    Banco_Dados& banco_;
};
