// Task runner for the controller's thread pool: runs one callable and reports how it ended
// through signals, so the GUI thread learns of the end as a queued call.
#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class Fila_Chamadas;

// Progress reporting handed to the callable as its last argument.
using Progress_Callback = std::function<void(int)>;

// Receives calls posted from other threads and runs them on the program's GUI thread (where the
// first receiver was built), in posting order. The calls wait in a queue under a standard mutex
// and an eventfd wakes that thread, so a thread checker sees every write made before posting as
// done before the call runs; Qt's own event queue would hand them over under locks it cannot see
// (Qt is not instrumented).
class Receptor_Chamadas : public QObject {
    Q_OBJECT
  public:
    explicit Receptor_Chamadas(QObject* pai = nullptr);
    ~Receptor_Chamadas() override;

    // Runs `chamada` later on the GUI thread; safe from any thread while the object lives. Calls
    // still waiting when the object goes are dropped.
    void Posta(std::function<void()> chamada);

  private:
    // The application's queue of posted calls (shared by every receiver, freed with the last of
    // them and the application).
    const std::shared_ptr<Fila_Chamadas> fila_;
};

class WorkerSignals : public Receptor_Chamadas {
    Q_OBJECT
  public:
    using Receptor_Chamadas::Receptor_Chamadas;

  signals:
    // All signals are emitted on this object's thread (the one that built the worker).
    // Always, last, once the callable has returned or failed; the object then deletes itself.
    void finished();
    // The callable failed: the failure's kind, its message and a formatted report.
    void error(const QString& tipo, const QString& mensagem, const QString& relatorio);
    // The callable returned this value.
    void result(const QVariant& valor);
    // Percentage, for callables that report progress.
    void progress(int percentual);
};

class Worker : public QRunnable {
  public:
    // Holds `fn` and its arguments; `fn` is called as fn(args..., progress_callback).
    template <typename F, typename... Args>
    explicit Worker(F fn, Args... args) : worker_signals(new WorkerSignals) {
        funcao_ = [fn = std::move(fn), tupla = std::make_tuple(std::move(args)...)](
                      Progress_Callback progress_callback) mutable -> QVariant {
            auto chama = [&](auto&... a) { return fn(a..., progress_callback); };
            using Retorno = decltype(std::apply(chama, tupla));
            if constexpr (std::is_void_v<Retorno>) {
                std::apply(chama, tupla);
                return QVariant();
            } else {
                return QVariant::fromValue(std::apply(chama, tupla));
            }
        };
        publicado_.store(true, std::memory_order_release);
    }
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs the callable; whatever it throws is caught, printed and reported through `error`.
    void run() override;

    // Created on the thread that builds the worker; it deletes itself there after `finished`.
    WorkerSignals* const worker_signals;  // "signals" is a Qt keyword

  private:
    std::function<QVariant(Progress_Callback)> funcao_;
    // Built on one thread, run on a pool thread whose hand-off goes through Qt's own locks:
    // this release/acquire pair states it where a thread checker sees it.
    std::atomic<bool> publicado_{false};
    bool executado_ = false;
};
