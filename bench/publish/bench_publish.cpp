// Cost and latency of publishing, against a mosquitto broker of its own on 127.0.0.1.
//
//  1. CPU: the gateway cycle (178 values every 1.5 s), every value changed in every cycle so each
//     one is published, for --cycles cycles; the process's CPU time (user + system) over the wall
//     time is the share of one core the publishing costs.
//  2. Latency: from the scan thread's hand-over of a read to a subscriber on the same broker,
//     single reads 20 ms apart, then whole cycles handed over at once (the gateway reads its two
//     blocks and hands over 178 values in a burst).
//
//   bench_publish [--cycles N] [--reads N]
// The last line gives the figures.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Fluxo_Amostras.h"
#include "Mensagens_Mqtt.h"
#include "Publicador_Mqtt.h"
#include "Qualidade.h"
#include "Registro_Equipamentos.h"
#include "mqtt_teste.h"

using namespace mqtt_teste;
using Relogio = std::chrono::steady_clock;

namespace {

double cpu_s() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double quantil(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Raw values are unique per hand-over, so each message tells which read it carries.
long proximo_bruto = 1;

}  // namespace

int main(int argc, char** argv) {
    int ciclos = 20;
    int leituras = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--cycles")) ciclos = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--reads")) leituras = std::atoi(argv[i + 1]);
    }
    Broker broker;
    if (!broker.ok()) {
        std::fprintf(stderr, "%s\n", broker.erro().c_str());
        return 1;
    }
    Config_Mqtt c;
    c.url = Url_Mqtt{false, "127.0.0.1", broker.porta()};
    c.estacao = "bench";
    Publicador_Mqtt::Ajustes a;
    a.console = [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
    const Catalogo& catalogo = Catalogo_Do_Caso();
    Fluxo_Amostras fluxo;  // what the scan thread hands over
    auto pub = Publicador_Mqtt::Inicia(c, fluxo, catalogo, a);
    if (!pub || !Espera_Ate([&] { return pub->conectado(); }, 10000)) {
        std::fprintf(stderr, "no connection to the broker\n");
        return 1;
    }

    // ---- 1. CPU over whole cycles -------------------------------------------------------------
    const std::uint64_t antes_msgs = pub->mensagens();
    const double cpu0 = cpu_s();
    const auto t0 = Relogio::now();
    for (int k = 0; k < ciclos; ++k) {
        const auto inicio = t0 + std::chrono::milliseconds(1500) * k;
        std::this_thread::sleep_until(inicio);
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) fluxo.Publica_Leitura_Boa(n, proximo_bruto++ % 60000, Agora_ms());
    }
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(1500) * ciclos);
    const double parede = std::chrono::duration<double>(Relogio::now() - t0).count();
    const double cpu = cpu_s() - cpu0;
    const double pct = 100.0 * cpu / parede;
    const std::uint64_t msgs = pub->mensagens() - antes_msgs;
    std::printf("cycles: %d x 178 values in %.1f s, %llu messages, cpu %.3f s = %.2f %% of one core (%.1f us per value)\n",
                ciclos, parede, static_cast<unsigned long long>(msgs), cpu, pct,
                msgs ? 1e6 * cpu / static_cast<double>(msgs) : 0.0);

    // ---- 2. Latency to a subscriber -------------------------------------------------------------
    Assinante sub(broker, false, "norvex/bench/#");
    if (!Espera_Ate([&] { return sub.inscrito(); }, 10000)) {
        std::fprintf(stderr, "the subscriber did not subscribe\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the retained flood is over
    sub.limpa();
    std::map<long, Relogio::time_point> enviados;
    const int slot = Read_SOREL_TEMP_S1;
    for (int i = 0; i < leituras; ++i) {
        const long bruto = proximo_bruto++ % 60000;
        enviados[bruto] = Relogio::now();
        fluxo.Publica_Leitura_Boa(slot, bruto, Agora_ms());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<Relogio::time_point> inicios;
    const int rajadas = 20;
    std::map<std::pair<int, long>, Relogio::time_point> rajada;
    for (int r = 0; r < rajadas; ++r) {
        for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
            const long bruto = proximo_bruto++ % 60000;
            rajada[{n, bruto}] = Relogio::now();
            fluxo.Publica_Leitura_Boa(n, bruto, Agora_ms());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    Espera_Ate([&] { return sub.mensagens().size() >= static_cast<std::size_t>(leituras + rajadas * TOTAL_SCAN_EQUIPAMENTO); },
        10000);
    std::vector<double> simples, em_rajada;
    std::map<std::string, int> slot_do_topico;
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) slot_do_topico[Topico_Valor(catalogo, "norvex", "bench", n)] = n;
    for (const auto& m : sub.mensagens()) {
        const auto it = slot_do_topico.find(m.topico);
        if (it == slot_do_topico.end()) continue;
        const long bruto = le_valor(m.payload).bruto;
        const auto r = rajada.find({it->second, bruto});
        if (r != rajada.end()) {
            em_rajada.push_back(std::chrono::duration<double, std::milli>(m.chegada - r->second).count());
            rajada.erase(r);
            continue;
        }
        const auto e = enviados.find(bruto);
        if (it->second == slot && e != enviados.end()) {
            simples.push_back(std::chrono::duration<double, std::milli>(m.chegada - e->second).count());
            enviados.erase(e);
        }
    }
    std::printf("single reads: %zu of %d received, latency median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                simples.size(), leituras, quantil(simples, 0.5), quantil(simples, 0.9), quantil(simples, 0.99),
                quantil(simples, 1.0));
    std::printf("cycles at once: %zu of %d received, latency median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                em_rajada.size(), rajadas * TOTAL_SCAN_EQUIPAMENTO, quantil(em_rajada, 0.5), quantil(em_rajada, 0.9),
                quantil(em_rajada, 0.99), quantil(em_rajada, 1.0));
    std::printf("dropped: %llu\n", static_cast<unsigned long long>(pub->Descartadas()));
    std::printf("publish: cpu %.2f %% of one core for 178 values every 1.5 s; read to subscriber median %.3f ms "
                "(single), %.3f ms (whole cycle)\n",
                pct, quantil(simples, 0.5), quantil(em_rajada, 0.5));
    return 0;
}
