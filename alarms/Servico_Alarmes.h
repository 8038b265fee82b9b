// The alarm model at work in the program: a thread of its own drains the sample queue the caller
// subscribed to the scan engine, ticks the model a few times a second and hands what changed to
// the sinks (the store's writer, the publisher). The GUI thread acts and reads snapshots through
// the same object; the scan thread only appends to the queue and never waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Fluxo_Amostras.h"
#include "Modelo_Alarmes.h"

// Receives, on the alarm thread and in order, what the model produced. Must only enqueue: a
// sink that waits on a disk or a broker holds up every alarm behind it.
class Destino_Alarmes {
  public:
    virtual ~Destino_Alarmes() = default;
    virtual void Recebe_Eventos(const std::vector<Evento>& eventos) = 0;
    // Each alarm whose Situacao_Alarme changed since the last call, once, as it now stands.
    virtual void Recebe_Situacoes(const std::vector<Situacao_Alarme>& situacoes) = 0;
};

class Servico_Alarmes {
  public:
    static constexpr int PERIODO_TIQUE_MS = 250;
    // Room for several gateway cycles of every slot: the thread drains it at every sample.
    static constexpr std::size_t CAPACIDADE_FILA = 32768;

    // `restaurar`: what the store kept at the last exit (applied before the first sample).
    // The sinks must outlive the object or be removed first.
    Servico_Alarmes(std::vector<Definicao_Alarme> alarmes, std::vector<Equipamento_Alarmes> equipamentos,
                    std::shared_ptr<Fila_Amostras> fila, const std::vector<Situacao_Alarme>& restaurar = {},
                    std::vector<Destino_Alarmes*> destinos = {});
    // Applies what is queued, hands the rest to the sinks, and stops the thread.
    ~Servico_Alarmes();
    Servico_Alarmes(const Servico_Alarmes&) = delete;
    Servico_Alarmes& operator=(const Servico_Alarmes&) = delete;

    // The new sink is handed every alarm's state as it stands, then the changes. The first sink
    // added after the start is also handed the journal lines the service gave out before it came
    // (the start's lines; at most CAPACIDADE_INICIO).
    void Adiciona_Destino(Destino_Alarmes* destino);
    static constexpr std::size_t CAPACIDADE_INICIO = 1000;
    // After it returns the sink is never called again.
    void Remove_Destino(Destino_Alarmes* destino);

    // Operator actions, at the wall clock; see Modelo_Alarmes.
    bool Reconhece(const std::string& id, const std::string& usuario);
    int Reconhece_Todos(const std::string& usuario);
    bool Suspende(const std::string& id, std::int64_t duracao_ms, const std::string& motivo, const std::string& usuario);
    bool Retira_Suspensao(const std::string& id, const std::string& usuario);
    // Journal lines the program makes (an operator queued a write; the program started, ...).
    void Registra_Escrita(int equipamento, const std::string& texto, const std::string& valor,
                          const std::string& usuario, int slot = -1, const std::string& detalhe = "");
    void Registra_Sistema(const std::string& texto, const std::string& detalhe = "");

    // Snapshots for the window. Versao() costs an atomic load: compare it to skip an unchanged refresh.
    std::vector<Alarme_Na_Lista> Lista() const;
    Contagem_Alarmes Contagem() const;
    Figuras_Alarmes Figuras() const;
    std::vector<Situacao_Alarme> Situacoes() const;
    std::uint64_t versao() const { return versao_.load(std::memory_order_acquire); }
    // Definitions the model could not use (also printed on the console at start).
    std::vector<std::string> Erros() const;
    // Samples the queue dropped because this thread fell behind.
    std::uint64_t Perdidas() const { return fila_->Descartadas(); }

    // Waits until everything queued before the call is applied and handed to the sinks (tests).
    void Sincroniza();

  private:
    void Executa();
    void Rodada(std::vector<Amostra>& lote, std::vector<Evento>& eventos, std::vector<Situacao_Alarme>& situacoes);
    void Acorda();

    mutable std::mutex mutex_modelo_;
    Modelo_Alarmes modelo_;
    std::shared_ptr<Fila_Amostras> fila_;

    std::mutex mutex_destinos_;
    std::vector<Destino_Alarmes*> destinos_;
    bool guardando_inicio_ = true;  // under mutex_destinos_: until a sink is added
    std::vector<Evento> inicio_;

    std::atomic<std::uint64_t> versao_{0};
    std::atomic<bool> parar_{false};

    std::mutex mutex_rodadas_;
    std::condition_variable rodada_feita_;
    std::uint64_t rodadas_ = 0;
    std::uint64_t perdidas_avisadas_ = 0;

    std::thread thread_;
};
