// The history of every read slot (the hours before a restart loaded from the store): what each
// good read gave, when, and where the line breaks (a failed read, the end of polling, a device not
// read for a long time). In memory and bounded in bytes: when full, the oldest block of samples
// goes. No widgets here.
//
// Storage per slot: blocks of 8-byte records (ms since the block's start, register value or gap
// mark). A read whose value equals the last one kept is not stored unless a minute has passed
// since; the last such read is kept aside and stored just before the next change or gap, so the
// curve read back is exactly the curve of every read.
//
// What it stores can also go, as it is stored, to a destination (the store on disk), and records
// stored before can be put back (a restart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Fluxo_Amostras.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"

// One record as the history stores it, handed to a copy elsewhere (the store on disk).
struct Registro_Historico {
    std::int64_t t_ms = 0;
    std::int32_t bruto = 0;  // register value, or Historico::MARCA_FALHA / MARCA_SEM_LEITURA
    std::int16_t slot = 0;
    // The newest read of an unchanged run, kept aside: the next one of the slot replaces it, unless
    // a stored record comes first (a record at or after its time).
    bool provisorio = false;
};

// Receives what the history stores, as it stores it. Called with the history locked, once per
// call that stored anything, in the order stored: copy and return, never call back into it.
class Destino_Historico {
  public:
    virtual ~Destino_Historico() = default;
    virtual void Recebe(const Registro_Historico* r, std::size_t n) = 0;
};

// One point of a slot's history as read back: a reading (Boa, with its register value), or the
// start of a gap (Falha: a read failed; Sem_Leitura: polling ended or the slot went unread).
struct Ponto_Historico {
    std::int64_t t_ms = 0;
    long bruto = 0;
    Qualidade qualidade = Qualidade::Boa;
};

class Historico {
  public:
    static constexpr std::size_t LIMITE_PADRAO_BYTES = 100u * 1024u * 1024u;
    static constexpr std::size_t PONTOS_POR_BLOCO_PADRAO = 4096;
    // An unchanged value is stored again once this much time has passed.
    static constexpr std::int64_t REPETE_MS = 60'000;
    // A slot not read for longer than this gets a gap before its next read, whatever the reason
    // (a serial cycle with many silent devices takes a few minutes at most).
    static constexpr std::int64_t SILENCIO_MS = 600'000;

    // Gap marks in a record's value (no register holds them).
    static constexpr std::int32_t MARCA_FALHA = INT32_MIN;
    static constexpr std::int32_t MARCA_SEM_LEITURA = INT32_MIN + 1;
    static bool Lacuna(std::int32_t bruto) { return bruto == MARCA_FALHA || bruto == MARCA_SEM_LEITURA; }

    // A stored sample: ms since its block's base, register value or gap mark.
    struct Registro {
        std::uint32_t dt_ms;
        std::int32_t bruto;
    };

    explicit Historico(std::size_t limite_bytes = LIMITE_PADRAO_BYTES,
                       std::size_t pontos_por_bloco = PONTOS_POR_BLOCO_PADRAO);
    Historico(const Historico&) = delete;
    Historico& operator=(const Historico&) = delete;

    // Any thread. Samples of one slot must come in time order (a clock that steps back is held
    // at the slot's last time).
    void Acrescenta(const Amostra& a);
    void Acrescenta(const std::vector<Amostra>& lote);
    // These slots are no longer polled (their device was switched off): a gap after the last
    // read of each, unless one is there already.
    void Sem_Polling(const std::vector<int>& slots_parados);

    // Everything stored from now on is also handed to `destino` (nullptr: to nobody). The
    // destination must outlive its attachment.
    void Define_Destino(Destino_Historico* destino);

    // Puts back records stored before (by an earlier run, from the disk) as they were: no rule
    // applies and nothing goes to the destination. `base_ms` is the time the records' dt_ms count
    // from. A slot's times never go back (held at its last time). The bound holds as for any feed.
    void Restaura(int slot, std::int64_t base_ms, const Registro* r, std::size_t n);

    // Calls f(const Ponto_Historico&) for the slot's points in time order, from the last point at
    // or before t0 through the first point at or after t1, the newest read included. The history
    // is locked meanwhile: f must be quick and must not call back into it.
    template <typename F>
    void Le(int slot, std::int64_t t0, std::int64_t t1, F&& f) const;

    // Newest point of the slot (a reading or a gap); nothing before its first sample.
    std::optional<Ponto_Historico> Ultimo(int slot) const;
    // Time of the oldest point still held over every slot; 0 when empty.
    std::int64_t Inicio() const;
    // Points stored for the slot (the newest read kept aside not counted).
    std::size_t Pontos(int slot) const;

    // Memory held by the samples' blocks, and its bound.
    std::size_t Bytes() const;
    std::size_t Limite() const { return max_blocos_ * bytes_por_bloco_; }
    std::size_t bytes_por_bloco() const { return bytes_por_bloco_; }
    // Blocks dropped to stay within the bound, since the history was made.
    std::uint64_t Blocos_Descartados() const;
    void Limpa();

  private:
    static_assert(sizeof(Registro) == 8, "eight bytes a sample");

    struct Bloco {
        std::int64_t base_ms = 0;
        std::int64_t fim_ms = 0;  // time of its last record
        std::uint32_t n = 0;
        std::unique_ptr<Registro[]> r;
    };
    struct Serie {
        std::deque<Bloco> blocos;
        bool tem_guardado = false;
        std::int64_t t_guardado = 0;  // last stored record
        std::int32_t bruto_guardado = 0;
        bool tem_pendente = false;  // newest read, equal to the last stored value, not stored yet
        std::int64_t t_pendente = 0;
        std::int32_t bruto_pendente = 0;
        std::int64_t t_ultima = 0;  // last sample of any kind
        bool lida = false;
    };

    static Ponto_Historico Ponto_De(std::int64_t t, std::int32_t bruto);
    void Acrescenta_Travado(const Amostra& a);
    void Leitura(Serie& s, std::int64_t t, std::int32_t bruto);
    void Marca_Lacuna(Serie& s, std::int64_t t, std::int32_t marca);
    void Descarrega_Pendente(Serie& s);
    void Guarda(Serie& s, std::int64_t t, std::int32_t bruto);
    void Anexa(Serie& s, std::int64_t t, std::int32_t bruto);
    void Libera_Mais_Antigo();
    std::int16_t Slot_De(const Serie& s) const { return static_cast<std::int16_t>(&s - series_.data()); }
    void Entrega();

    const std::size_t pontos_por_bloco_;
    const std::size_t bytes_por_bloco_;
    const std::size_t max_blocos_;
    mutable std::mutex mutex_;
    std::vector<Serie> series_;
    std::size_t blocos_ = 0;
    std::uint64_t descartados_ = 0;
    Destino_Historico* destino_ = nullptr;
    std::vector<Registro_Historico> saida_;  // stored during the running call, for the destination
};

template <typename F>
void Historico::Le(int slot, std::int64_t t0, std::int64_t t1, F&& f) const {
    std::lock_guard<std::mutex> trava(mutex_);
    if (slot < 0 || slot >= static_cast<int>(series_.size())) return;
    const Serie& s = series_[static_cast<std::size_t>(slot)];
    // The first block that reaches t0, and the record before t0 to start the curve from.
    std::size_t b = 0;
    while (b + 1 < s.blocos.size() && s.blocos[b + 1].base_ms <= t0) ++b;
    bool fim = false;
    for (bool primeiro = true; b < s.blocos.size() && !fim; ++b, primeiro = false) {
        const Bloco& k = s.blocos[b];
        std::uint32_t i = 0;
        if (primeiro && k.fim_ms <= t0) {
            i = k.n - 1;  // the block ends before t0: its last record starts the curve
        } else if (primeiro && k.base_ms < t0) {
            // The last record at or before t0.
            const std::uint32_t alvo = static_cast<std::uint32_t>(t0 - k.base_ms);
            std::uint32_t lo = 0, hi = k.n;
            while (lo < hi) {
                const std::uint32_t m = (lo + hi) / 2;
                if (k.r[m].dt_ms <= alvo)
                    lo = m + 1;
                else
                    hi = m;
            }
            i = lo > 0 ? lo - 1 : 0;
        }
        for (; i < k.n; ++i) {
            const std::int64_t t = k.base_ms + k.r[i].dt_ms;
            f(Ponto_De(t, k.r[i].bruto));
            if (t >= t1) {
                fim = true;
                break;
            }
        }
    }
    if (!fim && s.tem_pendente) f(Ponto_De(s.t_pendente, s.bruto_pendente));
}
