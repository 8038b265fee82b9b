// The newest journal lines kept in memory: what the alarm window shows when there is no store on
// disk, or while the store cannot write. A sink of the alarm service; the window reads copies.
#pragma once

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "Servico_Alarmes.h"

class Diario_Recente : public Destino_Alarmes {
  public:
    static constexpr std::size_t CAPACIDADE = 10'000;

    void Recebe_Eventos(const std::vector<Evento>& eventos) override {
        std::lock_guard<std::mutex> trava(mutex_);
        for (const Evento& e : eventos) {
            eventos_.push_back(e);
            if (eventos_.size() > CAPACIDADE) eventos_.pop_front();
        }
    }
    void Recebe_Situacoes(const std::vector<Situacao_Alarme>&) override {}

    // Newest first.
    std::vector<Evento> Eventos() const {
        std::lock_guard<std::mutex> trava(mutex_);
        return std::vector<Evento>(eventos_.rbegin(), eventos_.rend());
    }

  private:
    mutable std::mutex mutex_;
    std::deque<Evento> eventos_;
};
