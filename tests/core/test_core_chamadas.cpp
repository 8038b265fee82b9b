// The calls posted to the GUI thread: one queue for every receiver of the application, in posting
// order across receivers, owned by the application object and freed with it. Each test makes an
// application object of its own (this program has no shared one), so that it can end it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Port_Com_RS485.h"

namespace {

// The eventfds this process has open.
int Eventfds_Abertos() {
    int n = 0;
    for (const QFileInfo& f : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (f.symLinkTarget().contains(QStringLiteral("eventfd")) || f.readLink().contains(QStringLiteral("eventfd")))
            ++n;
    return n;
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
    const int antes = Eventfds_Abertos();
    auto a = std::make_unique<Aplicacao>();
    {
        std::vector<std::unique_ptr<Receptor_Chamadas>> receptores;
        for (int i = 0; i < 20; ++i) receptores.push_back(std::make_unique<Receptor_Chamadas>());
        EXPECT_EQ(Eventfds_Abertos(), antes + 1);  // one queue, however many receivers
        EXPECT_EQ(a->app->findChildren<QSocketNotifier*>().size(), 1);
    }
    // No receiver left: the application still holds the queue for the next one.
    EXPECT_EQ(Eventfds_Abertos(), antes + 1);
    a.reset();
    EXPECT_EQ(Eventfds_Abertos(), antes);
}

TEST(FilaChamadas, AReceiverThatOutlivesTheApplicationPostsSafelyAndFreesTheQueueLast) {
    const int antes = Eventfds_Abertos();
    auto a = std::make_unique<Aplicacao>();
    auto receptor = std::make_unique<Receptor_Chamadas>();
    // The receiver is a plain object here, not a child of the application.
    a.reset();
    EXPECT_EQ(Eventfds_Abertos(), antes + 1);  // still held by the receiver
    bool rodou = false;
    receptor->Posta([&] { rodou = true; });  // nothing runs it any more
    receptor.reset();
    EXPECT_FALSE(rodou);
    EXPECT_EQ(Eventfds_Abertos(), antes);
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
