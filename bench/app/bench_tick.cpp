// Worst 10 ms refresh tick on the GUI thread: all eleven refresh flags raised and every detail
// window open (from the "Produto" menu, as the operator opens them). Each tick first changes every
// slot's value, so every text really changes; in the second half the read quality of the devices
// also flips every tick (a link that comes and goes), so the sections' marks change too. Only the
// dispatch call is timed (what the timer's slot costs); the repaint it causes runs afterwards in
// the event loop and is timed apart.
//
//   bench_app_tick [--ticks N]      (default 2000; run from the project folder for the pictures)
//
// Last line: "tick: worst W us with 11 refreshes and every window open" (goal: W at most 1000).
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

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "application.h"
#include "ui_Tela_Inic_V03.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    std::vector<double> ticks, repaints;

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
    }
};

// New values for every slot: two sets taking turns, so each tick changes every text.
void Change_Values(int tick) {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n)
        Read_Regitro_RS485[n].Value = Numero((tick & 1) ? 1 + n % 7 : 100 + n);
}

void Set_Quality(int tick, bool flapping) {
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        if (flapping && (tick & 1) && n % 5 == 0)
            Qualidade_Leitura_Falha(n);
        else
            Qualidade_Leitura_Boa(n, Agora_ms());
    }
}

Figures Run(VisualizerApp& app, int ticks, bool flapping) {
    Figures f;
    for (int t = -50; t < ticks; ++t) {  // the first 50 warm the caches and are not counted
        Change_Values(t);
        Set_Quality(t, flapping);
        for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) Atualiza_Equipamento[eq] = true;
        const auto start = Clock::now();
        app.Manipula_Tela_Apresentacao();
        const auto dispatched = Clock::now();
        QCoreApplication::processEvents();  // the repaint the tick asked for
        const auto painted = Clock::now();
        if (t < 0) continue;
        f.ticks.push_back(Microseconds(dispatched - start));
        f.repaints.push_back(Microseconds(painted - dispatched));
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int ticks = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--ticks") == 0) ticks = std::max(1, std::atoi(argv[i + 1]));
    QApplication qapp(argc, argv);
    VisualizerApp app;
    app.timer->stop();  // the ticks are driven here
    app.show_tela_escolha();
    for (QAction* a : app.App_show->menuProduto->actions()) a->trigger();
    QCoreApplication::processEvents();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != app.tela_escolha && qobject_cast<QMainWindow*>(w)) ++open;
    std::printf("detail windows open: %d\n", open);
    Set_Scan_Equipamento = true;  // quality shows as live only while polling runs

    const Figures polling = Run(app, ticks / 2, false);
    polling.Print("values changing");
    const Figures flapping = Run(app, ticks - ticks / 2, true);
    flapping.Print("values and quality changing");
    Set_Scan_Equipamento = false;

    const double worst = std::max(*std::max_element(polling.ticks.begin(), polling.ticks.end()),
                                  *std::max_element(flapping.ticks.begin(), flapping.ticks.end()));
    std::printf("tick: worst %.0f us with %d refreshes and every window open\n", worst, TOTAL_EQUIPAMENTOS);
    return 0;
}
