/*
 * Opens SQLite connections, runs prepared statements on them and turns SQLite's failures into
 * Erro_Sqlite. A connection is opened first; a statement is then compiled against it, bound,
 * stepped row by row and reset for its next run. Each statement keeps a pointer to its connection
 * and reports errors through it, so the connection object must outlive the statement's use.
 * Parameters count from 1, result columns from 0.
 */
#include "Sqlite.h"

#include <sqlite3.h>

#include <utility>

void Conexao::Abre(const std::string& caminho, bool somente_leitura, int espera_bloqueio_ms) {
    Fecha();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must never use one
    // at the same time.
    const int flags = (somente_leitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(caminho.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error details: they are
        // read before it is closed. db_ stays null, so the object remains closed.
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int codigo = db ? sqlite3_extended_errcode(db) : rc;
        const int sistema = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw Erro_Sqlite("open " + caminho + ": " + msg, codigo, sistema);
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, espera_bloqueio_ms);
}

void Conexao::Fecha() {
    if (!db_) return;
    // Statements are all finalized by their owners; close_v2 copes if one is left.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Conexao::Falha(int codigo, std::string_view contexto) const {
    std::string msg(contexto);
    int sistema = 0;
    if (db_) {
        msg += ": ";
        msg += sqlite3_errmsg(db_);
        sistema = sqlite3_system_errno(db_);
        const int estendido = sqlite3_extended_errcode(db_);
        // The low byte is the primary code: 266 (a read error) & 0xff gives 10, the general I/O
        // error. The extended code replaces the given one only when both belong to the same
        // family.
        if ((estendido & 0xff) == (codigo & 0xff)) codigo = estendido;
    } else {
        msg += ": ";
        msg += sqlite3_errstr(codigo);
    }
    throw Erro_Sqlite(msg, codigo, sistema);
}

void Conexao::Executa(const char* sql) {
    char* erro = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &erro);
    sqlite3_free(erro);
    if (rc != SQLITE_OK) Falha(rc, sql);
}

std::int64_t Conexao::Inteiro(const char* sql) {
    Comando c(*this, sql);
    return c.Passo() ? c.Inteiro(0) : 0;
}

std::int64_t Conexao::Alteradas() const { return sqlite3_changes64(db_); }

std::int64_t Conexao::Ultimo_Id() const { return sqlite3_last_insert_rowid(db_); }

bool Conexao::Em_Transacao() const { return db_ && !sqlite3_get_autocommit(db_); }

void Conexao::Desfaz() {
    // Some errors make SQLite roll back by itself, so the open transaction is checked for first.
    if (Em_Transacao()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Comando::Comando(Conexao& c, const char* sql) : c_(&c) {
    const int rc = sqlite3_prepare_v2(c.db(), sql, -1, &st_, nullptr);
    if (rc != SQLITE_OK) c.Falha(rc, sql);
}

Comando::~Comando() { sqlite3_finalize(st_); }

Comando::Comando(Comando&& o) noexcept : c_(o.c_), st_(std::exchange(o.st_, nullptr)) {}

Comando& Comando::operator=(Comando&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(st_);
        c_ = o.c_;
        st_ = std::exchange(o.st_, nullptr);
    }
    return *this;
}

Comando& Comando::Liga(int i, std::int64_t v) {
    const int rc = sqlite3_bind_int64(st_, i, v);
    if (rc != SQLITE_OK) c_->Falha(rc, "bind");
    return *this;
}

Comando& Comando::Liga(int i, std::string_view v) {
    // TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before the
    // statement runs.
    const int rc = sqlite3_bind_text64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) c_->Falha(rc, "bind");
    return *this;
}

Comando& Comando::Liga_Blob(int i, const void* dados, std::size_t n) {
    // A zero-length blob is still a blob, not NULL.
    const int rc = n ? sqlite3_bind_blob64(st_, i, dados, n, SQLITE_TRANSIENT) : sqlite3_bind_zeroblob(st_, i, 0);
    if (rc != SQLITE_OK) c_->Falha(rc, "bind");
    return *this;
}

Comando& Comando::Liga_Nulo(int i) {
    const int rc = sqlite3_bind_null(st_, i);
    if (rc != SQLITE_OK) c_->Falha(rc, "bind");
    return *this;
}

bool Comando::Passo() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const std::string sql = sqlite3_sql(st_) ? sqlite3_sql(st_) : "";
    // Resetting ends the failed run, so the statement can be bound again.
    sqlite3_reset(st_);
    c_->Falha(rc, sql);
}

void Comando::Executa() {
    while (Passo()) {
    }
    Reinicia();
}

void Comando::Reinicia() {
    sqlite3_reset(st_);
    // A reset alone keeps the old bindings; without this, a parameter left unbound would reuse the
    // last run's value.
    sqlite3_clear_bindings(st_);
}

std::int64_t Comando::Inteiro(int coluna) const { return sqlite3_column_int64(st_, coluna); }

bool Comando::Nulo(int coluna) const { return sqlite3_column_type(st_, coluna) == SQLITE_NULL; }

std::string Comando::Texto(int coluna) const {
    const unsigned char* t = sqlite3_column_text(st_, coluna);
    // Asked after the text, since fetching it may convert the value and change its length.
    const int n = sqlite3_column_bytes(st_, coluna);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

// The pointer lasts only until the next step, reset or finalize; a zero-length blob gives null.
const void* Comando::Blob(int coluna) const { return sqlite3_column_blob(st_, coluna); }

std::size_t Comando::Bytes(int coluna) const { return static_cast<std::size_t>(sqlite3_column_bytes(st_, coluna)); }
