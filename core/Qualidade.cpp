/*
 * Keeps the verdict on each slot's reads in parallel atomic arrays, written without a lock. In
 * Leitura_Boa and Leitura_Ruim the quality is stored last, so a reader that sees the new quality
 * also finds that read's time stamp.
 */
#include "Qualidade.h"

#include <chrono>

// Both time stamps stay, so the time of the last good read outlives a stop of polling.
void Qualidade_Valores::Reinicia() {
    for (auto& q : qualidade_) q.store(Qualidade::Sem_Leitura);
    for (auto& r : ruim_) r.store(false);
}

void Qualidade_Valores::Leitura_Boa(int n, std::int64_t agora_ms) {
    if (!Valido(n)) return;
    ultima_boa_[n].store(agora_ms);
    ultima_resposta_[n].store(agora_ms);
    ruim_[n].store(false);
    qualidade_[n].store(Qualidade::Boa);
}

// Silence is no answer: ultima_resposta_ keeps the time of the answer before it.
void Qualidade_Valores::Leitura_Falha(int n) {
    if (!Valido(n)) return;
    ruim_[n].store(false);
    qualidade_[n].store(Qualidade::Falha);
}

// Moves ultima_resposta_ but not ultima_boa_.
void Qualidade_Valores::Leitura_Ruim(int n, std::int64_t agora_ms) {
    if (!Valido(n)) return;
    ultima_resposta_[n].store(agora_ms);
    ruim_[n].store(true);
    qualidade_[n].store(Qualidade::Falha);
}

void Qualidade_Valores::Leitura_Esquecida(int n) {
    if (!Valido(n)) return;
    ruim_[n].store(false);
    qualidade_[n].store(Qualidade::Sem_Leitura);
}

bool Qualidade_Valores::Valor_Ruim(int n) const {
    return Valido(n) && ruim_[n].load();
}

std::int64_t Qualidade_Valores::Ultima_Resposta(int n) const {
    return Valido(n) ? ultima_resposta_[n].load() : 0;
}

Qualidade Qualidade_Valores::Do_Slot(int n) const {
    return Valido(n) ? qualidade_[n].load() : Qualidade::Sem_Leitura;
}

std::int64_t Qualidade_Valores::Ultima_Leitura_Boa(int n) const {
    return Valido(n) ? ultima_boa_[n].load() : 0;
}

std::int64_t Agora_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
