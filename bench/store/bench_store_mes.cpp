// The store at its bounds, time compressed: a clock the bench drives runs through a year and more
// of journal (a million events and past it) and a month and more of the whole case's history (178
// slots, 99 of them changing at every read), then the restart the program makes: opening the file,
// the last 24 h of history, every alarm's state and the alarm window's first query, timed with the
// file out of the page cache.
//
//   bench_store_mes [--events N] [--days D] [--cycle-ms C] [--folder DIR]
//
// Defaults: 1,100,000 events over 400 days, 35 days of reads every 60 s (the history keeps a flat
// value once a minute: the least a slot stores; --cycle-ms 1500 is the gateway's real cycle, a
// much longer run). The bounds checked: at most 1,000,000 events, none older than 365 days, at most
// 30 days of history, the file's size once the bounds are reached.
//
// Last line: "month: restart at the bounds (E events, 30 days of the case) loads in L ms"
// (goal: L at most 1000, as the 24 h restart of bench_store).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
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
constexpr std::int64_t DIA_MS = Config_Banco::DIA_MS;
constexpr std::int64_t INICIO = 1'800'000'000'000;

double Ms(Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Esfria(const std::string& arquivo) {
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        const int fd = ::open((arquivo + sufixo).c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

Config_Banco Config(const std::string& pasta, std::atomic<std::int64_t>* agora) {
    Config_Banco c;
    c.pasta = pasta;
    if (agora) c.relogio = [agora] { return agora->load(); };
    c.consolidacao_ms = 0;
    c.intervalo_historico_ms = 3'600'000;
    c.console = [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    long eventos = 1'100'000;
    int dias = 35;
    std::int64_t ciclo_ms = 60'000;
    std::string pasta;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) eventos = std::max(1L, std::atol(argv[++i]));
        if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc) dias = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--cycle-ms") == 0 && i + 1 < argc) ciclo_ms = std::max(100L, std::atol(argv[++i]));
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) pasta = argv[++i];
    }
    const bool temporaria = pasta.empty();
    if (temporaria) {
        std::string modelo = (fs::temp_directory_path() / "norvex-bench-mes-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) return 1;
        pasta = modelo;
    }
    std::atomic<std::int64_t> agora{INICIO};  // read by the store's writer thread
    bool limites = true;
    {
        Config_Banco c = Config(pasta, &agora);
        Banco_Dados banco(c);

        // The journal: 400 days' worth, in lots, the clock following.
        const auto t_diario = Relogio::now();
        const std::int64_t passo = 400 * DIA_MS / eventos;
        std::vector<Evento> lote;
        for (long i = 0; i < eventos; ++i) {
            Evento e;
            e.t_ms = INICIO + i * passo;
            e.tipo = i % 5 == 0 ? Evento::Tipo::Acao : Evento::Tipo::Transicao;
            e.equipamento = 1 + static_cast<int>(i % 10);
            e.equipamento_nome = "Equipamento " + std::to_string(e.equipamento);
            e.alarme_id = "eq" + std::to_string(e.equipamento) + "/alarme_" + std::to_string(i % 16);
            e.texto = "Falha Relé " + std::to_string(i % 16) + " - Sobretensão na fase " + "ABC"[i % 3];
            e.usuario = i % 5 == 0 ? "operador" : "";
            lote.push_back(std::move(e));
            if (lote.size() == 20'000 || i + 1 == eventos) {
                banco.Acrescenta_Eventos(lote);
                agora = lote.back().t_ms;
                lote.clear();
                banco.Sincroniza(600'000);
            }
        }
        for (int k = 0; k < 300; ++k) {
            Situacao_Alarme s;
            s.id = "alarme/" + std::to_string(k);
            s.estado = static_cast<Estado_Alarme>(k % 4);
            banco.Grava_Situacao(s);
        }
        banco.Sincroniza(600'000);
        const Numeros_Banco nd = banco.Numeros();
        std::printf("journal: %ld events over 400 days written in %.1f s; %lld kept\n", eventos,
                    Ms(Relogio::now() - t_diario) / 1000.0, static_cast<long long>(nd.eventos_no_arquivo));
        if (nd.eventos_no_arquivo > c.max_eventos) limites = false;

        // The history: the case's reads, the clock following, a batch every hour of it.
        const auto t_hist = Relogio::now();
        Historico historico;
        banco.Liga_Historico(historico);
        std::mt19937 rng(1);
        std::vector<long> valor(SLOTS);
        for (int s = 0; s < SLOTS; ++s) valor[static_cast<std::size_t>(s)] = 1000 + s * 50;
        std::vector<Amostra> ciclo(SLOTS);
        const std::int64_t de = agora, ate = agora + dias * DIA_MS;
        std::int64_t proxima = de + 3'600'000;
        std::uintmax_t tamanho_30 = 0;
        for (std::int64_t t = de; t < ate; t += ciclo_ms) {
            for (int s = 0; s < SLOTS; ++s) {
                long& v = valor[static_cast<std::size_t>(s)];
                if (s < DERIVAM) v += (rng() & 1) ? 1 : -1;
                Amostra& a = ciclo[static_cast<std::size_t>(s)];
                a.tipo = Amostra::Tipo::Leitura;
                a.slot = s;
                a.bruto = v;
                a.qualidade = Qualidade::Boa;
                a.t_ms = t;
            }
            historico.Acrescenta(ciclo);
            agora = t;
            if (t >= proxima) {
                banco.Sincroniza(600'000);
                proxima += 3'600'000;
                if (tamanho_30 == 0 && t >= de + 30 * DIA_MS) tamanho_30 = fs::file_size(pasta + "/norvex.db");
            }
        }
        banco.Sincroniza(600'000);
        banco.Desliga_Historico();
        const Numeros_Banco nh = banco.Numeros();
        std::printf("history: %d days of the case (a read every %lld ms) written in %.1f s; %.1f MB of records kept\n",
                    dias, static_cast<long long>(ciclo_ms), Ms(Relogio::now() - t_hist) / 1000.0,
                    static_cast<double>(nh.bytes_historico) / 1e6);
        if (tamanho_30) std::printf("file: %.1f MB after 30 days of history\n", static_cast<double>(tamanho_30) / 1e6);
    }
    const std::uintmax_t tamanho = fs::file_size(pasta + "/norvex.db");
    std::printf("file: %.1f MB at the end%s\n", static_cast<double>(tamanho) / 1e6,
                fs::exists(pasta + "/norvex.db-wal") ? " (a WAL left beside it)" : "");

    // The restart, cold, as the program makes it.
    Esfria(pasta + "/norvex.db");
    const auto inicio = Relogio::now();
    std::int64_t registros = 0, mais_antigo_hist = INT64_MAX;
    std::size_t situacoes = 0, consulta = 0;
    long long no_arquivo = 0;
    double tempo_reinicio = 0;
    {
        Banco_Dados banco(Config(pasta, &agora));
        Historico historico;
        registros = banco.Carrega_Historico(historico, agora - DIA_MS);
        situacoes = banco.Carrega_Situacoes().size();
        consulta = banco.Consulta_Eventos(Filtro_Eventos{}).eventos.size();
        const double l = Ms(Relogio::now() - inicio);
        no_arquivo = banco.Numeros().eventos_no_arquivo;
        // The oldest record on disk, read by SQLite itself (a history in memory would drop it).
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((pasta + "/norvex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT min(t0) FROM historico_bloco", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                mais_antigo_hist = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        Filtro_Eventos ultimo;
        ultimo.limite = 0;
        ultimo.desde_ms = INT64_MIN;
        ultimo.ate_ms = agora - 365 * DIA_MS - 1;
        const auto velhos = banco.Consulta_Eventos(ultimo).eventos.size();
        if (velhos > 0) limites = false;
        if (no_arquivo > 1'000'000) limites = false;
        if (mais_antigo_hist < agora - 30 * DIA_MS - 3'600'000) limites = false;
        std::printf("restart: %lld records of the last 24 h, %zu alarm states, the first query (%zu events)\n",
                    static_cast<long long>(registros), situacoes, consulta);
        std::printf("bounds: %lld events kept, %zu older than 365 days, history from %.1f days before the end: %s\n",
                    no_arquivo, velhos, static_cast<double>(agora - mais_antigo_hist) / DIA_MS, limites ? "hold" : "BROKEN");
        tempo_reinicio = l;
    }
    if (temporaria) fs::remove_all(pasta);
    std::printf("month: restart at the bounds (%lld events, 30 days of the case) loads in %.0f ms\n", no_arquivo,
                tempo_reinicio);
    return limites ? 0 : 2;
}
