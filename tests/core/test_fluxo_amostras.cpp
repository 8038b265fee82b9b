// The bounded queues that carry the engine's reads to other consumers: order, the oldest dropped
// and counted when a consumer falls behind, a waiting consumer woken, every subscriber fed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Fluxo_Amostras.h"

namespace {

Amostra leitura(int slot, long bruto) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = Qualidade::Boa;
    a.t_ms = 1000 + slot;
    return a;
}

std::vector<int> slots(const std::vector<Amostra>& v) {
    std::vector<int> s;
    for (const auto& a : v) s.push_back(a.slot);
    return s;
}

}  // namespace

TEST(FilaAmostras, KeepsOrderAndDropsTheOldestWhenFull) {
    Fila_Amostras fila(3);
    for (int n = 0; n < 5; ++n) fila.Poe(leitura(n, n * 10));
    std::vector<Amostra> v;
    EXPECT_EQ(fila.Retira(v), 3u);
    EXPECT_EQ(slots(v), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(v[0].bruto, 20);
    EXPECT_EQ(fila.Descartadas(), 2u);
    EXPECT_EQ(fila.Retira(v), 0u);  // drained
    fila.Poe(leitura(7, 1));
    EXPECT_EQ(fila.Retira(v), 1u);  // appended after what the caller had
    EXPECT_EQ(slots(v), (std::vector<int>{2, 3, 4, 7}));
}

// A consumer far behind still learns that polling ended (and started again): the end of polling
// outlives the reads that came after it.
TEST(FilaAmostras, EndOfPollingIsNeverDroppedWhenFull) {
    Amostra fim;
    fim.tipo = Amostra::Tipo::Fim_Scan;
    fim.slot = -1;
    Fila_Amostras fila(3);
    fila.Poe(leitura(0, 0));
    fila.Poe(fim);
    for (int n = 1; n <= 4; ++n) fila.Poe(leitura(n, n));
    std::vector<Amostra> v;
    ASSERT_EQ(fila.Retira(v), 3u);
    EXPECT_EQ(v[0].tipo, Amostra::Tipo::Fim_Scan);
    EXPECT_EQ(slots(v), (std::vector<int>{-1, 3, 4}));
    EXPECT_EQ(fila.Descartadas(), 3u);
}

TEST(FilaAmostras, WaitReturnsOnASampleOrOnAWakeUp) {
    Fila_Amostras fila(8);
    EXPECT_FALSE(fila.Espera(1));
    std::thread produtor([&] { fila.Poe(leitura(1, 1)); });
    EXPECT_TRUE(fila.Espera(10000));
    produtor.join();
    std::vector<Amostra> v;
    fila.Retira(v);
    std::thread fim([&] { fila.Acorda(); });
    EXPECT_FALSE(fila.Espera(10000));  // woken, nothing pending
    fim.join();
}

TEST(FilaAmostras, EverySubscriberGetsEverySampleUntilItCancels) {
    auto a = std::make_shared<Fila_Amostras>(100);
    auto b = std::make_shared<Fila_Amostras>(100);
    Assina_Amostras(a);
    Assina_Amostras(b);
    Assina_Amostras(a);  // twice is once
    Publica_Leitura_Boa(4, 44, 5);
    Cancela_Amostras(b);
    Publica_Fim_Scan(6);
    Cancela_Amostras(a);
    Publica_Leitura_Boa(5, 55, 7);  // nobody listens

    std::vector<Amostra> va, vb;
    ASSERT_EQ(a->Retira(va), 2u);
    ASSERT_EQ(b->Retira(vb), 1u);
    EXPECT_EQ(va[0].slot, 4);
    EXPECT_EQ(va[0].bruto, 44);
    EXPECT_EQ(va[0].t_ms, 5);
    EXPECT_EQ(va[1].tipo, Amostra::Tipo::Fim_Scan);
    EXPECT_EQ(vb[0].slot, 4);
}

TEST(FilaAmostras, ProducerAndConsumerOnTwoThreadsLoseNothingWhileThereIsRoom) {
    Fila_Amostras fila(1 << 16);
    constexpr int total = 50000;
    std::thread produtor([&] {
        for (int n = 0; n < total; ++n) fila.Poe(leitura(n, n));
        fila.Acorda();
    });
    std::vector<Amostra> v;
    while (static_cast<int>(v.size()) < total) {
        fila.Espera(100);
        fila.Retira(v);
    }
    produtor.join();
    ASSERT_EQ(static_cast<int>(v.size()), total);
    for (int n = 0; n < total; ++n) ASSERT_EQ(v[n].slot, n);
    EXPECT_EQ(fila.Descartadas(), 0u);
}
