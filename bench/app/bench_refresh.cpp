// Cost of one 10 ms refresh tick on the GUI thread when nothing changed: the eleven flag
// tests and the health LEDs. Run from the project folder so the LED pictures load.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "application.h"

namespace {

VisualizerApp* controlador = nullptr;

void BM_TickSemAlteracao(benchmark::State& state) {
    for (auto& f : Atualiza_Equipamento) f = false;
    for (auto _ : state) controlador->Manipula_Tela_Apresentacao();
}
BENCHMARK(BM_TickSemAlteracao);

// The health LEDs alone, with the Kalder state flipping every call (worst case: the
// pictures really change each time).
void BM_SaudeAlternando(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        Read_Regitro_RS485[Read_KALDER_ST_DTA].Value = Numero(++n & 1);
        controlador->Atualiza_Qualidadede_Vida();
    }
    Read_Regitro_RS485[Read_KALDER_ST_DTA].Value = Numero(0);
}
BENCHMARK(BM_SaudeAlternando);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VisualizerApp c;
    c.timer->stop();  // ticks are driven by the benchmark
    c.show_tela_escolha();
    controlador = &c;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
