// What the store's parts share about the file: its tables, the batch records of the history, how
// a failure is told apart (locked, corrupt, read-only, full, another program's) and said, and how
// a row becomes an event or an alarm's state again. Internal to store/.
#pragma once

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

#include "Alarme.h"
#include "Sqlite.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored in the machine's order: little-endian");

namespace banco_dados {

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
inline void Poe_Registro_Lote(unsigned char* p, std::int64_t t, std::int32_t bruto, std::int16_t slot) {
    std::memcpy(p, &t, 8);
    std::memcpy(p + 8, &bruto, 4);
    std::memcpy(p + 12, &slot, 2);
    std::memset(p + 14, 0, 2);
}
inline void Le_Registro_Lote(const unsigned char* p, std::int64_t& t, std::int32_t& bruto, std::int16_t& slot) {
    std::memcpy(&t, p, 8);
    std::memcpy(&bruto, p + 8, 4);
    std::memcpy(&slot, p + 12, 2);
}

enum class Tipo_Falha { Nenhuma, Bloqueado, Corrompido, Somente_Leitura, Disco_Cheio, Versao, Outra_Instancia, Erro };

inline Tipo_Falha Classifica(int codigo, int erro_sistema) {
    const int primario = codigo & 0xff;
    if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB) return Tipo_Falha::Corrompido;
    if (primario == SQLITE_FULL || erro_sistema == ENOSPC || erro_sistema == EDQUOT) return Tipo_Falha::Disco_Cheio;
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) return Tipo_Falha::Bloqueado;
    if (primario == SQLITE_READONLY || primario == SQLITE_PERM || erro_sistema == EROFS || erro_sistema == EACCES ||
        erro_sistema == EPERM)
        return Tipo_Falha::Somente_Leitura;
    return Tipo_Falha::Erro;
}

inline std::string Texto_Falha(Tipo_Falha t, const std::string& tecnico) {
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
inline Tipo_Falha Classifica(const Erro_Sqlite& e, const std::string& caminho, const std::string& pasta) {
    const Tipo_Falha t = Classifica(e.codigo(), e.erro_sistema());
    const int primario = e.codigo() & 0xff;
    if (t != Tipo_Falha::Erro || (primario != SQLITE_CANTOPEN && primario != SQLITE_IOERR)) return t;
    const std::string alvo = ::access(caminho.c_str(), F_OK) == 0 ? caminho : pasta.empty() ? "." : pasta;
    if (::access(alvo.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        return Tipo_Falha::Somente_Leitura;
    return t;
}

// A file read as one nobody changes: no lock, no WAL index (a read-only medium, a moved-aside file).
inline std::string Uri_Imutavel(const std::string& caminho) {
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
inline bool Mantem_Conexao(Tipo_Falha t) { return t == Tipo_Falha::Bloqueado || t == Tipo_Falha::Disco_Cheio; }

inline std::int64_t Relogio_Sistema() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

inline bool Existe(const std::string& caminho) {
    struct stat st {};
    return ::stat(caminho.c_str(), &st) == 0;
}

// "20261215-102001": a corrupt file's new name carries when it was moved.
inline std::string Carimbo(std::int64_t t_ms) {
    const std::time_t s = static_cast<std::time_t>(t_ms / 1000);
    std::tm local{};
    localtime_r(&s, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

inline Estado_Alarme Estado_De(std::int64_t v) {
    return v >= 0 && v <= static_cast<std::int64_t>(Estado_Alarme::Fora_De_Servico) ? static_cast<Estado_Alarme>(v)
                                                                                    : Estado_Alarme::Normal;
}
inline Severidade Severidade_De(std::int64_t v) {
    return v >= static_cast<std::int64_t>(Severidade::Falha) && v <= static_cast<std::int64_t>(Severidade::Trip)
               ? static_cast<Severidade>(v)
               : Severidade::Alarme;
}
inline Evento::Tipo Tipo_De(std::int64_t v) {
    return v >= 0 && v <= static_cast<std::int64_t>(Evento::Tipo::Sistema) ? static_cast<Evento::Tipo>(v)
                                                                          : Evento::Tipo::Sistema;
}

inline std::string Campo_Csv(const std::string& t) {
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

}  // namespace banco_dados
