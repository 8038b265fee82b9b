// Another process for the store's tests:
//
//   store_filho trava ARQUIVO          holds the file's write lock (prints "travado") until its
//                                       standard input closes
//   store_filho instancia PASTA        opens a store on the folder, prints its fault (or "gravando"),
//                                       hands it an event, and closes it when its standard input closes
//   store_filho enche PASTA T0_MS      floods a store with events, alarm states and history until
//                                       killed; prints "E n" once events 1..n are committed and
//                                       "H t" once the history's records up to time t are
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Banco_Dados.h"
#include "Historico.h"
#include "store_teste.h"

namespace {

void Linha(const std::string& s) {
    const std::string l = s + "\n";
    // One write per line: the test reads whole lines.
    if (::write(STDOUT_FILENO, l.data(), l.size()) < 0) std::_Exit(3);
}

int Trava(const char* arquivo) {
    sqlite3* db = nullptr;
    if (sqlite3_open(arquivo, &db) != SQLITE_OK) return 2;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
    Linha("travado");
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int Instancia(const char* pasta) {
    Config_Banco c;
    c.pasta = pasta;
    c.nova_tentativa_ms = 100;
    c.console = [](const std::string&) {};
    Banco_Dados banco(c);
    const Estado_Banco e = banco.Estado();
    Linha(e.gravando ? "gravando" : e.falha);
    banco.Acrescenta_Evento(store_teste::Evento_De(3, 5'000, "do outro programa"));
    char ch;
    while (::read(STDIN_FILENO, &ch, 1) > 0) {
    }
    return 0;
}

int Enche(const char* pasta, std::int64_t t0) {
    Config_Banco c;
    c.pasta = pasta;
    c.intervalo_historico_ms = 100;
    c.consolidacao_ms = 700;  // gatherings happen during the flood too
    c.console = [](const std::string&) {};
    Banco_Dados banco(c);
    Historico historico;
    banco.Liga_Historico(historico);

    // Events: reported as the writer commits them. History: Sincroniza after a sample proves
    // everything fed up to it is committed.
    std::thread relator([&] {
        std::uint64_t dito = 0;
        for (;;) {
            const std::uint64_t g = banco.eventos_gravados();
            if (g != dito) {
                Linha("E " + std::to_string(g));
                dito = g;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    relator.detach();

    std::uint64_t proximo = 1;
    std::int64_t amostra = 0;
    for (int rodada = 0;; ++rodada) {
        for (int k = 0; k < 200; ++k) {
            Evento e = store_teste::Evento_De(k % 11, t0 + static_cast<std::int64_t>(proximo), "evento " + std::to_string(proximo));
            const std::uint64_t n = banco.Acrescenta_Evento(e);
            if (n == 0) break;  // the queue is full: the writer catches up first
            if (n != proximo) std::_Exit(4);
            ++proximo;
        }
        Situacao_Alarme s;
        s.id = "alarme/" + std::to_string(rodada % 50);
        s.estado = static_cast<Estado_Alarme>(rodada % 4);
        s.ativo = rodada % 2;
        s.ativo_desde_ms = t0 + rodada;
        banco.Grava_Situacao(s);
        for (int k = 0; k < 178; ++k) historico.Acrescenta(store_teste::Amostra_Do_Filho(amostra++, t0));
        if (rodada % 50 == 49) {
            const std::int64_t t = t0 + amostra - 1;
            if (banco.Sincroniza(60'000)) Linha("H " + std::to_string(t));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "trava") == 0) return Trava(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "instancia") == 0) return Instancia(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "enche") == 0) return Enche(argv[2], std::atoll(argv[3]));
    std::fprintf(stderr, "usage: store_filho trava ARQUIVO | instancia PASTA | enche PASTA T0_MS\n");
    return 1;
}
