/*
 * Interruptible waits on a condition variable: the flag, guarded by the mutex, is never cleared,
 * so waits after Interrompe return at once.
 */
#include "Esperas.h"

#include <chrono>

Esperas::~Esperas() = default;

void Esperas_Reais::Espera_Linha(double segundos) {
    // Negated so that NaN returns here too.
    if (!(segundos > 0)) return;
    const auto duracao = std::chrono::duration<double>(segundos);
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, duracao, [this] { return interrompidas_; });
}

void Esperas_Reais::Interrompe() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrompidas_ = true;
    }
    cv_.notify_all();
}

bool Esperas_Reais::Interrompidas() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return interrompidas_;
}
