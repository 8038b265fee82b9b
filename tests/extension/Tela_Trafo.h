// The TRAFO's screen: a detail window with its two temperatures and its alarm and failure LEDs,
// and no section on the main panel (the panel's form has none for it).
#pragma once

#include <memory>

#include "Campo_Valor.h"
#include "Eq_12_Trafo.h"
#include "Tela_Equipamento.h"

class Ui_Display_Trafo;

class Tela_Trafo : public Tela_Equipamento {
  public:
    explicit Tela_Trafo(Contexto_Tela& contexto);
    ~Tela_Trafo() override;

    void Atualiza() override;
    void Abre() override { Mostra_Janela(); }

  private:
    void Liga_Secao() override {}

    std::unique_ptr<Ui_Display_Trafo> ui_;
    // Its slots, from where its description places it.
    const int alarme_, falha_;
    Campo_Valor temperatura_, temp_maxima_;
};
