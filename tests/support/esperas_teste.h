// Waits for the tests: the real ones, shorter by a factor, so a test runs the same logic faster
// and an interrupt still cuts a wait short.
#pragma once

#include "Esperas.h"

class Esperas_Escaladas : public Esperas_Reais {
  public:
    explicit Esperas_Escaladas(double escala) : escala_(escala) {}
    void Espera_Linha(double segundos) override { Esperas_Reais::Espera_Linha(segundos * escala_); }

  private:
    const double escala_;
};
