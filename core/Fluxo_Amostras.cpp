/*
 * Fans each sample out from the stream to the subscribed queues, where it is copied under that
 * queue's own lock. Publica takes the stream's lock first and a queue's lock inside it; the
 * consumer calls Espera and Retira, which take only the queue's lock. The Publica_ helpers fill in
 * an Amostra and pass through Publica.
 */
#include "Fluxo_Amostras.h"

#include <algorithm>
#include <chrono>


// At least 1: with 0, Poe would find an empty queue full and erase its end iterator.
Fila_Amostras::Fila_Amostras(std::size_t capacidade) : capacidade_(std::max<std::size_t>(capacidade, 1)) {}

void Fila_Amostras::Poe(const Amostra& a) {
    {
        std::lock_guard<std::mutex> trava(mutex_);
        if (fila_.size() >= capacidade_) {
            // The oldest read goes. An end of polling (or any other kind but a read) stays, unless
            // the queue holds nothing else: it tells the consumer what no later read can.
            auto velha = std::find_if(fila_.begin(), fila_.end(),
                                      [](const Amostra& x) { return x.tipo == Amostra::Tipo::Leitura; });
            // With capacity 3 and Fim_Scan, read A, read B pending, a new read C drops A and
            // leaves Fim_Scan, B, C.
            if (velha == fila_.end()) velha = fila_.begin();
            fila_.erase(velha);
            ++descartadas_;
        }
        fila_.push_back(a);
    }
    sinal_.notify_one();
}

std::size_t Fila_Amostras::Retira(std::vector<Amostra>& destino) {
    std::deque<Amostra> pendentes;
    {
        std::lock_guard<std::mutex> trava(mutex_);
        // Swapping keeps the lock short: the copy into `destino` runs without holding up Poe.
        pendentes.swap(fila_);
        acordar_ = false;
    }
    destino.insert(destino.end(), pendentes.begin(), pendentes.end());
    return pendentes.size();
}

bool Fila_Amostras::Espera(int ms) {
    std::unique_lock<std::mutex> trava(mutex_);
    // The flag stays set until Retira clears it, so an Acorda that comes before the wait is not
    // lost.
    sinal_.wait_for(trava, std::chrono::milliseconds(ms), [this] { return !fila_.empty() || acordar_; });
    return !fila_.empty();
}

void Fila_Amostras::Acorda() {
    {
        std::lock_guard<std::mutex> trava(mutex_);
        acordar_ = true;
    }
    sinal_.notify_all();
}

std::uint64_t Fila_Amostras::Descartadas() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return descartadas_;
}

void Fluxo_Amostras::Assina(const std::shared_ptr<Fila_Amostras>& fila) {
    if (!fila) return;
    std::lock_guard<std::mutex> trava(mutex_);
    // A queue subscribed twice would get every sample twice.
    if (std::find(assinantes_.begin(), assinantes_.end(), fila) == assinantes_.end()) assinantes_.push_back(fila);
}

void Fluxo_Amostras::Cancela(const std::shared_ptr<Fila_Amostras>& fila) {
    std::lock_guard<std::mutex> trava(mutex_);
    assinantes_.erase(std::remove(assinantes_.begin(), assinantes_.end(), fila), assinantes_.end());
}

void Fluxo_Amostras::Publica(const Amostra& a) {
    // Held through the whole loop, so once Cancela returns this stream puts nothing more in that
    // queue.
    std::lock_guard<std::mutex> trava(mutex_);
    for (const auto& fila : assinantes_) fila->Poe(a);
}

void Fluxo_Amostras::Publica_Leitura_Boa(int slot, long bruto, std::int64_t t_ms) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = Qualidade::Boa;
    a.t_ms = t_ms;
    Publica(a);
}

void Fluxo_Amostras::Publica_Leitura_Falha(int slot, long mantido, std::int64_t t_ms) {
    Amostra a;
    a.slot = slot;
    a.bruto = mantido;
    a.qualidade = Qualidade::Falha;
    a.t_ms = t_ms;
    Publica(a);
}

void Fluxo_Amostras::Publica_Leitura_Ruim(int slot, long mantido, std::int64_t t_ms) {
    Amostra a;
    a.slot = slot;
    a.bruto = mantido;
    a.qualidade = Qualidade::Falha;
    a.t_ms = t_ms;
    a.respondeu = true;
    Publica(a);
}

void Fluxo_Amostras::Publica_Fim_Scan(std::int64_t t_ms) {
    Amostra a;
    a.tipo = Amostra::Tipo::Fim_Scan;
    a.t_ms = t_ms;
    Publica(a);
}
