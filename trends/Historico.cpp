#include "Historico.h"

#include <algorithm>
#include <limits>

Historico::Historico(std::size_t limite_bytes, std::size_t pontos_por_bloco)
    : pontos_por_bloco_(std::max<std::size_t>(pontos_por_bloco, 2)),
      bytes_por_bloco_(sizeof(Bloco) + pontos_por_bloco_ * sizeof(Registro)),
      max_blocos_(std::max<std::size_t>(limite_bytes / bytes_por_bloco_, 1)),
      series_(DEFAULT_MAX_REGISTRE) {}

Ponto_Historico Historico::Ponto_De(std::int64_t t, std::int32_t bruto) {
    Ponto_Historico p;
    p.t_ms = t;
    if (bruto == MARCA_FALHA) {
        p.qualidade = Qualidade::Falha;
    } else if (bruto == MARCA_SEM_LEITURA) {
        p.qualidade = Qualidade::Sem_Leitura;
    } else {
        p.bruto = bruto;
        p.qualidade = Qualidade::Boa;
    }
    return p;
}

void Historico::Acrescenta(const Amostra& a) {
    std::lock_guard<std::mutex> trava(mutex_);
    Acrescenta_Travado(a);
    Entrega();
}

void Historico::Acrescenta(const std::vector<Amostra>& lote) {
    std::lock_guard<std::mutex> trava(mutex_);
    for (const Amostra& a : lote) Acrescenta_Travado(a);
    Entrega();
}

void Historico::Define_Destino(Destino_Historico* destino) {
    std::lock_guard<std::mutex> trava(mutex_);
    destino_ = destino;
    saida_.clear();
}

void Historico::Entrega() {
    if (saida_.empty()) return;
    if (destino_) destino_->Recebe(saida_.data(), saida_.size());
    saida_.clear();
}

void Historico::Restaura(int slot, std::int64_t base_ms, const Registro* r, std::size_t n) {
    std::lock_guard<std::mutex> trava(mutex_);
    if (slot < 0 || slot >= static_cast<int>(series_.size()) || n == 0) return;
    Serie& s = series_[static_cast<std::size_t>(slot)];
    Descarrega_Pendente(s);
    constexpr std::int64_t MAX_DT = std::numeric_limits<std::uint32_t>::max();
    std::int64_t ultimo = s.lida ? s.t_ultima : std::numeric_limits<std::int64_t>::min();
    std::size_t i = 0;
    while (i < n) {
        // The first record may open a block; the ones after it go straight into that block
        // while they fit (a restart loads millions of them).
        const std::int64_t t = std::max(base_ms + r[i].dt_ms, ultimo);
        Anexa(s, t, r[i].bruto);
        ultimo = t;
        ++i;
        Bloco& b = s.blocos.back();
        const std::size_t cabem = std::min(n - i, pontos_por_bloco_ - b.n);
        Registro* destino = b.r.get() + b.n;
        std::size_t k = 0;
        for (; k < cabem; ++k) {
            const std::int64_t tk = std::max(base_ms + r[i + k].dt_ms, ultimo);
            if (tk - b.base_ms > MAX_DT) break;
            destino[k] = Registro{static_cast<std::uint32_t>(tk - b.base_ms), r[i + k].bruto};
            ultimo = tk;
        }
        if (k > 0) {
            b.n += static_cast<std::uint32_t>(k);
            b.fim_ms = ultimo;
            s.t_guardado = ultimo;
            s.bruto_guardado = r[i + k - 1].bruto;
            i += k;
        }
    }
    // The restored points are the slot's past: a read that comes now follows them as any read
    // would (held at their last time, a gap after a long silence).
    s.lida = true;
    s.t_ultima = ultimo;
    Entrega();  // a read kept aside before is a read like any other
}

void Historico::Sem_Polling(const std::vector<int>& slots_parados) {
    std::lock_guard<std::mutex> trava(mutex_);
    for (int n : slots_parados) {
        if (n < 0 || n >= static_cast<int>(series_.size())) continue;
        Serie& s = series_[static_cast<std::size_t>(n)];
        if (s.lida) Marca_Lacuna(s, s.t_ultima, MARCA_SEM_LEITURA);
    }
    Entrega();
}

void Historico::Acrescenta_Travado(const Amostra& a) {
    if (a.tipo == Amostra::Tipo::Fim_Scan) {
        for (Serie& s : series_)
            if (s.lida) Marca_Lacuna(s, std::max(a.t_ms, s.t_ultima), MARCA_SEM_LEITURA);
        return;
    }
    if (a.tipo != Amostra::Tipo::Leitura) return;
    if (a.slot < 0 || a.slot >= static_cast<int>(series_.size())) return;
    Serie& s = series_[static_cast<std::size_t>(a.slot)];
    const std::int64_t t = s.lida ? std::max(a.t_ms, s.t_ultima) : a.t_ms;
    if (a.qualidade != Qualidade::Boa) {
        Marca_Lacuna(s, t, MARCA_FALHA);
        return;
    }
    // A register holds 0..65535; anything else cannot be a reading and must not look like a mark.
    const long bruto = std::clamp<long>(a.bruto, std::numeric_limits<std::int32_t>::min() + 2,
                                        std::numeric_limits<std::int32_t>::max());
    Leitura(s, t, static_cast<std::int32_t>(bruto));
}

void Historico::Leitura(Serie& s, std::int64_t t, std::int32_t bruto) {
    // Not read for a long time: nothing is known of the time in between.
    if (s.lida && t - s.t_ultima > SILENCIO_MS) Marca_Lacuna(s, s.t_ultima, MARCA_SEM_LEITURA);
    s.lida = true;
    s.t_ultima = t;
    if (s.tem_guardado && !Lacuna(s.bruto_guardado) && bruto == s.bruto_guardado && t - s.t_guardado < REPETE_MS) {
        s.tem_pendente = true;
        s.t_pendente = t;
        s.bruto_pendente = bruto;
        if (destino_) saida_.push_back(Registro_Historico{t, bruto, Slot_De(s), true});
        return;
    }
    // A new value: the last read of the old one closes its flat stretch. A value held a minute
    // is stored as it is (the stretch in between is flat anyway).
    if (s.tem_pendente && bruto != s.bruto_guardado) Descarrega_Pendente(s);
    s.tem_pendente = false;
    Guarda(s, t, bruto);
}

void Historico::Marca_Lacuna(Serie& s, std::int64_t t, std::int32_t marca) {
    Descarrega_Pendente(s);
    s.t_ultima = std::max(s.t_ultima, t);
    if (s.tem_guardado && Lacuna(s.bruto_guardado)) return;  // one mark opens a gap
    if (!s.tem_guardado) return;  // nothing to break
    Guarda(s, t, marca);
}

void Historico::Descarrega_Pendente(Serie& s) {
    if (!s.tem_pendente) return;
    s.tem_pendente = false;
    Guarda(s, s.t_pendente, s.bruto_pendente);
}

void Historico::Guarda(Serie& s, std::int64_t t, std::int32_t bruto) {
    Anexa(s, t, bruto);
    if (destino_) saida_.push_back(Registro_Historico{t, bruto, Slot_De(s), false});
}

void Historico::Anexa(Serie& s, std::int64_t t, std::int32_t bruto) {
    constexpr std::int64_t MAX_DT = std::numeric_limits<std::uint32_t>::max();
    if (s.blocos.empty() || s.blocos.back().n == pontos_por_bloco_ || t - s.blocos.back().base_ms > MAX_DT) {
        if (blocos_ >= max_blocos_) Libera_Mais_Antigo();
        Bloco b;
        b.base_ms = t;
        b.fim_ms = t;
        b.r.reset(new Registro[pontos_por_bloco_]);  // not zeroed: only the first n are ever read
        s.blocos.push_back(std::move(b));
        ++blocos_;
    }
    Bloco& b = s.blocos.back();
    b.r[b.n++] = Registro{static_cast<std::uint32_t>(t - b.base_ms), bruto};
    b.fim_ms = t;
    s.tem_guardado = true;
    s.t_guardado = t;
    s.bruto_guardado = bruto;
}

void Historico::Libera_Mais_Antigo() {
    // The block whose newest record is the oldest: the stretch of history that ends first.
    Serie* alvo = nullptr;
    for (Serie& s : series_)
        if (!s.blocos.empty() && (!alvo || s.blocos.front().fim_ms < alvo->blocos.front().fim_ms)) alvo = &s;
    if (!alvo) return;
    alvo->blocos.pop_front();
    --blocos_;
    ++descartados_;
    // A curve that now starts later must not start inside a gap: nothing to do, a leading
    // gap mark only means "no reading yet".
}

std::optional<Ponto_Historico> Historico::Ultimo(int slot) const {
    std::lock_guard<std::mutex> trava(mutex_);
    if (slot < 0 || slot >= static_cast<int>(series_.size())) return std::nullopt;
    const Serie& s = series_[static_cast<std::size_t>(slot)];
    if (s.tem_pendente) return Ponto_De(s.t_pendente, s.bruto_pendente);
    if (s.tem_guardado && !s.blocos.empty()) return Ponto_De(s.t_guardado, s.bruto_guardado);
    return std::nullopt;
}

std::int64_t Historico::Inicio() const {
    std::lock_guard<std::mutex> trava(mutex_);
    std::int64_t inicio = 0;
    for (const Serie& s : series_)
        if (!s.blocos.empty() && (inicio == 0 || s.blocos.front().base_ms < inicio)) inicio = s.blocos.front().base_ms;
    return inicio;
}

std::size_t Historico::Pontos(int slot) const {
    std::lock_guard<std::mutex> trava(mutex_);
    if (slot < 0 || slot >= static_cast<int>(series_.size())) return 0;
    std::size_t n = 0;
    for (const Bloco& b : series_[static_cast<std::size_t>(slot)].blocos) n += b.n;
    return n;
}

std::size_t Historico::Bytes() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return blocos_ * bytes_por_bloco_;
}

std::uint64_t Historico::Blocos_Descartados() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return descartados_;
}

void Historico::Limpa() {
    std::lock_guard<std::mutex> trava(mutex_);
    for (Serie& s : series_) s = Serie{};
    blocos_ = 0;
    saida_.clear();
}
