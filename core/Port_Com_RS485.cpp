#include "Port_Com_RS485.h"

#include <cxxabi.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

std::string nome_do_tipo(const std::type_info& tipo) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

const QEvent::Type EVENTO_CHAMADA = static_cast<QEvent::Type>(QEvent::registerEventType());

// One posted call. Built whole on the posting thread, then marked with a release store; the
// receiving thread acquires before it runs the call and again before the event is freed
// (Qt frees an event it could not deliver without running it).
class Evento_Chamada : public QEvent {
  public:
    explicit Evento_Chamada(std::function<void()> chamada)
        : QEvent(EVENTO_CHAMADA), chamada_(std::move(chamada)) {
        pronto_.store(true, std::memory_order_release);
    }
    ~Evento_Chamada() override { (void)pronto_.load(std::memory_order_acquire); }

    void Executa() {
        (void)pronto_.load(std::memory_order_acquire);
        if (chamada_) chamada_();
    }

  private:
    std::function<void()> chamada_;
    std::atomic<bool> pronto_{false};
};

}  // namespace

void Receptor_Chamadas::Posta(std::function<void()> chamada) {
    QCoreApplication::postEvent(this, new Evento_Chamada(std::move(chamada)));
}

bool Receptor_Chamadas::event(QEvent* evento) {
    if (evento->type() != EVENTO_CHAMADA) return QObject::event(evento);
    static_cast<Evento_Chamada*>(evento)->Executa();
    return true;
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
