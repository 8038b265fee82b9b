// The history on disk: records handed over by the history (queued), committed as one batch a
// second, gathered into one block per slot, closed with a gap at each start, bounded in bytes.
#include "Nucleo_Banco.h"

void Banco_Dados::Nucleo::Recebe(const Registro_Historico* r, std::size_t n) {
    std::lock_guard<std::mutex> trava(m);
    for (std::size_t i = 0; i < n; ++i) {
        const Registro_Historico& x = r[i];
        if (x.slot < 0) continue;
        const std::size_t s = static_cast<std::size_t>(x.slot);
        if (s >= provisorio.size()) {
            provisorio.resize(s + 1);
            provisorio_novo.resize(s + 1, 0);
            perdeu.resize(s + 1, 0);
            t_perda.resize(s + 1, 0);
        }
        if (x.provisorio) {
            // After a loss the read kept aside would join the curve across it: not kept.
            if (!perdeu[s]) {
                provisorio[s] = x;
                provisorio_novo[s] = 1;
            }
            continue;
        }
        if (fila_historico.size() + historico_em_curso >= cfg.capacidade_historico) {
            if (!perdeu[s]) t_perda[s] = x.t_ms;
            perdeu[s] = 1;
            ++registros_perdidos;
            continue;
        }
        if (perdeu[s]) {
            // What was lost is a gap on disk, never a line.
            Registro_Historico g = x;
            g.t_ms = t_perda[s];
            g.bruto = Historico::MARCA_SEM_LEITURA;
            fila_historico.push_back(g);
            perdeu[s] = 0;
        }
        fila_historico.push_back(x);
    }
}

void Banco_Dados::Nucleo::Garante_Slots(std::size_t n) {
    if (aberto.size() >= n) return;
    aberto.resize(n);
    ultimo_t.resize(n, 0);
    ultimo_bruto.resize(n, 0);
    tem_ultimo.resize(n, 0);
}

// Blocks of one slot's records (split where a block would be too long or span too much).
// Every record lies inside its block's span: one earlier than the one before it (a clock
// stepped back) is held at that time, as the history in memory holds it.
void Banco_Dados::Nucleo::Grava_Blocos(Comando& ins, int slot, const std::vector<Registro_Aberto>& v, std::uint64_t& bytes) {
    constexpr std::int64_t MAIOR_DT = std::numeric_limits<std::uint32_t>::max();
    std::vector<Historico::Registro> buf;
    std::size_t i = 0;
    std::int64_t anterior = v.empty() ? 0 : v.front().t;
    while (i < v.size()) {
        const std::int64_t t0 = std::max(v[i].t, anterior);
        std::int64_t t1 = t0;
        buf.clear();
        std::size_t j = i;
        while (j < v.size() && buf.size() < REGISTROS_POR_BLOCO) {
            const std::int64_t t = std::max(v[j].t, t1);
            if (t - t0 > MAIOR_DT) break;
            buf.push_back(Historico::Registro{static_cast<std::uint32_t>(t - t0), v[j].bruto});
            t1 = t;
            ++j;
        }
        anterior = t1;
        const std::size_t n_bytes = buf.size() * sizeof(Historico::Registro);
        ins.Liga(1, static_cast<std::int64_t>(slot))
            .Liga(2, t0)
            .Liga(3, t1)
            .Liga(4, static_cast<std::int64_t>(buf.size()))
            .Liga_Blob(5, buf.data(), n_bytes);
        ins.Executa();
        bytes += n_bytes;
        i = j;
    }
}

// At the first opening: what the last run left in batches goes into blocks, and every
// slot's series is closed with a gap where the run ended (its read kept aside first).
void Banco_Dados::Nucleo::Fecha_Series() {
    escrita.Executa("BEGIN IMMEDIATE");
    std::vector<std::vector<Registro_Aberto>> por_slot;
    auto slot_de = [&](std::int64_t s) -> std::vector<Registro_Aberto>& {
        const std::size_t k = static_cast<std::size_t>(s);
        if (k >= por_slot.size()) por_slot.resize(k + 1);
        return por_slot[k];
    };
    std::int64_t ultimo_lote = 0;
    {
        Comando lotes(escrita, "SELECT id, dados FROM historico_lote ORDER BY id");
        while (lotes.Passo()) {
            ultimo_lote = lotes.Inteiro(0);
            const auto* p = static_cast<const unsigned char*>(lotes.Blob(1));
            const std::size_t n = lotes.Bytes(1) / BYTES_REGISTRO_LOTE;
            for (std::size_t i = 0; i < n; ++i) {
                std::int64_t t;
                std::int32_t bruto;
                std::int16_t slot;
                Le_Registro_Lote(p + i * BYTES_REGISTRO_LOTE, t, bruto, slot);
                if (slot >= 0) slot_de(slot).push_back({t, bruto});
            }
        }
    }
    Comando upd(escrita, "UPDATE historico_fim SET t_ms=?, bruto=?, prov_t_ms=NULL, prov_bruto=NULL WHERE slot=?");
    {
        Comando fins(escrita, "SELECT slot, t_ms, bruto, prov_t_ms, prov_bruto FROM historico_fim");
        while (fins.Passo()) {
            const std::int64_t slot = fins.Inteiro(0);
            if (slot < 0 || slot > std::numeric_limits<std::int16_t>::max()) continue;
            std::int64_t t = fins.Inteiro(1);
            std::int32_t bruto = static_cast<std::int32_t>(fins.Inteiro(2));
            auto& v = slot_de(slot);
            if (!fins.Nulo(3) && fins.Inteiro(3) > t) {
                t = fins.Inteiro(3);
                bruto = static_cast<std::int32_t>(fins.Inteiro(4));
                v.push_back({t, bruto});
            }
            if (!Historico::Lacuna(bruto)) {
                bruto = Historico::MARCA_SEM_LEITURA;
                v.push_back({t, bruto});
            }
            upd.Liga(1, t).Liga(2, static_cast<std::int64_t>(bruto)).Liga(3, slot);
            upd.Executa();
        }
    }
    std::uint64_t bytes = 0;
    Comando ins(escrita, "INSERT INTO historico_bloco(slot, t0, t1, n, dados) VALUES(?,?,?,?,?)");
    for (std::size_t s = 0; s < por_slot.size(); ++s)
        if (!por_slot[s].empty()) Grava_Blocos(ins, static_cast<int>(s), por_slot[s], bytes);
    Apaga_Lotes_Ate(ultimo_lote);
    bytes_historico = bytes_historico - std::min(bytes_historico, bytes_lotes) + bytes;
    bytes_lotes = 0;
    Comando cont(escrita,
                 "INSERT INTO contador VALUES('bytes_historico', ?) ON CONFLICT(nome) DO UPDATE SET valor=excluded.valor");
    cont.Liga(1, static_cast<std::int64_t>(bytes_historico));
    cont.Executa();
    escrita.Executa("COMMIT");
}

// Deletes the history's oldest blocks beyond its size bound (inside the caller's
// transaction); the history's bytes after it.
std::uint64_t Banco_Dados::Nucleo::Apara_Historico(std::uint64_t bytes) {
    if (bytes <= cfg.max_bytes_historico) return bytes;
    const std::uint64_t alvo = bytes - cfg.max_bytes_historico +
                               static_cast<std::uint64_t>(static_cast<double>(cfg.max_bytes_historico) * FOLGA_RETENCAO);
    std::uint64_t liberado = 0;
    std::int64_t ate_id = -1;
    {
        Comando c(escrita, "SELECT id, length(dados) FROM historico_bloco ORDER BY id");
        while (liberado < alvo && c.Passo()) {
            ate_id = c.Inteiro(0);
            liberado += static_cast<std::uint64_t>(c.Inteiro(1));
        }
    }
    if (ate_id < 0) return bytes;
    Comando d(escrita, "DELETE FROM historico_bloco WHERE id <= ?");
    d.Liga(1, ate_id);
    d.Executa();
    return bytes - std::min(bytes, liberado);
}

void Banco_Dados::Nucleo::Grava_Contador(std::uint64_t bytes) {
    cmd->contador.Liga(1, static_cast<std::int64_t>(bytes));
    cmd->contador.Executa();
}

void Banco_Dados::Nucleo::Apaga_Lotes_Ate(std::int64_t id) {
    Comando d(escrita, "DELETE FROM historico_lote WHERE id <= ?");
    d.Liga(1, id);
    d.Executa();
}

// Every slot's records since the last gathering become one block per slot; the batches go.
void Banco_Dados::Nucleo::Consolida() {
    bool algum = false;
    for (const auto& a : aberto) algum = algum || !a.empty();
    if (!algum) return;
    escrita.Executa("BEGIN IMMEDIATE");
    Comando ins(escrita, "INSERT INTO historico_bloco(slot, t0, t1, n, dados) VALUES(?,?,?,?,?)");
    std::uint64_t bytes = 0;
    for (std::size_t s = 0; s < aberto.size(); ++s)
        if (!aberto[s].empty()) Grava_Blocos(ins, static_cast<int>(s), aberto[s], bytes);
    // Only the batches this writer committed, which are what `aberto` holds.
    Apaga_Lotes_Ate(ultimo_lote_gravado);
    const std::uint64_t novo = Apara_Historico(bytes_historico - std::min(bytes_historico, bytes_lotes) + bytes);
    Grava_Contador(novo);
    escrita.Executa("COMMIT");
    bytes_historico = novo;
    bytes_lotes = 0;
    for (auto& a : aberto) a.clear();
}

// The history's part of a batch's transaction: the records, clamped so a slot's times never go
// back (a clock stepped back across a restart), as one batch row; each touched slot's end and
// its read kept aside. The batch's id and size, for Lote_Gravado once committed.
void Banco_Dados::Nucleo::Grava_Lote_Historico(std::int64_t& lote_nesta_transacao, std::size_t& bytes_lote) {
    std::vector<std::int64_t> t_novo;
    std::vector<std::int32_t> bruto_novo;
    std::vector<char> tocado;
    std::vector<unsigned char> blob;
    std::size_t maior = 0;
    for (const auto& r : em_curso_historico) maior = std::max(maior, static_cast<std::size_t>(r.slot) + 1);
    for (const auto& r : em_curso_provisorio) maior = std::max(maior, static_cast<std::size_t>(r.slot) + 1);
    Garante_Slots(maior);
    t_novo = ultimo_t;
    bruto_novo = ultimo_bruto;
    tocado.assign(aberto.size(), 0);
    std::vector<char> tem = tem_ultimo;
    blob.resize(em_curso_historico.size() * BYTES_REGISTRO_LOTE);
    std::size_t k = 0;
    for (Registro_Historico& r : em_curso_historico) {
        const std::size_t s = static_cast<std::size_t>(r.slot);
        if (tem[s] && r.t_ms < t_novo[s]) r.t_ms = t_novo[s];
        t_novo[s] = r.t_ms;
        bruto_novo[s] = r.bruto;
        tem[s] = 1;
        tocado[s] = 1;
        Poe_Registro_Lote(blob.data() + k++ * BYTES_REGISTRO_LOTE, r.t_ms, r.bruto, r.slot);
    }
    if (!blob.empty()) {
        cmd->lote.Liga_Blob(1, blob.data(), blob.size());
        cmd->lote.Executa();
        lote_nesta_transacao = escrita.Ultimo_Id();
    }
    for (const auto& p : em_curso_provisorio) tocado[static_cast<std::size_t>(p.slot)] = 1;
    std::vector<const Registro_Historico*> prov(aberto.size(), nullptr);
    for (const auto& p : em_curso_provisorio) prov[static_cast<std::size_t>(p.slot)] = &p;
    for (std::size_t s = 0; s < tocado.size(); ++s) {
        // A read kept aside counts only when newer than the slot's last stored record.
        // (The history stores a slot's first read: a read kept aside always follows one.)
        if (!tocado[s] || !tem[s]) continue;
        const Registro_Historico* p = prov[s];
        const bool valido = p && p->t_ms > t_novo[s];
        Comando& c = cmd->fim;
        c.Liga(1, static_cast<std::int64_t>(s)).Liga(2, t_novo[s]).Liga(3, static_cast<std::int64_t>(bruto_novo[s]));
        if (valido)
            c.Liga(4, p->t_ms).Liga(5, static_cast<std::int64_t>(p->bruto));
        else
            c.Liga_Nulo(4).Liga_Nulo(5);
        c.Executa();
    }
    if (!blob.empty()) Grava_Contador(bytes_historico + blob.size());
    bytes_lote = blob.size();
}

// Committed: the writer's picture of the file follows.
void Banco_Dados::Nucleo::Lote_Gravado(std::int64_t lote, std::size_t bytes_lote) {
    for (const Registro_Historico& r : em_curso_historico) {
        const std::size_t s = static_cast<std::size_t>(r.slot);
        aberto[s].push_back({r.t_ms, r.bruto});
        ultimo_t[s] = r.t_ms;
        ultimo_bruto[s] = r.bruto;
        tem_ultimo[s] = 1;
    }
    bytes_lotes += bytes_lote;
    bytes_historico += bytes_lote;
    if (lote) ultimo_lote_gravado = lote;
}
