// Task runner for the controller's thread pool: runs one callable and reports how it ended
// through signals, so the GUI thread learns of the end as a queued call.
#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Progress reporting handed to the callable as its last argument.
using Progress_Callback = std::function<void(int)>;

// Receives calls posted from other threads and runs them on its own thread, in posting order.
// Qt's event queue hands the call over under locks a thread checker cannot see (Qt is not
// instrumented); each posted call therefore carries its own release/acquire pair, so the
// checker sees every write made before posting as done before the call runs and before its
// event is freed.
class Receptor_Chamadas : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Runs `chamada` later on this object's thread; safe from any thread while the object lives.
    void Posta(std::function<void()> chamada);

  protected:
    bool event(QEvent* evento) override;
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
