// The writer thread: waits for work or a deadline, takes what the producers queued, commits it,
// and keeps it for the next attempt when the file fails.
#include "Nucleo_Banco.h"

void Banco_Dados::Nucleo::Executa() {
    using std::chrono::milliseconds;
    const auto agora0 = Relogio::now();
    proximo_historico = agora0 + milliseconds(cfg.intervalo_historico_ms);
    proxima_consolidacao = agora0 + milliseconds(cfg.consolidacao_ms);
    proxima_retencao = agora0;
    for (;;) {
        Rodada r;
        if (!Espera_E_Toma(r)) continue;
        if (corrupcao_vista.exchange(false) && geracao_corrompida.exchange(0) == geracao.load()) {
            // The reader met a corrupt page: this file cannot be trusted. Only the folder's writer
            // moves it (a second program on the folder leaves the file to the one that writes it).
            if (trava_pasta->Tomada() && (escrita.Aberta() || Existe(caminho)))
                Move_Corrompido("corrupção encontrada numa consulta");
        }
        const bool gravou = Tenta_Gravar(r);
        if (gravou) Depois_De_Gravar(r);
        if (r.final) {
            bool resta;
            {
                std::lock_guard<std::mutex> trava(m);
                resta = !fila_eventos.empty() || !fila_situacoes.empty() || !fila_historico.empty();
            }
            if (!gravou || !resta) break;
        }
    }
    std::size_t nao_gravados;
    {
        std::lock_guard<std::mutex> trava(m);
        nao_gravados = em_curso_eventos.size() + fila_eventos.size();
    }
    if (nao_gravados > 0) Console(std::to_string(nao_gravados) + " eventos não gravados ao fechar");
    Fecha_Ao_Sair();
}

// Waits for something to write or a deadline (in a fault: the next attempt), then takes what waits.
// False when nothing is to be done yet (a fault's retry not due).
bool Banco_Dados::Nucleo::Espera_E_Toma(Rodada& r) {
    std::unique_lock<std::mutex> trava(m);
    const bool em_falha = !escrita.Aberta() || falha != Tipo_Falha::Nenhuma;
    const Relogio::time_point prazo =
        em_falha ? proxima_tentativa : std::min({proximo_historico, proxima_consolidacao, proxima_retencao});
    trabalho.wait_until(trava, prazo, [&] {
        if (parar || corrupcao_vista.load()) return true;
        if (em_falha) return false;
        return !fila_eventos.empty() || !fila_situacoes.empty() || pedido_sincronia > sincronia_feita ||
               eventos_perdidos > eventos_perdidos_relatados;
    });
    r.final = parar;
    const auto agora = Relogio::now();
    if (em_falha && agora < proxima_tentativa && !r.final && !corrupcao_vista.load()) return false;
    r.alvo_sincronia = pedido_sincronia;
    r.historico_devido = r.final || agora >= proximo_historico || r.alvo_sincronia > sincronia_feita || em_falha;
    Toma_Da_Fila(r);
    return true;
}

// Under m: what waits goes to the writer's hands (what an earlier failed attempt holds stays first).
void Banco_Dados::Nucleo::Toma_Da_Fila(Rodada& r) {
    while (!fila_eventos.empty() && em_curso_eventos.size() < EVENTOS_POR_TRANSACAO) {
        em_curso_eventos.push_back(std::move(fila_eventos.front()));
        fila_eventos.pop_front();
    }
    eventos_em_curso = em_curso_eventos.size();
    for (auto& [id, s] : fila_situacoes) em_curso_situacoes[id] = std::move(s);
    fila_situacoes.clear();
    if (r.historico_devido) {
        em_curso_historico.insert(em_curso_historico.end(), fila_historico.begin(), fila_historico.end());
        fila_historico.clear();
        historico_em_curso = em_curso_historico.size();
        for (std::size_t s = 0; s < provisorio.size(); ++s) {
            if (!provisorio_novo[s]) continue;
            provisorio_novo[s] = 0;
            auto it = std::find_if(em_curso_provisorio.begin(), em_curso_provisorio.end(),
                                   [&](const Registro_Historico& p) { return p.slot == provisorio[s].slot; });
            if (it != em_curso_provisorio.end())
                *it = provisorio[s];
            else
                em_curso_provisorio.push_back(provisorio[s]);
        }
    }
    if (eventos_perdidos > eventos_perdidos_relatados) {
        avisos.push_back(Evento_Sistema(
            "Diário: " + std::to_string(eventos_perdidos - eventos_perdidos_relatados) + " eventos não gravados",
            "fila cheia (" + std::to_string(cfg.capacidade_eventos) + " eventos) enquanto o banco não gravava"));
        eventos_perdidos_relatados = eventos_perdidos;
    }
    r.ultimo_numero = em_curso_eventos.empty() ? 0 : em_curso_eventos.back().first;
}

// One transaction of what the writer holds; a second try at once after a corrupt file was moved
// aside. True when it was committed.
bool Banco_Dados::Nucleo::Tenta_Gravar(const Rodada& r) {
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        if (!escrita.Aberta() && !Abre_Escrita()) return false;
        // The first batch after a fault says in the journal what was not written when.
        std::optional<Evento> volta;
        if (falha != Tipo_Falha::Nenhuma)
            volta = Evento_Sistema("Banco de dados voltou a gravar",
                                   Texto_Falha(falha, falha_tecnica) + " de " + Texto_Tempo_ISO(falha_desde_ms) + " a " +
                                       Texto_Tempo_ISO(Agora()));
        try {
            Grava(r.historico_devido, volta);
            return true;
        } catch (const Erro_Sqlite& e) {
            if (!Trata_Erro(e)) return false;
        }
    }
    return false;
}

// Committed: what was held goes, those waiting are told, then gathering and retention when due.
void Banco_Dados::Nucleo::Depois_De_Gravar(const Rodada& r) {
    Limpa_Falha();
    avisos.clear();
    for (auto& [id, s] : em_curso_situacoes) situacoes[id] = std::move(s);
    em_curso_situacoes.clear();
    if (r.historico_devido) {
        em_curso_historico.clear();
        em_curso_provisorio.clear();
        proximo_historico = Relogio::now() + std::chrono::milliseconds(cfg.intervalo_historico_ms);
    }
    {
        // Under the lock: a query in a fault reads what waits to be written.
        std::lock_guard<std::mutex> trava(m);
        em_curso_eventos.clear();
        eventos_em_curso = 0;
        if (r.historico_devido) historico_em_curso = 0;
        if (r.ultimo_numero) gravados.store(r.ultimo_numero);
    }
    gravado.notify_all();
    Manutencao(r.final);
    Atualiza_Numeros();
    {
        // A synchronisation covers the gathering and retention that were due as well.
        std::lock_guard<std::mutex> trava(m);
        if (fila_eventos.empty() && r.historico_devido) sincronia_feita = std::max(sincronia_feita, r.alvo_sincronia);
    }
    gravado.notify_all();
}
