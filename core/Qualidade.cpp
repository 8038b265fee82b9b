/*
 * Keeps, for each slot, the outcome of its latest read and the time of its last good one, and
 * derives from them whether a whole device is live. Read results come in by slot number; the
 * device functions walk the device's range in SLOTS_EQUIPAMENTO and combine its slots. Both tables
 * hold atomics, so they take no lock, but a walk over several slots is not one snapshot.
 */
#include "Qualidade.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "Defaut_Setup.h"

namespace {

std::array<std::atomic<Qualidade>, DEFAULT_MAX_REGISTRE> qualidade{};
std::array<std::atomic<std::int64_t>, DEFAULT_MAX_REGISTRE> ultima_boa{};

bool Slot_Valido(int n) { return n >= 0 && n < TOTAL_SCAN_EQUIPAMENTO; }

}  // namespace

// Leaves ultima_boa alone, so the time of the last good read outlives a restart.
void Qualidade_Reinicia() {
    for (auto& q : qualidade) q.store(Qualidade::Sem_Leitura);
}

void Qualidade_Leitura_Boa(int n, std::int64_t agora_ms) {
    if (!Slot_Valido(n)) return;
    // Time goes in before the state: a reader that sees this Boa also finds its time.
    ultima_boa[n].store(agora_ms);
    qualidade[n].store(Qualidade::Boa);
}

void Qualidade_Leitura_Falha(int n) {
    if (Slot_Valido(n)) qualidade[n].store(Qualidade::Falha);
}

Qualidade Qualidade_Slot(int n) {
    return Slot_Valido(n) ? qualidade[n].load() : Qualidade::Sem_Leitura;
}

std::int64_t Ultima_Leitura_Boa(int n) {
    return Slot_Valido(n) ? ultima_boa[n].load() : 0;
}

bool Equipamento_Vivo(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS || !Set_Scan_Equipamento.load()) return false;
    const FaixaSlots f = SLOTS_EQUIPAMENTO[eq];
    bool algum = false;
    for (int n = f.primeiro; n < f.primeiro + f.quantidade; ++n) {
        // Disabled slots don't count: with three enabled, two Boa and one Falha give false; with
        // none enabled, algum stays false and the device is not live.
        if (!Read_Regitro_RS485[n].Enable.load()) continue;
        if (qualidade[n].load() != Qualidade::Boa) return false;
        algum = true;
    }
    return algum;
}

bool Equipamento_Desativado(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS) return false;
    const FaixaSlots f = SLOTS_EQUIPAMENTO[eq];
    for (int n = f.primeiro; n < f.primeiro + f.quantidade; ++n)
        if (Read_Regitro_RS485[n].Enable.load()) return false;
    return true;
}

void Qualidade_Reinicia_Equipamento(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS) return;
    const FaixaSlots f = SLOTS_EQUIPAMENTO[eq];
    for (int n = f.primeiro; n < f.primeiro + f.quantidade; ++n) qualidade[n].store(Qualidade::Sem_Leitura);
}

std::int64_t Ultima_Leitura_Boa_Equipamento(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS) return 0;
    const FaixaSlots f = SLOTS_EQUIPAMENTO[eq];
    std::int64_t ultima = 0;
    // Disabled slots count here too; 0 means no good read yet.
    for (int n = f.primeiro; n < f.primeiro + f.quantidade; ++n) ultima = std::max(ultima, ultima_boa[n].load());
    return ultima;
}

// Wall-clock time, which can jump when the system clock is set.
std::int64_t Agora_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
