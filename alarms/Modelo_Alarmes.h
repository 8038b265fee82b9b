// The alarms of the case as they stand: evaluated on the scan's samples, acted on by operators,
// restored after a restart, and what the alarm window shows (order, counts, flood figures).
//
// Single-threaded and clock-free: every call carries its time (wall clock, ms since the epoch),
// so the same inputs always give the same states and events. Servico_Alarmes runs it on a thread.
//
// Rules beyond the state model of Alarme.h:
// - A good read evaluates the alarms of its slot; a read equal to the slot's previous one changes
//   nothing and is skipped. A failed read changes no process alarm.
// - A device is live while polling runs and the latest read of every one of its slots in this
//   polling run succeeded. Its communication alarm becomes active when it has not been live for
//   SEM_COMUNICACAO_MS counted from its first failed read (a slow cycle raises nothing), returns
//   when it is live again, and every communication alarm returns when polling ends. Polling runs
//   from a read until the end of polling.
// - The gateway alarm follows the link only: active when the gateway fails, returned when a gateway
//   task connects (the end of polling a failure brings leaves it active).
// - The line alarm follows the scan engine's verdict on the line as a whole (no unit answers). While
//   it is active the devices' communication alarms are suppressed (one cause, one alarm): a failed
//   read then starts no device's count, and when the line answers again each device's count starts
//   from its next failed read.
// - A device switched off puts all its alarms out of service; switched on, they are normal until
//   the next read of their slot says otherwise.
// - Shelving ends on its own at its time, or by an operator, to the state the condition then
//   calls for (an active condition is a new, unacknowledged activation).
// - An activation is every entry into Ativo_Nao_Reconhecido (restored alarms are not counted).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Alarme.h"
#include "Fluxo_Amostras.h"

// A device as the alarms see it.
struct Equipamento_Alarmes {
    int numero = 0;                        // device number (1..)
    std::string id;                        // identifier-like ("kalder")
    std::string nome;                      // as the windows name it ("Kalder")
    int primeiro_slot = 0;                 // its read slots: primeiro_slot .. primeiro_slot + quantidade - 1
    int quantidade = 0;
    bool ligado = true;                    // polled at start (switched on in the statistics window)
    std::vector<std::string> nomes_slots;  // optional, from primeiro_slot on: names the journal gives writes
    // Optional, from primeiro_slot on: a register value as the panel shows it, with its unit ("55.0 °C"),
    // and the register a write of the slot goes to (< 0: not known).
    std::vector<std::function<std::string(long bruto)>> valores_slots;
    std::vector<int> registros_slots;
    // Its tap: the read slot of its position (< 0: none) and the write slots that command it, each
    // with the values that move it (bit v: value v).
    int slot_tap = -1;
    std::vector<std::pair<int, unsigned>> comandos_tap;
};

// One line of the alarm list.
struct Alarme_Na_Lista {
    Definicao_Alarme definicao;
    Situacao_Alarme situacao;
    bool oscilante = false;  // chattering: 3 activations within a minute in the last 10 minutes
    bool restaurado = false;  // its state comes from the store; no read of its register has judged it yet
};

// For the compact indicator and the window's status line.
struct Contagem_Alarmes {
    int nao_reconhecidos = 0;  // active or returned, not yet acknowledged
    int ativos = 0;            // active, acknowledged or not
    int suspensos = 0;
    int fora_de_servico = 0;
    // The newest unacknowledged alarm (by the time it became active); empty id when none.
    std::string mais_novo_id;
    std::string mais_novo_texto;  // "Kalder: Trip Enr 1"
    std::int64_t mais_novo_ms = 0;
    bool mais_novo_retornou = false;    // it returned and is not acknowledged yet
    bool mais_novo_restaurado = false;  // restored from the store, no read of its register since
};

// Alarm flood figures (ISA-18.2): more than 10 new alarms in 10 minutes is a flood.
struct Figuras_Alarmes {
    int novos_10_min = 0;    // activations in the last 10 minutes
    bool avalanche = false;  // novos_10_min > LIMITE_AVALANCHE
    int oscilantes = 0;      // alarms with 3 activations within 60 s in the last 10 minutes
    bool operator==(const Figuras_Alarmes& o) const {
        return novos_10_min == o.novos_10_min && avalanche == o.avalanche && oscilantes == o.oscilantes;
    }
    bool operator!=(const Figuras_Alarmes& o) const { return !(*this == o); }
};

class Modelo_Alarmes {
  public:
    static constexpr std::int64_t SEM_COMUNICACAO_MS = 10'000;
    static constexpr std::int64_t JANELA_AVALANCHE_MS = 10 * 60'000;
    static constexpr int LIMITE_AVALANCHE = 10;
    static constexpr std::int64_t JANELA_OSCILACAO_MS = 60'000;
    static constexpr int ATIVACOES_OSCILACAO = 3;
    // How long a tap command the device took may leave the tap where it was.
    static constexpr std::int64_t TAP_SEM_EFEITO_MS = 20'000;

    // Definitions that cannot be used (a repeated id, a slot outside every device, a bit beyond
    // 31, a communication alarm of an unknown device) are left out and named in erros().
    // Alarms of a device that starts switched off start out of service.
    Modelo_Alarmes(std::vector<Definicao_Alarme> alarmes, std::vector<Equipamento_Alarmes> equipamentos);

    // What the store kept at the last exit; call before the first sample. Alarms that were active
    // or unacknowledged stay so until the first read of their slot; shelving lasts until its time.
    // Ids no longer defined are ignored.
    void Restaura(const std::vector<Situacao_Alarme>& situacoes, std::int64_t agora_ms);

    void Aplica(const Amostra& a);
    // Time only: ends shelving whose time is up, raises communication alarms, refreshes the figures.
    void Tique(std::int64_t agora_ms);

    // Operator actions. Each returns whether it applied; one that does not changes nothing and
    // leaves no event.
    bool Reconhece(const std::string& id, const std::string& usuario, std::int64_t agora_ms);
    int Reconhece_Todos(const std::string& usuario, std::int64_t agora_ms);  // how many were acknowledged
    // duracao_ms > 0 and a reason are required.
    bool Suspende(const std::string& id, std::int64_t duracao_ms, const std::string& motivo,
                  const std::string& usuario, std::int64_t agora_ms);
    bool Retira_Suspensao(const std::string& id, const std::string& usuario, std::int64_t agora_ms);

    // Journal lines the program makes: an operator queued a write (`slot` when known, so the
    // outcome's line names the same user), or something of the system (start, end, the store).
    // `detalhe`: the detail column ("" : "Enfileirada").
    void Registra_Escrita(int equipamento, const std::string& texto, const std::string& valor,
                          const std::string& usuario, std::int64_t agora_ms, int slot = -1,
                          const std::string& detalhe = "");
    void Registra_Sistema(const std::string& texto, const std::string& detalhe, std::int64_t agora_ms);

    // Output since the last call, in order: moved to the end of `destino`; return how many.
    std::size_t Retira_Eventos(std::vector<Evento>& destino);
    std::size_t Retira_Situacoes(std::vector<Situacao_Alarme>& destino);  // each changed alarm once

    // Every alarm in the window's order: active first, then returned unacknowledged, shelved, out of
    // service and normal; within each by severity (trip, alarm, failure), then newest activation
    // first, then id.
    std::vector<Alarme_Na_Lista> Lista() const;
    Contagem_Alarmes Contagem() const;
    // As of the latest tick; Figuras_Em at any time.
    const Figuras_Alarmes& figuras() const { return figuras_; }
    Figuras_Alarmes Figuras_Em(std::int64_t agora_ms) const;
    // Grows whenever anything the views show changes (the window skips unchanged refreshes).
    std::uint64_t versao() const { return versao_; }

    const Situacao_Alarme* Situacao(const std::string& id) const;
    // Alarm `id` stands as the store kept it at the last exit: no read of its register (or of its
    // device, for a communication alarm) has confirmed or cleared it since.
    bool Restaurado(const std::string& id) const;
    std::vector<Situacao_Alarme> Situacoes() const;
    const std::vector<std::string>& erros() const { return erros_; }
    std::size_t Quantidade() const { return alarmes_.size(); }

  private:
    struct Alarme {
        Definicao_Alarme def;
        Situacao_Alarme sit;
        int equipamento = -1;             // index in equipamentos_; -1 for the gateway
        std::int64_t ultimas[2] = {0, 0};  // its last two activations, older first
        int contadas = 0;                  // of those two, how many there were
        std::int64_t oscilou_ms = 0;       // first of its latest 3 activations within a minute; 0: none
        bool alterado = false;            // waiting in alterados_
        bool restaurado = false;          // restored from the store; no read has judged it since
    };
    // One alarm fed by a slot, packed for the read path.
    struct Regra {
        std::uint32_t alarme;
        Condicao_Alarme condicao;
        std::uint8_t bit;
        long valor;
    };
    struct Equipamento {
        Equipamento_Alarmes desc;
        bool em_servico = true;
        int slots_sem_leitura_boa = 0;   // slots whose latest read in this polling run is not good
        std::int64_t falha_desde_ms = 0;  // first failed read since it was last live; 0: none
        std::vector<std::uint32_t> alarmes;
        int comunicacao = -1;             // its communication alarm
        int tap_sem_efeito = -1;          // its "Comando de TAP sem efeito" alarm
        std::int64_t tap_pedido_ms = 0;   // a tap command taken and the tap not moved since; 0: none
        long tap_antes = -1;              // the tap position when it was taken (< 0: not known)
        bool tap_lido_depois = false;     // the tap position was read well since
    };

    void Aceita_Equipamentos(std::vector<Equipamento_Alarmes> equipamentos, int slots);
    std::optional<int> Equipamento_Do_Alarme(const Definicao_Alarme& d, int slots);
    void Aceita_Alarme(Definicao_Alarme d, int slots);
    void Monta_Regras(int slots);
    void Leitura(const Amostra& a);
    void Fim_Polling(std::int64_t t);
    void Desliga(int numero, std::int64_t t);
    void Liga(int numero, std::int64_t t);
    void Gateway(bool falhou, std::int64_t t);
    void Linha(bool sem_resposta, std::int64_t t);
    void Escrita(const Amostra& a);
    void Sistema(const std::string& texto, const std::string& detalhe, std::int64_t t);

    // The condition of alarm i as evaluated at t, and the transition it calls for.
    // `bruto`: the register value that decided it (< 0: none, a communication or gateway condition).
    void Condicao(std::uint32_t i, bool ativo, std::int64_t t, long bruto = -1);
    void Muda(std::uint32_t i, Estado_Alarme novo, std::int64_t t, Evento::Tipo tipo, const std::string& usuario,
              const std::string& detalhe);
    void Fim_Suspensao(std::uint32_t i, std::int64_t t, const std::string& usuario);
    void Bits_Mudaram(std::uint32_t i, long anterior, long bruto, std::int64_t t);
    void Ativacao(std::uint32_t i, std::int64_t t);
    void Marca(std::uint32_t i);
    void Reinicia_Slots(Equipamento& e);
    void Avanca(std::int64_t t);
    void Atualiza_Figuras();
    bool Oscilante(const Alarme& a, std::int64_t agora) const;
    int Equipamento_Numero(int numero) const;
    int Indice(const std::string& id) const;
    Evento Evento_De(std::uint32_t i, std::int64_t t, Evento::Tipo tipo) const;

    std::vector<Alarme> alarmes_;
    std::vector<Equipamento> equipamentos_;
    std::unordered_map<std::string, std::uint32_t> por_id_;
    std::vector<std::uint32_t> gateway_;  // gateway alarms
    std::vector<std::uint32_t> linha_;    // line alarms
    bool linha_sem_resposta_ = false;

    // Per slot: its rules (regras_[inicio_regras_[s] .. inicio_regras_[s + 1]]), its device, the
    // latest value evaluated and the quality of its latest read in this polling run.
    std::vector<std::uint32_t> inicio_regras_;
    std::vector<Regra> regras_;
    std::vector<int> equipamento_do_slot_;
    std::vector<long> ultimo_valor_;
    std::vector<std::uint8_t> valor_conhecido_;
    std::vector<Qualidade> qualidade_;

    bool polling_ = false;
    // This polling run (until its end) has had a gateway connection; a good read.
    bool conectou_nesta_rodada_ = false;
    bool leu_nesta_rodada_ = false;
    int suspensos_ = 0;
    std::int64_t agora_ms_ = 0;
    std::deque<std::int64_t> ativacoes_;  // every activation within the last JANELA_AVALANCHE_MS, in order
    Figuras_Alarmes figuras_;
    std::unordered_map<int, std::string> usuario_escrita_;  // slot -> who queued its pending write

    std::vector<Evento> eventos_;
    std::vector<std::uint32_t> alterados_;
    std::uint64_t versao_ = 0;
    std::vector<std::string> erros_;
};

// The standard communication alarm of a device and the gateway link alarm, for the alarm list.
Definicao_Alarme Alarme_Comunicacao(const Equipamento_Alarmes& e);
Definicao_Alarme Alarme_Gateway();
Definicao_Alarme Alarme_Linha();
Definicao_Alarme Alarme_Tap_Sem_Efeito(const Equipamento_Alarmes& e);
