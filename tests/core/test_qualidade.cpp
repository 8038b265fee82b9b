// The quality rule of a device's values, without windows: live while polling runs and the latest
// read of every enabled slot of the device in the running task succeeded.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Defaut_Setup.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "estado_teste.h"

namespace {

// Checks when a device counts as live or as switched off, using the Quelt and its two slots as the
// sample and the Lumo as the bystander. A case prepares the shared global state through the
// Qualidade_ calls, the Enable flags and Set_Scan_Equipamento, and then the device-level answers
// are read back. Because that state outlives a test, it is reset before and after the cases. The
// last tests cover what a reset keeps and how numbers outside the tables are answered.
const FaixaSlots QUELT = SLOTS_EQUIPAMENTO[EQ_QUELT];  // two slots
const int Q0 = QUELT.primeiro, Q1 = QUELT.primeiro + 1;

struct Caso_Qualidade {
    const char* nome;
    std::function<void()> prepara;  // from: polling running, every slot enabled and never read
    bool vivo;
    bool desativado = false;  // not polled at all: no enabled slot
};

const Caso_Qualidade CASOS[] = {
    {"NeverReadInThisTask", [] {}, false},
    {"EverySlotReadWell", [] { Qualidade_Leitura_Boa(Q0, 1); Qualidade_Leitura_Boa(Q1, 2); }, true},
    {"OneSlotNotReadYet", [] { Qualidade_Leitura_Boa(Q0, 1); }, false},
    {"LatestReadOfOneSlotFailed",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Boa(Q1, 2);
         // The order matters: the failure comes after a good read of the same slot and must
         // override it, although Q0 is still good.
         Qualidade_Leitura_Falha(Q1);
     },
     false},
    {"GoodAgainAfterAFailure",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Falha(Q1);
         Qualidade_Leitura_Boa(Q1, 3);
     },
     true},
    {"ADisabledSlotDoesNotCount",
     [] {
         // Q1 is never read here, yet the device is live: with Q1 disabled, Q0 alone decides.
         Read_Regitro_RS485[Q1].Enable = false;
         Qualidade_Leitura_Boa(Q0, 1);
     },
     true},
    {"NoSlotEnabled",
     [] {
         Read_Regitro_RS485[Q0].Enable = false;
         Read_Regitro_RS485[Q1].Enable = false;
     },
     false, true},
    {"SwitchedOffAfterGoodReads",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Boa(Q1, 2);
         Read_Regitro_RS485[Q0].Enable = false;
         Read_Regitro_RS485[Q1].Enable = false;
     },
     false, true},
    {"SwitchedOnAgainIsLiveOnlyOnceReadAnew",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Boa(Q1, 2);
         // Both slots stay enabled, so the device is not live but does not count as switched off
         // either.
         Qualidade_Reinicia_Equipamento(EQ_QUELT);
     },
     false},
    {"PollingNotRunning",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Boa(Q1, 2);
         Set_Scan_Equipamento = false;
     },
     false},
    {"ANewTaskForgetsTheOldReads",
     [] {
         Qualidade_Leitura_Boa(Q0, 1);
         Qualidade_Leitura_Boa(Q1, 2);
         Qualidade_Reinicia();
     },
     false},
};

class QualidadeRegra : public ::testing::TestWithParam<Caso_Qualidade> {
  protected:
    void SetUp() override {
        Reinicia_Estado_Para_Teste();
        // Without polling running no device is live, which would hide what the cases about reads
        // are meant to show.
        Set_Scan_Equipamento = true;
    }
    void TearDown() override { Reinicia_Estado_Para_Teste(); }
};

TEST_P(QualidadeRegra, LiveOnlyWhileTheLatestReadsSucceeded) {
    GetParam().prepara();
    GetParam().prepara();
    EXPECT_EQ(Equipamento_Vivo(EQ_QUELT), GetParam().vivo);
    EXPECT_EQ(Equipamento_Desativado(EQ_QUELT), GetParam().desativado);
    // Another device's slots are never touched by the Quelt's reads.
    EXPECT_FALSE(Equipamento_Vivo(EQ_LUMO));
    // The Lumo was never read but its slots are enabled, so it is neither live nor switched off.
    EXPECT_FALSE(Equipamento_Desativado(EQ_LUMO));
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Casos, QualidadeRegra, ::testing::ValuesIn(CASOS),
                         [](const ::testing::TestParamInfo<Caso_Qualidade>& i) { return std::string(i.param.nome); });

// A device switched on again forgets its old reads; the others keep theirs.
TEST(Qualidade, SwitchingOnADeviceForgetsOnlyItsOwnReads) {
    Reinicia_Estado_Para_Teste();
    Set_Scan_Equipamento = true;
    for (int eq : {EQ_QUELT, EQ_LUMO}) {
        const FaixaSlots f = SLOTS_EQUIPAMENTO[eq];
        // The time grows with the slot number, so the latest read of the Quelt is that of Q1, 1000
        // + Q1, and the check below can tell which slot it came from.
        for (int n = f.primeiro; n < f.primeiro + f.quantidade; ++n) Qualidade_Leitura_Boa(n, 1000 + n);
    }
    Qualidade_Reinicia_Equipamento(EQ_QUELT);
    EXPECT_FALSE(Equipamento_Vivo(EQ_QUELT));
    EXPECT_EQ(Ultima_Leitura_Boa_Equipamento(EQ_QUELT), 1000 + Q1);  // the time of the last one stays
    EXPECT_TRUE(Equipamento_Vivo(EQ_LUMO));
    // Devices are numbered from 1 to TOTAL_EQUIPAMENTOS. The numbers just outside must be ignored
    // without disturbing the Lumo's reads.
    Qualidade_Reinicia_Equipamento(0);
    Qualidade_Reinicia_Equipamento(TOTAL_EQUIPAMENTOS + 1);
    EXPECT_FALSE(Equipamento_Desativado(0));
    EXPECT_TRUE(Equipamento_Vivo(EQ_LUMO));
    Reinicia_Estado_Para_Teste();
}

TEST(Qualidade, LastGoodReadIsKeptThroughFailuresAndNewTasks) {
    Reinicia_Estado_Para_Teste();
    Qualidade_Leitura_Boa(Q0, 1000);
    Qualidade_Leitura_Boa(Q1, 2500);
    Qualidade_Leitura_Falha(Q1);
    Qualidade_Reinicia();
    // A failure and a new task both clear the quality, but not the time of the last good read. For
    // the device the answer is 2500 from Q1, not 1000 from Q0.
    EXPECT_EQ(Ultima_Leitura_Boa(Q1), 2500);
    EXPECT_EQ(Ultima_Leitura_Boa_Equipamento(EQ_QUELT), 2500);
    EXPECT_EQ(Qualidade_Slot(Q1), Qualidade::Sem_Leitura);
    // Outside the table: no quality, no crash.
    EXPECT_EQ(Qualidade_Slot(-1), Qualidade::Sem_Leitura);
    // TOTAL_SCAN_EQUIPAMENTO is the first index past the last slot.
    EXPECT_EQ(Qualidade_Slot(TOTAL_SCAN_EQUIPAMENTO), Qualidade::Sem_Leitura);
    EXPECT_FALSE(Equipamento_Vivo(0));
    EXPECT_FALSE(Equipamento_Vivo(TOTAL_EQUIPAMENTOS + 1));
}

}  // namespace
