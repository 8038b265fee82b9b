// Keeps the history recording: subscribes a bounded queue to the scan engine's samples and
// drains it into the history from a thread of its own, whether or not any window shows it.
// The scan thread only appends to the queue; the GUI thread does nothing for it.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "Catalogo.h"
#include "Fluxo_Amostras.h"
#include "Historico.h"

class Coletor_Historico {
  public:
    // Room for a few minutes of gateway polling: the thread drains it several times a second.
    static constexpr std::size_t CAPACIDADE_FILA = 32768;

    // Records the samples of `fluxo`; the catalogue tells which slots a device switched off has.
    Coletor_Historico(Historico& historico, Fluxo_Amostras& fluxo, const Catalogo& catalogo,
                      std::size_t capacidade = CAPACIDADE_FILA);
    ~Coletor_Historico();
    Coletor_Historico(const Coletor_Historico&) = delete;
    Coletor_Historico& operator=(const Coletor_Historico&) = delete;

    // Samples lost because the queue overflowed (the history shows no line across them only
    // where a gap mark came through; a loss is rare and counted here).
    std::uint64_t Perdidas() const { return fila_->Descartadas(); }
    // Waits until everything published before the call is in the history (tests, exports).
    void Sincroniza();

  private:
    void Executa();
    void Aplica(const std::vector<Amostra>& lote);

    Historico& historico_;
    Fluxo_Amostras& fluxo_;
    const Catalogo& catalogo_;
    std::vector<int> parados_;  // the slots of the devices switched off (queue thread)
    std::shared_ptr<Fila_Amostras> fila_;
    std::atomic<bool> parar_{false};
    std::atomic<std::uint64_t> rodadas_{0};
    std::thread thread_;
};
