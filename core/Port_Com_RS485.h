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

class WorkerSignals : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~WorkerSignals() override;

    // Set once the last signal has gone out. Qt hands objects between threads through locks
    // a thread checker cannot see; this release/acquire pair states the hand-off in our code.
    std::atomic<bool> ultimo_sinal{false};

  signals:
    // Always, last, once the callable has returned or failed.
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

    // Created on the thread that builds the worker; released there after the last signal.
    WorkerSignals* const worker_signals;  // "signals" is a Qt keyword

  private:
    std::function<QVariant(Progress_Callback)> funcao_;
    // Built on one thread, run on a pool thread: see WorkerSignals::ultimo_sinal.
    std::atomic<bool> publicado_{false};
};
