#include "Coletor_Historico.h"

#include <chrono>

#include "Mapa_RS485.h"
#include <vector>

Coletor_Historico::Coletor_Historico(Historico& historico, std::size_t capacidade)
    : historico_(historico), fila_(std::make_shared<Fila_Amostras>(capacidade)) {
    Assina_Amostras(fila_);
    thread_ = std::thread([this] { Executa(); });
}

Coletor_Historico::~Coletor_Historico() {
    Cancela_Amostras(fila_);
    parar_ = true;
    fila_->Acorda();
    thread_.join();
}

void Coletor_Historico::Executa() {
    std::vector<Amostra> lote;
    std::vector<int> parados;
    while (!parar_) {
        fila_->Espera(100);
        lote.clear();
        if (fila_->Retira(lote) > 0) historico_.Acrescenta(lote);
        // A device switched off in the statistics window is not read any more: its curves end
        // at their last read instead of running on to its next read, whenever that comes.
        parados.clear();
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
            if (!Read_Regitro_RS485[static_cast<std::size_t>(n)].Enable.load(std::memory_order_relaxed))
                parados.push_back(n);
        if (!parados.empty()) historico_.Sem_Polling(parados);
        rodadas_.fetch_add(1, std::memory_order_release);
    }
    lote.clear();
    if (fila_->Retira(lote) > 0) historico_.Acrescenta(lote);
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
