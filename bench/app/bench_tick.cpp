// Worst 10 ms refresh tick on the GUI thread: all eleven refresh flags raised and every detail
// window open (from the "Produto" menu, as the operator opens them). Each tick first changes every
// slot's value, so every text really changes; in the second half the read quality of the devices
// also flips every tick (a link that comes and goes), so the sections' marks change too. Only the
// dispatch call is timed (what the timer's slot costs); the repaint it causes runs afterwards in
// the event loop and is timed apart. A tick during which the system took the processor away
// (a context switch of this thread) measures the machine, not the program: such ticks are
// counted and shown apart, and the worst tick is the worst of the others, with the worst
// processor time of every tick beside it.
//
//   bench_app_tick [--ticks N] [--parts] [--desk WxH] [--form-size]
//   (default 2000 ticks, the main window 1366 x 768 with its panel fitted to it; run from the
//   project folder for the pictures)
//
// --parts: after the run, where a tick of the second half goes: each device's refresh and quality
// mark timed apart (medians over the same number of ticks).
//
// Last line: "tick: worst W us with 11 refreshes and every window open" (goal: W at most 1000).
#include <QTemporaryDir>
#include <QSettings>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "Vista_Painel.h"
#include "application.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Processor time of this thread, in microseconds.
double Cpu_Us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Context switches of this thread so far, voluntary or not.
long Switches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

struct Figures {
    std::vector<double> ticks, repaints;  // wall clock of the ticks that kept the processor
    std::vector<double> cpu;              // processor time of every tick
    std::vector<double> interrupted;      // wall clock of the ticks during which it was taken away

    static double Quantile(std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    }
    void Print(const char* name) const {
        std::printf(
            "%s: %zu ticks, dispatch median %.0f us, 99th %.0f us, worst %.0f us; repaint median %.0f us, "
            "worst %.0f us\n",
            name, ticks.size(), Quantile(ticks, 0.5), Quantile(ticks, 0.99),
            *std::max_element(ticks.begin(), ticks.end()), Quantile(repaints, 0.5),
            *std::max_element(repaints.begin(), repaints.end()));
        std::printf("%s: processor time per tick median %.0f us, worst %.0f us; %zu ticks lost the processor "
                    "(worst wall clock %.0f us)\n",
                    name, Quantile(cpu, 0.5), *std::max_element(cpu.begin(), cpu.end()), interrupted.size(),
                    interrupted.empty() ? 0.0 : *std::max_element(interrupted.begin(), interrupted.end()));
    }
};

// New values for every slot: two sets taking turns, so each tick changes every text.
void Change_Values(Estado_Supervisao& estado, int tick) {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
        estado.Read_Regitro_RS485[n].Value = Numero((tick & 1) ? 1 + n % 7 : 100 + n);
}

void Set_Quality(Estado_Supervisao& estado, int tick, bool flapping) {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        if (flapping && (tick & 1) && n % 5 == 0)
            estado.qualidade.Leitura_Falha(n);
        else
            estado.qualidade.Leitura_Boa(n, Agora_ms());
    }
}

Figures Run(VisualizerApp& app, int ticks, bool flapping) {
    Figures f;
    Estado_Supervisao& estado = app.estado();
    for (int t = -50; t < ticks; ++t) {  // the first 50 warm the caches and are not counted
        Change_Values(estado, t);
        Set_Quality(estado, t, flapping);
        for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) estado.Atualiza_Equipamento[eq] = true;
        const long switches = Switches();
        const double cpu = Cpu_Us();
        const auto start = Clock::now();
        app.Manipula_Tela_Apresentacao();
        const auto dispatched = Clock::now();
        const double cpu_tick = Cpu_Us() - cpu;
        const bool kept = Switches() == switches;
        QCoreApplication::processEvents();  // the repaint the tick asked for
        const auto painted = Clock::now();
        if (t < 0) continue;
        f.cpu.push_back(cpu_tick);
        if (!kept) {
            f.interrupted.push_back(Microseconds(dispatched - start));
            continue;
        }
        f.ticks.push_back(Microseconds(dispatched - start));
        f.repaints.push_back(Microseconds(painted - dispatched));
    }
    return f;
}

// Median cost of each device's refresh and of its quality mark, values and quality changing.
void Print_Parts(VisualizerApp& app, int ticks) {
    Estado_Supervisao& estado = app.estado();
    const std::size_t n = app.telas().size();
    std::vector<std::vector<double>> refresh(n), mark(n);
    for (int t = 0; t < ticks; ++t) {
        Change_Values(estado, t);
        Set_Quality(estado, t, true);
        for (std::size_t i = 0; i < n; ++i) {
            Tela_Equipamento& tela = *app.telas()[i];
            const auto a = Clock::now();
            tela.Atualiza();
            const auto b = Clock::now();
            tela.Mostra_Qualidade();
            const auto c = Clock::now();
            refresh[i].push_back(Microseconds(b - a));
            mark[i].push_back(Microseconds(c - b));
        }
        QCoreApplication::processEvents();
    }
    for (std::size_t i = 0; i < n; ++i)
        std::printf("  %-8s refresh median %6.1f us, quality mark median %5.1f us\n",
                    app.telas()[i]->Descricao().nome, Figures::Quantile(refresh[i], 0.5),
                    Figures::Quantile(mark[i], 0.5));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int ticks = 2000;
    bool parts = false;
    bool form_size = false;
    int width = 1366, height = 768;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--desk") == 0 && i + 1 < argc) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (std::strcmp(argv[i], "--form-size") == 0) form_size = true;
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) ticks = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--parts") == 0) parts = true;
    }
    QApplication qapp(argc, argv);
    // The program's settings (window places, the panel's fit) go to a folder of this run's own.
    QTemporaryDir preferencias;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");
    VisualizerApp app;
    app.relogio().stop();  // the ticks are driven here
    app.show_tela_escolha();
    app.janela_principal()->showNormal();
    app.janela_principal()->setGeometry(0, 0, width, height);
    app.vista()->Define_Ajuste(!form_size);
    QCoreApplication::processEvents();
    std::printf("main window %dx%d, panel %s at scale %.3f\n", width, height, form_size ? "at its form size" : "fitted",
                app.vista()->Escala());
    auto* produto = app.janela_principal()->findChild<QMenu*>(QStringLiteral("menuProduto"));
    if (produto == nullptr) {
        std::fprintf(stderr, "the main panel has no menuProduto\n");
        return 1;
    }
    for (QAction* a : produto->actions()) a->trigger();
    QCoreApplication::processEvents();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != app.janela_principal() && qobject_cast<QMainWindow*>(w)) ++open;
    std::printf("detail windows open: %d\n", open);
    app.estado().Set_Scan_Equipamento = true;  // quality shows as live only while polling runs

    const Figures polling = Run(app, ticks / 2, false);
    polling.Print("values changing");
    const Figures flapping = Run(app, ticks - ticks / 2, true);
    flapping.Print("values and quality changing");
    if (parts) Print_Parts(app, ticks / 2);
    app.estado().Set_Scan_Equipamento = false;

    const double worst = std::max(*std::max_element(polling.ticks.begin(), polling.ticks.end()),
                                  *std::max_element(flapping.ticks.begin(), flapping.ticks.end()));
    std::printf("tick: worst %.0f us with %d refreshes and every window open\n", worst, TOTAL_EQUIPAMENTOS);
    return 0;
}
