// Trends as the controller holds them: the history, recording from the first Play
// whether or not the window is open, and the trends window, built the first time it is opened.
#pragma once

#include <memory>

#include "Coletor_Historico.h"
#include "Defaut_Setup.h"
#include "Historico.h"

class Janela_Tendencias;

class Tendencias {
  public:
    // Records the samples of `estado`'s stream, for the devices of its catalogue.
    explicit Tendencias(Estado_Supervisao& estado);
    ~Tendencias();
    Tendencias(const Tendencias&) = delete;
    Tendencias& operator=(const Tendencias&) = delete;

    // Shows the window (builds it the first time) and brings it to the front.
    void Abre();
    // The program is ending: the collector stores what is queued and stops.
    void Encerra_Coleta() { coletor_.reset(); }

    Historico& historia() { return historico_; }
    Coletor_Historico& coletor() { return *coletor_; }
    // Null until the window is first opened.
    Janela_Tendencias* janela() const { return janela_.get(); }

  private:
    const Catalogo& catalogo_;
    Historico historico_;
    std::unique_ptr<Coletor_Historico> coletor_;
    std::unique_ptr<Janela_Tendencias> janela_;
};
