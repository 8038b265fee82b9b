// One full serial cycle (every device but the Wexa, no writes) against the case simulator on a
// pty, timed from the simulator's journal: from the first request of one cycle to the first
// request of the next, which holds every wait of one cycle. Compared with the floor the line
// pacing sets: 0.5 s per change of unit address, the Sleep before each read, and each
// transaction's bytes on the wire at 57600 bit/s (11 bits per character).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <cstdio>
#include <memory>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Motor_Scan.h"
#include "Registro_Equipamentos.h"
#include "scan_support.h"
#include "sem_tela.h"
#include "supervisorio_Modbus.h"

using namespace scan_test;

namespace {

constexpr double BITS_POR_CARACTERE = 11;  // start, 8 data, 2 stop
constexpr double BAUD = 57600;
constexpr int BYTES_PEDIDO = 8;            // unit, 3, address, quantity, CRC
constexpr int BYTES_RESPOSTA = 7;          // unit, 3, count, one register, CRC

struct Piso {
    double esperas = 0;  // address changes and Sleeps
    double fio = 0;      // transaction bytes on the wire
    int leituras = 0;
    int trocas = 0;
};


// The floor of the cycle as measured here: the reads of one pass plus the address change and
// the Sleep that come before the first read of the next pass.
Piso Calcula_Piso(const Estado_Supervisao& estado) {
    Piso p;
    int ultimo = -1;
    int primeiro = -1;
    for (int n = 0; n < TOTAL_SCAN_EQUIPAMENTO; ++n) {
        const auto& r = estado.Read_Regitro_RS485[n];
        if (!r.Enable.load()) continue;
        if (primeiro < 0) primeiro = n;
        if (r.Address.load() != ultimo) {
            ++p.trocas;
            ultimo = r.Address.load();
        }
        p.esperas += r.Sleep.load();
        ++p.leituras;
    }
    // Every address of the pass changes once; the change back to the first unit belongs to the
    // next pass and replaces the one at the start of this pass.
    p.esperas += 0.5 * p.trocas;
    p.fio = p.leituras * (BYTES_PEDIDO + BYTES_RESPOSTA) * BITS_POR_CARACTERE / BAUD;
    return p;
}

void BM_SerialCycle(benchmark::State& state) {
    Simulador sim;
    if (!sim.ok()) {
        state.SkipWithError(sim.erro().c_str());
        return;
    }
    Pasta_Trabalho pasta;
    // The tables as the program starts them: every device but the Wexa.
    Estado_Supervisao estado(Catalogo_Do_Caso());
    Sem_Tela tela(estado);
    QThreadPool pool;
    Motor_Scan motor(estado, tela, pool);
    motor.supervisorio_Modbus.Set_SerialPort(sim.pty());
    if (!motor.supervisorio_Modbus.conect_Serial()) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    const Piso piso = Calcula_Piso(estado);
    const int primeiro_registro = estado.Read_Regitro_RS485[0].Registry.load();
    const int primeira_unidade = estado.Read_Regitro_RS485[0].Address.load();

    double soma = 0;
    int ciclos = 0;
    for (auto _ : state) {
        const std::size_t antes = sim.journal().size();
        estado.Set_Scan_Equipamento = true;
        estado.Eddress_Show = 1;
        motor.Scan_Equipamentos_Serial();
        motor.Scan_Equipamentos_Serial();  // its first request closes the cycle measured
        const auto journal = sim.journal();
        std::vector<double> inicios;
        for (std::size_t i = antes; i < journal.size(); ++i) {
            const auto& o = journal[i];
            if (o.value("unit").toInt() == primeira_unidade && o.value("register").toInt() == primeiro_registro &&
                o.value("function").toInt() == 3)
                inicios.push_back(o.value("t").toDouble());
        }
        if (inicios.size() < 2) {
            state.SkipWithError("journal does not hold two cycles");
            return;
        }
        const double ciclo = inicios[1] - inicios[0];
        state.SetIterationTime(ciclo);
        soma += ciclo;
        ++ciclos;
    }
    estado.Set_Scan_Equipamento = false;
    const double medio = soma / ciclos;
    const double chao = piso.esperas + piso.fio;
    state.counters["reads"] = piso.leituras;
    state.counters["address_changes"] = piso.trocas;
    state.counters["floor_s"] = chao;
    state.counters["floor_waits_s"] = piso.esperas;
    state.counters["wire_s"] = piso.fio;
    state.counters["cycle_s"] = medio;
    state.counters["overhead_pct"] = 100.0 * (medio - chao) / chao;
    state.counters["overhead_vs_waits_pct"] = 100.0 * (medio - piso.esperas) / piso.esperas;
}
BENCHMARK(BM_SerialCycle)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
