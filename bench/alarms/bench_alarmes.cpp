// Alarms: evaluating the scan's reads, the journal on disk, an alarm flood from the reads to the
// disk, and the refresh ticks while the flood is shown.
//
//   bench_alarmes [--reads N] [--parts]      (default 2,000,000 reads; --parts: more figures)
//
// E, evaluate: the case's own alarms (from the device descriptions: every status bit or value a
// description marks, a communication alarm per device and the gateway's), polled cycle after cycle:
// a measured value changes at 30 % of its reads, a status word at one read in 2,000, one read in
// 5,000 fails; a tick every 30 reads (four a second at a 1.5 s gateway cycle) with its events
// drained. E is the whole time over the number of reads.
// J, journal: 100,000 events handed to the store in batches of 100, until the last is committed.
// F, flood: the Tavix relays' status words switch their relay alarms on and off until 1000 alarms
// have gone active; F is the time from the first read put in the alarm queue to the last event
// committed on disk (median of 5).
// T, worst tick: the program's controller with the main panel and the alarm window open, the same
// flood fed to its sample stream; the longest 10 ms refresh tick (or alarm window refresh) while
// the flood is shown.
//
// Last line: "alarms: evaluate E ns per read, journal J us per event, flood of 1000 in F ms, worst
// tick T us" (goals: E at most 200, J at most 50, F at most 1000, no tick over 16 ms).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <QSettings>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "Alarmes_Do_Catalogo.h"
#include "Banco_Dados.h"
#include "Destino_Banco.h"
#include "Equipamentos_Do_Caso.h"
#include "Janela_Alarmes.h"
#include "Modelo_Alarmes.h"
#include "Servico_Alarmes.h"
#include "application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t T0 = 1'750'000'000'000;

struct Caso {
    std::vector<Equipamento_Alarmes> equipamentos;
    std::vector<Definicao_Alarme> alarmes;
    std::vector<bool> estado;  // per slot: a status word or coded register
};

Caso Caso_Real() {
    const Catalogo& catalogo = Catalogo_Do_Caso();
    std::vector<bool> polling(static_cast<std::size_t>(catalogo.Total_Equipamentos()) + 1, true);
    polling.back() = false;  // the Wexa waits for the operator
    Alarmes_Do_Catalogo a = Monta_Alarmes(catalogo, polling);
    Caso c;
    c.equipamentos = std::move(a.equipamentos);
    c.alarmes = std::move(a.alarmes);
    c.estado.assign(static_cast<std::size_t>(catalogo.total_slots()), false);
    for (int n = 0; n < catalogo.total_slots(); ++n)
        c.estado[static_cast<std::size_t>(n)] = catalogo.Slot(n).tipo == Tipo_Valor::Bits;
    return c;
}

// The reads of polling cycles over every slot of the devices switched on.
std::vector<Amostra> Fluxo(const Caso& c, std::size_t leituras) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<long> valor(c.estado.size(), 0);
    for (std::size_t n = 0; n < valor.size(); ++n)
        if (!c.estado[n]) valor[n] = 1000 + static_cast<long>(n);
    std::vector<int> lidos;
    for (const auto& e : c.equipamentos)
        if (e.ligado)
            for (int n = e.primeiro_slot; n < e.primeiro_slot + e.quantidade; ++n) lidos.push_back(n);
    std::vector<Amostra> v;
    v.reserve(leituras);
    const double passo_ms = 1500.0 / static_cast<double>(lidos.size());
    for (std::size_t i = 0; i < leituras; ++i) {
        const int n = lidos[i % lidos.size()];
        auto& x = valor[static_cast<std::size_t>(n)];
        if (c.estado[static_cast<std::size_t>(n)]) {
            if (u(rng) < 1.0 / 2000) x ^= 1L << (rng() % 16);
        } else if (u(rng) < 0.3) {
            x += static_cast<long>(rng() % 3) - 1;
        }
        Amostra a;
        a.slot = n;
        a.bruto = x;
        a.qualidade = u(rng) < 1.0 / 5000 ? Qualidade::Falha : Qualidade::Boa;
        a.t_ms = T0 + static_cast<std::int64_t>(static_cast<double>(i) * passo_ms);
        v.push_back(a);
    }
    return v;
}

// ns per read over the stream, ticks and draining included.
double Avalia(const Caso& c, const std::vector<Amostra>& fluxo, std::size_t* eventos_total) {
    Modelo_Alarmes m(c.alarmes, c.equipamentos);
    std::vector<Evento> eventos;
    std::vector<Situacao_Alarme> situacoes;
    std::size_t total = 0;
    const auto inicio = Clock::now();
    for (std::size_t i = 0; i < fluxo.size(); ++i) {
        m.Aplica(fluxo[i]);
        if (i % 30 == 29) {
            m.Tique(fluxo[i].t_ms);
            total += m.Retira_Eventos(eventos);
            m.Retira_Situacoes(situacoes);
            eventos.clear();
            situacoes.clear();
            // An operator at the console acknowledges now and then.
            if (i % 30'000 == 29) m.Reconhece_Todos("operador", fluxo[i].t_ms);
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - inicio).count();
    if (eventos_total) *eventos_total = total;
    return ns / static_cast<double>(fluxo.size());
}

// The flood: the fourteen relay words of both Tavix relays switch on and off in turn; every switch
// on is an activation. Reads of the 28 words, timed as a gateway polls them (all in one cycle).
std::vector<Amostra> Avalanche_Leituras(int ativacoes, std::int64_t t) {
    std::vector<Amostra> v;
    int ativadas = 0;
    for (int rodada = 0; ativadas < ativacoes; ++rodada) {
        for (int r = 0; r < 14 && ativadas < ativacoes; ++r) {
            for (int base : {Read_TAVIX1, Read_TAVIX2}) {
                if (ativadas >= ativacoes) break;
                Amostra a;
                a.slot = base + (Read_TAVIX1_ST_RELE_01 - Read_TAVIX1) + r;
                a.bruto = rodada % 2 == 0 ? 1 : 0;
                a.qualidade = Qualidade::Boa;
                a.t_ms = t + rodada;
                v.push_back(a);
                if (rodada % 2 == 0) ++ativadas;
            }
        }
    }
    return v;
}

// µs per event: 100,000 events in batches of 100, until the last is committed.
double Diario(const std::string& pasta) {
    Config_Banco cfg;
    cfg.pasta = pasta;
    cfg.arquivo = "diario.db";
    Banco_Dados banco(cfg);
    Evento e;
    e.tipo = Evento::Tipo::Transicao;
    e.alarme_id = "kalder/trip_enrolamento_1";
    e.equipamento = 1;
    e.equipamento_nome = "Kalder";
    e.texto = "Trip Enrolamento1";
    e.estado = Estado_Alarme::Ativo_Nao_Reconhecido;
    std::vector<Evento> lote(100, e);
    constexpr int EVENTOS = 100'000;
    const auto inicio = Clock::now();
    std::uint64_t ultimo = 0;
    for (int k = 0; k < EVENTOS / 100; ++k) {
        for (Evento& x : lote) x.t_ms = Agora_ms();
        ultimo = banco.Acrescenta_Eventos(lote);
    }
    if (!banco.Espera_Evento(ultimo, 60'000)) {
        std::fprintf(stderr, "the journal never reached the disk\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - inicio).count() / EVENTOS;
}

// ms from the first read queued to the last event of a flood of 1000 activations on disk.
double Avalanche(const Caso& c, const std::string& pasta, int k) {
    Config_Banco cfg;
    cfg.pasta = pasta;
    cfg.arquivo = "avalanche" + std::to_string(k) + ".db";
    Banco_Dados banco(cfg);
    Destino_Banco destino(banco);
    auto fila = std::make_shared<Fila_Amostras>(Servico_Alarmes::CAPACIDADE_FILA);
    Servico_Alarmes servico(c.alarmes, c.equipamentos, fila, {}, {&destino});
    servico.Sincroniza();
    banco.Sincroniza();
    const std::uint64_t antes = banco.eventos_gravados();
    const std::vector<Amostra> leituras = Avalanche_Leituras(1000, Agora_ms());
    const auto inicio = Clock::now();
    for (const Amostra& a : leituras) fila->Poe(a);
    servico.Sincroniza();
    // Every activation and every return to normal is an event.
    const std::uint64_t esperados = antes + leituras.size();
    while (banco.eventos_gravados() < esperados) {
        if (Clock::now() - inicio > std::chrono::seconds(60)) {
            std::fprintf(stderr, "the flood never reached the disk\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - inicio).count();
}

// The longest GUI-thread refresh while a flood is shown: the 10 ms tick and the alarm window's
// refresh, each timed, over three seconds of floods.
double Pior_Tique(int& tiques) {
    VisualizerApp app;
    app.relogio().stop();
    app.show_tela_escolha();
    app.Show_Alarmes();
    double pior_us = 0;
    tiques = 0;
    QTimer tique;
    tique.setInterval(10);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        app.Manipula_Tela_Apresentacao();
        pior_us = std::max(pior_us, static_cast<double>(t.nsecsElapsed()) / 1000.0);
        ++tiques;
    });
    QTimer janela;
    janela.setInterval(250);
    QObject::connect(&janela, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        app.tela_alarmes().Atualiza();
        pior_us = std::max(pior_us, static_cast<double>(t.nsecsElapsed()) / 1000.0);
    });
    // A flood of 1000 every half second.
    QTimer avalanche;
    avalanche.setInterval(500);
    QObject::connect(&avalanche, &QTimer::timeout, [&] {
        for (const Amostra& a : Avalanche_Leituras(1000, Agora_ms())) app.estado().amostras.Publica(a);
    });
    tique.start();
    janela.start();
    avalanche.start();
    QTimer::singleShot(3000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    return pior_us;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // The program's settings (window places, the panel's fit) go to a folder of this run's own.
    QTemporaryDir preferencias;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");
    // The program finds its pictures (Imagem/) in the source folder.
    const QByteArray fonte = qgetenv("NORVEX_SOURCE_DIR");
    if (!fonte.isEmpty()) QDir::setCurrent(QString::fromLocal8Bit(fonte));
    QTemporaryDir pasta;
    std::size_t leituras = 2'000'000;
    bool partes = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reads") == 0 && i + 1 < argc)
            leituras = static_cast<std::size_t>(std::max(1000L, std::atol(argv[++i])));
        if (std::strcmp(argv[i], "--parts") == 0) partes = true;
    }
    const Caso caso = Caso_Real();
    const std::vector<Amostra> fluxo = Fluxo(caso, leituras);
    Avalia(caso, fluxo, nullptr);  // warm-up
    std::size_t eventos = 0;
    const double e_ns = Avalia(caso, fluxo, &eventos);
    std::printf("%zu alarms over %zu slots; %zu reads, %zu events\n", caso.alarmes.size(), caso.estado.size(),
                fluxo.size(), eventos);
    if (partes) {
        // Worst case: every read changes a status word that feeds 16 alarms.
        // The status word the most alarms read.
        std::vector<int> por_slot(caso.estado.size(), 0);
        for (const auto& d : caso.alarmes)
            if (d.slot >= 0) ++por_slot[static_cast<std::size_t>(d.slot)];
        const int palavra = static_cast<int>(std::max_element(por_slot.begin(), por_slot.end()) - por_slot.begin());
        std::vector<Amostra> pior = fluxo;
        long x = 0;
        for (auto& a : pior) {
            a.qualidade = Qualidade::Boa;
            a.slot = palavra;
            a.bruto = (x = (x * 1103515245 + 12345) & 0xFFFF);
        }
        std::printf("worst case (every read changes the status word of %d alarms): %.1f ns per read\n",
                    por_slot[static_cast<std::size_t>(palavra)], Avalia(caso, pior, nullptr));
    }
    const double j_us = Diario(pasta.path().toStdString());
    std::vector<double> f;
    for (int k = 0; k < 5; ++k) f.push_back(Avalanche(caso, pasta.path().toStdString(), k));
    std::sort(f.begin(), f.end());
    if (partes) std::printf("flood runs: %.2f .. %.2f ms\n", f.front(), f.back());
    int tiques = 0;
    const double t_us = Pior_Tique(tiques);
    if (partes) std::printf("%d ticks while floods were shown\n", tiques);
    std::printf("alarms: evaluate %.0f ns per read, journal %.1f us per event, flood of 1000 in %.1f ms, worst tick %.0f us\n",
                e_ns, j_us, f[f.size() / 2], t_us);
    return 0;
}
