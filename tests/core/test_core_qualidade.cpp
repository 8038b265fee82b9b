// The quality rule of a device's values, without windows: live while polling runs and the latest
// read of every enabled slot of the device in the running task succeeded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "Registro_Equipamentos.h"

namespace {

// With a third slot, the cases that read only Q0 and Q1 would leave one enabled slot unread, and
// the device would not become live.
static_assert(Quantidade_Slots(DESCRICAO_QUELT) == 2, "the cases below use the Quelt's two slots");
const int Q0 = DESCRICAO_QUELT.primeiro_slot, Q1 = DESCRICAO_QUELT.primeiro_slot + 1;

// The name becomes the last part of the test's name, so it must be unique in the table and free of
// spaces and punctuation.
struct Caso_Qualidade {
    const char* nome;
    // From: polling running, every slot enabled and never read.
    std::function<void(Estado_Supervisao&)> prepara;
    bool vivo;
    // Differs from merely not being live: a device with enabled slots but no good reads is neither
    // live nor deactivated.
    bool desativado = false;  // not polled at all: no enabled slot
};

const Caso_Qualidade CASOS[] = {
    {"NeverReadInThisTask", [](Estado_Supervisao&) {}, false},
    {"EverySlotReadWell",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
     },
     true},
    {"OneSlotNotReadYet", [](Estado_Supervisao& e) { e.qualidade.Leitura_Boa(Q0, 1); }, false},
    {"LatestReadOfOneSlotFailed",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
         // Q0 is still good, but one enabled slot whose latest read failed is enough to take the
         // whole device out of live.
         e.qualidade.Leitura_Falha(Q1);
     },
     false},
    {"GoodAgainAfterAFailure",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Falha(Q1);
         e.qualidade.Leitura_Boa(Q1, 3);
     },
     true},
    {"ADisabledSlotDoesNotCount",
     [](Estado_Supervisao& e) {
         // Q1 is never read here; once disabled it is left out of the rule, and Q0 alone decides.
         e.Read_Regitro_RS485[Q1].Enable = false;
         e.qualidade.Leitura_Boa(Q0, 1);
     },
     true},
    {"NoSlotEnabled",
     [](Estado_Supervisao& e) {
         e.Read_Regitro_RS485[Q0].Enable = false;
         e.Read_Regitro_RS485[Q1].Enable = false;
     },
     false, true},
    {"SwitchedOffAfterGoodReads",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
         // The second argument is the new enable state, whatever the method's name suggests: false
         // stops the reading of the device, true resumes it.
         e.Desabilita_leitura(EQ_QUELT, false);
     },
     false, true},
    {"SwitchedOnAgainIsLiveOnlyOnceReadAnew",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
         e.Desabilita_leitura(EQ_QUELT, false);
         // The slots are enabled again, so the device is no longer deactivated, but the reads from
         // before the switch do not count and it is not live either.
         e.Desabilita_leitura(EQ_QUELT, true);
     },
     false},
    {"SwitchedOnAgainAndReadAnew",
     [](Estado_Supervisao& e) {
         e.Desabilita_leitura(EQ_QUELT, false);
         e.Desabilita_leitura(EQ_QUELT, true);
         e.qualidade.Leitura_Boa(Q0, 3);
         e.qualidade.Leitura_Boa(Q1, 4);
     },
     true},
    {"PollingNotRunning",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
         // Stopping the polling ends live although both reads were good. The device does not count
         // as deactivated, since its slots stay enabled.
         e.Set_Scan_Equipamento = false;
     },
     false},
    {"ANewTaskForgetsTheOldReads",
     [](Estado_Supervisao& e) {
         e.qualidade.Leitura_Boa(Q0, 1);
         e.qualidade.Leitura_Boa(Q1, 2);
         e.qualidade.Reinicia();
     },
     false},
};

class QualidadeRegra : public ::testing::TestWithParam<Caso_Qualidade> {
  protected:
    // Without polling switched on no case could be live, and the cases that expect false would
    // pass for the wrong reason.
    void SetUp() override { estado->Set_Scan_Equipamento = true; }
    std::unique_ptr<Estado_Supervisao> estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
};

TEST_P(QualidadeRegra, LiveOnlyWhileTheLatestReadsSucceeded) {
    GetParam().prepara(*estado);
    EXPECT_EQ(estado->Equipamento_Vivo(EQ_QUELT), GetParam().vivo);
    EXPECT_EQ(estado->Equipamento_Desativado(EQ_QUELT), GetParam().desativado);
    // Another device's slots are never touched by the Quelt's reads.
    EXPECT_FALSE(estado->Equipamento_Vivo(EQ_LUMO));
    // Its slots are enabled but unread, so it must be neither live nor deactivated in every case.
    EXPECT_FALSE(estado->Equipamento_Desativado(EQ_LUMO));
}

// A device switched on again forgets its old reads; the others keep theirs.
TEST(Qualidade, SwitchingOnADeviceForgetsOnlyItsOwnReads) {
    Estado_Supervisao e(Catalogo_Do_Caso());
    e.Set_Scan_Equipamento = true;
    // Each slot gets its own time, 1000 plus its number, so the check at the end can tell which
    // slot's time was returned.
    for (const Descricao_Equipamento* d : {&DESCRICAO_QUELT, &DESCRICAO_LUMO})
        for (int n = d->primeiro_slot; n < d->primeiro_slot + Quantidade_Slots(*d); ++n) e.qualidade.Leitura_Boa(n, 1000 + n);
    e.Desabilita_leitura(EQ_QUELT, false);
    e.Desabilita_leitura(EQ_QUELT, true);
    EXPECT_FALSE(e.Equipamento_Vivo(EQ_QUELT));
    EXPECT_TRUE(e.Equipamento_Vivo(EQ_LUMO));
    // The time of the last good read is kept for the tooltip of a section that is not live.
    EXPECT_EQ(e.Ultima_Leitura_Boa_Equipamento(EQ_QUELT), 1000 + Q1);
}

// The generator replaces the default numeric suffixes, so a failing case is reported by its name.
INSTANTIATE_TEST_SUITE_P(Casos, QualidadeRegra, ::testing::ValuesIn(CASOS),
                         [](const ::testing::TestParamInfo<Caso_Qualidade>& i) { return std::string(i.param.nome); });

TEST(Qualidade, LastGoodReadIsKeptThroughFailuresAndNewTasks) {
    auto estado = std::make_unique<Estado_Supervisao>(Catalogo_Do_Caso());
    Qualidade_Valores& q = estado->qualidade;
    EXPECT_EQ(estado->Ultima_Leitura_Boa_Equipamento(EQ_QUELT), 0);  // none yet
    // Two different times show that the device takes the newest, 2500. Neither the failure nor
    // Reinicia erases it, while the quality of the slot does go back to Sem_Leitura.
    q.Leitura_Boa(Q0, 1000);
    q.Leitura_Boa(Q1, 2500);
    q.Leitura_Falha(Q1);
    q.Reinicia();
    EXPECT_EQ(q.Ultima_Leitura_Boa(Q1), 2500);
    EXPECT_EQ(estado->Ultima_Leitura_Boa_Equipamento(EQ_QUELT), 2500);
    EXPECT_EQ(estado->Ultima_Leitura_Boa_Equipamento(EQ_LUMO), 0);
    EXPECT_EQ(q.Do_Slot(Q1), Qualidade::Sem_Leitura);
    // Outside the table: no quality, no crash.
    EXPECT_EQ(q.Do_Slot(-1), Qualidade::Sem_Leitura);
    // Slot 178 lies past the catalogue but still inside the 200 table entries; the next check goes
    // past the table itself. Both must answer as unread.
    EXPECT_EQ(q.Do_Slot(TOTAL_SCAN_EQUIPAMENTO), Qualidade::Sem_Leitura);
    EXPECT_EQ(q.Do_Slot(DEFAULT_MAX_REGISTRE), Qualidade::Sem_Leitura);
    // Reports for slots outside the table must be ignored, not stored: the time asked for below is
    // still 0.
    q.Leitura_Boa(-1, 5);
    q.Leitura_Falha(DEFAULT_MAX_REGISTRE);
    EXPECT_EQ(q.Ultima_Leitura_Boa(-1), 0);
    // Polling is switched on so that the false results come from the device numbers, 0 and 12,
    // which lie on either side of the valid 1 to 11.
    estado->Set_Scan_Equipamento = true;
    EXPECT_FALSE(estado->Equipamento_Vivo(0));
    EXPECT_FALSE(estado->Equipamento_Vivo(TOTAL_EQUIPAMENTOS + 1));
}

// Two states share nothing: reads counted in one are not seen by the other.
TEST(Qualidade, EachStateKeepsItsOwnQuality) {
    Estado_Supervisao a(Catalogo_Do_Caso()), b(Catalogo_Do_Caso());
    a.Set_Scan_Equipamento = true;
    // Polling runs in both states, so the only difference left between them is the reads given to
    // the first.
    b.Set_Scan_Equipamento = true;
    a.qualidade.Leitura_Boa(Q0, 1);
    a.qualidade.Leitura_Boa(Q1, 2);
    EXPECT_TRUE(a.Equipamento_Vivo(EQ_QUELT));
    EXPECT_FALSE(b.Equipamento_Vivo(EQ_QUELT));
    EXPECT_EQ(b.qualidade.Do_Slot(Q0), Qualidade::Sem_Leitura);
}

}  // namespace
