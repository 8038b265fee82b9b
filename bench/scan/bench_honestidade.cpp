// How soon a line that stops answering shows on every section, against the case served here (its
// serial line on a pty at the program's own 1 s time-out, and its gateway), with all eleven
// devices polled and the engine's real waits: the line is stopped (every unit silent) at three
// points of a cycle, and the worst time from the stop until no device is live is the figure. Then
// one device alone is silenced for two cycles and the most devices ever marked at once is counted.
// One line:
//   honesty: line dead to every section marked S s (serial), G s (gateway); one silent device marks 1 of 11
// Goals: S at most 5, G at most 3, one silent device marks only itself.
#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Motor_Scan.h"
#include "Registro_Equipamentos.h"
#include "caso_servido.h"
#include "scan_support.h"
#include "sem_tela.h"

using namespace scan_test;

namespace {


double Agora_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the event loop (the engine's queued calls) until `feito` holds or `limite_s` passes.
bool Ate(const std::function<bool()>& feito, double limite_s) {
    const double fim = Agora_s() + limite_s;
    while (Agora_s() < fim) {
        QCoreApplication::processEvents();
        if (feito()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return feito();
}

struct Figuras {
    double linha_morta_s = -1;  // worst of the trials; < 0: a trial never marked every section
    int marcados_por_um = -1;   // most devices not live at once while one alone was silent
    int equipamentos = 0;
};

Figuras Mede(bool serial) {
    Figuras f;
    Caso_Servido caso;
    if (!caso.ok()) return f;
    Estado_Supervisao estado(Catalogo_Do_Caso());
    const int total = estado.Total_Equipamentos();
    f.equipamentos = total;
    for (int eq = 1; eq <= total; ++eq) estado.Desabilita_leitura(eq, true);
    Sem_Tela tela(estado);
    QThreadPool pool;
    Motor_Scan motor(estado, tela, pool);
    caso.Liga_Link(motor.supervisorio_Modbus, serial);
    if (serial) motor.supervisorio_Modbus.Set_TimeOut(DEFAULT_TIMEOUT);

    auto vivos = [&] {
        int n = 0;
        for (int eq = 1; eq <= total; ++eq) n += estado.Equipamento_Vivo(eq) ? 1 : 0;
        return n;
    };
    auto silencia = [&](bool silencio) {
        for (int eq = 1; eq <= total; ++eq) caso.Silencia(estado.catalogo().Equipamento(eq).endereco, silencio);
    };

    estado.Set_Scan_Equipamento = true;
    motor.Set_Scan();
    double pior = 0;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (!Ate([&] { return vivos() == total && estado.Ciclo_ms.load() > 0; }, 120)) return f;
        // A different point of the cycle each time.
        const double ciclo_s = static_cast<double>(estado.Ciclo_ms.load()) / 1000.0;
        Ate([] { return false; }, ciclo_s * (0.2 + 0.3 * tentativa));
        const double parada = Agora_s();
        silencia(true);
        if (!Ate([&] { return vivos() == 0; }, 60)) return f;
        pior = std::max(pior, Agora_s() - parada);
        silencia(false);
    }
    f.linha_morta_s = pior;

    if (!Ate([&] { return vivos() == total; }, 120)) return f;
    const double ciclo_s = static_cast<double>(estado.Ciclo_ms.load()) / 1000.0;
    caso.Silencia(ADDRESS_QUELT, true);
    int marcados = 0;
    Ate(
        [&] {
            marcados = std::max(marcados, total - vivos());
            return false;
        },
        2 * ciclo_s + 2);
    f.marcados_por_um = marcados;

    estado.Set_Scan_Equipamento = false;
    Ate([&] { return motor.tarefas_scan() == 0; }, 30);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Pasta_Trabalho pasta;  // the log files go to a folder of their own
    // The engine's console lines go nowhere; the figures go to the error output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
    const Figuras s = Mede(true);
    const Figuras g = Mede(false);
    std::fprintf(stderr,
                 "honesty: line dead to every section marked %.1f s (serial), %.1f s (gateway); one silent device "
                 "marks %d of %d\n",
                 s.linha_morta_s, g.linha_morta_s, std::max(s.marcados_por_um, g.marcados_por_um), s.equipamentos);
    const bool ok = s.linha_morta_s >= 0 && s.linha_morta_s <= 5 && g.linha_morta_s >= 0 && g.linha_morta_s <= 3 &&
                    s.marcados_por_um == 1 && g.marcados_por_um == 1;
    return ok ? 0 : 1;
}
