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

// A consumer far behind still learns that polling ended (and started again), that a device was
// switched off or on, how the gateway fared and how a write settled: each of these outlives the
// reads that came after it.
class FilaAmostrasAvisos : public ::testing::TestWithParam<Amostra::Tipo> {};

TEST_P(FilaAmostrasAvisos, NeverDroppedWhenFull) {
    Amostra aviso;
    aviso.tipo = GetParam();
    aviso.slot = -1;
    aviso.equipamento = 4;
    Fila_Amostras fila(3);
    fila.Poe(leitura(0, 0));
    fila.Poe(aviso);
    for (int n = 1; n <= 4; ++n) fila.Poe(leitura(n, n));
    std::vector<Amostra> v;
    ASSERT_EQ(fila.Retira(v), 3u);
    EXPECT_EQ(v[0].tipo, GetParam());
    EXPECT_EQ(v[0].equipamento, 4);
    EXPECT_EQ(slots(v), (std::vector<int>{-1, 3, 4}));
    EXPECT_EQ(fila.Descartadas(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Tipos, FilaAmostrasAvisos,
                         ::testing::Values(Amostra::Tipo::Fim_Scan, Amostra::Tipo::Equipamento_Desligado,
                                           Amostra::Tipo::Equipamento_Ligado, Amostra::Tipo::Gateway_Conectado,
                                           Amostra::Tipo::Gateway_Falhou, Amostra::Tipo::Escrita));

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
    Fluxo_Amostras fluxo;
    Fluxo_Amostras outro;  // another stream: nothing of it reaches the first one's subscribers
    auto a = std::make_shared<Fila_Amostras>(100);
    auto b = std::make_shared<Fila_Amostras>(100);
    fluxo.Assina(a);
    fluxo.Assina(b);
    fluxo.Assina(a);  // twice is once
    outro.Publica_Leitura_Boa(9, 99, 1);
    fluxo.Publica_Leitura_Boa(4, 44, 5);
    fluxo.Cancela(b);
    fluxo.Publica_Leitura_Falha(3, 33, 6);
    fluxo.Publica_Fim_Scan(7);
    fluxo.Cancela(a);
    fluxo.Publica_Leitura_Boa(5, 55, 8);  // nobody listens

    std::vector<Amostra> va, vb;
    ASSERT_EQ(a->Retira(va), 3u);
    ASSERT_EQ(b->Retira(vb), 1u);
    EXPECT_EQ(va[0].tipo, Amostra::Tipo::Leitura);
    EXPECT_EQ(va[0].slot, 4);
    EXPECT_EQ(va[0].bruto, 44);
    EXPECT_EQ(va[0].t_ms, 5);
    EXPECT_EQ(va[0].qualidade, Qualidade::Boa);
    EXPECT_EQ(va[1].tipo, Amostra::Tipo::Leitura);
    EXPECT_EQ(va[1].slot, 3);
    EXPECT_EQ(va[1].bruto, 33);
    EXPECT_EQ(va[1].qualidade, Qualidade::Falha);
    EXPECT_EQ(va[2].tipo, Amostra::Tipo::Fim_Scan);
    EXPECT_EQ(va[2].t_ms, 7);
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
