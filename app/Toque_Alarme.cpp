/*
 * Plays a computed two-note tone on a worker thread, through ALSA functions looked up at run time,
 * and falls back to the window system's beep when the card cannot be used. Toca starts at most one
 * task at a time; the task reports back through an atomic flag, and the destructor waits for it.
 */
#include "Toque_Alarme.h"

#include <dlfcn.h>

#include <QApplication>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Sem_Mensagem(const char*, int, const char*, int, const char*, ...) {}

// The few ALSA calls a tone needs, found in libasound when it is there.
struct Alsa {
    using Abre = int (*)(void**, const char*, int, int);
    using Parametros = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
    using Escreve = long (*)(void*, const void*, unsigned long);
    using Fecha = int (*)(void*);
    // These must equal the values of ALSA's own enums, as its header is not included.
    static constexpr int PLAYBACK = 0, S16_LE = 2, RW_INTERLEAVED = 3;

    Abre abre = nullptr;
    Parametros parametros = nullptr;
    Escreve escreve = nullptr;
    Fecha esvazia = nullptr, fecha = nullptr;

    // Looked up once, at the first tone, and a failure is remembered too. The library is never
    // unloaded, since the pointers stay in use; a missing function leaves its pointer null and
    // Pronta() false.
    static const Alsa& Biblioteca() {
        static const Alsa a = [] {
            Alsa r;
            void* h = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            if (h == nullptr) return r;
            r.abre = reinterpret_cast<Abre>(dlsym(h, "snd_pcm_open"));
            r.parametros = reinterpret_cast<Parametros>(dlsym(h, "snd_pcm_set_params"));
            r.escreve = reinterpret_cast<Escreve>(dlsym(h, "snd_pcm_writei"));
            r.esvazia = reinterpret_cast<Fecha>(dlsym(h, "snd_pcm_drain"));
            r.fecha = reinterpret_cast<Fecha>(dlsym(h, "snd_pcm_close"));
            // A machine without a sound card says so once per tone on the console: quiet.
            using Trata_Erro = void (*)(const char*, int, const char*, int, const char*, ...);
            using Define_Tratador = int (*)(Trata_Erro);
            if (auto define = reinterpret_cast<Define_Tratador>(dlsym(h, "snd_lib_error_set_handler")))
                define(Sem_Mensagem);
            return r;
        }();
        return a;
    }
    bool Pronta() const { return abre && parametros && escreve && esvazia && fecha; }
};

// Two short notes, 880 Hz then 660 Hz, 120 ms each, faded in and out (no click).
std::vector<std::int16_t> Amostras_Toque(unsigned taxa) {
    std::vector<std::int16_t> v;
    const double pi = 3.14159265358979323846;
    for (double freq : {880.0, 660.0}) {
        // At 22050 samples a second a note has 2646 samples, so the tone has 5292.
        const unsigned n = taxa * 120 / 1000;
        for (unsigned i = 0; i < n; ++i) {
            // The volume rises over the first 10 ms and falls over the last: at 22050, sample 0 is
            // silent and full volume comes after 220.5 samples.
            const double envelope = std::min(1.0, std::min(i, n - i) / (taxa * 0.01));
            v.push_back(static_cast<std::int16_t>(9000.0 * envelope * std::sin(2 * pi * freq * i / taxa)));
        }
    }
    return v;
}

bool Toca_Na_Placa(const std::string& dispositivo) {
    const Alsa& a = Alsa::Biblioteca();
    if (!a.Pronta()) return false;
    void* pcm = nullptr;
    if (a.abre(&pcm, dispositivo.c_str(), Alsa::PLAYBACK, 0) < 0 || pcm == nullptr) return false;
    constexpr unsigned TAXA = 22050;
    // One channel, so a frame is one sample and the vector's size is the frame count for the
    // write. ALSA may resample, and the latency is 100 ms.
    bool ok = a.parametros(pcm, Alsa::S16_LE, Alsa::RW_INTERLEAVED, 1, TAXA, 1, 100'000) >= 0;
    if (ok) {
        const std::vector<std::int16_t> amostras = Amostras_Toque(TAXA);
        ok = a.escreve(pcm, amostras.data(), amostras.size()) >= 0;
        // Waits until the buffered sound has been played; closing at once would cut it off.
        if (ok) a.esvazia(pcm);
    }
    a.fecha(pcm);
    return ok;
}

}  // namespace

std::string Toque_Alarme::Dispositivo_Padrao() {
    const char* d = std::getenv("NORVEX_SOM");
    return d != nullptr && *d != '\0' ? d : "default";
}

Toque_Alarme::Toque_Alarme(std::string dispositivo) : dispositivo_(std::move(dispositivo)) {}

Toque_Alarme::~Toque_Alarme() {
    // The task writes to this object's members, so it must end first.
    tocando_.waitForFinished();
}

void Toque_Alarme::Toca() {
    if (tocando_.isRunning()) return;
    ++tocados_;
    const std::string dispositivo = dispositivo_;
    tocando_ = QtConcurrent::run([this, dispositivo] {
        const bool placa = Toca_Na_Placa(dispositivo);
        pela_placa_ = placa;
        // The beep is queued to the GUI thread, where QApplication belongs. The "null" device
        // stays silent even when it fails to open.
        if (!placa && dispositivo != "null")
            QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
}
