// A thin layer over SQLite's C interface: a connection and a prepared statement that close
// themselves, and an exception that carries SQLite's codes and the system's errno, so a failure
// can be told apart (locked, corrupt, read-only, full) where it is handled.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class Erro_Sqlite : public std::runtime_error {
  public:
    Erro_Sqlite(const std::string& mensagem, int codigo, int erro_sistema)
        : std::runtime_error(mensagem), codigo_(codigo), erro_sistema_(erro_sistema) {}
    int codigo() const { return codigo_; }  // extended result code
    int erro_sistema() const { return erro_sistema_; }

  private:
    int codigo_;
    int erro_sistema_;
};

class Comando;

class Conexao {
  public:
    Conexao() = default;
    ~Conexao() { Fecha(); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Throws Erro_Sqlite. `somente_leitura`: never writes, never creates.
    void Abre(const std::string& caminho, bool somente_leitura, int espera_bloqueio_ms);
    void Fecha();
    bool Aberta() const { return db_ != nullptr; }
    sqlite3* db() const { return db_; }

    void Executa(const char* sql);
    // The first column of the first row as an integer (0 without rows).
    std::int64_t Inteiro(const char* sql);
    std::int64_t Alteradas() const;  // rows changed by the last statement
    std::int64_t Ultimo_Id() const;  // rowid of the last row inserted
    bool Em_Transacao() const;
    // Rolls back whatever transaction is open, ignoring errors (the connection may be broken).
    void Desfaz();

    [[noreturn]] void Falha(int codigo, std::string_view contexto) const;

  private:
    sqlite3* db_ = nullptr;
};

class Comando {
  public:
    Comando() = default;
    Comando(Conexao& c, const char* sql);
    ~Comando();
    Comando(Comando&& o) noexcept;
    Comando& operator=(Comando&& o) noexcept;
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& Liga(int i, std::int64_t v);
    Comando& Liga(int i, std::string_view v);
    Comando& Liga_Blob(int i, const void* dados, std::size_t n);
    Comando& Liga_Nulo(int i);
    // True while a row is there; throws on failure.
    bool Passo();
    // Runs a statement that returns no rows, then makes it ready to run again.
    void Executa();
    void Reinicia();

    std::int64_t Inteiro(int coluna) const;
    bool Nulo(int coluna) const;
    std::string Texto(int coluna) const;
    const void* Blob(int coluna) const;
    std::size_t Bytes(int coluna) const;

  private:
    Conexao* c_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};
