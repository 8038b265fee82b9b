// Task runner: what a pool thread hands to the thread that built the worker. The checks hold in
// any build; under ThreadSanitizer they also show that every hand-off is visible to the tool
// (plain, non-atomic data written on the pool thread and read on the GUI thread).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Port_Com_RS485.h"

namespace {

struct Pool {
    QThreadPool pool;
    ~Pool() { pool.waitForDone(); }
};

TEST(Worker, SignalsArriveOnTheBuildersThreadInOrderWithThePoolThreadsWritesVisible) {
    Pool p;
    std::vector<int> escrito;  // plain data: written on the pool thread, read here
    QThread* thread_da_tarefa = nullptr;
    auto* w = new Worker(
        [&](int n, Progress_Callback progresso) {
            thread_da_tarefa = QThread::currentThread();
            for (int i = 0; i < n; ++i) {
                escrito.push_back(i);
                progresso(i);
            }
            return n * 10;
        },
        5);
    QPointer<WorkerSignals> s = w->worker_signals;
    std::vector<std::string> ordem;
    QThread* thread_dos_sinais = nullptr;
    QObject::connect(s, &WorkerSignals::progress,
                     [&](int p) { ordem.push_back("progress " + std::to_string(p)); });
    QObject::connect(s, &WorkerSignals::result,
                     [&](const QVariant& v) { ordem.push_back("result " + std::to_string(v.toInt())); });
    QObject::connect(s, &WorkerSignals::finished, [&] {
        thread_dos_sinais = QThread::currentThread();
        ordem.push_back("finished " + std::to_string(escrito.size()));
    });
    p.pool.start(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.isNull(); }, 10000)) << "the signals object deletes itself";
    EXPECT_NE(thread_da_tarefa, QThread::currentThread());
    EXPECT_EQ(thread_dos_sinais, QThread::currentThread());
    EXPECT_EQ(ordem, (std::vector<std::string>{"progress 0", "progress 1", "progress 2", "progress 3",
                                               "progress 4", "result 50", "finished 5"}));
}

TEST(Worker, AFailureIsReportedThenFinished) {
    Pool p;
    std::string escrito;
    auto* w = new Worker([&](Progress_Callback) {
        escrito = "antes da falha";
        throw std::runtime_error("porta fechada");
    });
    QPointer<WorkerSignals> s = w->worker_signals;
    QSignalSpy erros(s, &WorkerSignals::error);
    QSignalSpy resultados(s, &WorkerSignals::result);
    std::string visto;
    QObject::connect(s, &WorkerSignals::finished, [&] { visto = escrito; });
    p.pool.start(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.isNull(); }, 10000));
    ASSERT_EQ(erros.count(), 1);
    EXPECT_EQ(erros[0][0].toString(), "std::runtime_error");
    EXPECT_EQ(erros[0][1].toString(), "porta fechada");
    EXPECT_EQ(resultados.count(), 0);
    EXPECT_EQ(visto, "antes da falha");
}

TEST(Worker, ManyShortTasksInARowEachHandOverAndFreeTheirSignals) {
    // Each task's end starts the next one, as Play after Pause does in the scan engine.
    Pool p;
    int contador = 0;  // plain: incremented on pool threads, one task at a time
    int terminados = 0;
    std::function<void()> inicia = [&] {
        auto* w = new Worker([&](Progress_Callback) { ++contador; });
        QObject::connect(w->worker_signals, &WorkerSignals::finished, [&] {
            if (++terminados < 200) inicia();
        });
        p.pool.start(w);
    };
    inicia();
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminados == 200; }, 30000));
    EXPECT_EQ(contador, 200);
}

TEST(Worker, AWorkerThatNeverRanFreesItsSignals) {
    auto* w = new Worker([](Progress_Callback) {});
    QPointer<WorkerSignals> s = w->worker_signals;
    delete w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.isNull(); }, 5000));
}

TEST(ReceptorChamadas, CallsFromOtherThreadsRunOnTheReceiversThreadInPostingOrder) {
    Receptor_Chamadas receptor;
    std::vector<int> valores(100, 0);  // plain: each slot written by the poster, read by the call
    std::vector<int> ordem;
    QThread* onde = nullptr;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) {
            valores[i] = i * i;
            receptor.Posta([&, i] {
                onde = QThread::currentThread();
                ordem.push_back(valores[i]);
            });
        }
    });
    t.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ordem.size() == 100; }, 5000));
    EXPECT_EQ(onde, QThread::currentThread());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ordem[i], i * i);
}

TEST(ReceptorChamadas, CallsStillQueuedWhenTheReceiverGoesAreDroppedWithoutRunning) {
    bool rodou = false;
    std::thread t;
    {
        Receptor_Chamadas receptor;
        t = std::thread([&] { receptor.Posta([&] { rodou = true; }); });
        t.join();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(rodou);
}

}  // namespace
