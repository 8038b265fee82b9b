/*
 * Runs the alarm model on a thread of its own. Each round empties the sample queue into the model,
 * ticks it with the wall clock, and hands the events and changed states to the sinks. Operator
 * actions and journal entries change the same model from the caller's thread under mutex_modelo_,
 * then wake the worker, which delivers what they produced. In a round the sinks are called after
 * that lock is released, so a slow sink does not hold up the views.
 */
#include "Servico_Alarmes.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "Ferramentas_Texto.h"
#include "Qualidade.h"

Servico_Alarmes::Servico_Alarmes(std::vector<Definicao_Alarme> alarmes, std::vector<Equipamento_Alarmes> equipamentos,
                                 std::shared_ptr<Fila_Amostras> fila, const std::vector<Situacao_Alarme>& restaurar,
                                 std::vector<Destino_Alarmes*> destinos)
    : modelo_(std::move(alarmes), std::move(equipamentos)), fila_(std::move(fila)) {
    // The other methods use fila_ without checking it, so a null queue is replaced here.
    if (!fila_) fila_ = std::make_shared<Fila_Amostras>(CAPACIDADE_FILA);  // nothing subscribed: nothing comes
    for (Destino_Alarmes* d : destinos)
        if (d) destinos_.push_back(d);
    // Restoring must come before the first sample, and needs no lock because the thread does not
    // exist yet.
    if (!restaurar.empty()) modelo_.Restaura(restaurar, Agora_ms());
    for (const std::string& erro : modelo_.erros()) Escreve_Console("Alarmes: " + erro);
    versao_.store(modelo_.versao(), std::memory_order_release);
    // Started last: Executa uses the model, the sinks and the queue at once, and the lines above
    // touch them without locks.
    thread_ = std::thread([this] { Executa(); });
}

// The flag is set before the wake so the loop sees it on leaving its wait. The join covers one
// last delivery, so the sinks still registered must outlive this call.
Servico_Alarmes::~Servico_Alarmes() {
    parar_.store(true);
    fila_->Acorda();
    thread_.join();
}

void Servico_Alarmes::Adiciona_Destino(Destino_Alarmes* destino) {
    if (!destino) return;
    // A sink that comes later starts from every alarm's state as it stands; changes follow.
    std::lock_guard<std::mutex> modelo(mutex_modelo_);
    // Taken after mutex_modelo_. Rodada never holds the two together, so this order cannot
    // deadlock with it. The sink is called below with both held and must not call back into this
    // service.
    std::lock_guard<std::mutex> trava(mutex_destinos_);
    if (std::find(destinos_.begin(), destinos_.end(), destino) != destinos_.end()) return;
    destinos_.push_back(destino);
    destino->Recebe_Situacoes(modelo_.Situacoes());
    // The first sink that comes later (the publisher, once its options are read) also gets the
    // journal lines of the start, "Programa iniciado" among them.
    if (guardando_inicio_) {
        guardando_inicio_ = false;
        if (!inicio_.empty()) destino->Recebe_Eventos(inicio_);
        inicio_.clear();
        inicio_.shrink_to_fit();
    }
}

// Waits for a delivery in progress, so once it returns no round calls the sink and it may be
// destroyed. Calling it from inside a sink's own Recebe call would deadlock.
void Servico_Alarmes::Remove_Destino(Destino_Alarmes* destino) {
    std::lock_guard<std::mutex> trava(mutex_destinos_);
    destinos_.erase(std::remove(destinos_.begin(), destinos_.end(), destino), destinos_.end());
}

void Servico_Alarmes::Executa() {
    std::vector<Amostra> lote;
    std::vector<Evento> eventos;
    std::vector<Situacao_Alarme> situacoes;
    while (!parar_.load()) {
        fila_->Espera(PERIODO_TIQUE_MS);
        Rodada(lote, eventos, situacoes);
    }
    // One more round after the stop delivers what was queued or registered since the last one,
    // such as a closing journal line.
    Rodada(lote, eventos, situacoes);
}

void Servico_Alarmes::Rodada(std::vector<Amostra>& lote, std::vector<Evento>& eventos,
                             std::vector<Situacao_Alarme>& situacoes) {
    lote.clear();
    fila_->Retira(lote);
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        // Samples go in before the tick, so a good read still waiting in the queue counts before
        // the tick decides that a device has been silent too long.
        for (const Amostra& a : lote) modelo_.Aplica(a);
        modelo_.Tique(Agora_ms());
        modelo_.Retira_Eventos(eventos);
        modelo_.Retira_Situacoes(situacoes);
        versao_.store(modelo_.versao(), std::memory_order_release);
    }
    if (!eventos.empty() || !situacoes.empty()) {
        std::lock_guard<std::mutex> trava(mutex_destinos_);
        // Keeps the earliest events up to the capacity and drops later ones, until the first late
        // sink takes them.
        for (std::size_t i = 0; guardando_inicio_ && i < eventos.size() && inicio_.size() < CAPACIDADE_INICIO; ++i)
            inicio_.push_back(eventos[i]);
        for (Destino_Alarmes* d : destinos_) {
            // A sink that throws loses the rest of this batch, with no retry, but the sinks after
            // it still get theirs.
            try {
                if (!eventos.empty()) d->Recebe_Eventos(eventos);
                if (!situacoes.empty()) d->Recebe_Situacoes(situacoes);
            } catch (const std::exception& e) {
                Escreve_Console(std::string("Alarmes: destino falhou: ") + e.what());
            }
        }
    }
    // The model appends to these buffers, so anything left would be delivered twice.
    eventos.clear();
    situacoes.clear();
    // Dropped reads may hide an alarm that came and went: say so, once per burst of losses.
    const std::uint64_t perdidas = fila_->Descartadas();
    // The queue's count is a running total: with 5 already reported and 12 now, the line says 7.
    if (perdidas > perdidas_avisadas_) {
        Escreve_Console("Alarmes: " + std::to_string(perdidas - perdidas_avisadas_) +
                        " leituras descartadas (fila cheia)");
        perdidas_avisadas_ = perdidas;
    }
    {
        std::lock_guard<std::mutex> trava(mutex_rodadas_);
        // Counted only after delivery, so Sincroniza returns once the sinks have had the data.
        ++rodadas_;
    }
    rodada_feita_.notify_all();
}

void Servico_Alarmes::Acorda() { fila_->Acorda(); }

void Servico_Alarmes::Sincroniza() {
    // Two rounds after the call: the second began after everything queued before it.
    std::unique_lock<std::mutex> trava(mutex_rodadas_);
    // With rodadas_ at 7 the target is 9: round 8 may have emptied the queue before this call,
    // round 9 cannot have.
    const std::uint64_t alvo = rodadas_ + 2;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up silently after 10 seconds, which a call made from inside a sink would always wait
    // out.
    while (rodadas_ < alvo && std::chrono::steady_clock::now() < limite) {
        // Repeated on each pass, since two rounds are needed and one wake may serve only the
        // first.
        fila_->Acorda();
        rodada_feita_.wait_for(trava, std::chrono::milliseconds(10), [&] { return rodadas_ >= alvo; });
    }
}

// ---- GUI thread --------------------------------------------------------------------

bool Servico_Alarmes::Reconhece(const std::string& id, const std::string& usuario) {
    bool feito;
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        feito = modelo_.Reconhece(id, usuario, Agora_ms());
        // Stored while the lock is held, so two threads cannot publish their versions in reverse
        // order.
        versao_.store(modelo_.versao(), std::memory_order_release);
    }
    if (feito) Acorda();  // the events go to the sinks now, not at the next tick
    return feito;
}

int Servico_Alarmes::Reconhece_Todos(const std::string& usuario) {
    int n;
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        n = modelo_.Reconhece_Todos(usuario, Agora_ms());
        versao_.store(modelo_.versao(), std::memory_order_release);
    }
    // Zero acknowledged means no events, so there is nothing to wake the thread for.
    if (n > 0) Acorda();
    return n;
}

bool Servico_Alarmes::Suspende(const std::string& id, std::int64_t duracao_ms, const std::string& motivo,
                               const std::string& usuario) {
    bool feito;
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        feito = modelo_.Suspende(id, duracao_ms, motivo, usuario, Agora_ms());
        versao_.store(modelo_.versao(), std::memory_order_release);
    }
    if (feito) Acorda();
    return feito;
}

bool Servico_Alarmes::Retira_Suspensao(const std::string& id, const std::string& usuario) {
    bool feito;
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        feito = modelo_.Retira_Suspensao(id, usuario, Agora_ms());
        versao_.store(modelo_.versao(), std::memory_order_release);
    }
    if (feito) Acorda();
    return feito;
}

void Servico_Alarmes::Registra_Escrita(int equipamento, const std::string& texto, const std::string& valor,
                                       const std::string& usuario, int slot, const std::string& detalhe) {
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        modelo_.Registra_Escrita(equipamento, texto, valor, usuario, Agora_ms(), slot, detalhe);
    }
    // The version is not stored here; the round this wakes publishes it.
    Acorda();
}

void Servico_Alarmes::Registra_Sistema(const std::string& texto, const std::string& detalhe) {
    {
        std::lock_guard<std::mutex> trava(mutex_modelo_);
        modelo_.Registra_Sistema(texto, detalhe, Agora_ms());
    }
    Acorda();
}

std::vector<Alarme_Na_Lista> Servico_Alarmes::Lista() const {
    std::lock_guard<std::mutex> trava(mutex_modelo_);
    return modelo_.Lista();
}

Contagem_Alarmes Servico_Alarmes::Contagem() const {
    // Locked separately from Lista, so a list and a count taken one after the other may straddle a
    // change.
    std::lock_guard<std::mutex> trava(mutex_modelo_);
    return modelo_.Contagem();
}

Figuras_Alarmes Servico_Alarmes::Figuras() const {
    std::lock_guard<std::mutex> trava(mutex_modelo_);
    return modelo_.figuras();
}

std::vector<Situacao_Alarme> Servico_Alarmes::Situacoes() const {
    std::lock_guard<std::mutex> trava(mutex_modelo_);
    return modelo_.Situacoes();
}

std::vector<std::string> Servico_Alarmes::Erros() const {
    // The model returns a reference; the copy is made before the lock is released.
    std::lock_guard<std::mutex> trava(mutex_modelo_);
    return modelo_.erros();
}
