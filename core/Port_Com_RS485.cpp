#include "Port_Com_RS485.h"

#include <cxxabi.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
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

std::string Nome_Do_Tipo(const std::type_info& tipo) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

}  // namespace

// Every receiver's calls wait in one queue, in posting order, under a standard mutex the thread
// checker sees; an eventfd wakes the receivers' thread, whose socket notifier runs them. Nothing
// of Qt is touched by the posting thread (Qt's own event queue grows under locks the checker
// cannot see). One queue for all receivers keeps the order between them: the engine's calls run
// before the end of the task that made them.
class Fila_Chamadas {
  public:
    Fila_Chamadas() : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Fila_Chamadas() {
        if (fd >= 0) ::close(fd);
    }
    Fila_Chamadas(const Fila_Chamadas&) = delete;
    Fila_Chamadas& operator=(const Fila_Chamadas&) = delete;

    void Executa_Pendentes() {
        std::uint64_t n = 0;
        while (::read(fd, &n, sizeof n) > 0) {
        }
        for (;;) {
            std::function<void()> chamada;
            {
                std::lock_guard<std::mutex> trava(mutex);
                // A call runs only while its receiver lives; one taken at a time, so a call that
                // deletes a receiver drops that receiver's later calls.
                while (!chamadas.empty() && !vivos.count(chamadas.front().first)) chamadas.pop_front();
                if (chamadas.empty()) return;
                chamada = std::move(chamadas.front().second);
                chamadas.pop_front();
            }
            chamada();
        }
    }

    std::mutex mutex;
    std::deque<std::pair<const Receptor_Chamadas*, std::function<void()>>> chamadas;
    std::set<const Receptor_Chamadas*> vivos;
    const int fd;
};

namespace {

constexpr const char* NOME_DONO_FILA = "norvex_fila_chamadas";

// The application object owns the queue's notifier and one hold on the queue: both go with the
// application. Each receiver holds the queue too, so a receiver that outlives the application
// still finds it (its calls then never run).
class Dono_Fila : public QObject {
  public:
    explicit Dono_Fila(QObject* aplicacao) : QObject(aplicacao), fila(std::make_shared<Fila_Chamadas>()) {
        setObjectName(QLatin1String(NOME_DONO_FILA));
        auto* aviso = new QSocketNotifier(fila->fd, QSocketNotifier::Read, this);
        Fila_Chamadas* f = fila.get();
        QObject::connect(aviso, &QSocketNotifier::activated, this, [f] { f->Executa_Pendentes(); });
    }
    const std::shared_ptr<Fila_Chamadas> fila;
};

// The queue of the application the receivers live in (built with the first receiver, on the GUI
// thread); without an application, a queue of the receiver's own whose calls never run.
std::shared_ptr<Fila_Chamadas> Fila_Da_Aplicacao() {
    QCoreApplication* aplicacao = QCoreApplication::instance();
    if (aplicacao == nullptr) return std::make_shared<Fila_Chamadas>();
    QObject* dono = aplicacao->findChild<QObject*>(QLatin1String(NOME_DONO_FILA), Qt::FindDirectChildrenOnly);
    if (dono == nullptr) dono = new Dono_Fila(aplicacao);
    return static_cast<Dono_Fila*>(dono)->fila;
}

}  // namespace

Receptor_Chamadas::Receptor_Chamadas(QObject* pai) : QObject(pai), fila_(Fila_Da_Aplicacao()) {
    std::lock_guard<std::mutex> trava(fila_->mutex);
    fila_->vivos.insert(this);
}

Receptor_Chamadas::~Receptor_Chamadas() {
    std::lock_guard<std::mutex> trava(fila_->mutex);
    fila_->vivos.erase(this);
}

void Receptor_Chamadas::Posta(std::function<void()> chamada) {
    // Once the call is queued the GUI thread may run it and free this object (a worker's last call
    // does): the wake-up goes through a hold on the queue taken before, never through `this`.
    const std::shared_ptr<Fila_Chamadas> fila = fila_;
    {
        std::lock_guard<std::mutex> trava(fila->mutex);
        fila->chamadas.emplace_back(this, std::move(chamada));
    }
    const std::uint64_t um = 1;
    (void)!::write(fila->fd, &um, sizeof um);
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
        tipo = Nome_Do_Tipo(typeid(e));
        mensagem = e.what();
    } catch (...) {
        const std::type_info* t = abi::__cxa_current_exception_type();
        tipo = t != nullptr ? Nome_Do_Tipo(*t) : std::string("unknown");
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
