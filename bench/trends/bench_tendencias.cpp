// Trends: one redraw of the window with 8 curves of 100,000 points each (history read, thinned to
// the plot's pixel columns, handed to the plot and painted), and one sample appended to the
// history. The window is 1200 x 700 and shows every point of every curve.
//
//   bench_tendencias [--redraws N] [--parts]      (default 30 redraws; --parts: where the time goes)
//
// Last line: "trends: redraw R ms for 8 x 100000 points, append A ns" (goals: R at most 16,
// A at most 1000). R is the median redraw, A the mean of a million appends.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <qcustomplot.h>
#include <random>
#include <vector>

#include "Equipamentos_Do_Caso.h"
#include "Historico.h"
#include "Janela_Tendencias.h"
#include "Rarefacao.h"
#include "Registro_Equipamentos.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CURVAS = 8;
constexpr int PONTOS = 100'000;
constexpr int CURVA_SLOTS[CURVAS] = {Read_KALDER_TEMP_S1,   Read_KALDER_TEMP_S2,   Read_KALDER_TEMP_ENR1,
                                     Read_KALDER_CARGA_ENR1, Read_TAVIX1_TENSAO_SEC_A, Read_TAVIX1_TAP,
                                     Read_LUMO_NIVEL,       Read_QUELT_TAP_ATUAL};

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int redesenhos = 30;
    bool partes = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--redraws") == 0 && i + 1 < argc) redesenhos = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--parts") == 0) partes = true;
    }
    QApplication qapp(argc, argv);

    // Eight curves, each of 100,000 stored points (a read every half second, every one a change:
    // a random walk), about 14 hours.
    Historico historia;
    std::mt19937 rng(1);
    const std::int64_t inicio = 1'750'000'000'000;
    std::vector<long> valor = {1250, 1452, 1601, 600, 12750, 105, 1537, 1012};
    for (int i = 0; i < PONTOS; ++i) {
        for (int c = 0; c < CURVAS; ++c) {
            long passo = static_cast<long>(rng() % 3) - 1;
            if (passo == 0) passo = 1;
            valor[static_cast<std::size_t>(c)] = std::clamp(valor[static_cast<std::size_t>(c)] + passo, 1L, 60000L);
            Amostra a;
            a.slot = CURVA_SLOTS[c];
            a.bruto = valor[static_cast<std::size_t>(c)];
            a.qualidade = Qualidade::Boa;
            a.t_ms = inicio + static_cast<std::int64_t>(i) * 500;
            historia.Acrescenta(a);
        }
    }
    for (int slot : CURVA_SLOTS)
        if (historia.Pontos(slot) != PONTOS) {
            std::fprintf(stderr, "slot %d holds %zu points, not %d\n", slot, historia.Pontos(slot), PONTOS);
            return 1;
        }
    const std::int64_t fim = inicio + static_cast<std::int64_t>(PONTOS - 1) * 500;

    Janela_Tendencias janela(Catalogo_Do_Caso(), historia);
    janela.resize(1200, 700);
    janela.show();
    for (int slot : CURVA_SLOTS) janela.Seleciona(slot, true);
    janela.Mostra_Intervalo(inicio, fim);
    QCoreApplication::processEvents();

    std::vector<double> tempos;
    for (int i = -3; i < redesenhos; ++i) {  // the first three warm the caches
        const auto t0 = Clock::now();
        janela.Redesenha();
        const auto t1 = Clock::now();
        if (i >= 0) tempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    if (partes) {
        // Where a redraw's time goes: reading the history, thinning it, painting.
        for (int k = 0; k < 5; ++k) {
            const auto p0 = Clock::now();
            long soma = 0;
            for (int slot : CURVA_SLOTS)
                historia.Le(slot, inicio, fim, [&soma](const Ponto_Historico& p) { soma += p.bruto; });
            const auto p1 = Clock::now();
            Rarefacao r(inicio, fim, janela.grafico()->axisRect()->width());
            std::vector<double> x, y;
            for (int slot : CURVA_SLOTS) {
                historia.Le(slot, inicio, fim, [&r](const Ponto_Historico& p) { r.Poe(p.t_ms, double(p.bruto)); });
                r.Termina(x, y);
            }
            const auto p2 = Clock::now();
            janela.grafico()->replot();
            const auto p3 = Clock::now();
            std::printf("parts: read %.2f ms, read and thin %.2f ms, paint %.2f ms (%ld)\n",
                        std::chrono::duration<double, std::milli>(p1 - p0).count(),
                        std::chrono::duration<double, std::milli>(p2 - p1).count(),
                        std::chrono::duration<double, std::milli>(p3 - p2).count(), soma);
        }
    }
    std::printf("redraw: %zu redraws, median %.2f ms, worst %.2f ms (plot %d x %d px)\n", tempos.size(),
                Mediana(tempos), *std::max_element(tempos.begin(), tempos.end()), janela.grafico()->width(),
                janela.grafico()->height());

    // Appends: a million samples over every slot, each a change, onto the history above.
    constexpr int ANEXOS = 1'000'000;
    std::vector<Amostra> amostras(ANEXOS);
    for (int i = 0; i < ANEXOS; ++i) {
        Amostra& a = amostras[static_cast<std::size_t>(i)];
        a.slot = i % TOTAL_SCAN_EQUIPAMENTO;
        a.bruto = (i / TOTAL_SCAN_EQUIPAMENTO) % 50000;
        a.qualidade = (i % 997 == 0) ? Qualidade::Falha : Qualidade::Boa;
        a.t_ms = fim + 1000 + i / 20;
    }
    const auto a0 = Clock::now();
    for (const Amostra& a : amostras) historia.Acrescenta(a);
    const auto a1 = Clock::now();
    const double ns = std::chrono::duration<double, std::nano>(a1 - a0).count() / ANEXOS;
    std::printf("append: %d samples, mean %.0f ns; history %.1f MB of %.0f MB\n", ANEXOS, ns,
                static_cast<double>(historia.Bytes()) / 1048576.0, static_cast<double>(historia.Limite()) / 1048576.0);

    std::printf("trends: redraw %.1f ms for %d x %d points, append %.0f ns\n", Mediana(tempos), CURVAS, PONTOS, ns);
    return 0;
}
