#include "Tendencias.h"

#include "Janela_Tendencias.h"

Tendencias::Tendencias() : coletor_(std::make_unique<Coletor_Historico>(historico_)) {}

Tendencias::~Tendencias() {
    janela_.reset();
    coletor_.reset();
}

void Tendencias::Abre() {
    if (!janela_) janela_ = std::make_unique<Janela_Tendencias>(historico_);
    janela_->show();
    janela_->raise();
    janela_->activateWindow();
}
