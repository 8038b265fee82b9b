// The store's core, shared by its parts: the queues the producers fill (under `m`), the writer
// thread's picture of the file, the reading connection. Each part of it is defined in a file of its
// own: Escritor_Banco.cpp (opening, faults, a corrupt file moved aside, the close),
// Grava_Banco.cpp (a batch's transaction, retention), Historico_Disco.cpp (the history's records,
// batches and blocks), Laco_Escritor.cpp (the writer thread's loop), Leitura_Banco.cpp (queries).
// Internal to store/.
#pragma once

#include "Banco_Dados.h"
#include "Ferramentas_Texto.h"
#include "Formato_Banco.h"
#include "Texto_Busca.h"
#include "Trava_Pasta.h"

using namespace banco_dados;

struct Banco_Dados::Nucleo final : Destino_Historico {
    Config_Banco cfg;
    std::string caminho;
    // Held by the writer from its first opening to its close: one writer per data folder.
    std::unique_ptr<Trava_Pasta> trava_pasta;

    // ---- Shared with the producers (under m) ----
    mutable std::mutex m;
    mutable std::condition_variable trabalho;  // the writer has something to do
    mutable std::condition_variable gravado;   // something was committed
    std::deque<std::pair<std::uint64_t, Evento>> fila_eventos;
    std::uint64_t proximo_numero = 1;
    std::uint64_t eventos_perdidos = 0;
    std::uint64_t eventos_perdidos_relatados = 0;
    std::unordered_map<std::string, Situacao_Alarme> fila_situacoes;
    std::vector<Registro_Historico> fila_historico;
    std::vector<Registro_Historico> provisorio;  // per slot: the newest read kept aside
    std::vector<char> provisorio_novo;
    std::vector<char> perdeu;                    // per slot: records dropped since the last one queued
    std::vector<std::int64_t> t_perda;
    std::uint64_t registros_perdidos = 0;
    std::size_t eventos_em_curso = 0;            // taken by the writer, not yet committed
    std::size_t historico_em_curso = 0;
    std::uint64_t pedido_sincronia = 0;
    std::uint64_t sincronia_feita = 0;
    bool parar = false;
    std::atomic<std::uint64_t> gravados{0};

    mutable std::mutex m_estado;
    Estado_Banco estado;
    Numeros_Banco numeros;

    // ---- Writer thread only ----
    Conexao escrita;
    struct Comandos {
        Comando evento, situacao, lote, fim, contador, apaga_eventos_antigos;
    };
    std::optional<Comandos> cmd;
    bool series_fechadas = false;
    std::deque<std::pair<std::uint64_t, Evento>> em_curso_eventos;  // changed under m (read by queries)
    std::unordered_map<std::string, Situacao_Alarme> em_curso_situacoes;
    std::vector<Registro_Historico> em_curso_historico;
    std::vector<Registro_Historico> em_curso_provisorio;
    std::unordered_map<std::string, Situacao_Alarme> situacoes;  // every state known: a new file gets them all
    std::vector<std::vector<Registro_Aberto>> aberto;            // per slot, since the last gathering
    std::vector<std::int64_t> ultimo_t;                           // per slot: its last record on disk
    std::vector<std::int32_t> ultimo_bruto;
    std::vector<char> tem_ultimo;
    std::uint64_t bytes_lotes = 0;
    std::int64_t ultimo_lote_gravado = 0;  // id of the newest batch this writer committed
    std::uint64_t bytes_historico = 0;
    std::int64_t eventos_no_arquivo = 0;
    Tipo_Falha falha = Tipo_Falha::Nenhuma;
    std::string falha_tecnica;
    std::int64_t falha_desde_ms = 0;
    std::vector<Evento> avisos;  // system events for the journal, written with the next batch
    Relogio::time_point proximo_historico{}, proxima_consolidacao{}, proxima_retencao{}, proxima_tentativa{};
    std::int64_t proxima_retencao_relogio = INT64_MIN;  // of cfg.relogio

    // ---- Reader ----
    mutable std::mutex m_leitura;
    mutable Conexao leitura;
    mutable std::uint64_t geracao_leitura = 0;
    std::atomic<std::uint64_t> geracao{1};  // a new file: the reader opens again
    mutable std::atomic<bool> corrupcao_vista{false};
    // The file (its generation) a query found corrupt: the writer moves it aside only if it is
    // still the file in use (it may have moved it already, finding the same fault itself).
    mutable std::atomic<std::uint64_t> geracao_corrompida{0};
    bool leitura_encerrada = false;  // the store is closing: no reading connection opens again

    std::mutex m_ligacao;
    Historico* historico = nullptr;

    std::thread escritor;

    explicit Nucleo(Config_Banco c) : cfg(std::move(c)) {
        if (!cfg.relogio) cfg.relogio = Relogio_Sistema;
        if (!cfg.console) cfg.console = Escreve_Console;
        caminho = cfg.pasta.empty() ? cfg.arquivo : cfg.pasta + "/" + cfg.arquivo;
        trava_pasta = std::make_unique<Trava_Pasta>(caminho + ".trava");
    }

    std::int64_t Agora() const { return cfg.relogio(); }

    void Console(const std::string& linha) const { cfg.console("Banco de dados " + caminho + ": " + linha); }

    // ---- Escritor_Banco.cpp: the writer's connection ----
    bool Abre_Escrita();  // true when the file is open for writing
    void Abre_Escrita_Ou_Falha();
    void Toma_Trava();
    void Prepara_Comandos();
    void Define_Falha(Tipo_Falha t, const std::string& tecnico);
    void Limpa_Falha();
    bool Trata_Erro(const Erro_Sqlite& e);
    bool Move_Corrompido(const std::string& tecnico);
    std::string Recupera_Situacoes(const std::string& movido, std::string& resumo);
    void Grava_Situacoes_Iniciais();
    Evento Evento_Sistema(const std::string& texto, const std::string& detalhe) const;
    void Fecha_Escrita();
    void Fecha_Leitura();
    void Fecha_Ao_Sair();
    void Atualiza_Numeros();

    // ---- Grava_Banco.cpp: a batch's transaction, retention ----
    void Grava(bool com_historico, const std::optional<Evento>& volta);
    void Grava_Travado(bool com_historico, const std::optional<Evento>& volta);
    void Insere_Evento(const Evento& e);
    void Insere_Situacao(const Situacao_Alarme& s);
    void Apara_Eventos();
    void Retencao_Por_Idade();
    void Manutencao(bool final);

    // ---- Historico_Disco.cpp: the history's records, batches and blocks ----
    void Recebe(const Registro_Historico* r, std::size_t n) override;  // a producer: under m
    void Garante_Slots(std::size_t n);
    void Grava_Lote_Historico(std::int64_t& lote_nesta_transacao, std::size_t& bytes_lote);
    void Lote_Gravado(std::int64_t lote, std::size_t bytes_lote);
    void Grava_Blocos(Comando& ins, int slot, const std::vector<Registro_Aberto>& v, std::uint64_t& bytes);
    void Fecha_Series();
    std::uint64_t Apara_Historico(std::uint64_t bytes);
    void Grava_Contador(std::uint64_t bytes);
    void Apaga_Lotes_Ate(std::int64_t id);
    void Consolida();

    // ---- Laco_Escritor.cpp: the writer thread ----
    void Executa();
    // What one round of the loop took from the producers.
    struct Rodada {
        bool final = false;
        bool historico_devido = false;
        std::uint64_t alvo_sincronia = 0;
        std::uint64_t ultimo_numero = 0;
    };
    bool Espera_E_Toma(Rodada& r);
    void Toma_Da_Fila(Rodada& r);
    bool Tenta_Gravar(const Rodada& r);
    void Depois_De_Gravar(const Rodada& r);

    // ---- Leitura_Banco.cpp: queries ----
    void Garante_Leitura() const;
    std::string Falha_Leitura(const Erro_Sqlite& e) const;
    std::vector<Evento> Na_Memoria(const Filtro_Eventos& f) const;
    Resultado_Eventos Consulta_Em_Falha(const Filtro_Eventos& f) const;
    static Situacao_Alarme Le_Situacao(const Comando& c);
    std::int64_t Le_Historico(Historico& h, std::int64_t desde_ms) const;  // under m_leitura, in a transaction

    // Calls f(const Evento&) for each event the filter gives, newest first.
    template <typename F>
    std::string Percorre(const Filtro_Eventos& f, F&& cada) const {
        std::lock_guard<std::mutex> trava(m_leitura);
        try {
            Garante_Leitura();
            std::string sql =
                "SELECT id, t_ms, tipo, alarme_id, equipamento, equipamento_nome, texto, estado, severidade, usuario,"
                " detalhe FROM evento WHERE t_ms BETWEEN ?1 AND ?2";
            if (f.equipamento >= 0) sql += " AND equipamento = ?3";
            const std::string texto = Dobra_Texto(f.texto);
            if (!texto.empty()) sql += " AND instr(busca, ?4) > 0";
            sql += " ORDER BY t_ms DESC, id DESC";
            if (f.limite > 0) sql += " LIMIT ?5";
            Comando c(leitura, sql.c_str());
            c.Liga(1, std::min(f.desde_ms, f.ate_ms)).Liga(2, std::max(f.desde_ms, f.ate_ms));
            if (f.equipamento >= 0) c.Liga(3, static_cast<std::int64_t>(f.equipamento));
            if (!texto.empty()) c.Liga(4, texto);
            if (f.limite > 0)
                c.Liga(5, static_cast<std::int64_t>(std::min<std::size_t>(f.limite, std::numeric_limits<std::int64_t>::max())));
            while (c.Passo()) {
                Evento e;
                e.id = c.Inteiro(0);
                e.t_ms = c.Inteiro(1);
                e.tipo = Tipo_De(c.Inteiro(2));
                e.alarme_id = c.Texto(3);
                e.equipamento = static_cast<int>(c.Inteiro(4));
                e.equipamento_nome = c.Texto(5);
                e.texto = c.Texto(6);
                e.estado = Estado_De(c.Inteiro(7));
                e.severidade = Severidade_De(c.Inteiro(8));
                e.usuario = c.Texto(9);
                e.detalhe = c.Texto(10);
                if (!cada(e)) break;
            }
            return std::string();
        } catch (const Erro_Sqlite& e) {
            return Falha_Leitura(e);
        }
    }
};
