/*
 * Two polling loops that test a condition, pause and test again until a monotonic time limit; the
 * second also runs Qt events between tests.
 */
#include "espera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <thread>

bool Espera_Ate(const std::function<bool()>& condicao, int ms) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condicao()) {
        // Catches a condition that came true during the last sleep.
        if (std::chrono::steady_clock::now() > limite) return condicao();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Espera_Ate_Com_Eventos(const std::function<bool()>& condicao, int ms) {
    const QDeadlineTimer limite(ms, Qt::PreciseTimer);
    while (!condicao()) {
        if (limite.hasExpired()) return condicao();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Run explicitly because processEvents alone leaves deferred deletes pending when no event
        // loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 resta = limite.remainingTime();
        // Never sleeps past the limit: with 2 ms left it sleeps 2, not 5.
        if (resta > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(5, resta)));
    }
    return true;
}
