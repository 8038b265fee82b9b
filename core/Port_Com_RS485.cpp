#include "Port_Com_RS485.h"

#include <cxxabi.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeinfo>

namespace {

std::string nome_do_tipo(const std::type_info& tipo) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

// Every receiver's calls wait in one queue, in posting order, under a standard mutex the thread
// checker sees; an eventfd wakes the receivers' thread, whose socket notifier runs them. Nothing
// of Qt is touched by the posting thread (Qt's own event queue grows under locks the checker
// cannot see).
struct Fila_Chamadas {
    std::mutex mutex;
    std::deque<std::pair<const Receptor_Chamadas*, std::function<void()>>> chamadas;
    std::set<const Receptor_Chamadas*> vivos;
    int fd = -1;
    QSocketNotifier* aviso = nullptr;  // on the receivers' thread
};

Fila_Chamadas& Fila() {
    static Fila_Chamadas fila;
    return fila;
}

void Executa_Pendentes() {
    Fila_Chamadas& f = Fila();
    std::uint64_t n = 0;
    while (::read(f.fd, &n, sizeof n) > 0) {
    }
    for (;;) {
        std::function<void()> chamada;
        {
            std::lock_guard<std::mutex> trava(f.mutex);
            // A call runs only while its receiver lives; one taken at a time, so a call that
            // deletes a receiver drops that receiver's later calls.
            while (!f.chamadas.empty() && !f.vivos.count(f.chamadas.front().first)) f.chamadas.pop_front();
            if (f.chamadas.empty()) return;
            chamada = std::move(f.chamadas.front().second);
            f.chamadas.pop_front();
        }
        chamada();
    }
}

}  // namespace

Receptor_Chamadas::Receptor_Chamadas(QObject* pai) : QObject(pai) {
    Fila_Chamadas& f = Fila();
    std::lock_guard<std::mutex> trava(f.mutex);
    if (f.fd < 0) {
        f.fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        f.aviso = new QSocketNotifier(f.fd, QSocketNotifier::Read);
        QObject::connect(f.aviso, &QSocketNotifier::activated, [] { Executa_Pendentes(); });
    }
    f.vivos.insert(this);
}

Receptor_Chamadas::~Receptor_Chamadas() {
    Fila_Chamadas& f = Fila();
    std::lock_guard<std::mutex> trava(f.mutex);
    f.vivos.erase(this);
}

void Receptor_Chamadas::Posta(std::function<void()> chamada) {
    Fila_Chamadas& f = Fila();
    {
        std::lock_guard<std::mutex> trava(f.mutex);
        f.chamadas.emplace_back(this, std::move(chamada));
    }
    const std::uint64_t um = 1;
    (void)!::write(f.fd, &um, sizeof um);
}

Worker::~Worker() {
    // A worker that ran has handed its signals over with `finished`; one that never ran (taken
    // off the pool's queue) still owns them, on the thread that built it.
    if (!executado_) worker_signals->deleteLater();
}

void Worker::run() {
    (void)publicado_.load(std::memory_order_acquire);
    executado_ = true;
    WorkerSignals* const s = worker_signals;
    std::string tipo, mensagem;
    bool falhou = true;
    QVariant valor;
    try {
        Progress_Callback progresso = [s](int p) { s->Posta([s, p] { emit s->progress(p); }); };
        valor = funcao_(progresso);
        falhou = false;
    } catch (const std::exception& e) {
        tipo = nome_do_tipo(typeid(e));
        mensagem = e.what();
    } catch (...) {
        const std::type_info* t = abi::__cxa_current_exception_type();
        tipo = t != nullptr ? nome_do_tipo(*t) : std::string("unknown");
        mensagem = "unknown failure";
    }
    if (falhou) {
        const std::string relatorio = "Scan task failed: " + tipo + ": " + mensagem;
        std::cout << relatorio << std::endl;
        s->Posta([s, tipo, mensagem, relatorio] {
            emit s->error(QString::fromStdString(tipo), QString::fromStdString(mensagem),
                          QString::fromStdString(relatorio));
        });
    } else {
        s->Posta([s, valor] { emit s->result(valor); });
    }
    // The last touch of the signals object from this thread: from here on it belongs to its own.
    s->Posta([s] {
        emit s->finished();
        s->deleteLater();
    });
}
