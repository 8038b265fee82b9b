// The store's two figures:
//
//  1. Journal: events handed over as fast as they come (a flood), committed in the writer's
//     batches; the time from the first hand-over to the last commit, per event.
//  2. History: a file holding 24 h of the case as the program writes it (178 slots, gateway
//     polling every 1.5 s, through the in-memory history and its destination, a block per slot
//     every ten minutes of the day), then a restart: the time from
//     opening the store to the history loaded, with the file out of the page cache (cold) and
//     again in it (warm).
//
// The case's values: 99 of the 178 slots drift as the case simulator makes them (a step of -1, 0
// or +1 each second, so about two reads in three change), the other 79 hold (stored once a
// minute). --all-change makes every read of every slot a change (the worst case).
//
//   bench_store [--events N] [--all-change] [--folder DIR]
//
// --folder keeps the files there; a folder that already holds a day is used again as it is.
//
// Last lines: "journal J us per event" and "history: restart with 24 h of the case loads in
// L ms" (goals: J at most 50, L at most 1000).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Banco_Dados.h"
#include "Historico.h"

namespace {

using Relogio = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int SLOTS = 178;
constexpr int DERIVAM = 99;
constexpr std::int64_t CICLO_MS = 1500;
constexpr std::int64_t DIA_MS = 24 * 3600 * 1000;
constexpr std::int64_t BLOCO_MS = 600'000;  // the writer's gathering period

double Ms(Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::int64_t Agora_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Drops the file's pages from the page cache (only this file's: the machine is shared).
void Esfria(const std::string& arquivo) {
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        const int fd = ::open((arquivo + sufixo).c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double Diario(const std::string& pasta, int n) {
    Config_Banco c;
    c.pasta = pasta;
    c.capacidade_eventos = static_cast<std::size_t>(n);
    c.console = [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
    Banco_Dados banco(c);
    std::vector<Evento> eventos(static_cast<std::size_t>(n));
    const char* nomes[] = {"Kalder", "Tavix 1", "Tavix 2", "Sorel 1", "Lumo", "Quelt", "Ostra", "Zefra", "Hylo", "Fiora"};
    const std::int64_t t0 = Agora_ms();
    for (int i = 0; i < n; ++i) {
        Evento& e = eventos[static_cast<std::size_t>(i)];
        e.t_ms = t0 + i;
        e.tipo = i % 5 == 0 ? Evento::Tipo::Acao : Evento::Tipo::Transicao;
        e.equipamento = 1 + i % 10;
        e.equipamento_nome = nomes[i % 10];
        e.alarme_id = std::string("eq") + std::to_string(e.equipamento) + "/alarme_" + std::to_string(i % 16);
        e.texto = "Falha Relé " + std::to_string(i % 16) + " - Sobretensão na fase " + "ABC"[i % 3];
        e.estado = static_cast<Estado_Alarme>(1 + i % 3);
        e.severidade = static_cast<Severidade>(1 + i % 3);
        e.usuario = i % 5 == 0 ? "operador" : "";
        e.detalhe = i % 5 == 0 ? "reconhecido na janela de alarmes" : "";
    }
    const auto inicio = Relogio::now();
    std::uint64_t ultimo = 0;
    for (const Evento& e : eventos) ultimo = banco.Acrescenta_Evento(e);
    if (!banco.Espera_Evento(ultimo, 600'000)) std::fprintf(stderr, "journal: not all committed\n");
    const double ms = Ms(Relogio::now() - inicio);
    std::printf("journal: %d events handed over and committed in %.0f ms\n", n, ms);
    // What the alarm window asks: the newest 1000 of a device, and a piece of text over all.
    Filtro_Eventos f;
    f.equipamento = 3;
    auto q = Relogio::now();
    const auto r1 = banco.Consulta_Eventos(f);
    const double ms_eq = Ms(Relogio::now() - q);
    f.equipamento = -1;
    f.texto = "sobretensao na fase d";  // found nowhere: every event is looked at
    q = Relogio::now();
    const auto r2 = banco.Consulta_Eventos(f);
    std::printf("journal: newest %zu of one device in %.1f ms, a text over all of them (%zu found) in %.1f ms\n",
                r1.eventos.size(), ms_eq, r2.eventos.size(), Ms(Relogio::now() - q));
    return ms * 1000.0 / n;
}

// A day of the case through the history into the store, ending now.
std::uint64_t Dia_Do_Caso(const std::string& pasta, bool todos_mudam) {
    Config_Banco c;
    c.pasta = pasta;
    c.consolidacao_ms = 0;              // a block after every batch: the bench makes a batch per ten minutes of the day
    c.intervalo_historico_ms = 3'600'000;  // batches only when asked
    c.console = [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
    Banco_Dados banco(c);
    Historico historico;
    banco.Liga_Historico(historico);
    std::mt19937 rng(1);
    std::vector<long> valor(SLOTS);
    for (int s = 0; s < SLOTS; ++s) valor[static_cast<std::size_t>(s)] = 1000 + s * 50;
    std::vector<Amostra> ciclo(SLOTS);
    const std::int64_t fim = Agora_ms();
    const std::int64_t inicio = fim - DIA_MS;
    std::int64_t proximo_bloco = inicio + BLOCO_MS;
    int passo = 0;
    for (std::int64_t t = inicio; t < fim; t += CICLO_MS, ++passo) {
        for (int s = 0; s < SLOTS; ++s) {
            long& v = valor[static_cast<std::size_t>(s)];
            if (todos_mudam) {
                v += (rng() & 1) ? 1 : -1;
            } else if (s < DERIVAM) {
                // 1.5 drift steps per read: one and two in turn.
                for (int k = 0; k < 1 + (passo & 1); ++k) v += static_cast<long>(rng() % 3) - 1;
            }
            Amostra& a = ciclo[static_cast<std::size_t>(s)];
            a.tipo = Amostra::Tipo::Leitura;
            a.slot = s;
            a.bruto = v;
            a.qualidade = Qualidade::Boa;
            a.t_ms = t;
        }
        historico.Acrescenta(ciclo);
        if (t >= proximo_bloco) {
            banco.Sincroniza(600'000);
            proximo_bloco += BLOCO_MS;
        }
    }
    banco.Sincroniza(600'000);
    std::size_t pontos = 0;
    for (int s = 0; s < SLOTS; ++s) pontos += historico.Pontos(s);
    return pontos;
}

double Reinicio(const std::string& pasta, bool frio, std::int64_t& registros) {
    Config_Banco c;
    c.pasta = pasta;
    c.console = [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
    if (frio) Esfria(pasta + "/" + c.arquivo);
    const auto inicio = Relogio::now();
    Banco_Dados banco(c);
    Historico historico;
    registros = banco.Carrega_Historico(historico, Agora_ms() - DIA_MS - 3'600'000);
    return Ms(Relogio::now() - inicio);
}

}  // namespace

int main(int argc, char** argv) {
    int eventos = 200'000;
    bool todos_mudam = false;
    std::string pasta;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) eventos = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--all-change") == 0) todos_mudam = true;
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) pasta = argv[++i];
    }
    const bool temporaria = pasta.empty();
    if (temporaria) {
        std::string modelo = (fs::temp_directory_path() / "norvex-bench-store-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) return 1;
        pasta = modelo;
    }

    const double j = Diario(pasta + "/diario", eventos);
    fs::remove_all(pasta + "/diario");

    // A folder given that already holds a day is used again (to profile the restart alone).
    if (temporaria || !fs::exists(pasta + "/historico/norvex.db")) {
        const auto t_dia = Relogio::now();
        const std::uint64_t pontos = Dia_Do_Caso(pasta + "/historico", todos_mudam);
        const auto bytes = fs::file_size(pasta + "/historico/norvex.db");
        std::printf("history: 24 h of %s written in %.1f s: %llu records, file %.1f MB\n",
                    todos_mudam ? "every read a change" : "the case", Ms(Relogio::now() - t_dia) / 1000.0,
                    static_cast<unsigned long long>(pontos), static_cast<double>(bytes) / 1e6);
    }
    std::int64_t registros = 0;
    const double frio = Reinicio(pasta + "/historico", true, registros);
    const double quente = Reinicio(pasta + "/historico", false, registros);
    std::printf("history: restart %.0f ms with the file out of the page cache, %.0f ms in it (%lld records)\n", frio,
                quente, static_cast<long long>(registros));

    if (temporaria) fs::remove_all(pasta);
    std::printf("journal %.1f us per event\n", j);
    std::printf("history: restart with 24 h of %s loads in %.0f ms\n", todos_mudam ? "every read a change" : "the case",
                frio);
    return 0;
}
