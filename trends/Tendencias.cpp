/*
 * Feeds one history from the sample stream and opens a single window that reads it; both are
 * destroyed before the history they use.
 */
#include "Tendencias.h"

#include "Janela_Tendencias.h"

Tendencias::Tendencias(Estado_Supervisao& estado)
    : catalogo_(estado.catalogo()),
      coletor_(std::make_unique<Coletor_Historico>(historico_, estado.amostras, estado.catalogo())) {}

Tendencias::~Tendencias() {
    janela_.reset();
    coletor_.reset();
}

void Tendencias::Abre() {
    if (!janela_) janela_ = std::make_unique<Janela_Tendencias>(catalogo_, historico_);
    janela_->show();
    janela_->raise();
    janela_->activateWindow();
}
