// What the store's tests share: a folder of their own, the console lines the store printed, a
// quick configuration, events and curves in a few words, and the samples the flooding child
// writes (so the test can make them again).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Banco_Dados.h"
#include "Historico.h"
#include "historico_teste.h"

namespace store_teste {

class Pasta_Temporaria {
  public:
    Pasta_Temporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "norvex-store-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
    }
    ~Pasta_Temporaria() {
        std::error_code e;
        std::filesystem::remove_all(caminho_, e);
    }
    Pasta_Temporaria(const Pasta_Temporaria&) = delete;
    Pasta_Temporaria& operator=(const Pasta_Temporaria&) = delete;
    const std::string& Caminho() const { return caminho_; }

  private:
    std::string caminho_;
};

// The store's console lines, printed from its writer thread.
class Console_Teste {
  public:
    std::function<void(const std::string&)> Funcao() {
        return [this](const std::string& l) {
            std::lock_guard<std::mutex> t(m_);
            linhas_.push_back(l);
        };
    }
    std::vector<std::string> Linhas() const {
        std::lock_guard<std::mutex> t(m_);
        return linhas_;
    }
    int Conta(const std::string& pedaco) const {
        std::lock_guard<std::mutex> t(m_);
        int n = 0;
        for (const auto& l : linhas_) n += l.find(pedaco) != std::string::npos;
        return n;
    }
    std::string Tudo() const {
        std::string r;
        for (const auto& l : Linhas()) r += l + "\n";
        return r;
    }

  private:
    mutable std::mutex m_;
    std::vector<std::string> linhas_;
};

// The tests' wall clock: early in 1970, so the times of the tests' events and samples (from a
// second after the epoch on) are never older than a retention bound.
constexpr std::int64_t RELOGIO_TESTE = 20 * Config_Banco::DIA_MS;

// Short waits, so faults and retries take milliseconds.
inline Config_Banco Config_Rapida(const std::string& pasta, Console_Teste& console) {
    Config_Banco c;
    c.pasta = pasta;
    c.relogio = [] { return RELOGIO_TESTE; };
    c.intervalo_historico_ms = 50;
    c.nova_tentativa_ms = 100;
    c.espera_bloqueio_ms = 100;
    c.console = console.Funcao();
    return c;
}

inline Evento Evento_De(int equipamento, std::int64_t t, const std::string& texto, const std::string& usuario = "",
                        const std::string& detalhe = "") {
    Evento e;
    e.t_ms = t;
    e.tipo = usuario.empty() ? Evento::Tipo::Transicao : Evento::Tipo::Acao;
    e.equipamento = equipamento;
    e.equipamento_nome = "Equipamento " + std::to_string(equipamento);
    e.alarme_id = "eq" + std::to_string(equipamento) + "/alarme";
    e.texto = texto;
    e.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
    e.severidade = Severidade::Trip;
    e.usuario = usuario;
    e.detalhe = detalhe;
    return e;
}

inline Filtro_Eventos Todos() {
    Filtro_Eventos f;
    f.limite = 0;
    return f;
}

inline std::vector<std::string> Textos(const std::vector<Evento>& v) {
    std::vector<std::string> r;
    for (const auto& e : v) r.push_back(e.texto);
    return r;
}

// Points of a slot's history in the notation of the history's tests: "t:value", "t:F", "t:-".
using historico_teste::Curva;
using historico_teste::Texto;

inline Amostra Leitura(int slot, std::int64_t t, long bruto, bool boa = true) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = boa ? Qualidade::Boa : Qualidade::Falha;
    a.t_ms = t;
    return a;
}

// The flooding child's i-th sample: every slot in turn, one ms apart, some values holding for
// a while, some changing at every read, now and then a failed read.
constexpr int SLOTS_FILHO = 178;
inline Amostra Amostra_Do_Filho(std::int64_t i, std::int64_t t0) {
    const int slot = static_cast<int>(i % SLOTS_FILHO);
    const std::int64_t ciclo = i / SLOTS_FILHO;
    long valor;
    if (slot % 3 == 0)
        valor = static_cast<long>((ciclo * 7919 + slot * 104729) % 1000);  // changes at every read
    else
        valor = static_cast<long>((ciclo / (5 + slot % 11)) % 50);  // holds for a few cycles
    const bool boa = (ciclo + slot) % 97 != 0;
    return Leitura(slot, t0 + i, valor, boa);
}

// PRAGMA integrity_check through SQLite itself, not through the store.
inline std::string Integridade(const std::string& arquivo) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string e = sqlite3_errmsg(db);
        sqlite3_close(db);
        return "open: " + e;
    }
    std::string r;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* p, int, char** v, char**) {
            auto* s = static_cast<std::string*>(p);
            if (!s->empty()) *s += "\n";
            *s += v[0] ? v[0] : "";
            return 0;
        },
        &r, nullptr);
    sqlite3_close(db);
    return r;
}

}  // namespace store_teste
