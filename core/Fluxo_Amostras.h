// What the scan engine read, handed to consumers other than the GUI (history, publishing).
// The scan thread only appends to each consumer's bounded queue and never waits for a consumer:
// when a queue is full its oldest samples go and the queue counts them. Each consumer drains its
// own queue from its own thread. No widgets here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Qualidade.h"

struct Amostra {
    enum class Tipo : std::uint8_t {
        Leitura,                // one read of `slot`: Boa with the value read, or Falha (`bruto` is the value kept)
        Fim_Scan,               // polling has ended: every value is old from now on (no slot)
        Equipamento_Desligado,  // `equipamento` is no longer polled (switched off): its values are old
        Equipamento_Ligado,     // `equipamento` is polled again
        Gateway_Conectado,      // a gateway task connected to the gateway
        Gateway_Falhou,         // the gateway could not be reached, or the connection was lost
        Escrita,                // a write of `slot` settled: `bruto` the value sent, `escrita` how
        Linha_Sem_Resposta,     // the line as a whole stopped answering: no unit answers (no slot)
        Linha_Respondeu,        // the line answers again, or polling of a line without answer ended
    };
    enum class Resultado_Escrita : std::uint8_t {
        Nenhum,
        Enviada,    // the device took it
        Falhou,     // it failed; it will be tried again
        Desistiu,   // it failed and no attempt is left
        Cancelada,  // the read pass dropped it
    };
    Tipo tipo = Tipo::Leitura;
    int slot = -1;
    long bruto = 0;                          // register value as the device sent it
    Qualidade qualidade = Qualidade::Sem_Leitura;
    std::int64_t t_ms = 0;                   // wall clock of the read, ms since the epoch
    int equipamento = 0;                     // device number, for the kinds that name one
    Resultado_Escrita escrita = Resultado_Escrita::Nenhum;
    // A failed read the device answered (an exception reply or 65535): its value is bad, but the
    // device is not lost.
    bool respondeu = false;
};

class Fila_Amostras {
  public:
    explicit Fila_Amostras(std::size_t capacidade);
    Fila_Amostras(const Fila_Amostras&) = delete;
    Fila_Amostras& operator=(const Fila_Amostras&) = delete;

    // Producer side: appends, dropping the oldest read when full (the other kinds stay: each says
    // something no later read can). Holds the lock for a push.
    void Poe(const Amostra& a);
    // Consumer side: moves every pending sample to the end of `destino`; returns how many.
    std::size_t Retira(std::vector<Amostra>& destino);
    // Waits up to `ms` for a sample (or for Acorda); true when one is pending.
    bool Espera(int ms);
    // Wakes a consumer blocked in Espera (it is ending).
    void Acorda();

    std::size_t capacidade() const { return capacidade_; }
    // Samples dropped because the consumer fell behind, since the queue was made.
    std::uint64_t Descartadas() const;

  private:
    const std::size_t capacidade_;
    mutable std::mutex mutex_;
    std::condition_variable sinal_;
    std::deque<Amostra> fila_;
    std::uint64_t descartadas_ = 0;
    bool acordar_ = false;
};

// The stream itself: consumers subscribe their queue, the scan engine (and the GUI thread, for a
// device switched off or on) publishes to every subscribed queue.
class Fluxo_Amostras {
  public:
    Fluxo_Amostras() = default;
    Fluxo_Amostras(const Fluxo_Amostras&) = delete;
    Fluxo_Amostras& operator=(const Fluxo_Amostras&) = delete;

    void Assina(const std::shared_ptr<Fila_Amostras>& fila);
    void Cancela(const std::shared_ptr<Fila_Amostras>& fila);
    // Any thread; never waits for a consumer.
    void Publica(const Amostra& a);

    void Publica_Leitura_Boa(int slot, long bruto, std::int64_t t_ms);
    // `mantido`: the value the slot still holds.
    void Publica_Leitura_Falha(int slot, long mantido, std::int64_t t_ms);
    // A read the device answered without a value (exception or 65535): Falha, `respondeu` set.
    void Publica_Leitura_Ruim(int slot, long mantido, std::int64_t t_ms);
    void Publica_Fim_Scan(std::int64_t t_ms);

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<Fila_Amostras>> assinantes_;
};
