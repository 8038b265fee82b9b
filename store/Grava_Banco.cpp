// One batch's transaction (events, alarm states, the history's records and slot ends) and the
// journal's retention.
#include "Nucleo_Banco.h"

// Commits what the writer thread holds as one transaction through Grava, then Manutencao runs
// gathering, size trimming and age retention in transactions of their own. The totals
// eventos_no_arquivo and bytes_historico mirror the file, so they may settle only once a COMMIT
// succeeds: Grava puts the event count back on a throw, and retention works on local copies until
// its commit.
void Banco_Dados::Nucleo::Insere_Evento(const Evento& e) {
    Comando& c = cmd->evento;
    std::string busca = Dobra_Texto(e.texto);
    for (const std::string* parte : {&e.detalhe, &e.equipamento_nome, &e.usuario}) {
        busca += '\x1f';  // a separator nobody types: no match across two fields
        busca += Dobra_Texto(*parte);
    }
    c.Liga(1, e.t_ms)
        .Liga(2, static_cast<std::int64_t>(e.tipo))
        .Liga(3, e.alarme_id)
        .Liga(4, static_cast<std::int64_t>(e.equipamento))
        .Liga(5, e.equipamento_nome)
        .Liga(6, e.texto)
        .Liga(7, static_cast<std::int64_t>(e.estado))
        .Liga(8, static_cast<std::int64_t>(e.severidade))
        .Liga(9, e.usuario)
        .Liga(10, e.detalhe)
        .Liga(11, busca);
    c.Executa();
    ++eventos_no_arquivo;
}

// Fields are bound in the order Le_Situacao reads them back by column, 1-based here and 0-based
// there, so a change to one side needs the other.
void Banco_Dados::Nucleo::Insere_Situacao(const Situacao_Alarme& s) {
    Comando& c = cmd->situacao;
    c.Liga(1, s.id)
        .Liga(2, static_cast<std::int64_t>(s.estado))
        .Liga(3, static_cast<std::int64_t>(s.ativo ? 1 : 0))
        .Liga(4, s.ativo_desde_ms)
        .Liga(5, s.retornou_ms)
        .Liga(6, s.reconhecido_por)
        .Liga(7, s.reconhecido_ms)
        .Liga(8, s.suspenso_ate_ms)
        .Liga(9, s.motivo_suspensao)
        .Liga(10, s.suspenso_por);
    c.Executa();
}

// The oldest events beyond the count bound.
void Banco_Dados::Nucleo::Apara_Eventos() {
    if (eventos_no_arquivo <= cfg.max_eventos) return;
    // With a bound of 1000 and 1005 events, excesso is 5 and 4 is bound; the count then drops by
    // the rows really deleted, not by excesso.
    const std::int64_t excesso = eventos_no_arquivo - cfg.max_eventos;
    cmd->apaga_eventos_antigos.Liga(1, excesso - 1);
    cmd->apaga_eventos_antigos.Executa();
    eventos_no_arquivo -= escrita.Alteradas();
}

void Banco_Dados::Nucleo::Retencao_Por_Idade() {
    const std::int64_t agora = Agora();
    escrita.Executa("BEGIN IMMEDIATE");
    Comando d(escrita, "DELETE FROM evento WHERE t_ms < ?");
    d.Liga(1, agora - cfg.retencao_eventos_ms);
    d.Executa();
    const std::int64_t eventos = eventos_no_arquivo - escrita.Alteradas();
    const std::int64_t limite = agora - cfg.retencao_historico_ms;
    // Summed before the delete, while the sizes can still be read. A block goes only when its last
    // record (t1) is too old, so one that straddles the limit stays whole.
    Comando soma(escrita, "SELECT coalesce(sum(length(dados)), 0) FROM historico_bloco WHERE t1 < ?");
    soma.Liga(1, limite);
    const std::uint64_t velhos = soma.Passo() ? static_cast<std::uint64_t>(soma.Inteiro(0)) : 0;
    soma.Reinicia();
    std::uint64_t bytes = bytes_historico;
    if (velhos > 0) {
        Comando h(escrita, "DELETE FROM historico_bloco WHERE t1 < ?");
        h.Liga(1, limite);
        h.Executa();
        // Capped because the total is unsigned: 300 counted less 500 summed gives 0 instead of
        // wrapping around.
        bytes -= std::min(bytes, velhos);
        Grava_Contador(bytes);
    }
    escrita.Executa("COMMIT");
    eventos_no_arquivo = eventos;
    bytes_historico = bytes;
}

// One transaction: the events, the states, and (when due) the history's records and the
// reads kept aside. Throws Erro_Sqlite; the caller keeps everything for the next attempt.
void Banco_Dados::Nucleo::Grava(bool com_historico, const std::optional<Evento>& volta) {
    const std::int64_t eventos_antes = eventos_no_arquivo;
    try {
        Grava_Travado(com_historico, volta);
    } catch (...) {
        eventos_no_arquivo = eventos_antes;
        throw;
    }
}

void Banco_Dados::Nucleo::Grava_Travado(bool com_historico, const std::optional<Evento>& volta) {
    escrita.Executa("BEGIN IMMEDIATE");
    for (const Evento& e : avisos) Insere_Evento(e);
    if (volta) Insere_Evento(*volta);
    for (const auto& [numero, e] : em_curso_eventos) Insere_Evento(e);
    for (const auto& [id, s] : em_curso_situacoes) Insere_Situacao(s);
    // Runs after the inserts so that this batch's own events count towards the bound.
    Apara_Eventos();

    std::int64_t lote = 0;
    std::size_t bytes_lote = 0;
    if (com_historico) Grava_Lote_Historico(lote, bytes_lote);
    escrita.Executa("COMMIT");
    // Must follow the COMMIT: it appends the records to `aberto` and raises the byte totals, and a
    // retry after a failed commit would add them twice.
    if (com_historico) Lote_Gravado(lote, bytes_lote);
}

// Gathering and retention, in their own transactions, when due.
void Banco_Dados::Nucleo::Manutencao(bool final) {
    const auto agora = Relogio::now();
    try {
        if (!final && agora >= proxima_consolidacao) {
            Consolida();
            proxima_consolidacao = agora + std::chrono::milliseconds(cfg.consolidacao_ms);
        } else if (bytes_historico > cfg.max_bytes_historico) {
            escrita.Executa("BEGIN IMMEDIATE");
            const std::uint64_t novo = Apara_Historico(bytes_historico);
            Grava_Contador(novo);
            escrita.Executa("COMMIT");
            bytes_historico = novo;
        }
        const std::int64_t relogio = Agora();
        // Ages are measured with Agora(), so a forward jump of that clock makes retention due even
        // before the Relogio deadline.
        if (!final && (agora >= proxima_retencao || relogio >= proxima_retencao_relogio)) {
            Retencao_Por_Idade();
            // Both deadlines move only after success; a throw leaves the pass due.
            proxima_retencao = agora + std::chrono::milliseconds(RETENCAO_MS);
            proxima_retencao_relogio = relogio + RETENCAO_MS;
        }
    } catch (const Erro_Sqlite& e) {
        Trata_Erro(e);
    }
}
