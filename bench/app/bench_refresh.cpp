// Cost of one 10 ms refresh tick on the GUI thread when nothing changed: the eleven flag
// tests and the health LEDs. Run from the project folder so the LED pictures load.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QSettings>
#include <QApplication>
#include <QTimer>

#include "Defaut_Setup.h"
#include "Eq_01_Kalder.h"
#include "Mapa_RS485.h"
#include "Tela_Kalder.h"
#include "application.h"

namespace {

VisualizerApp* controlador = nullptr;

void BM_TickSemAlteracao(benchmark::State& state) {
    for (auto& f : controlador->estado().Atualiza_Equipamento) f = false;
    for (auto _ : state) controlador->Manipula_Tela_Apresentacao();
}
BENCHMARK(BM_TickSemAlteracao);

// The health LEDs alone, with the Kalder state flipping every call (worst case: the
// pictures really change each time).
void BM_SaudeAlternando(benchmark::State& state) {
    auto& dta = controlador->estado().Read_Regitro_RS485[Read_KALDER_ST_DTA];
    auto& kalder = static_cast<Tela_Kalder&>(controlador->tela(EQ_KALDER));
    int n = 0;
    for (auto _ : state) {
        dta.Value = Numero(++n & 1);
        kalder.Atualiza_Qualidadede_Vida();
    }
    dta.Value = Numero(0);
}
BENCHMARK(BM_SaudeAlternando);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's settings (window places, the panel's fit) go to a folder of this run's own.
    QTemporaryDir preferencias;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencias.path());
    if (qEnvironmentVariableIsEmpty("NORVEX_SOM")) qputenv("NORVEX_SOM", "null");
    VisualizerApp c;
    c.relogio().stop();  // ticks are driven by the benchmark
    c.show_tela_escolha();
    controlador = &c;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
