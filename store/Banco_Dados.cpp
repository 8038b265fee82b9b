#include "Banco_Dados.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Ferramentas_Texto.h"
#include "Sqlite.h"
#include "Texto_Busca.h"
#include "Trava_Pasta.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored in the machine's order: little-endian");

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int VERSAO_ESQUEMA = 1;
// Not one of SQLite's codes: the file was made by a newer program (it is left alone).
constexpr int CODIGO_VERSAO_NOVA = -1;
// Nor this: another program (or another store of this one) writes the data folder.
constexpr int CODIGO_OUTRA_INSTANCIA = -2;
// One transaction holds at most this many events, so a flood is committed in steps.
constexpr std::size_t EVENTOS_POR_TRANSACAO = 20'000;
// A block on disk holds at most this many records of one slot.
constexpr std::size_t REGISTROS_POR_BLOCO = 65'536;
// Time-based retention is looked at this often (of the steady clock, or of the store's own clock,
// whichever passes it first: a clock that runs fast, as a test drives it, reaches its bounds too).
constexpr int RETENCAO_MS = 60'000;
// Retention by size frees this much more than it must, so it does not run at every batch.
constexpr double FOLGA_RETENCAO = 0.01;

const char* const ESQUEMA = R"(
CREATE TABLE IF NOT EXISTS evento(
  id INTEGER PRIMARY KEY,
  t_ms INTEGER NOT NULL,
  tipo INTEGER NOT NULL,
  alarme_id TEXT NOT NULL,
  equipamento INTEGER NOT NULL,
  equipamento_nome TEXT NOT NULL,
  texto TEXT NOT NULL,
  estado INTEGER NOT NULL,
  severidade INTEGER NOT NULL,
  usuario TEXT NOT NULL,
  detalhe TEXT NOT NULL,
  busca TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS evento_por_tempo ON evento(t_ms);
CREATE INDEX IF NOT EXISTS evento_por_equipamento ON evento(equipamento, t_ms);
CREATE TABLE IF NOT EXISTS alarme(
  id TEXT PRIMARY KEY,
  estado INTEGER NOT NULL,
  ativo INTEGER NOT NULL,
  ativo_desde_ms INTEGER NOT NULL,
  retornou_ms INTEGER NOT NULL,
  reconhecido_por TEXT NOT NULL,
  reconhecido_ms INTEGER NOT NULL,
  suspenso_ate_ms INTEGER NOT NULL,
  motivo_suspensao TEXT NOT NULL,
  suspenso_por TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS historico_bloco(
  id INTEGER PRIMARY KEY,
  slot INTEGER NOT NULL,
  t0 INTEGER NOT NULL,
  t1 INTEGER NOT NULL,
  n INTEGER NOT NULL,
  dados BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS historico_bloco_por_fim ON historico_bloco(t1);
CREATE TABLE IF NOT EXISTS historico_lote(
  id INTEGER PRIMARY KEY,
  dados BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS historico_fim(
  slot INTEGER PRIMARY KEY,
  t_ms INTEGER NOT NULL,
  bruto INTEGER NOT NULL,
  prov_t_ms INTEGER,
  prov_bruto INTEGER);
CREATE TABLE IF NOT EXISTS contador(
  nome TEXT PRIMARY KEY,
  valor INTEGER NOT NULL) WITHOUT ROWID;
)";

// A record of a batch: the slot's number with it, as the batch holds every slot.
constexpr std::size_t BYTES_REGISTRO_LOTE = 16;
void Poe_Registro_Lote(unsigned char* p, std::int64_t t, std::int32_t bruto, std::int16_t slot) {
    std::memcpy(p, &t, 8);
    std::memcpy(p + 8, &bruto, 4);
    std::memcpy(p + 12, &slot, 2);
    std::memset(p + 14, 0, 2);
}
void Le_Registro_Lote(const unsigned char* p, std::int64_t& t, std::int32_t& bruto, std::int16_t& slot) {
    std::memcpy(&t, p, 8);
    std::memcpy(&bruto, p + 8, 4);
    std::memcpy(&slot, p + 12, 2);
}

enum class Tipo_Falha { Nenhuma, Bloqueado, Corrompido, Somente_Leitura, Disco_Cheio, Versao, Outra_Instancia, Erro };

Tipo_Falha Classifica(int codigo, int erro_sistema) {
    const int primario = codigo & 0xff;
    if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB) return Tipo_Falha::Corrompido;
    if (primario == SQLITE_FULL || erro_sistema == ENOSPC || erro_sistema == EDQUOT) return Tipo_Falha::Disco_Cheio;
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) return Tipo_Falha::Bloqueado;
    if (primario == SQLITE_READONLY || primario == SQLITE_PERM || erro_sistema == EROFS || erro_sistema == EACCES ||
        erro_sistema == EPERM)
        return Tipo_Falha::Somente_Leitura;
    return Tipo_Falha::Erro;
}

std::string Texto_Falha(Tipo_Falha t, const std::string& tecnico) {
    switch (t) {
        case Tipo_Falha::Bloqueado:
            return "Banco de dados bloqueado por outro processo";
        case Tipo_Falha::Corrompido:
            return "Banco de dados corrompido";
        case Tipo_Falha::Somente_Leitura:
            return "Banco de dados somente para leitura";
        case Tipo_Falha::Disco_Cheio:
            return "Disco cheio: o banco de dados não grava";
        case Tipo_Falha::Versao:
            return "Banco de dados de uma versão mais nova do programa";
        case Tipo_Falha::Outra_Instancia:
            return "Banco de dados em uso por outra instância do programa";
        case Tipo_Falha::Erro:
        case Tipo_Falha::Nenhuma:
            break;
    }
    return "Erro no banco de dados: " + tecnico;
}

// SQLite often says only "unable to open database file" where the file system is read-only:
// asking the file system tells which.
Tipo_Falha Classifica(const Erro_Sqlite& e, const std::string& caminho, const std::string& pasta) {
    const Tipo_Falha t = Classifica(e.Codigo(), e.Erro_Sistema());
    const int primario = e.Codigo() & 0xff;
    if (t != Tipo_Falha::Erro || (primario != SQLITE_CANTOPEN && primario != SQLITE_IOERR)) return t;
    const std::string alvo = ::access(caminho.c_str(), F_OK) == 0 ? caminho : pasta.empty() ? "." : pasta;
    if (::access(alvo.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        return Tipo_Falha::Somente_Leitura;
    return t;
}

// A file read as one nobody changes: no lock, no WAL index (a read-only medium, a moved-aside file).
std::string Uri_Imutavel(const std::string& caminho) {
    std::string uri = "file:";
    for (char c : caminho) {
        if (c == '%' || c == '?' || c == '#')
            uri += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
        else
            uri += c;
    }
    return uri + "?immutable=1";
}

// Whether a fault keeps the connection: a lock or a full disk may clear while it stays open;
// anything else is opened again.
bool Mantem_Conexao(Tipo_Falha t) { return t == Tipo_Falha::Bloqueado || t == Tipo_Falha::Disco_Cheio; }

std::int64_t Relogio_Sistema() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool Existe(const std::string& caminho) {
    struct stat st {};
    return ::stat(caminho.c_str(), &st) == 0;
}

// "20261215-102001": a corrupt file's new name carries when it was moved.
std::string Carimbo(std::int64_t t_ms) {
    const std::time_t s = static_cast<std::time_t>(t_ms / 1000);
    std::tm local{};
    localtime_r(&s, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

Estado_Alarme Estado_De(std::int64_t v) {
    return v >= 0 && v <= static_cast<std::int64_t>(Estado_Alarme::Fora_De_Servico) ? static_cast<Estado_Alarme>(v)
                                                                                    : Estado_Alarme::Normal;
}
Severidade Severidade_De(std::int64_t v) {
    return v >= static_cast<std::int64_t>(Severidade::Falha) && v <= static_cast<std::int64_t>(Severidade::Trip)
               ? static_cast<Severidade>(v)
               : Severidade::Alarme;
}
Evento::Tipo Tipo_De(std::int64_t v) {
    return v >= 0 && v <= static_cast<std::int64_t>(Evento::Tipo::Sistema) ? static_cast<Evento::Tipo>(v)
                                                                          : Evento::Tipo::Sistema;
}

std::string Campo_Csv(const std::string& t) {
    if (t.find_first_of(",\"\n\r") == std::string::npos) return t;
    std::string r = "\"";
    for (char c : t) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + '"';
}

// One slot's records since the last gathering, as committed.
struct Registro_Aberto {
    std::int64_t t;
    std::int32_t bruto;
};

}  // namespace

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

    // ---- Producers ----

    void Recebe(const Registro_Historico* r, std::size_t n) override {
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

    // ---- Writer ----

    void Define_Falha(Tipo_Falha t, const std::string& tecnico) {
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

    void Limpa_Falha() {
        if (falha == Tipo_Falha::Nenhuma) return;
        Console("gravando de novo");
        geracao.fetch_add(1);  // a reader opened during the fault may see the file as it was then
        falha = Tipo_Falha::Nenhuma;
        falha_tecnica.clear();
        std::lock_guard<std::mutex> trava(m_estado);
        estado.gravando = true;
        estado.falha.clear();
    }

    Evento Evento_Sistema(const std::string& texto, const std::string& detalhe) const {
        Evento e;
        e.t_ms = Agora();
        e.tipo = Evento::Tipo::Sistema;
        e.texto = texto;
        e.detalhe = detalhe;
        return e;
    }

    void Fecha_Escrita() {
        cmd.reset();
        escrita.Desfaz();
        escrita.Fecha();
    }

    void Fecha_Leitura() {
        std::lock_guard<std::mutex> trava(m_leitura);
        leitura.Fecha();
        geracao.fetch_add(1);
    }

    // The end: the reading connection first, so the writer's is the last one and closing it
    // checkpoints the WAL into the file and deletes it and its index. The file alone is then
    // the whole store (a copy of it is a backup).
    void Fecha_Ao_Sair() {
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
    bool Move_Corrompido(const std::string& tecnico) {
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
    std::string Recupera_Situacoes(const std::string& movido, std::string& resumo) {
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
    void Grava_Situacoes_Iniciais() {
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
    bool Trata_Erro(const Erro_Sqlite& e) {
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

    void Garante_Slots(std::size_t n) {
        if (aberto.size() >= n) return;
        aberto.resize(n);
        ultimo_t.resize(n, 0);
        ultimo_bruto.resize(n, 0);
        tem_ultimo.resize(n, 0);
    }

    void Prepara_Comandos() {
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

    // Blocks of one slot's records (split where a block would be too long or span too much).
    // Every record lies inside its block's span: one earlier than the one before it (a clock
    // stepped back) is held at that time, as the history in memory holds it.
    void Grava_Blocos(Comando& ins, int slot, const std::vector<Registro_Aberto>& v, std::uint64_t& bytes) {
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
    void Fecha_Series() {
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

    // Opens the file for writing: WAL, the tables, the counters. Throws Erro_Sqlite.
    void Abre_Escrita_Ou_Falha() {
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
    void Toma_Trava() {
        switch (trava_pasta->Toma()) {
            case Trava_Pasta::Resultado::Tomada:
                return;
            case Trava_Pasta::Resultado::Com_Outro:
                throw Erro_Sqlite(trava_pasta->Dono().empty() ? "trava " + trava_pasta->Arquivo() + " em uso" : trava_pasta->Dono(),
                                  CODIGO_OUTRA_INSTANCIA, 0);
            case Trava_Pasta::Resultado::Erro:
                break;
        }
        throw Erro_Sqlite("trava " + trava_pasta->Arquivo() + ": " + std::strerror(trava_pasta->Erro_Sistema()), SQLITE_CANTOPEN,
                          trava_pasta->Erro_Sistema());
    }

    // True when the file is open for writing.
    bool Abre_Escrita() {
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
                if (e.Codigo() == CODIGO_VERSAO_NOVA || e.Codigo() == CODIGO_OUTRA_INSTANCIA) {
                    Fecha_Escrita();
                    Define_Falha(e.Codigo() == CODIGO_VERSAO_NOVA ? Tipo_Falha::Versao : Tipo_Falha::Outra_Instancia,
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

    static Situacao_Alarme Le_Situacao(const Comando& c) {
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

    void Insere_Evento(const Evento& e) {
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

    void Insere_Situacao(const Situacao_Alarme& s) {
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
    void Apara_Eventos() {
        if (eventos_no_arquivo <= cfg.max_eventos) return;
        const std::int64_t excesso = eventos_no_arquivo - cfg.max_eventos;
        cmd->apaga_eventos_antigos.Liga(1, excesso - 1);
        cmd->apaga_eventos_antigos.Executa();
        eventos_no_arquivo -= escrita.Alteradas();
    }

    // Deletes the history's oldest blocks beyond its size bound (inside the caller's
    // transaction); the history's bytes after it.
    std::uint64_t Apara_Historico(std::uint64_t bytes) {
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

    void Grava_Contador(std::uint64_t bytes) {
        cmd->contador.Liga(1, static_cast<std::int64_t>(bytes));
        cmd->contador.Executa();
    }

    void Retencao_Por_Idade() {
        const std::int64_t agora = Agora();
        escrita.Executa("BEGIN IMMEDIATE");
        Comando d(escrita, "DELETE FROM evento WHERE t_ms < ?");
        d.Liga(1, agora - cfg.retencao_eventos_ms);
        d.Executa();
        const std::int64_t eventos = eventos_no_arquivo - escrita.Alteradas();
        const std::int64_t limite = agora - cfg.retencao_historico_ms;
        Comando soma(escrita, "SELECT coalesce(sum(length(dados)), 0) FROM historico_bloco WHERE t1 < ?");
        soma.Liga(1, limite);
        const std::uint64_t velhos = soma.Passo() ? static_cast<std::uint64_t>(soma.Inteiro(0)) : 0;
        soma.Reinicia();
        std::uint64_t bytes = bytes_historico;
        if (velhos > 0) {
            Comando h(escrita, "DELETE FROM historico_bloco WHERE t1 < ?");
            h.Liga(1, limite);
            h.Executa();
            bytes -= std::min(bytes, velhos);
            Grava_Contador(bytes);
        }
        escrita.Executa("COMMIT");
        eventos_no_arquivo = eventos;
        bytes_historico = bytes;
    }

    void Apaga_Lotes_Ate(std::int64_t id) {
        Comando d(escrita, "DELETE FROM historico_lote WHERE id <= ?");
        d.Liga(1, id);
        d.Executa();
    }

    // Every slot's records since the last gathering become one block per slot; the batches go.
    void Consolida() {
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

    // One transaction: the events, the states, and (when due) the history's records and the
    // reads kept aside. Throws Erro_Sqlite; the caller keeps everything for the next attempt.
    void Grava(bool com_historico, const std::optional<Evento>& volta) {
        const std::int64_t eventos_antes = eventos_no_arquivo;
        try {
            Grava_Travado(com_historico, volta);
        } catch (...) {
            eventos_no_arquivo = eventos_antes;
            throw;
        }
    }

    void Grava_Travado(bool com_historico, const std::optional<Evento>& volta) {
        std::int64_t lote_nesta_transacao = 0;
        escrita.Executa("BEGIN IMMEDIATE");
        for (const Evento& e : avisos) Insere_Evento(e);
        if (volta) Insere_Evento(*volta);
        for (const auto& [numero, e] : em_curso_eventos) Insere_Evento(e);
        for (const auto& [id, s] : em_curso_situacoes) Insere_Situacao(s);
        Apara_Eventos();

        // The history: records clamped so a slot's times never go back (a clock stepped back
        // across a restart), written as one batch; each touched slot's end updated.
        std::vector<std::int64_t> t_novo;
        std::vector<std::int32_t> bruto_novo;
        std::vector<char> tocado;
        std::vector<unsigned char> blob;
        if (com_historico) {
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
        }
        escrita.Executa("COMMIT");

        // Committed: the writer's picture of the file follows.
        if (com_historico) {
            for (const Registro_Historico& r : em_curso_historico) {
                const std::size_t s = static_cast<std::size_t>(r.slot);
                aberto[s].push_back({r.t_ms, r.bruto});
                ultimo_t[s] = r.t_ms;
                ultimo_bruto[s] = r.bruto;
                tem_ultimo[s] = 1;
            }
            bytes_lotes += blob.size();
            bytes_historico += blob.size();
            if (lote_nesta_transacao) ultimo_lote_gravado = lote_nesta_transacao;
        }
    }

    void Executa() {
        using std::chrono::milliseconds;
        const auto agora0 = Relogio::now();
        proximo_historico = agora0 + milliseconds(cfg.intervalo_historico_ms);
        proxima_consolidacao = agora0 + milliseconds(cfg.consolidacao_ms);
        proxima_retencao = agora0;
        for (;;) {
            bool final = false, historico_devido = false;
            std::uint64_t alvo_sincronia = 0;
            std::uint64_t ultimo_numero = 0;
            {
                std::unique_lock<std::mutex> trava(m);
                const bool em_falha = !escrita.Aberta() || falha != Tipo_Falha::Nenhuma;
                Relogio::time_point prazo;
                if (em_falha)
                    prazo = proxima_tentativa;
                else
                    prazo = std::min({proximo_historico, proxima_consolidacao, proxima_retencao});
                trabalho.wait_until(trava, prazo, [&] {
                    if (parar || corrupcao_vista.load()) return true;
                    if (em_falha) return false;
                    return !fila_eventos.empty() || !fila_situacoes.empty() || pedido_sincronia > sincronia_feita ||
                           eventos_perdidos > eventos_perdidos_relatados;
                });
                final = parar;
                const auto agora = Relogio::now();
                if (em_falha && agora < proxima_tentativa && !final && !corrupcao_vista.load()) continue;
                alvo_sincronia = pedido_sincronia;
                historico_devido = final || agora >= proximo_historico || alvo_sincronia > sincronia_feita || em_falha;
                // Take what waits (what an earlier failed attempt holds stays first).
                while (!fila_eventos.empty() && em_curso_eventos.size() < EVENTOS_POR_TRANSACAO) {
                    em_curso_eventos.push_back(std::move(fila_eventos.front()));
                    fila_eventos.pop_front();
                }
                eventos_em_curso = em_curso_eventos.size();
                for (auto& [id, s] : fila_situacoes) em_curso_situacoes[id] = std::move(s);
                fila_situacoes.clear();
                if (historico_devido) {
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
                ultimo_numero = em_curso_eventos.empty() ? 0 : em_curso_eventos.back().first;
            }

            if (corrupcao_vista.exchange(false)) {
                // The reader met a corrupt page: this file cannot be trusted.
                if (escrita.Aberta() || Existe(caminho)) Move_Corrompido("corrupção encontrada numa consulta");
            }

            bool gravou = false;
            for (int tentativa = 0; tentativa < 2 && !gravou; ++tentativa) {
                if (!escrita.Aberta() && !Abre_Escrita()) break;
                // The first batch after a fault says in the journal what was not written when.
                std::optional<Evento> volta;
                if (falha != Tipo_Falha::Nenhuma)
                    volta = Evento_Sistema("Banco de dados voltou a gravar",
                                           Texto_Falha(falha, falha_tecnica) + " de " + Texto_Tempo_ISO(falha_desde_ms) +
                                               " a " + Texto_Tempo_ISO(Agora()));
                try {
                    Grava(historico_devido, volta);
                    gravou = true;
                } catch (const Erro_Sqlite& e) {
                    if (!Trata_Erro(e)) break;
                }
            }

            if (gravou) {
                Limpa_Falha();
                avisos.clear();
                for (auto& [id, s] : em_curso_situacoes) situacoes[id] = std::move(s);
                em_curso_situacoes.clear();
                if (historico_devido) {
                    em_curso_historico.clear();
                    em_curso_provisorio.clear();
                    proximo_historico = Relogio::now() + std::chrono::milliseconds(cfg.intervalo_historico_ms);
                }
                {
                    // Under the lock: a query in a fault reads what waits to be written.
                    std::lock_guard<std::mutex> trava(m);
                    em_curso_eventos.clear();
                    eventos_em_curso = 0;
                    if (historico_devido) historico_em_curso = 0;
                    if (ultimo_numero) gravados.store(ultimo_numero);
                }
                gravado.notify_all();
                Manutencao(final);
                Atualiza_Numeros();
                {
                    // A synchronisation covers the gathering and retention that were due as well.
                    std::lock_guard<std::mutex> trava(m);
                    if (fila_eventos.empty() && historico_devido) sincronia_feita = std::max(sincronia_feita, alvo_sincronia);
                }
                gravado.notify_all();
            }
            if (final) {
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

    // Gathering and retention, in their own transactions, when due.
    void Manutencao(bool final) {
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
            if (!final && (agora >= proxima_retencao || relogio >= proxima_retencao_relogio)) {
                Retencao_Por_Idade();
                proxima_retencao = agora + std::chrono::milliseconds(RETENCAO_MS);
                proxima_retencao_relogio = relogio + RETENCAO_MS;
            }
        } catch (const Erro_Sqlite& e) {
            Trata_Erro(e);
        }
    }

    void Atualiza_Numeros() {
        std::lock_guard<std::mutex> trava(m_estado);
        numeros.eventos_no_arquivo = eventos_no_arquivo;
        numeros.bytes_historico = bytes_historico;
    }

    // ---- Reader ----

    // Opens the reading connection again when the file was replaced or writing came back.
    // Throws Erro_Sqlite.
    void Garante_Leitura() const {
        const std::uint64_t g = geracao.load();
        if (leitura.Aberta() && geracao_leitura == g) return;
        leitura.Fecha();
        if (leitura_encerrada) throw Erro_Sqlite("o banco de dados foi fechado", SQLITE_MISUSE, 0);
        try {
            leitura.Abre(caminho, true, cfg.espera_bloqueio_ms);
            leitura.Inteiro("PRAGMA schema_version");  // opening is lazy: this reads the file
        } catch (const Erro_Sqlite& e) {
            // On read-only media a WAL file without its index cannot be shared: read it as a
            // file nobody changes (until writing comes back and this connection is replaced).
            if ((e.Codigo() & 0xff) != SQLITE_CANTOPEN || !Existe(caminho)) throw;
            leitura.Abre(Uri_Imutavel(caminho), true, cfg.espera_bloqueio_ms);
            leitura.Inteiro("PRAGMA schema_version");
        }
        geracao_leitura = g;
    }

    std::string Falha_Leitura(const Erro_Sqlite& e) const {
        leitura.Fecha();
        const Tipo_Falha t = Classifica(e.Codigo(), e.Erro_Sistema());
        if (t == Tipo_Falha::Corrompido) {
            {
                std::lock_guard<std::mutex> trava(m);
                corrupcao_vista = true;
            }
            trabalho.notify_all();
        }
        return t == Tipo_Falha::Erro ? Texto_Falha(t, e.what()) : Texto_Falha(t, e.what()) + " (" + e.what() + ")";
    }

    // What waits to be written (taken by the writer or still queued) that the filter gives,
    // newest first. Under m.
    std::vector<Evento> Na_Memoria(const Filtro_Eventos& f) const {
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
    Resultado_Eventos Consulta_Em_Falha(const Filtro_Eventos& f) const {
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

Banco_Dados::Banco_Dados(Config_Banco config) : n_(std::make_unique<Nucleo>(std::move(config))) {
    if (!n_->cfg.pasta.empty()) {
        // Each missing folder of the path, as mkdir -p would.
        std::string p;
        for (std::size_t i = 0; i <= n_->cfg.pasta.size(); ++i) {
            if (i == n_->cfg.pasta.size() || n_->cfg.pasta[i] == '/') {
                if (!p.empty()) ::mkdir(p.c_str(), 0755);
            }
            if (i < n_->cfg.pasta.size()) p += n_->cfg.pasta[i];
        }
    }
    n_->Abre_Escrita();
    n_->Atualiza_Numeros();
    n_->escritor = std::thread([this] { n_->Executa(); });
}

Banco_Dados::~Banco_Dados() {
    Desliga_Historico();
    {
        std::lock_guard<std::mutex> trava(n_->m);
        n_->parar = true;
    }
    n_->trabalho.notify_all();
    n_->escritor.join();
    std::lock_guard<std::mutex> trava(n_->m_leitura);
    n_->leitura.Fecha();
}

std::uint64_t Banco_Dados::Acrescenta_Evento(const Evento& e) {
    std::uint64_t numero;
    {
        std::lock_guard<std::mutex> trava(n_->m);
        if (n_->fila_eventos.size() + n_->eventos_em_curso >= n_->cfg.capacidade_eventos) {
            ++n_->eventos_perdidos;
            return 0;
        }
        numero = n_->proximo_numero++;
        n_->fila_eventos.emplace_back(numero, e);
    }
    n_->trabalho.notify_one();
    return numero;
}

std::uint64_t Banco_Dados::Acrescenta_Eventos(const std::vector<Evento>& eventos) {
    std::uint64_t ultimo = 0;
    {
        std::lock_guard<std::mutex> trava(n_->m);
        for (const Evento& e : eventos) {
            if (n_->fila_eventos.size() + n_->eventos_em_curso >= n_->cfg.capacidade_eventos) {
                ++n_->eventos_perdidos;
                continue;
            }
            ultimo = n_->proximo_numero++;
            n_->fila_eventos.emplace_back(ultimo, e);
        }
    }
    n_->trabalho.notify_one();
    return ultimo;
}

std::uint64_t Banco_Dados::Eventos_Gravados() const { return n_->gravados.load(); }

bool Banco_Dados::Espera_Evento(std::uint64_t numero, int espera_ms) const {
    std::unique_lock<std::mutex> trava(n_->m);
    return n_->gravado.wait_for(trava, std::chrono::milliseconds(espera_ms),
                                [&] { return n_->gravados.load() >= numero; });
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

std::string Banco_Dados::Exporta_Eventos_CSV(const Filtro_Eventos& filtro, const std::string& arquivo) const {
    if (arquivo.empty()) return "Nenhum arquivo indicado.";
    // Written beside the target and renamed over it at the end: a failure leaves nothing half-written.
    std::string temporario = arquivo + ".XXXXXX";
    const int fd = ::mkstemp(temporario.data());
    if (fd < 0) return "Não foi possível gravar " + arquivo + ": " + std::strerror(errno);
    FILE* saida = ::fdopen(fd, "w");
    if (!saida) {
        const int erro = errno;
        ::close(fd);
        ::unlink(temporario.c_str());
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(erro);
    }
    bool ok = std::fputs("tempo,equipamento,alarme,tipo,texto,estado,severidade,usuario,detalhe\n", saida) >= 0;
    const std::string erro_consulta = n_->Percorre(filtro, [&](const Evento& e) {
        std::string linha = Texto_Tempo_ISO(e.t_ms);
        linha += ',' + Campo_Csv(e.equipamento_nome);
        linha += ',' + Campo_Csv(e.alarme_id);
        linha += ',' + Campo_Csv(Texto_Tipo_Evento(e.tipo));
        linha += ',' + Campo_Csv(e.texto);
        // State and severity belong to alarms; a write or a system event has neither.
        const bool de_alarme = !e.alarme_id.empty();
        linha += ',' + (de_alarme ? Campo_Csv(Texto_Estado(e.estado)) : std::string());
        linha += ',' + (de_alarme ? Campo_Csv(Texto_Severidade(e.severidade)) : std::string());
        linha += ',' + Campo_Csv(e.usuario);
        linha += ',' + Campo_Csv(e.detalhe);
        linha += '\n';
        ok = ok && std::fwrite(linha.data(), 1, linha.size(), saida) == linha.size();
        return ok;
    });
    ok = ok && std::fflush(saida) == 0 && ::fsync(fd) == 0;
    const int erro = errno;
    ok = (std::fclose(saida) == 0) && ok;
    if (!erro_consulta.empty() || !ok) {
        ::unlink(temporario.c_str());
        if (!erro_consulta.empty()) return erro_consulta;
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(erro ? erro : EIO);
    }
    // mkstemp makes the file private; an export is an ordinary file.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::chmod(temporario.c_str(), 0666 & ~mascara);
    if (std::rename(temporario.c_str(), arquivo.c_str()) != 0) {
        const int e = errno;
        ::unlink(temporario.c_str());
        return "Não foi possível gravar " + arquivo + ": " + std::strerror(e);
    }
    return std::string();
}

void Banco_Dados::Grava_Situacao(const Situacao_Alarme& s) {
    {
        std::lock_guard<std::mutex> trava(n_->m);
        n_->fila_situacoes[s.id] = s;
    }
    n_->trabalho.notify_one();
}

void Banco_Dados::Grava_Situacoes(const std::vector<Situacao_Alarme>& situacoes) {
    {
        std::lock_guard<std::mutex> trava(n_->m);
        for (const Situacao_Alarme& s : situacoes) n_->fila_situacoes[s.id] = s;
    }
    n_->trabalho.notify_one();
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
    std::int64_t total = 0;
    try {
        n_->Garante_Leitura();
        // One snapshot: blocks and batches as one moment left them (the writer may gather meanwhile).
        n_->leitura.Executa("BEGIN");
        std::vector<Historico::Registro> buf;
        std::vector<char> visto;
        auto marca = [&](std::int64_t slot) {
            const std::size_t s = static_cast<std::size_t>(slot);
            if (s >= visto.size()) visto.resize(s + 1, 0);
            visto[s] = 1;
        };
        {
            Comando c(n_->leitura, "SELECT slot, t0, n, dados FROM historico_bloco WHERE t1 >= ? ORDER BY id");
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
            Comando c(n_->leitura, "SELECT dados FROM historico_lote ORDER BY id");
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
            Comando c(n_->leitura, "SELECT slot, t_ms, prov_t_ms, prov_bruto FROM historico_fim WHERE prov_t_ms > t_ms");
            while (c.Passo()) {
                const std::int64_t slot = c.Inteiro(0);
                if (slot < 0 || slot > std::numeric_limits<std::int16_t>::max() || c.Inteiro(2) < desde_ms) continue;
                const Historico::Registro r{0, static_cast<std::int32_t>(c.Inteiro(3))};
                h.Restaura(static_cast<int>(slot), c.Inteiro(2), &r, 1);
                marca(slot);
                ++total;
            }
        }
        n_->leitura.Executa("COMMIT");
        // The restart: every restored series ends in a gap.
        for (std::size_t s = 0; s < visto.size(); ++s) {
            if (!visto[s]) continue;
            const auto ultimo = h.Ultimo(static_cast<int>(s));
            if (ultimo && ultimo->qualidade == Qualidade::Boa) {
                const Historico::Registro r{0, Historico::MARCA_SEM_LEITURA};
                h.Restaura(static_cast<int>(s), ultimo->t_ms, &r, 1);
            }
        }
        return total;
    } catch (const Erro_Sqlite& e) {
        n_->leitura.Desfaz();
        n_->Falha_Leitura(e);
        return -1;
    }
}

void Banco_Dados::Liga_Historico(Historico& h) {
    std::lock_guard<std::mutex> trava(n_->m_ligacao);
    if (n_->historico && n_->historico != &h) n_->historico->Define_Destino(nullptr);
    n_->historico = &h;
    h.Define_Destino(n_.get());
}

void Banco_Dados::Desliga_Historico() {
    std::lock_guard<std::mutex> trava(n_->m_ligacao);
    if (n_->historico) n_->historico->Define_Destino(nullptr);
    n_->historico = nullptr;
}

Estado_Banco Banco_Dados::Estado() const {
    std::lock_guard<std::mutex> trava(n_->m_estado);
    return n_->estado;
}

Numeros_Banco Banco_Dados::Numeros() const {
    Numeros_Banco r;
    {
        std::lock_guard<std::mutex> trava(n_->m_estado);
        r = n_->numeros;
    }
    std::lock_guard<std::mutex> trava(n_->m);
    r.eventos_gravados = n_->gravados.load();
    r.eventos_perdidos = n_->eventos_perdidos;
    r.registros_perdidos = n_->registros_perdidos;
    return r;
}

const std::string& Banco_Dados::Caminho() const { return n_->caminho; }

bool Banco_Dados::Sincroniza(int espera_ms) {
    std::unique_lock<std::mutex> trava(n_->m);
    const std::uint64_t alvo = ++n_->pedido_sincronia;
    n_->trabalho.notify_all();
    return n_->gravado.wait_for(trava, std::chrono::milliseconds(espera_ms),
                                [&] { return n_->sincronia_feita >= alvo; });
}
