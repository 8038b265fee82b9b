// The writer's connection: opening (the folder's lock first), faults and their retry, a corrupt
// file moved aside with the alarm states it still holds carried over, the clean close.
#include "Nucleo_Banco.h"

void Banco_Dados::Nucleo::Define_Falha(Tipo_Falha t, const std::string& tecnico) {
    if (t == falha && tecnico == falha_tecnica) return;
    const bool nova = falha == Tipo_Falha::Nenhuma;
    if (nova) falha_desde_ms = Agora();
    if (t != falha) {
        const std::string texto = t == Tipo_Falha::Erro ? Texto_Falha(t, tecnico) : Texto_Falha(t, tecnico) + " (" + tecnico + ")";
        const int ms = cfg.nova_tentativa_ms;
        Console(texto + "; eventos mantidos em memória, nova tentativa a cada " +
                (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"));
    }
    falha = t;
    falha_tecnica = tecnico;
    std::lock_guard<std::mutex> trava(m_estado);
    estado.gravando = false;
    estado.falha = Texto_Falha(t, tecnico);
}

void Banco_Dados::Nucleo::Limpa_Falha() {
    if (falha == Tipo_Falha::Nenhuma) return;
    Console("gravando de novo");
    geracao.fetch_add(1);  // a reader opened during the fault may see the file as it was then
    falha = Tipo_Falha::Nenhuma;
    falha_tecnica.clear();
    std::lock_guard<std::mutex> trava(m_estado);
    estado.gravando = true;
    estado.falha.clear();
}

Evento Banco_Dados::Nucleo::Evento_Sistema(const std::string& texto, const std::string& detalhe) const {
    Evento e;
    e.t_ms = Agora();
    e.tipo = Evento::Tipo::Sistema;
    e.texto = texto;
    e.detalhe = detalhe;
    return e;
}

void Banco_Dados::Nucleo::Fecha_Escrita() {
    cmd.reset();
    escrita.Desfaz();
    escrita.Fecha();
}

void Banco_Dados::Nucleo::Fecha_Leitura() {
    std::lock_guard<std::mutex> trava(m_leitura);
    leitura.Fecha();
    geracao.fetch_add(1);
}

// The end: the reading connection first, so the writer's is the last one and closing it
// checkpoints the WAL into the file and deletes it and its index. The file alone is then
// the whole store (a copy of it is a backup).
void Banco_Dados::Nucleo::Fecha_Ao_Sair() {
    {
        std::lock_guard<std::mutex> trava(m_leitura);
        leitura.Fecha();
        leitura_encerrada = true;
    }
    if (escrita.Aberta() && falha == Tipo_Falha::Nenhuma) {
        cmd.reset();
        try {
            escrita.Executa("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const Erro_Sqlite& e) {
            Console(std::string("não foi possível passar o WAL para o arquivo ao fechar: ") + e.what());
        }
    }
    Fecha_Escrita();
    trava_pasta->Solta();
}

// The file cannot be used: moved aside with the time in its name, its journal files with it,
// so nothing in it is lost and nothing overwrites it. True when a new file can be started.
bool Banco_Dados::Nucleo::Move_Corrompido(const std::string& tecnico) {
    Fecha_Escrita();
    std::lock_guard<std::mutex> trava(m_leitura);
    leitura.Fecha();
    const std::string base = caminho + ".corrompido-" + Carimbo(Agora());
    std::string destino = base;
    for (int k = 2; Existe(destino) || Existe(destino + "-wal"); ++k) destino = base + "-" + std::to_string(k);
    if (std::rename(caminho.c_str(), destino.c_str()) != 0 && errno != ENOENT) {
        const std::string motivo = std::strerror(errno);
        Define_Falha(Tipo_Falha::Corrompido, tecnico + "; não foi possível movê-lo: " + motivo);
        return false;
    }
    for (const char* sufixo : {"-wal", "-shm"}) {
        const std::string de = caminho + sufixo;
        if (Existe(de)) std::rename(de.c_str(), (destino + sufixo).c_str());
    }
    geracao.fetch_add(1);
    avisos.push_back(Evento_Sistema("Banco de dados corrompido movido para " + destino, tecnico));
    // The new file starts empty: every alarm's state goes into it (those this run knows, and
    // those the moved file still gives), the history starts over.
    std::string recuperados;
    const std::string nao_lidos = Recupera_Situacoes(destino, recuperados);
    Console("corrompido (" + tecnico + "): movido para " + destino + "; um novo é criado; " + recuperados);
    {
        std::lock_guard<std::mutex> t(m_estado);
        estado.aviso = "Banco de dados corrompido movido para " + destino + "; um novo foi criado" +
                       (nao_lidos.empty() ? "" : "; estados de alarme não recuperados: " + nao_lidos);
    }
    for (const auto& [id, s] : situacoes) em_curso_situacoes.emplace(id, s);
    for (auto& a : aberto) a.clear();
    bytes_lotes = 0;
    ultimo_lote_gravado = 0;
    bytes_historico = 0;
    eventos_no_arquivo = 0;
    series_fechadas = true;
    return true;
}

// The alarm states a moved-aside file still gives, for those this run does not know (at start:
// all of them). Read front to back, then back to front, so a bad page in the middle of the
// table loses only the states it holds. Says in the journal and on the console how many came
// back (`resumo`, for the console line); empty when every state was read, else why not.
std::string Banco_Dados::Nucleo::Recupera_Situacoes(const std::string& movido, std::string& resumo) {
    std::unordered_map<std::string, Situacao_Alarme> lidas;
    std::string erro;
    auto le = [&](const std::string& uri, const char* ordem) {
        Conexao c;
        try {
            c.Abre(uri, true, cfg.espera_bloqueio_ms);
            Comando q(c, (std::string("SELECT * FROM alarme ORDER BY id ") + ordem).c_str());
            while (q.Passo()) {
                Situacao_Alarme s = Le_Situacao(q);
                lidas.emplace(s.id, std::move(s));
            }
            return true;
        } catch (const Erro_Sqlite& e) {
            if (erro.empty()) erro = e.what();
            return false;
        }
    };
    // With a WAL moved beside it: read through it, or else the file alone as it is. Without
    // one, as a file nobody changes, so nothing new appears beside it.
    const bool com_wal = Existe(movido + "-wal");
    bool inteiro = com_wal && (le(movido, "ASC") || le(movido, "DESC"));
    if (!inteiro && lidas.empty()) {
        const std::string uri = Uri_Imutavel(movido);
        inteiro = le(uri, "ASC") || le(uri, "DESC");
    }
    if (inteiro) erro.clear();
    for (auto& [id, s] : lidas) em_curso_situacoes.emplace(id, s);
    const std::string n = lidas.size() == 1 ? "1 estado de alarme recuperado" : std::to_string(lidas.size()) + " estados de alarme recuperados";
    resumo = n;
    if (erro.empty()) {
        avisos.push_back(Evento_Sistema(resumo + " de " + movido, ""));
    } else {
        avisos.push_back(Evento_Sistema(resumo + " de " + movido + "; os demais não puderam ser lidos", erro));
        resumo += "; os demais não puderam ser lidos (" + erro + ")";
    }
    return erro;
}

// Writes the states a new file must start with at once, so a query right after the start
// finds them (they are written again with the next batch; writing a state twice is harmless).
void Banco_Dados::Nucleo::Grava_Situacoes_Iniciais() {
    if (em_curso_situacoes.empty()) return;
    try {
        escrita.Executa("BEGIN IMMEDIATE");
        for (const auto& [id, s] : em_curso_situacoes) Insere_Situacao(s);
        escrita.Executa("COMMIT");
    } catch (const Erro_Sqlite&) {
        escrita.Desfaz();
    }
}

// Handles a failure of the writing connection. True when the caller may try again at once (a
// corrupt file was moved aside).
bool Banco_Dados::Nucleo::Trata_Erro(const Erro_Sqlite& e) {
    const Tipo_Falha t = Classifica(e, caminho, cfg.pasta);
    proxima_tentativa = Relogio::now() + std::chrono::milliseconds(cfg.nova_tentativa_ms);
    if (t == Tipo_Falha::Corrompido) return Move_Corrompido(e.what());
    Define_Falha(t, e.what());
    if (Mantem_Conexao(t)) {
        escrita.Desfaz();
    } else {
        Fecha_Escrita();
    }
    return false;
}

void Banco_Dados::Nucleo::Prepara_Comandos() {
    cmd.emplace(Comandos{
        Comando(escrita,
                "INSERT INTO evento(t_ms, tipo, alarme_id, equipamento, equipamento_nome, texto, estado, severidade,"
                " usuario, detalhe, busca) VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
        Comando(escrita,
                "INSERT INTO alarme VALUES(?,?,?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET estado=excluded.estado,"
                " ativo=excluded.ativo, ativo_desde_ms=excluded.ativo_desde_ms, retornou_ms=excluded.retornou_ms,"
                " reconhecido_por=excluded.reconhecido_por, reconhecido_ms=excluded.reconhecido_ms,"
                " suspenso_ate_ms=excluded.suspenso_ate_ms, motivo_suspensao=excluded.motivo_suspensao,"
                " suspenso_por=excluded.suspenso_por"),
        Comando(escrita, "INSERT INTO historico_lote(dados) VALUES(?)"),
        Comando(escrita,
                "INSERT INTO historico_fim VALUES(?,?,?,?,?) ON CONFLICT(slot) DO UPDATE SET t_ms=excluded.t_ms,"
                " bruto=excluded.bruto, prov_t_ms=excluded.prov_t_ms, prov_bruto=excluded.prov_bruto"),
        Comando(escrita,
                "INSERT INTO contador VALUES('bytes_historico', ?) ON CONFLICT(nome) DO UPDATE SET valor=excluded.valor"),
        Comando(escrita, "DELETE FROM evento WHERE id <= (SELECT id FROM evento ORDER BY id LIMIT 1 OFFSET ?)"),
    });
}

// Opens the file for writing: WAL, the tables, the counters. Throws Erro_Sqlite.
void Banco_Dados::Nucleo::Abre_Escrita_Ou_Falha() {
    Toma_Trava();
    escrita.Abre(caminho, false, cfg.espera_bloqueio_ms);
    // A newer program's file is left exactly as it is, its journal mode included.
    const std::int64_t versao = escrita.Inteiro("PRAGMA user_version");
    if (versao > VERSAO_ESQUEMA)
        throw Erro_Sqlite("schema version " + std::to_string(versao) + " is newer than " +
                              std::to_string(VERSAO_ESQUEMA),
                          CODIGO_VERSAO_NOVA, 0);
    {
        Comando modo(escrita, "PRAGMA journal_mode=WAL");
        const std::string m = modo.Passo() ? modo.Texto(0) : std::string();
        if (m != "wal") throw Erro_Sqlite("journal_mode is " + m + ", not wal", SQLITE_READONLY, 0);
    }
    // Committed means on the disk: a transaction survives a killed program and a power cut.
    escrita.Executa("PRAGMA synchronous=FULL");
    escrita.Executa("PRAGMA journal_size_limit=67108864");
    escrita.Executa("BEGIN IMMEDIATE");
    escrita.Executa(ESQUEMA);
    if (versao < VERSAO_ESQUEMA) escrita.Executa(("PRAGMA user_version=" + std::to_string(VERSAO_ESQUEMA)).c_str());
    escrita.Executa("COMMIT");

    eventos_no_arquivo = escrita.Inteiro("SELECT count(*) FROM evento");
    {
        Comando c(escrita, "SELECT valor FROM contador WHERE nome='bytes_historico'");
        if (c.Passo()) {
            bytes_historico = static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.Inteiro(0)));
        } else {
            bytes_historico = static_cast<std::uint64_t>(
                escrita.Inteiro("SELECT coalesce(sum(length(dados)), 0) FROM historico_bloco") +
                escrita.Inteiro("SELECT coalesce(sum(length(dados)), 0) FROM historico_lote"));
        }
    }
    if (!series_fechadas) {
        bytes_lotes = static_cast<std::uint64_t>(escrita.Inteiro("SELECT coalesce(sum(length(dados)), 0) FROM historico_lote"));
        Fecha_Series();
        series_fechadas = true;
        // The states as the last run left them, so a new file after a fault gets them all.
        Comando c(escrita, "SELECT * FROM alarme");
        while (c.Passo()) {
            Situacao_Alarme s = Le_Situacao(c);
            situacoes.emplace(s.id, std::move(s));
        }
    }
    {
        Comando c(escrita, "SELECT slot, t_ms, bruto FROM historico_fim");
        while (c.Passo()) {
            const std::int64_t slot = c.Inteiro(0);
            if (slot < 0 || slot > std::numeric_limits<std::int16_t>::max()) continue;
            const std::size_t s = static_cast<std::size_t>(slot);
            Garante_Slots(s + 1);
            if (!tem_ultimo[s] || c.Inteiro(1) > ultimo_t[s]) {
                ultimo_t[s] = c.Inteiro(1);
                ultimo_bruto[s] = static_cast<std::int32_t>(c.Inteiro(2));
                tem_ultimo[s] = 1;
            }
        }
    }
    Prepara_Comandos();
}

// The folder's lock, before anything is written. Throws Erro_Sqlite.
void Banco_Dados::Nucleo::Toma_Trava() {
    switch (trava_pasta->Toma()) {
        case Trava_Pasta::Resultado::Tomada:
            return;
        case Trava_Pasta::Resultado::Com_Outro:
            throw Erro_Sqlite(trava_pasta->dono().empty() ? "trava " + trava_pasta->arquivo() + " em uso" : trava_pasta->dono(),
                              CODIGO_OUTRA_INSTANCIA, 0);
        case Trava_Pasta::Resultado::Erro:
            break;
    }
    throw Erro_Sqlite("trava " + trava_pasta->arquivo() + ": " + std::strerror(trava_pasta->erro_sistema()), SQLITE_CANTOPEN,
                      trava_pasta->erro_sistema());
}

// True when the file is open for writing.
bool Banco_Dados::Nucleo::Abre_Escrita() {
    bool moveu = false;
    // A retry after a fault starts afresh: a reading connection opened during the fault may
    // hold the file as the fault left it (read-only, or read as a file nobody changes).
    if (falha != Tipo_Falha::Nenhuma) Fecha_Leitura();
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            Abre_Escrita_Ou_Falha();
            if (moveu) Grava_Situacoes_Iniciais();
            return true;
        } catch (const Erro_Sqlite& e) {
            if (e.codigo() == CODIGO_VERSAO_NOVA || e.codigo() == CODIGO_OUTRA_INSTANCIA) {
                Fecha_Escrita();
                Define_Falha(e.codigo() == CODIGO_VERSAO_NOVA ? Tipo_Falha::Versao : Tipo_Falha::Outra_Instancia,
                             e.what());
                proxima_tentativa = Relogio::now() + std::chrono::milliseconds(cfg.nova_tentativa_ms);
                return false;
            }
            const Tipo_Falha t = Classifica(e, caminho, cfg.pasta);
            Fecha_Escrita();
            if (t == Tipo_Falha::Corrompido && Move_Corrompido(e.what())) {
                moveu = true;
                continue;
            }
            if (t != Tipo_Falha::Corrompido) Define_Falha(t, e.what());
            proxima_tentativa = Relogio::now() + std::chrono::milliseconds(cfg.nova_tentativa_ms);
            return false;
        }
    }
    return false;
}

void Banco_Dados::Nucleo::Atualiza_Numeros() {
    std::lock_guard<std::mutex> trava(m_estado);
    numeros.eventos_no_arquivo = eventos_no_arquivo;
    numeros.bytes_historico = bytes_historico;
}
