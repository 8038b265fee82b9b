#include "Qualidade.h"

#include <chrono>

void Qualidade_Valores::Reinicia() {
    for (auto& q : qualidade_) q.store(Qualidade::Sem_Leitura);
}

void Qualidade_Valores::Leitura_Boa(int n, std::int64_t agora_ms) {
    if (!Valido(n)) return;
    ultima_boa_[n].store(agora_ms);
    qualidade_[n].store(Qualidade::Boa);
}

void Qualidade_Valores::Leitura_Falha(int n) {
    if (Valido(n)) qualidade_[n].store(Qualidade::Falha);
}

void Qualidade_Valores::Leitura_Esquecida(int n) {
    if (Valido(n)) qualidade_[n].store(Qualidade::Sem_Leitura);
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
