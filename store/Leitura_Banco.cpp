// Queries, on a connection of their own from any thread: the journal (with what waits to be written
// while the file is not), the alarm states, the history from a time.
#include "Nucleo_Banco.h"

Situacao_Alarme Banco_Dados::Nucleo::Le_Situacao(const Comando& c) {
    Situacao_Alarme s;
    s.id = c.Texto(0);
    s.estado = Estado_De(c.Inteiro(1));
    s.ativo = c.Inteiro(2) != 0;
    s.ativo_desde_ms = c.Inteiro(3);
    s.retornou_ms = c.Inteiro(4);
    s.reconhecido_por = c.Texto(5);
    s.reconhecido_ms = c.Inteiro(6);
    s.suspenso_ate_ms = c.Inteiro(7);
    s.motivo_suspensao = c.Texto(8);
    s.suspenso_por = c.Texto(9);
    return s;
}

// Opens the reading connection again when the file was replaced or writing came back.
// Throws Erro_Sqlite.
void Banco_Dados::Nucleo::Garante_Leitura() const {
    const std::uint64_t g = geracao.load();
    if (leitura.Aberta() && geracao_leitura == g) return;
    leitura.Fecha();
    if (leitura_encerrada) throw Erro_Sqlite("o banco de dados foi fechado", SQLITE_MISUSE, 0);
    geracao_leitura = g;  // the file being opened (a corruption found opening it is this file's)
    try {
        leitura.Abre(caminho, true, cfg.espera_bloqueio_ms);
        leitura.Inteiro("PRAGMA schema_version");  // opening is lazy: this reads the file
    } catch (const Erro_Sqlite& e) {
        // On read-only media a WAL file without its index cannot be shared: read it as a
        // file nobody changes (until writing comes back and this connection is replaced).
        if ((e.codigo() & 0xff) != SQLITE_CANTOPEN || !Existe(caminho)) throw;
        leitura.Abre(Uri_Imutavel(caminho), true, cfg.espera_bloqueio_ms);
        leitura.Inteiro("PRAGMA schema_version");
    }
}

std::string Banco_Dados::Nucleo::Falha_Leitura(const Erro_Sqlite& e) const {
    leitura.Fecha();
    const Tipo_Falha t = Classifica(e.codigo(), e.erro_sistema());
    if (t == Tipo_Falha::Corrompido) {
        {
            std::lock_guard<std::mutex> trava(m);
            geracao_corrompida = geracao_leitura;
            corrupcao_vista = true;
        }
        trabalho.notify_all();
    }
    return t == Tipo_Falha::Erro ? Texto_Falha(t, e.what()) : Texto_Falha(t, e.what()) + " (" + e.what() + ")";
}

// What waits to be written (taken by the writer or still queued) that the filter gives,
// newest first. Under m.
std::vector<Evento> Banco_Dados::Nucleo::Na_Memoria(const Filtro_Eventos& f) const {
    const std::string texto = Dobra_Texto(f.texto);
    const std::int64_t de = std::min(f.desde_ms, f.ate_ms), ate = std::max(f.desde_ms, f.ate_ms);
    std::vector<Evento> v;
    auto ve = [&](const Evento& e) {
        if (f.equipamento >= 0 && e.equipamento != f.equipamento) return;
        if (e.t_ms < de || e.t_ms > ate) return;
        if (!texto.empty()) {
            bool achou = false;
            for (const std::string* parte : {&e.texto, &e.detalhe, &e.equipamento_nome, &e.usuario})
                achou = achou || Dobra_Texto(*parte).find(texto) != std::string::npos;
            if (!achou) return;
        }
        v.push_back(e);
    };
    for (auto it = fila_eventos.rbegin(); it != fila_eventos.rend(); ++it) ve(it->second);
    for (auto it = em_curso_eventos.rbegin(); it != em_curso_eventos.rend(); ++it) ve(it->second);
    return v;
}

// A query while the file is not written: what the file holds, and what waits to be written
// beside it, newest first. Taken so that nothing shows twice: when a batch was committed
// between the two, they are taken again.
Resultado_Eventos Banco_Dados::Nucleo::Consulta_Em_Falha(const Filtro_Eventos& f) const {
    Resultado_Eventos r;
    std::vector<Evento> memoria;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        std::uint64_t antes;
        {
            std::lock_guard<std::mutex> trava(m);
            antes = gravados.load();
            memoria = Na_Memoria(f);
        }
        r.eventos.clear();
        r.erro = Percorre(f, [&](Evento& e) {
            r.eventos.push_back(std::move(e));
            return true;
        });
        if (gravados.load() == antes) break;
    }
    if (!r.erro.empty()) r.eventos.clear();
    const std::size_t na_memoria = memoria.size();
    r.eventos.insert(r.eventos.begin(), std::make_move_iterator(memoria.begin()), std::make_move_iterator(memoria.end()));
    std::stable_sort(r.eventos.begin(), r.eventos.end(), [](const Evento& a, const Evento& b) { return a.t_ms > b.t_ms; });
    if (f.limite > 0 && r.eventos.size() > f.limite) r.eventos.resize(f.limite);
    r.na_memoria = std::min(na_memoria, r.eventos.size());
    return r;
}

Resultado_Eventos Banco_Dados::Consulta_Eventos(const Filtro_Eventos& filtro) const {
    if (Estado().gravando) {
        Resultado_Eventos r;
        r.erro = n_->Percorre(filtro, [&](Evento& e) {
            r.eventos.push_back(std::move(e));
            return true;
        });
        if (!r.erro.empty()) r.eventos.clear();
        return r;
    }
    return n_->Consulta_Em_Falha(filtro);
}

std::vector<Situacao_Alarme> Banco_Dados::Carrega_Situacoes() const {
    std::vector<Situacao_Alarme> v;
    std::lock_guard<std::mutex> trava(n_->m_leitura);
    try {
        n_->Garante_Leitura();
        Comando c(n_->leitura, "SELECT * FROM alarme ORDER BY id");
        while (c.Passo()) v.push_back(Nucleo::Le_Situacao(c));
    } catch (const Erro_Sqlite& e) {
        n_->Falha_Leitura(e);
        v.clear();
    }
    return v;
}

std::int64_t Banco_Dados::Carrega_Historico(Historico& h, std::int64_t desde_ms) const {
    std::lock_guard<std::mutex> trava(n_->m_leitura);
    h.Limpa();
    try {
        n_->Garante_Leitura();
        // One snapshot: blocks and batches as one moment left them (the writer may gather meanwhile).
        n_->leitura.Executa("BEGIN");
        const std::int64_t total = n_->Le_Historico(h, desde_ms);
        n_->leitura.Executa("COMMIT");
        return total;
    } catch (const Erro_Sqlite& e) {
        n_->leitura.Desfaz();
        n_->Falha_Leitura(e);
        return -1;
    }
}

// The blocks that end at or after `desde_ms`, the batches not yet gathered, the reads kept aside
// by a killed run; every restored series then ends in a gap (the restart).
std::int64_t Banco_Dados::Nucleo::Le_Historico(Historico& h, std::int64_t desde_ms) const {
    std::int64_t total = 0;
    std::vector<Historico::Registro> buf;
    std::vector<char> visto;
    auto marca = [&](std::int64_t slot) {
        const std::size_t s = static_cast<std::size_t>(slot);
        if (s >= visto.size()) visto.resize(s + 1, 0);
        visto[s] = 1;
    };
    {
        Comando c(leitura, "SELECT slot, t0, n, dados FROM historico_bloco WHERE t1 >= ? ORDER BY id");
        c.Liga(1, desde_ms);
        while (c.Passo()) {
            const std::int64_t slot = c.Inteiro(0);
            const std::int64_t n = c.Inteiro(2);
            const std::size_t bytes = c.Bytes(3);
            // A block whose size does not match its count is not trusted.
            if (slot < 0 || slot > std::numeric_limits<std::int16_t>::max() || n <= 0 ||
                bytes != static_cast<std::size_t>(n) * sizeof(Historico::Registro))
                continue;
            buf.resize(static_cast<std::size_t>(n));
            std::memcpy(buf.data(), c.Blob(3), bytes);
            h.Restaura(static_cast<int>(slot), c.Inteiro(1), buf.data(), buf.size());
            marca(slot);
            total += n;
        }
    }
    {
        Comando c(leitura, "SELECT dados FROM historico_lote ORDER BY id");
        while (c.Passo()) {
            const auto* p = static_cast<const unsigned char*>(c.Blob(0));
            const std::size_t n = c.Bytes(0) / BYTES_REGISTRO_LOTE;
            for (std::size_t i = 0; i < n; ++i) {
                std::int64_t t;
                std::int32_t bruto;
                std::int16_t slot;
                Le_Registro_Lote(p + i * BYTES_REGISTRO_LOTE, t, bruto, slot);
                if (slot < 0 || t < desde_ms) continue;
                const Historico::Registro r{0, bruto};
                h.Restaura(slot, t, &r, 1);
                marca(slot);
                ++total;
            }
        }
    }
    {
        // Reads kept aside when the file was last written (a killed run).
        Comando c(leitura, "SELECT slot, t_ms, prov_t_ms, prov_bruto FROM historico_fim WHERE prov_t_ms > t_ms");
        while (c.Passo()) {
            const std::int64_t slot = c.Inteiro(0);
            if (slot < 0 || slot > std::numeric_limits<std::int16_t>::max() || c.Inteiro(2) < desde_ms) continue;
            const Historico::Registro r{0, static_cast<std::int32_t>(c.Inteiro(3))};
            h.Restaura(static_cast<int>(slot), c.Inteiro(2), &r, 1);
            marca(slot);
            ++total;
        }
    }
    for (std::size_t s = 0; s < visto.size(); ++s) {
        if (!visto[s]) continue;
        const auto ultimo = h.Ultimo(static_cast<int>(s));
        if (ultimo && ultimo->qualidade == Qualidade::Boa) {
            const Historico::Registro r{0, Historico::MARCA_SEM_LEITURA};
            h.Restaura(static_cast<int>(s), ultimo->t_ms, &r, 1);
        }
    }
    return total;
}
