#include "Coletor_Historico.h"

#include <chrono>

#include <algorithm>
#include <vector>

Coletor_Historico::Coletor_Historico(Historico& historico, Fluxo_Amostras& fluxo, const Catalogo& catalogo,
                                     std::size_t capacidade)
    : historico_(historico), fluxo_(fluxo), catalogo_(catalogo), fila_(std::make_shared<Fila_Amostras>(capacidade)) {
    fluxo_.Assina(fila_);
    thread_ = std::thread([this] { Executa(); });
}

Coletor_Historico::~Coletor_Historico() {
    fluxo_.Cancela(fila_);
    parar_ = true;
    fila_->Acorda();
    thread_.join();
}

void Coletor_Historico::Executa() {
    std::vector<Amostra> lote;
    while (!parar_) {
        fila_->Espera(100);
        lote.clear();
        if (fila_->Retira(lote) > 0) Aplica(lote);
        rodadas_.fetch_add(1, std::memory_order_release);
    }
    lote.clear();
    if (fila_->Retira(lote) > 0) Aplica(lote);
}

void Coletor_Historico::Aplica(const std::vector<Amostra>& lote) {
    // A device switched off in the statistics window is not read any more: its curves end at
    // their last read instead of running on to its next read, whenever that comes (a read already
    // on its way when it was switched off included).
    std::vector<Amostra> leituras;
    auto descarrega = [&] {
        if (!leituras.empty()) historico_.Acrescenta(leituras);
        leituras.clear();
        if (!parados_.empty()) historico_.Sem_Polling(parados_);
    };
    for (const Amostra& a : lote) {
        if (a.tipo != Amostra::Tipo::Equipamento_Desligado && a.tipo != Amostra::Tipo::Equipamento_Ligado) {
            leituras.push_back(a);
            continue;
        }
        descarrega();
        if (a.equipamento < 1 || a.equipamento > catalogo_.Total_Equipamentos()) continue;
        const Descricao_Equipamento& d = catalogo_.Equipamento(a.equipamento);
        for (int n = d.primeiro_slot; n < Fim_Slots(d); ++n) {
            parados_.erase(std::remove(parados_.begin(), parados_.end(), n), parados_.end());
            if (a.tipo == Amostra::Tipo::Equipamento_Desligado) parados_.push_back(n);
        }
    }
    descarrega();
}

void Coletor_Historico::Sincroniza() {
    // Two full rounds after the call: the second began after everything then queued was there.
    const std::uint64_t alvo = rodadas_.load(std::memory_order_acquire) + 2;
    fila_->Acorda();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rodadas_.load(std::memory_order_acquire) < alvo && std::chrono::steady_clock::now() < limite) {
        fila_->Acorda();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
