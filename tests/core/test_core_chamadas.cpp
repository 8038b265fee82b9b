// The calls posted to the GUI thread: one queue for every receiver of the application, in posting
// order across receivers, owned by the application object and freed with it. Each test makes an
// application object of its own (this program has no shared one), so that it can end it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Port_Com_RS485.h"

namespace {

// The queue's eventfd, as the notifier the application holds for it watches it (-1: none), and how
// many such notifiers the application holds.
int Fd_Da_Fila(QCoreApplication& app, int* notificadores = nullptr) {
    int fd = -1, n = 0;
    for (QSocketNotifier* s : app.findChildren<QSocketNotifier*>()) {
        if (s->parent() == nullptr || s->parent()->objectName() != QLatin1String("norvex_fila_chamadas")) continue;
        fd = static_cast<int>(s->socket());
        ++n;
    }
    if (notificadores != nullptr) *notificadores = n;
    return fd;
}

bool Aberto(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

bool E_Eventfd(int fd) {
    char alvo[256] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), alvo, sizeof alvo - 1);
    return n > 0 && std::string(alvo, static_cast<std::size_t>(n)).find("eventfd") != std::string::npos;
}

// Runs the application's events until `condicao` holds, 5 s at most.
template <typename F>
bool Processa_Ate(F condicao) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > fim) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct Aplicacao {
    int argc = 1;
    char nome[16] = "test_core";
    char* argv[2] = {nome, nullptr};
    std::unique_ptr<QCoreApplication> app = std::make_unique<QCoreApplication>(argc, argv);
};

TEST(FilaChamadas, CallsOfEveryReceiverRunOnTheApplicationsThreadInPostingOrder) {
    Aplicacao a;
    Receptor_Chamadas um, dois;
    std::vector<std::string> ordem;
    std::thread t([&] {
        for (int i = 0; i < 50; ++i) {
            um.Posta([&, i] { ordem.push_back("um " + std::to_string(i)); });
            dois.Posta([&, i] { ordem.push_back("dois " + std::to_string(i)); });
        }
    });
    t.join();
    ASSERT_TRUE(Processa_Ate([&] { return ordem.size() == 100; }));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ordem[2 * i], "um " + std::to_string(i));
        EXPECT_EQ(ordem[2 * i + 1], "dois " + std::to_string(i));
    }
}

TEST(FilaChamadas, OneQueueForAllReceiversOwnedByTheApplicationAndFreedWithIt) {
    auto a = std::make_unique<Aplicacao>();
    int fd = -1;
    {
        std::vector<std::unique_ptr<Receptor_Chamadas>> receptores;
        for (int i = 0; i < 20; ++i) receptores.push_back(std::make_unique<Receptor_Chamadas>());
        int notificadores = 0;
        fd = Fd_Da_Fila(*a->app, &notificadores);
        EXPECT_EQ(notificadores, 1);  // one queue, however many receivers
        ASSERT_TRUE(E_Eventfd(fd));
    }
    // No receiver left: the application still holds the queue for the next one.
    EXPECT_TRUE(Aberto(fd));
    a.reset();
    EXPECT_FALSE(Aberto(fd));
}

TEST(FilaChamadas, AReceiverThatOutlivesTheApplicationPostsSafelyAndFreesTheQueueLast) {
    auto a = std::make_unique<Aplicacao>();
    auto receptor = std::make_unique<Receptor_Chamadas>();  // a plain object, not a child of the application
    const int fd = Fd_Da_Fila(*a->app);
    ASSERT_TRUE(E_Eventfd(fd));
    a.reset();
    EXPECT_TRUE(Aberto(fd));  // still held by the receiver
    bool rodou = false;
    receptor->Posta([&] { rodou = true; });  // nothing runs it any more
    receptor.reset();
    EXPECT_FALSE(rodou);
    EXPECT_FALSE(Aberto(fd));
}

TEST(FilaChamadas, ANewApplicationGetsAQueueOfItsOwn) {
    for (int vez = 0; vez < 2; ++vez) {
        Aplicacao a;
        Receptor_Chamadas receptor;
        bool rodou = false;
        std::thread t([&] { receptor.Posta([&] { rodou = true; }); });
        t.join();
        EXPECT_TRUE(Processa_Ate([&] { return rodou; })) << vez;
    }
}

}  // namespace
