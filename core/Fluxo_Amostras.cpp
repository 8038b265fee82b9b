#include "Fluxo_Amostras.h"

#include <algorithm>
#include <chrono>

#include "Mapa_RS485.h"

Fila_Amostras::Fila_Amostras(std::size_t capacidade) : capacidade_(std::max<std::size_t>(capacidade, 1)) {}

void Fila_Amostras::Poe(const Amostra& a) {
    {
        std::lock_guard<std::mutex> trava(mutex_);
        if (fila_.size() >= capacidade_) {
            // The oldest read goes. An end of polling (or any other kind but a read) stays, unless
            // the queue holds nothing else: it tells the consumer what no later read can.
            auto velha = std::find_if(fila_.begin(), fila_.end(),
                                      [](const Amostra& x) { return x.tipo == Amostra::Tipo::Leitura; });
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
        pendentes.swap(fila_);
        acordar_ = false;
    }
    destino.insert(destino.end(), pendentes.begin(), pendentes.end());
    return pendentes.size();
}

bool Fila_Amostras::Espera(int ms) {
    std::unique_lock<std::mutex> trava(mutex_);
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

namespace {

std::mutex mutex_assinantes;
std::vector<std::shared_ptr<Fila_Amostras>> assinantes;

}  // namespace

void Assina_Amostras(const std::shared_ptr<Fila_Amostras>& fila) {
    if (!fila) return;
    std::lock_guard<std::mutex> trava(mutex_assinantes);
    if (std::find(assinantes.begin(), assinantes.end(), fila) == assinantes.end()) assinantes.push_back(fila);
}

void Cancela_Amostras(const std::shared_ptr<Fila_Amostras>& fila) {
    std::lock_guard<std::mutex> trava(mutex_assinantes);
    assinantes.erase(std::remove(assinantes.begin(), assinantes.end(), fila), assinantes.end());
}

void Publica_Amostra(const Amostra& a) {
    std::lock_guard<std::mutex> trava(mutex_assinantes);
    for (const auto& fila : assinantes) fila->Poe(a);
}

void Publica_Leitura_Boa(int slot, long bruto, std::int64_t t_ms) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = Qualidade::Boa;
    a.t_ms = t_ms;
    Publica_Amostra(a);
}

void Publica_Leitura_Falha(int slot, std::int64_t t_ms) {
    Amostra a;
    a.slot = slot;
    if (slot >= 0 && slot < TOTAL_SCAN_EQUIPAMENTO) a.bruto = static_cast<long>(Read_Regitro_RS485[slot].Value.load().toInt());
    a.qualidade = Qualidade::Falha;
    a.t_ms = t_ms;
    Publica_Amostra(a);
}

void Publica_Fim_Scan(std::int64_t t_ms) {
    Amostra a;
    a.tipo = Amostra::Tipo::Fim_Scan;
    a.t_ms = t_ms;
    Publica_Amostra(a);
}
