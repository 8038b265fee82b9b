// Alarms: the cost of evaluating the scan's reads, and an alarm flood through the alarm thread.
//
//   bench_alarmes [--reads N] [--parts]      (default 2,000,000 reads; --parts: the worst case too)
//
// Evaluate: a case shaped like the real one (11 devices, 178 slots, the Wexa switched off; the
// status words and coded registers of the devices as alarms, about 120 with the communication and
// gateway alarms), polled cycle after cycle: a measured value changes at 30 % of its reads, a status
// word at one read in 2,000, one read in 5,000 fails; a tick every 30 reads (four a second at a
// 1.5 s gateway cycle) with its events drained. E is the whole time over the number of reads.
// Flood: 1000 alarms of one device go active at once; F is the time from the first read put in
// the queue to the last of the 1000 events handed to a sink (median of 5).
//
// Last line: "alarms: evaluate E ns per read, flood of 1000 in F ms" (goals: E at most 200, F at
// most 1000).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "Modelo_Alarmes.h"
#include "Servico_Alarmes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t T0 = 1'750'000'000'000;

struct Caso {
    std::vector<Equipamento_Alarmes> equipamentos;
    std::vector<Definicao_Alarme> alarmes;
    std::vector<bool> estado;  // per slot: a status word or coded register
};

Caso Caso_Real() {
    // Slots per device as the case has them; the status registers of each and how many alarms each holds.
    struct Linha {
        const char* id;
        int slots;
        std::vector<std::pair<int, int>> mascaras;  // (slot offset, bits)
        std::vector<std::pair<int, std::vector<long>>> codigos;  // (slot offset, values that alarm)
        bool ligado;
    };
    const std::vector<Linha> linhas = {
        {"kalder", 29, {{20, 5}, {21, 5}, {22, 5}}, {}, true},
        {"tavix_tr1", 57, {{40, 16}, {41, 16}}, {}, true},
        {"tavix_tr2", 57, {{40, 16}, {41, 16}}, {}, true},
        {"sorel1", 13, {{8, 3}, {9, 3}, {10, 3}}, {}, true},
        {"lumo", 4, {}, {{1, {1, 2}}, {2, {1, 2}}, {3, {1}}}, true},
        {"ostra", 4, {}, {{3, {1}}}, true},
        {"quelt", 2, {}, {{1, {1}}}, true},
        {"zefra", 6, {{3, 1}, {4, 1}, {5, 1}}, {}, true},
        {"hylo", 2, {{0, 1}, {1, 1}}, {}, true},
        {"fiora", 3, {{1, 1}, {2, 1}}, {}, true},
        {"wexa", 1, {}, {}, false},
    };
    Caso c;
    int slot = 0;
    for (std::size_t k = 0; k < linhas.size(); ++k) {
        const Linha& l = linhas[k];
        Equipamento_Alarmes e;
        e.numero = static_cast<int>(k) + 1;
        e.id = l.id;
        e.nome = l.id;
        e.primeiro_slot = slot;
        e.quantidade = l.slots;
        e.ligado = l.ligado;
        c.estado.resize(static_cast<std::size_t>(slot + l.slots), false);
        for (const auto& [off, bits] : l.mascaras) {
            c.estado[static_cast<std::size_t>(slot + off)] = true;
            for (int b = 0; b < bits; ++b) {
                Definicao_Alarme d;
                d.id = std::string(l.id) + "/m" + std::to_string(off) + "_" + std::to_string(b);
                d.texto = d.id;
                d.severidade = b % 3 == 0 ? Severidade::Trip : Severidade::Alarme;
                d.condicao = Condicao_Alarme::Bit;
                d.slot = slot + off;
                d.bit = b;
                c.alarmes.push_back(d);
            }
        }
        for (const auto& [off, valores] : l.codigos) {
            c.estado[static_cast<std::size_t>(slot + off)] = true;
            for (long v : valores) {
                Definicao_Alarme d;
                d.id = std::string(l.id) + "/c" + std::to_string(off) + "_" + std::to_string(v);
                d.texto = d.id;
                d.condicao = Condicao_Alarme::Valor_Igual;
                d.slot = slot + off;
                d.valor = v;
                c.alarmes.push_back(d);
            }
        }
        c.alarmes.push_back(Alarme_Comunicacao(e));
        slot += l.slots;
        c.equipamentos.push_back(e);
    }
    c.alarmes.push_back(Alarme_Gateway());
    return c;
}

// The reads of polling cycles over every slot of the devices switched on.
std::vector<Amostra> Fluxo(const Caso& c, std::size_t leituras) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<long> valor(c.estado.size(), 0);
    for (std::size_t n = 0; n < valor.size(); ++n)
        if (!c.estado[n]) valor[n] = 1000 + static_cast<long>(n);
    std::vector<int> slots;
    for (const auto& e : c.equipamentos)
        if (e.ligado)
            for (int n = e.primeiro_slot; n < e.primeiro_slot + e.quantidade; ++n) slots.push_back(n);
    std::vector<Amostra> v;
    v.reserve(leituras);
    const double passo_ms = 1500.0 / static_cast<double>(slots.size());
    for (std::size_t i = 0; i < leituras; ++i) {
        const int n = slots[i % slots.size()];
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
            m.Tick(fluxo[i].t_ms);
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

class Destino_Cronometro : public Destino_Alarmes {
  public:
    explicit Destino_Cronometro(int esperados) : esperados_(esperados) {}
    void Recebe_Eventos(const std::vector<Evento>& eventos) override {
        std::lock_guard<std::mutex> trava(mutex_);
        fila_.insert(fila_.end(), eventos.begin(), eventos.end());  // a sink only enqueues
        for (const Evento& e : eventos)
            if (e.estado == Estado_Alarme::Ativo_Nao_Reconhecido && e.tipo == Evento::Tipo::Transicao) ++ativados_;
        if (ativados_ >= esperados_ && !chegou_) {
            chegou_ = true;
            fim_ = Clock::now();
            sinal_.notify_all();
        }
    }
    void Recebe_Situacoes(const std::vector<Situacao_Alarme>&) override {}
    Clock::time_point Espera() {
        std::unique_lock<std::mutex> trava(mutex_);
        sinal_.wait_for(trava, std::chrono::seconds(30), [this] { return chegou_; });
        return chegou_ ? fim_ : Clock::time_point{};
    }

  private:
    const int esperados_;
    std::mutex mutex_;
    std::condition_variable sinal_;
    std::vector<Evento> fila_;
    int ativados_ = 0;
    bool chegou_ = false;
    Clock::time_point fim_;
};

// ms from the first read queued to the 1000th activation handed to the sink.
double Avalanche() {
    constexpr int ALARMES = 1000;
    constexpr int BITS = 16;
    constexpr int SLOTS = (ALARMES + BITS - 1) / BITS;
    Equipamento_Alarmes e;
    e.numero = 1;
    e.id = "tavix";
    e.nome = "Tavix";
    e.quantidade = SLOTS;
    std::vector<Definicao_Alarme> alarmes;
    for (int k = 0; k < ALARMES; ++k) {
        Definicao_Alarme d;
        d.id = "tavix/a" + std::to_string(k);
        d.texto = "Alarme " + std::to_string(k);
        d.condicao = Condicao_Alarme::Bit;
        d.slot = k / BITS;
        d.bit = k % BITS;
        alarmes.push_back(d);
    }
    auto fila = std::make_shared<Fila_Amostras>(Servico_Alarmes::CAPACIDADE_FILA);
    Destino_Cronometro destino(ALARMES);
    Servico_Alarmes servico(alarmes, {e}, fila, {}, {&destino});
    servico.Sincroniza();
    const auto inicio = Clock::now();
    const std::int64_t t = Agora_ms();
    for (int n = 0; n < SLOTS; ++n) {
        Amostra a;
        a.slot = n;
        a.bruto = 0xFFFF;
        a.qualidade = Qualidade::Boa;
        a.t_ms = t;
        fila->Poe(a);
    }
    const auto fim = destino.Espera();
    if (fim == Clock::time_point{}) {
        std::fprintf(stderr, "the flood never reached the sink\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

}  // namespace

int main(int argc, char** argv) {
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
        std::vector<Amostra> pior = fluxo;
        long x = 0;
        for (auto& a : pior) {
            a.qualidade = Qualidade::Boa;
            a.slot = caso.equipamentos[1].primeiro_slot + 40;
            a.bruto = (x = (x * 1103515245 + 12345) & 0xFFFF);
        }
        std::printf("worst case (every read changes a 16-alarm status word): %.1f ns per read\n",
                    Avalia(caso, pior, nullptr));
    }
    std::vector<double> f;
    for (int k = 0; k < 5; ++k) f.push_back(Avalanche());
    std::sort(f.begin(), f.end());
    if (partes) std::printf("flood runs: %.2f .. %.2f ms\n", f.front(), f.back());
    std::printf("alarms: evaluate %.0f ns per read, flood of 1000 in %.1f ms\n", e_ns, f[f.size() / 2]);
    return 0;
}
