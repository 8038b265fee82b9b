// The alarm model without threads: every transition of the state model, operator actions (and
// those that do not apply), shelving, out of service, restart, the communication and gateway
// alarms, writes in the journal, the list's order, counts and the flood figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modelo_Alarmes.h"
#include "caso_alarmes.h"

namespace {

// Drives one alarm model by hand: samples, ticks and operator calls go in with times chosen by the
// test, and the state, events, counts and figures are read back. Samples and ticks play the part
// of the equipment and the clock, so a test decides exactly which millisecond a limit falls on.
// Caso wraps a fresh model over the small plant of caso_alarmes.h; table-driven suites run rows
// against it and single tests write their sequence out. Events pile up in the model until taken,
// so a test that wants only the later ones must drain the earlier ones first.
struct Caso {
    // A default only: the struct is an aggregate, so a test can brace-initialise it with a model
    // built from another alarm list, as the line alarm's test does.
    Modelo_Alarmes m{Alarmes(), Equipamentos()};

    // The sample is applied without a tick, so whatever changes comes from the read alone; a test
    // that needs time to pass calls Tique itself.
    void Le(int slot, long valor, std::int64_t t) { m.Aplica(Leitura(slot, valor, t)); }
    void Falha_Em(int slot, std::int64_t t) { m.Aplica(Falha(slot, t)); }
    // Every slot of the device read good (the device is live).
    void Le_Todos(int eq, std::int64_t t, long valor = 0) {
        // The slots come from the device's own range, so this stays a complete cycle if the device
        // gains a slot. The same value goes to all of them: the default 0 clears masks and flags,
        // while another value would also raise the alarms that match it.
        for (const auto& e : Equipamentos())
            if (e.numero == eq)
                for (int n = e.primeiro_slot; n < e.primeiro_slot + e.quantidade; ++n) Le(n, valor, t);
    }
    // The id must be one the model holds, since Situacao gives null for an unknown one.
    Estado_Alarme Estado(const std::string& id) const { return m.Situacao(id)->estado; }
    std::vector<Evento> Eventos() {
        std::vector<Evento> v;
        // Taking the events empties the model's queue, so a second call returns only what happened
        // since the first.
        m.Retira_Eventos(v);
        return v;
    }
    // The whole queue is drained to filter it: events of other alarms are lost with the call. A
    // test that looks at two alarms over the same stretch must take Eventos() once and sort them
    // itself.
    std::vector<Evento> Eventos_De(const std::string& id) {
        std::vector<Evento> v;
        for (auto& e : Eventos())
            if (e.alarme_id == id) v.push_back(e);
        return v;
    }
};

// ---- The state model, step by step -------------------------------------------------

enum class Op {
    // The switch in the Estados test turns each into one call. Ativa, Limpa, Falha_Leitura, Tick,
    // Desliga and Liga stand for the equipment and the clock; the others are operator calls, whose
    // return value is checked as well.
    Ativa, Limpa, Falha_Leitura, Reconhece, Reconhece_Todos, Suspende, Suspende_Sem_Tempo, Suspende_Sem_Motivo,
    Retira_Suspensao, Tick, Desliga, Liga
};

// Holds just what differs from row to row; time, device, severity and user follow from the step
// and are checked in the test body.
struct Ev {
    Evento::Tipo tipo;
    Estado_Alarme estado;
};
// Tr expects something the alarm did by itself, so an event without a user; Ac expects an
// operator's action, which must carry his name.
Ev Tr(Estado_Alarme e) { return {Evento::Tipo::Transicao, e}; }
Ev Ac(Estado_Alarme e) { return {Evento::Tipo::Acao, e}; }

// Steps run in order on one model, so each expected state rests on all the steps before it. An
// empty `eventos` is a check too: the step must be silent, and an operator call must also return
// false and leave the version alone.
struct Passo {
    Op op;
    // Fractions reach single milliseconds: a shelving made at 2 for 60 s ends at 62, and a tick at
    // 61.999 must still find it shelved.
    double t;                 // seconds after T0
    Estado_Alarme estado;     // the alarm's state after the step
    std::vector<Ev> eventos;  // the alarm's events the step left
};

struct Caso_Estados {
    const char* nome;
    std::vector<Passo> passos;
};

// The alarm under test is TRIP. Shelving is for 60 s.

std::ostream& operator<<(std::ostream& o, const Caso_Estados& c) { return o << c.nome; }

class Estados : public ::testing::TestWithParam<Caso_Estados> {};

TEST_P(Estados, EachStepLeavesItsStateAndEvents) {
    Caso c;
    const std::string usuario = "ana";
    for (std::size_t k = 0; k < GetParam().passos.size(); ++k) {
        const Passo& p = GetParam().passos[k];
        const std::int64_t t = s(p.t);
        // Taken before the call, so that a refused action can be shown to have left the version
        // where it was.
        const std::uint64_t versao = c.m.versao();
        // Cleared by the cases that are samples or ticks: they return nothing to compare with the
        // expected events.
        bool acao = true;
        bool aplicou = false;
        switch (p.op) {
            // Bit 1 is set along with bit 2 (or left), so only bit 2 decides.
            case Op::Ativa: c.Le(K_DTA, 0b110, t); acao = false; break;
            case Op::Limpa: c.Le(K_DTA, 0b010, t); acao = false; break;
            case Op::Falha_Leitura: c.Falha_Em(K_DTA, t); acao = false; break;
            case Op::Reconhece: aplicou = c.m.Reconhece(TRIP, usuario, t); break;
            // The bulk call returns how many alarms it acknowledged; "more than none" makes it
            // comparable with the yes or no of the single actions.
            case Op::Reconhece_Todos: aplicou = c.m.Reconhece_Todos(usuario, t) > 0; break;
            case Op::Suspende: aplicou = c.m.Suspende(TRIP, 60'000, "sensor em manutenção", usuario, t); break;
            case Op::Suspende_Sem_Tempo: aplicou = c.m.Suspende(TRIP, 0, "sensor em manutenção", usuario, t); break;
            // A reason made of blanks counts as no reason, so the call is refused like the one
            // with no time.
            case Op::Suspende_Sem_Motivo: aplicou = c.m.Suspende(TRIP, 60'000, "  ", usuario, t); break;
            case Op::Retira_Suspensao: aplicou = c.m.Retira_Suspensao(TRIP, usuario, t); break;
            case Op::Tick: c.m.Tique(t); acao = false; break;
            case Op::Desliga: c.m.Aplica(Do_Tipo(Amostra::Tipo::Equipamento_Desligado, t, KALDER)); acao = false; break;
            case Op::Liga: c.m.Aplica(Do_Tipo(Amostra::Tipo::Equipamento_Ligado, t, KALDER)); acao = false; break;
        }
        SCOPED_TRACE("step " + std::to_string(k));
        // Every alarm's events are kept, not just TRIP's: a refused action must leave none
        // anywhere, while an accepted sample may rightly leave some for other alarms, as switching
        // the device off does.
        const std::vector<Evento> todos = c.Eventos();
        std::vector<Evento> eventos;
        for (const auto& e : todos)
            if (e.alarme_id == TRIP) eventos.push_back(e);
        EXPECT_EQ(c.Estado(TRIP), p.estado) << Texto_Estado(c.Estado(TRIP));
        // Fatal on purpose: the loop below indexes both lists with the same counter.
        ASSERT_EQ(eventos.size(), p.eventos.size());
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            EXPECT_EQ(eventos[i].tipo, p.eventos[i].tipo);
            EXPECT_EQ(eventos[i].estado, p.eventos[i].estado) << Texto_Estado(eventos[i].estado);
            // Events are stamped with the time of the sample, tick or action that caused them. In
            // ShelvingEndsWithTheConditionInactive the shelving is due at 3 + 60 = 63, but the
            // next tick comes at 70, and 70 is the time expected.
            EXPECT_EQ(eventos[i].t_ms, t);
            EXPECT_EQ(eventos[i].equipamento, KALDER);
            EXPECT_EQ(eventos[i].equipamento_nome, "Kalder");
            EXPECT_EQ(eventos[i].severidade, Severidade::Trip);
            // Actions carry the operator; what the alarm did by itself carries nobody.
            EXPECT_EQ(eventos[i].usuario, eventos[i].tipo == Evento::Tipo::Acao ? usuario : "");
        }
        if (acao) {
            // Checked both ways: an action that says it applied must have left an event of TRIP,
            // and one that says it did not must have left none.
            EXPECT_EQ(aplicou, !p.eventos.empty());
            if (!aplicou) {
                EXPECT_TRUE(todos.empty()) << "an action that does not apply leaves no event";
                EXPECT_EQ(c.m.versao(), versao) << "an action that does not apply changes nothing";
            }
        }
    }
}

// Some rows turn on one rule. Shelving again replaces the end time: 50 + 60 = 110, so the tick at
// 62, when the first would have ended, does nothing. Going out of service drops a shelving, so
// after ShelvedThenOutOfService the tick at 70 is silent. A shelving that ends with the condition
// gone leads to Normal, not to Returned, and one that ends with it present asks for a new
// acknowledgement.
INSTANTIATE_TEST_SUITE_P(
    Alarme, Estados,
    ::testing::Values(
        Caso_Estados{"AcknowledgedThenCleared",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Ativa, 2, ANR, {}},  // the same value again
                      {Op::Reconhece, 3, AR, {Ac(AR)}},
                      {Op::Limpa, 4, NORMAL, {Tr(NORMAL)}}}},
        Caso_Estados{"ClearedThenAcknowledged",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Limpa, 2, RNR, {Tr(RNR)}},
                      {Op::Reconhece, 3, NORMAL, {Ac(NORMAL)}}}},
        Caso_Estados{"ActiveAgainBeforeAnybodyAcknowledged",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Limpa, 2, RNR, {Tr(RNR)}},
                      {Op::Ativa, 3, ANR, {Tr(ANR)}},
                      {Op::Reconhece_Todos, 4, AR, {Ac(AR)}},
                      {Op::Limpa, 5, NORMAL, {Tr(NORMAL)}},
                      {Op::Ativa, 6, ANR, {Tr(ANR)}}}},
        Caso_Estados{"AFailedReadChangesNothing",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Falha_Leitura, 2, ANR, {}},
                      {Op::Ativa, 3, ANR, {}},
                      {Op::Limpa, 4, RNR, {Tr(RNR)}}}},
        Caso_Estados{"ShelvingEndsWithTheConditionActive",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Suspende, 2, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Limpa, 3, SUSPENSO, {}},
                      {Op::Ativa, 4, SUSPENSO, {}},
                      {Op::Tick, 61.999, SUSPENSO, {}},
                      {Op::Tick, 62, ANR, {Tr(ANR)}}}},
        Caso_Estados{"ShelvingEndsWithTheConditionInactive",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Reconhece, 2, AR, {Ac(AR)}},
                      {Op::Suspende, 3, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Limpa, 4, SUSPENSO, {}},
                      {Op::Tick, 70, NORMAL, {Tr(NORMAL)}},
                      {Op::Tick, 80, NORMAL, {}}}},
        Caso_Estados{"ShelvedWhileNormalComesBackActive",
                     {{Op::Suspende, 1, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Ativa, 2, SUSPENSO, {}},
                      {Op::Tick, 61, ANR, {Tr(ANR)}}}},
        Caso_Estados{"UnshelvedByTheOperator",
                     {{Op::Suspende, 1, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Ativa, 2, SUSPENSO, {}},
                      {Op::Retira_Suspensao, 3, ANR, {Ac(ANR)}},
                      {Op::Tick, 61, ANR, {}}}},
        Caso_Estados{"ShelvedAgainForAnotherTime",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Suspende, 2, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Suspende, 50, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Tick, 62, SUSPENSO, {}},
                      {Op::Tick, 110, ANR, {Tr(ANR)}}}},
        Caso_Estados{"OutOfServiceAndBack",
                     {{Op::Ativa, 1, ANR, {Tr(ANR)}},
                      {Op::Desliga, 2, FORA, {Tr(FORA)}},
                      {Op::Limpa, 3, FORA, {}},  // a read still queued when it went off
                      {Op::Ativa, 4, FORA, {}},
                      {Op::Liga, 5, NORMAL, {Tr(NORMAL)}},
                      // The same value as the last one read: still evaluated, the device was off.
                      {Op::Ativa, 6, ANR, {Tr(ANR)}}}},
        Caso_Estados{"ShelvedThenOutOfService",
                     {{Op::Suspende, 1, SUSPENSO, {Ac(SUSPENSO)}},
                      {Op::Desliga, 2, FORA, {Tr(FORA)}},
                      {Op::Liga, 3, NORMAL, {Tr(NORMAL)}},
                      {Op::Tick, 70, NORMAL, {}}}},
        Caso_Estados{"ActionsThatDoNotApply",
                     {{Op::Reconhece, 1, NORMAL, {}},
                      {Op::Reconhece_Todos, 1, NORMAL, {}},
                      {Op::Retira_Suspensao, 1, NORMAL, {}},
                      {Op::Suspende_Sem_Tempo, 1, NORMAL, {}},
                      {Op::Suspende_Sem_Motivo, 1, NORMAL, {}},
                      {Op::Ativa, 2, ANR, {Tr(ANR)}},
                      {Op::Reconhece, 3, AR, {Ac(AR)}},
                      {Op::Reconhece, 4, AR, {}},
                      {Op::Desliga, 5, FORA, {Tr(FORA)}},
                      {Op::Reconhece, 6, FORA, {}},
                      {Op::Suspende, 6, FORA, {}}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// What an action leaves on the alarm: who and when, the shelving's time and reason, and that a
// new activation is unacknowledged again.
TEST(Alarme, ActionsRecordWhoAndWhen) {
    Caso c;
    c.Le(K_DTA, 4, s(1));
    ASSERT_TRUE(c.m.Reconhece(TRIP, "ana", s(2)));
    // The pointer is taken once and read again after each later call, so the test also relies on
    // the model updating this record in place.
    const Situacao_Alarme* sit = c.m.Situacao(TRIP);
    EXPECT_EQ(sit->reconhecido_por, "ana");
    EXPECT_EQ(sit->reconhecido_ms, s(2));
    EXPECT_EQ(sit->ativo_desde_ms, s(1));
    c.Le(K_DTA, 0, s(3));
    EXPECT_EQ(sit->retornou_ms, s(3));
    // The return time and the acknowledging name belong to one activation; a new one starts with
    // both empty, or the alarm would look already handled.
    c.Le(K_DTA, 4, s(4));
    EXPECT_EQ(sit->estado, ANR);
    EXPECT_EQ(sit->reconhecido_por, "") << "a new activation waits for a new acknowledgement";
    EXPECT_EQ(sit->retornou_ms, 0);
    // Drains the events so far, so that the shelving's event below stands alone in the list.
    c.Eventos();

    ASSERT_TRUE(c.m.Suspende(TRIP, 90 * 60'000, "troca do sensor", "bruno", s(5)));
    // 90 minutes are 5400 s, so a shelving made at 5 ends at 5405. What is kept is the absolute
    // end, not the duration.
    EXPECT_EQ(sit->suspenso_ate_ms, s(5 + 90 * 60));
    EXPECT_EQ(sit->motivo_suspensao, "troca do sensor");
    EXPECT_EQ(sit->suspenso_por, "bruno");
    auto ev = c.Eventos();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].detalhe, "Suspenso por 1 h 30 min: troca do sensor");
    ASSERT_TRUE(c.m.Retira_Suspensao(TRIP, "carla", s(6)));
    EXPECT_EQ(sit->suspenso_ate_ms, 0);
    EXPECT_EQ(sit->motivo_suspensao, "");
    ev = c.Eventos();
    ASSERT_EQ(ev.size(), 1u);
    // The event names who ended the shelving, not bruno who began it. The mask still reads 4, so
    // the alarm comes back active and unacknowledged.
    EXPECT_EQ(ev[0].usuario, "carla");
    EXPECT_EQ(ev[0].estado, ANR);
}

TEST(Alarme, AcknowledgeAllActsOnEveryUnacknowledgedAlarmOnce) {
    Caso c;
    // 0b101 sets bits 0 and 2, which belong to alarme_s1 and alarme_enr1.
    c.Le(K_ATA, 0b101, s(1));  // two alarms of one mask
    c.Le(K_DTA, 4, s(1));
    c.Le(K_DTA, 0, s(2));      // returned, unacknowledged
    c.Le(L_FALHA, 1, s(3));
    // Acknowledged beforehand so that the bulk call has one to leave alone: it must count 3, the
    // two of the mask and the returned trip, not 4.
    ASSERT_TRUE(c.m.Reconhece("lumo/falha", "ana", s(4)));
    c.Eventos();
    EXPECT_EQ(c.m.Reconhece_Todos("bruno", s(5)), 3);
    const auto ev = c.Eventos();
    ASSERT_EQ(ev.size(), 3u);
    for (const auto& e : ev) {
        EXPECT_EQ(e.tipo, Evento::Tipo::Acao);
        EXPECT_EQ(e.usuario, "bruno");
    }
    EXPECT_EQ(c.Estado("kalder/alarme_s1"), AR);
    EXPECT_EQ(c.Estado("kalder/alarme_enr1"), AR);
    // The same call ends differently by condition: an alarm still active becomes acknowledged, one
    // that has returned goes to Normal.
    EXPECT_EQ(c.Estado(TRIP), NORMAL);
    // The bulk call must not put bruno's name over an acknowledgement already given.
    EXPECT_EQ(c.m.Situacao("lumo/falha")->reconhecido_por, "ana");
    EXPECT_EQ(c.m.Reconhece_Todos("bruno", s(6)), 0);
    EXPECT_TRUE(c.Eventos().empty());
}

// ---- Conditions --------------------------------------------------------------------

struct Caso_Condicao {
    const char* nome;
    int slot;
    long valor;
    std::vector<std::string> ativos;  // of the slot's alarms, those active after the read
};

std::ostream& operator<<(std::ostream& o, const Caso_Condicao& c) { return o << c.nome; }

class Condicoes : public ::testing::TestWithParam<Caso_Condicao> {};

TEST_P(Condicoes, AGoodReadEvaluatesEveryAlarmOfItsSlot) {
    Caso c;
    const auto& p = GetParam();
    c.Le(p.slot, p.valor, s(1));
    for (const auto& d : Alarmes()) {
        // Alarms of the slot missing from `ativos` are checked as well, and must be Normal; alarms
        // of other slots are left out.
        if (d.slot != p.slot) continue;
        const bool esperado = std::find(p.ativos.begin(), p.ativos.end(), d.id) != p.ativos.end();
        EXPECT_EQ(c.Estado(d.id), esperado ? ANR : NORMAL) << d.id;
        // `ativo` holds the condition and `estado` the operator's view of it; they can differ, as
        // under shelving, so both are checked.
        EXPECT_EQ(c.m.Situacao(d.id)->ativo, esperado) << d.id;
    }
}

// OtherBitsOnly sets every one of the 16 bits except 0 and 2, the two with alarms.
// ValueThreeIsNeither tells a comparison from a bit test: 3 has bits 0 and 1 set, so testing bits
// would raise both level alarms, while comparing the whole value raises neither.
INSTANTIATE_TEST_SUITE_P(
    Alarme, Condicoes,
    ::testing::Values(Caso_Condicao{"BitZero", K_ATA, 0b001, {"kalder/alarme_s1"}},
                      Caso_Condicao{"BitTwo", K_ATA, 0b100, {"kalder/alarme_enr1"}},
                      Caso_Condicao{"OtherBitsOnly", K_ATA, 0b1111111111111010, {}},
                      Caso_Condicao{"AllBits", K_ATA, 0xFFFF, {"kalder/alarme_s1", "kalder/alarme_enr1"}},
                      Caso_Condicao{"ValueOne", L_ALARME, 1, {"lumo/nivel_baixo"}},
                      Caso_Condicao{"ValueTwo", L_ALARME, 2, {"lumo/nivel_alto"}},
                      Caso_Condicao{"ValueThreeIsNeither", L_ALARME, 3, {}},
                      Caso_Condicao{"NonZero", L_FALHA, 7, {"lumo/falha"}},
                      Caso_Condicao{"Zero", L_FALHA, 0, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Alarme, OneValueMovesBetweenTheAlarmsOfItsSlot) {
    Caso c;
    c.Le(L_ALARME, 1, s(1));
    // One read ends the first alarm and starts the second, so both carry its time. The first stays
    // returned because nobody acknowledged it.
    c.Le(L_ALARME, 2, s(2));
    EXPECT_EQ(c.Estado("lumo/nivel_baixo"), RNR);
    EXPECT_EQ(c.Estado("lumo/nivel_alto"), ANR);
    EXPECT_EQ(c.m.Situacao("lumo/nivel_baixo")->retornou_ms, s(2));
}

// ---- Communication and gateway alarms ----------------------------------------------

const std::string COM = "kalder/comunicacao";

TEST(Comunicacao, ASlowCycleRaisesNothing) {
    Caso c;
    c.Le(K_TEMP, 650, s(0));  // polling starts; the rest of the device comes a cycle later
    c.m.Tique(s(15));
    c.Le_Todos(KALDER, s(16));
    // 24 s have gone by with no read at all. Silence by itself counts nothing; a failed read has
    // to start the count.
    c.m.Tique(s(40));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    EXPECT_TRUE(c.Eventos_De(COM).empty());
}

TEST(Comunicacao, TenSecondsFromTheFirstFailedReadNotFromPlay) {
    Caso c;
    c.Le_Todos(KALDER, s(0));
    c.Falha_Em(K_ATA, s(50));
    c.Falha_Em(K_ATA, s(52));  // a later failure does not restart the count
    // The limit is inclusive: with the first failure at 50, 9.999 s later is still Normal and 10 s
    // raises the alarm. Counting from the failure at 52 would put it off until 62.
    c.m.Tique(s(59.999));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    c.m.Tique(s(60));
    EXPECT_EQ(c.Estado(COM), ANR);
    // Filtered by id because the queue also holds the line for the start of polling.
    const auto ev = c.Eventos_De(COM);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].t_ms, s(60));
    EXPECT_EQ(ev[0].texto, "Sem comunicação");
}

TEST(Comunicacao, AFailedReadTenSecondsOnRaisesItWithoutATick) {
    Caso c;
    c.Falha_Em(K_TEMP, s(0));
    c.Falha_Em(K_TEMP, s(9.9));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    // Each sample carries its own time, so the ten seconds can be judged on a failed read without
    // waiting for a tick. The alarm dates from this read, not from the first failure at 0.
    c.Falha_Em(K_TEMP, s(10));
    EXPECT_EQ(c.Estado(COM), ANR);
    EXPECT_EQ(c.m.Situacao(COM)->ativo_desde_ms, s(10));
}

TEST(Comunicacao, OneSilentSlotKeepsTheDeviceNotLive) {
    Caso c;
    c.Le_Todos(KALDER, s(0));
    // K_FAIL first fails at 1, so the alarm is due at 11 and the loop runs on to 13. The good
    // reads of K_TEMP in every round must not restart the count.
    for (int k = 0; k <= 12; ++k) {
        c.Le(K_TEMP, 650, s(1 + k));
        c.Falha_Em(K_FAIL, s(1 + k));
        c.m.Tique(s(1 + k));
    }
    EXPECT_EQ(c.Estado(COM), ANR);
    // Only K_FAIL was holding the device back: the other slots' last reads were good and still
    // stand, so this single read makes the device live again.
    c.Le(K_FAIL, 0, s(14));  // every slot good again: live
    EXPECT_EQ(c.Estado(COM), RNR);
    EXPECT_EQ(c.m.Situacao(COM)->retornou_ms, s(14));
}

TEST(Comunicacao, LiveNeedsEverySlotGood) {
    Caso c;
    c.Falha_Em(K_FAIL, s(0));
    // Three slots read good in every round and K_FAIL never does, so the count keeps running from
    // the failure at 0. The last failure falls exactly on 10.
    for (int k = 0; k < 10; ++k) {
        c.Le(K_TEMP, 650, s(k + 0.5));
        c.Le(K_ATA, 0, s(k + 0.5));
        c.Le(K_DTA, 0, s(k + 0.5));
        c.Falha_Em(K_FAIL, s(k + 1));
    }
    c.m.Tique(s(10));
    EXPECT_EQ(c.Estado(COM), ANR);
}

TEST(Comunicacao, AGoodCycleInBetweenStartsTheCountAgain) {
    Caso c;
    c.Falha_Em(K_TEMP, s(0));
    // A good read of every slot cancels the count begun at 0. At 12 only 4 s have passed since the
    // new failure at 8, and the alarm is due at 18.
    c.Le_Todos(KALDER, s(5));
    c.Falha_Em(K_TEMP, s(8));
    c.m.Tique(s(12));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    c.m.Tique(s(18));
    EXPECT_EQ(c.Estado(COM), ANR);
}

TEST(Comunicacao, TheEndOfPollingReturnsItAndNothingIsCountedUntilPollingRunsAgain) {
    Caso c;
    c.Falha_Em(K_TEMP, s(0));
    c.m.Tique(s(10));
    ASSERT_EQ(c.Estado(COM), ANR);
    // With polling over, nothing can show whether the device answers, so the condition ends.
    // Nobody acknowledged the alarm, hence Returned and not Normal.
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Fim_Scan, s(11)));
    EXPECT_EQ(c.Estado(COM), RNR);
    c.m.Tique(s(100));
    EXPECT_EQ(c.Estado(COM), RNR);
    // A new run: the failure of the old one does not count.
    c.Falha_Em(K_TEMP, s(200));
    // Only 5 s into the new run. Had the old failure at 0 been kept, this tick would raise the
    // alarm at once.
    c.m.Tique(s(205));
    EXPECT_EQ(c.Estado(COM), RNR);
    c.m.Tique(s(210));
    EXPECT_EQ(c.Estado(COM), ANR);
}

TEST(Comunicacao, OutOfServiceWithItsDevice) {
    Caso c;
    EXPECT_EQ(c.Estado("wexa/comunicacao"), FORA) << "the Wexa starts switched off";
    EXPECT_EQ(c.Estado("wexa/falha"), FORA);
    c.Falha_Em(K_TEMP, s(0));
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Equipamento_Desligado, s(1), KALDER));
    EXPECT_EQ(c.Estado(COM), FORA);
    // A failed read may still arrive after the device was switched off; it must neither raise the
    // alarm nor start a count.
    c.Falha_Em(K_TEMP, s(5));
    c.m.Tique(s(30));
    EXPECT_EQ(c.Estado(COM), FORA);
    // Coming back wipes the failures at 0 and 5, otherwise the tick at 45 would find more than ten
    // seconds of them. The next count starts at 46 and is due at 56.
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Equipamento_Ligado, s(31), KALDER));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    c.m.Tique(s(45));
    EXPECT_EQ(c.Estado(COM), NORMAL) << "no failure since it came back";
    c.Falha_Em(K_TEMP, s(46));
    c.m.Tique(s(56));
    EXPECT_EQ(c.Estado(COM), ANR);
}

TEST(Comunicacao, GatewayAlarmFollowsTheLinkOnly) {
    Caso c;
    const std::string GW = "gateway/conexao";
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Gateway_Falhou, s(1)));
    EXPECT_EQ(c.Estado(GW), ANR);
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Fim_Scan, s(1)));  // a gateway failure ends polling
    c.m.Tique(s(60));
    EXPECT_EQ(c.Estado(GW), ANR);
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Equipamento_Desligado, s(61), KALDER));
    EXPECT_EQ(c.Estado(GW), ANR) << "the link belongs to no device";
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Gateway_Conectado, s(70)));
    EXPECT_EQ(c.Estado(GW), RNR);
    // A second report of a good link changes nothing, which is why only two events are expected
    // below.
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Gateway_Conectado, s(71)));
    const auto ev = c.Eventos_De(GW);
    ASSERT_EQ(ev.size(), 2u);
    // Number 0 stands for no device, so switching any device off does not reach this alarm; the
    // name is still filled in for the journal.
    EXPECT_EQ(ev[0].equipamento, 0);
    EXPECT_EQ(ev[0].equipamento_nome, "Gateway");
    EXPECT_EQ(ev[1].estado, RNR);
}

// A gateway that refuses the connection: the engine fails every read unsent, then the gateway,
// then ends polling, all in one millisecond. The journal says what happened between the start
// and the end; a connection lost after it was made, or after good reads, is not a refusal.
struct Caso_Gateway {
    const char* nome;
    bool conectou;
    bool leu;
    // Expected only when neither `conectou` nor `leu` is set: one connection or one good read in
    // the run shows that the gateway had accepted it.
    bool recusou;
};
std::ostream& operator<<(std::ostream& o, const Caso_Gateway& c) { return o << c.nome; }
class Gateway_Recusou : public ::testing::TestWithParam<Caso_Gateway> {};

TEST_P(Gateway_Recusou, TheJournalSaysTheGatewayRefusedTheConnection) {
    Caso c;
    // Proves that the run's memory is dropped at its end. In NeverConnected the gateway alarm is
    // still active from the first round, yet the refusal line must appear again, so it cannot hang
    // on the alarm's transition.
    for (int rodada = 0; rodada < 2; ++rodada) {  // the same in a second run
        const std::int64_t t = s(10 + 10 * rodada);
        if (GetParam().conectou) c.m.Aplica(Do_Tipo(Amostra::Tipo::Gateway_Conectado, t));
        if (GetParam().leu) c.Le(K_TEMP, 1 + rodada, t);
        // In the refused case this failed read is the first sample of the run, so it is what puts
        // "Polling iniciado" in the journal before the refusal. All samples share one time, so the
        // order of the lines comes from the order of the calls.
        c.Falha_Em(K_TEMP, t);
        c.m.Aplica(Do_Tipo(Amostra::Tipo::Gateway_Falhou, t));
        c.m.Aplica(Do_Tipo(Amostra::Tipo::Fim_Scan, t));
    }
    std::vector<std::string> textos;
    // Only system lines are compared; the gateway alarm's own transitions are in the same queue.
    for (const auto& e : c.Eventos())
        if (e.tipo == Evento::Tipo::Sistema) textos.push_back(e.texto);
    const std::vector<std::string> rodada =
        GetParam().recusou ? std::vector<std::string>{"Polling iniciado", "Gateway recusou a conexão", "Polling encerrado"}
                           : std::vector<std::string>{"Polling iniciado", "Polling encerrado"};
    std::vector<std::string> esperado = rodada;
    esperado.insert(esperado.end(), rodada.begin(), rodada.end());
    EXPECT_EQ(textos, esperado);
}

INSTANTIATE_TEST_SUITE_P(Comunicacao, Gateway_Recusou,
                         ::testing::Values(Caso_Gateway{"NeverConnected", false, false, true},
                                           Caso_Gateway{"LostAfterConnecting", true, false, false},
                                           Caso_Gateway{"LostAfterGoodReads", false, true, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The line alarm: one cause, one alarm. While the line does not answer no device's communication
// alarm rises, however long; when it answers again, each device's count starts from its next
// failed read.
TEST(Comunicacao, ADeadLineIsOneAlarmAndTheDevicesCommunicationAlarmsWait) {
    // The fixture's list has no line alarm, so it is added here, and the model built from the
    // longer list takes the place of Caso's default.
    auto alarmes = Alarmes();
    alarmes.push_back(Alarme_Linha());
    Caso c{Modelo_Alarmes(alarmes, Equipamentos())};
    const std::string LINHA = "linha/resposta";
    const std::string LUMO_COM = "lumo/comunicacao";
    c.Le_Todos(KALDER, s(0));
    c.Le_Todos(LUMO, s(0));
    // Starts the Kalder's count one second before the line goes dead, to show that a count already
    // running is held back too.
    c.Falha_Em(K_TEMP, s(1));
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Linha_Sem_Resposta, s(2)));
    EXPECT_EQ(c.Estado(LINHA), ANR);
    // Runs to 40, 39 s after the Kalder's first failure and far past the ten seconds, with both
    // devices failing and a tick in each round.
    for (int k = 3; k <= 40; ++k) {
        c.Falha_Em(K_TEMP, s(k));
        c.Falha_Em(L_NIVEL, s(k));
        c.m.Tique(s(k));
    }
    EXPECT_EQ(c.Estado(COM), NORMAL);
    EXPECT_EQ(c.Estado(LUMO_COM), NORMAL);
    const auto linha = c.Eventos_De(LINHA);
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_EQ(linha[0].texto, "Linha serial sem resposta");
    EXPECT_EQ(linha[0].severidade, Severidade::Alarme);

    // The line answers: the Lumo reads good at once, the Kalder stays silent.
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Linha_Respondeu, s(41)));
    EXPECT_EQ(c.Estado(LINHA), RNR);
    c.Le_Todos(LUMO, s(41));
    // 44 s after the Kalder's first failure, but none of what failed while the line was dead
    // counts any more.
    c.m.Tique(s(45));
    EXPECT_EQ(c.Estado(COM), NORMAL) << "its count starts from its next failed read, not from the line's";
    c.Falha_Em(K_TEMP, s(46));
    // 9.9 s after the failure at 46; the alarm is due at 56.
    c.m.Tique(s(55.9));
    EXPECT_EQ(c.Estado(COM), NORMAL);
    c.m.Tique(s(56));
    EXPECT_EQ(c.Estado(COM), ANR);
    EXPECT_EQ(c.Estado(LUMO_COM), NORMAL);
}

// A read the device answered with an exception or 65535 is a bad value, not a lost device: it
// keeps the device live for its communication and evaluates none of its slot's alarms.
TEST(Comunicacao, AnAnsweredFailedReadIsNoCommunicationFailure) {
    Caso c;
    c.Le_Todos(KALDER, s(0));
    for (int k = 1; k <= 30; ++k) {
        // Starts as an ordinary failed read; `respondeu` alone makes it an answer. The raw value
        // has bit 2 set, so evaluating it by mistake would raise TRIP.
        Amostra a = Falha(K_DTA, s(k));
        a.bruto = 0xFFFF;
        a.respondeu = true;
        c.m.Aplica(a);
        c.Le(K_TEMP, 650, s(k));
        c.m.Tique(s(k));
    }
    EXPECT_EQ(c.Estado(COM), NORMAL);
    EXPECT_EQ(c.Estado(TRIP), NORMAL) << "65535 sets every bit, but it is no value";
    // Not answered any more: counted from then.
    c.Falha_Em(K_DTA, s(31));
    // Exactly 10 s after the first read that got no answer. The 30 s of bad answers before it add
    // nothing, or the alarm would have come sooner.
    c.m.Tique(s(41));
    EXPECT_EQ(c.Estado(COM), ANR);
}

// The indicator's newest unacknowledged alarm: whether it returned, whether it is restored.
TEST(Contagem, TheNewestUnacknowledgedSaysWhetherItReturnedOrIsRestored) {
    Caso c;
    c.Le(K_DTA, 4, s(1));  // trip of winding 1 (bit 2)
    EXPECT_FALSE(c.m.Contagem().mais_novo_retornou);
    c.Le(K_DTA, 0, s(2));
    EXPECT_EQ(c.Estado(TRIP), RNR);
    // A returned alarm still waits for its acknowledgement, so it stays the newest and the flag
    // tells the indicator that its condition has gone.
    EXPECT_TRUE(c.m.Contagem().mais_novo_retornou);
    EXPECT_FALSE(c.m.Contagem().mais_novo_restaurado);

    Caso d;
    Situacao_Alarme g;
    g.id = TRIP;
    g.estado = ANR;
    g.ativo_desde_ms = s(-60);
    d.m.Restaura({g}, s(0));
    EXPECT_TRUE(d.m.Contagem().mais_novo_restaurado);
    // The state was active and stays so; what the good read changes is the restored mark, because
    // the condition is now known from the device and not from the store.
    d.Le(K_DTA, 4, s(1));  // confirmed
    EXPECT_FALSE(d.m.Contagem().mais_novo_restaurado);
    EXPECT_EQ(d.Estado(TRIP), ANR);
}

// ---- Restart -----------------------------------------------------------------------

struct Caso_Reinicio {
    const char* nome;
    Estado_Alarme guardado;
    long primeira_leitura;  // of the trip mask (bit 2: 4 active, 0 not)
    Estado_Alarme antes;    // after the restart, before any read
    Estado_Alarme depois;   // after the first read
    bool transicao;         // the first read left a transition
};

std::ostream& operator<<(std::ostream& o, const Caso_Reinicio& c) { return o << c.nome; }

class Reinicio : public ::testing::TestWithParam<Caso_Reinicio> {};

TEST_P(Reinicio, ShownAsAtExitUntilTheFirstReadOfItsSlot) {
    const auto& p = GetParam();
    Caso c;
    Situacao_Alarme g;
    g.id = TRIP;
    g.estado = p.guardado;
    // `ativo` left false: the state says it (a store may keep the state alone).
    g.ativo_desde_ms = s(-3600);
    g.reconhecido_por = p.guardado == AR ? "ana" : "";
    c.m.Restaura({g}, s(0));
    // A restored alarm is not news: the journal already had its line before the restart.
    EXPECT_TRUE(c.Eventos().empty());
    EXPECT_EQ(c.Estado(TRIP), p.antes);
    // Normal is left out: an alarm with nothing to show is not marked as restored.
    const bool em_pe = p.antes == ANR || p.antes == AR || p.antes == RNR;
    EXPECT_EQ(c.m.Restaurado(TRIP), em_pe) << "it says it is restored";
    // The alarm window's list says so too, until the read below.
    auto na_lista = [&] {
        // The list is asked for anew on each call, so the same check serves before and after the
        // confirming read.
        for (const Alarme_Na_Lista& a : c.m.Lista())
            if (a.definicao.id == TRIP) return a.restaurado;
        // ASSERT macros return void and cannot stand in a lambda that returns bool, so the missing
        // entry is reported without leaving the test.
        ADD_FAILURE() << "not in the list";
        return false;
    };
    EXPECT_EQ(na_lista(), em_pe);
    EXPECT_EQ(c.m.Situacao(TRIP)->reconhecido_por, g.reconhecido_por);
    c.Falha_Em(K_DTA, s(1));  // a failed read says nothing of the condition
    c.m.Tique(s(2));
    EXPECT_EQ(c.Estado(TRIP), p.antes);
    EXPECT_EQ(c.m.Restaurado(TRIP), em_pe) << "a failed read confirms nothing";
    c.Le(K_DTA, p.primeira_leitura, s(3));
    EXPECT_EQ(c.Estado(TRIP), p.depois);
    EXPECT_FALSE(c.m.Restaurado(TRIP)) << "the read of its register judged it";
    EXPECT_FALSE(na_lista());
    EXPECT_EQ(c.Eventos_De(TRIP).size(), p.transicao ? 1u : 0u);
    // Going from Returned or Normal to active counts as 1. A stored active alarm that reads active
    // counts 0, or a restart with many alarms standing would look like a flood.
    EXPECT_EQ(c.m.Figuras_Em(s(3)).novos_10_min, p.depois == ANR && p.transicao ? 1 : 0)
        << "only a new activation counts, not a restored one";
}

INSTANTIATE_TEST_SUITE_P(
    Alarme, Reinicio,
    ::testing::Values(Caso_Reinicio{"ActiveUnacknowledgedReadsInactive", ANR, 0, ANR, RNR, true},
                      Caso_Reinicio{"ActiveUnacknowledgedReadsActive", ANR, 4, ANR, ANR, false},
                      Caso_Reinicio{"ActiveAcknowledgedReadsInactive", AR, 0, AR, NORMAL, true},
                      Caso_Reinicio{"ActiveAcknowledgedReadsActive", AR, 4, AR, AR, false},
                      Caso_Reinicio{"ReturnedUnacknowledgedReadsActive", RNR, 4, RNR, ANR, true},
                      Caso_Reinicio{"ReturnedUnacknowledgedReadsInactive", RNR, 0, RNR, RNR, false},
                      Caso_Reinicio{"NormalReadsActive", NORMAL, 4, NORMAL, ANR, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Restart, ShelvingLastsUntilItsTimeAndEndsAsTheConditionThenIs) {
    Caso c;
    Situacao_Alarme ativo;
    ativo.id = TRIP;
    ativo.estado = SUSPENSO;
    // Unlike the other states, Shelved does not tell whether the condition is present, so `ativo`
    // has to be stored and restored with it.
    ativo.ativo = true;
    // An absolute time, so the shelving goes on running out while the program is down.
    ativo.suspenso_ate_ms = s(30);
    ativo.motivo_suspensao = "manutenção";
    ativo.suspenso_por = "ana";
    Situacao_Alarme inativo = ativo;
    inativo.id = "lumo/falha";
    inativo.ativo = false;
    c.m.Restaura({ativo, inativo}, s(0));
    c.m.Tique(s(29));
    EXPECT_EQ(c.Estado(TRIP), SUSPENSO);
    EXPECT_EQ(c.m.Situacao(TRIP)->motivo_suspensao, "manutenção");
    c.m.Tique(s(30));
    // Both shelvings end on the same tick and part by the stored condition alone, no read having
    // come since the restart.
    EXPECT_EQ(c.Estado(TRIP), ANR);
    EXPECT_EQ(c.Estado("lumo/falha"), NORMAL);
    const auto ev = c.Eventos();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].detalhe, "Fim da suspensão");
}

TEST(Restart, ServiceFollowsTodaysSettingNotTheStore) {
    Caso c;
    Situacao_Alarme fora;  // the Kalder was switched off at exit, it is polled today
    fora.id = TRIP;
    fora.estado = FORA;
    Situacao_Alarme wexa;  // active at exit, the Wexa starts switched off
    wexa.id = "wexa/falha";
    wexa.estado = ANR;
    wexa.ativo = true;
    Situacao_Alarme desconhecido;
    desconhecido.id = "sorel/removido";
    desconhecido.estado = ANR;
    // Today's setting wins in both directions, and an alarm that is no longer defined is dropped
    // without an event. The two corrections are journalled as transitions, since the state shown
    // differs from the one at exit.
    c.m.Restaura({fora, wexa, desconhecido}, s(0));
    EXPECT_EQ(c.Estado(TRIP), NORMAL);
    EXPECT_EQ(c.Estado("wexa/falha"), FORA);
    EXPECT_EQ(c.m.Situacao("sorel/removido"), nullptr);
    const auto ev = c.Eventos();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].estado, NORMAL);
    EXPECT_EQ(ev[1].estado, FORA);
    EXPECT_EQ(ev[0].tipo, Evento::Tipo::Transicao);
    c.Le(K_DTA, 4, s(1));
    EXPECT_EQ(c.Estado(TRIP), ANR);
}

TEST(Restart, CommunicationAlarmWaitsForLiveOrTenSeconds) {
    for (const bool volta : {true, false}) {
        SCOPED_TRACE(volta ? "device answers" : "device silent");
        Caso c;
        Situacao_Alarme g;
        g.id = COM;
        g.estado = ANR;
        g.ativo = true;
        c.m.Restaura({g}, s(0));
        c.Falha_Em(K_TEMP, s(1));
        // The failure began at 1, so 5 s have passed: too little to judge the device either way,
        // and the restored state stands.
        c.m.Tique(s(6));
        EXPECT_EQ(c.Estado(COM), ANR) << "a few seconds of failure neither clear nor repeat it";
        if (volta) {
            c.Le_Todos(KALDER, s(7));
            EXPECT_EQ(c.Estado(COM), RNR);
        } else {
            // The ten seconds ran out at 11. The alarm is already active, so this confirms it
            // without a second activation in the journal.
            c.m.Tique(s(20));
            EXPECT_EQ(c.Estado(COM), ANR);
            EXPECT_TRUE(c.Eventos_De(COM).empty());
        }
    }
}

// ---- Writes and the system in the journal ------------------------------------------

struct Caso_Escrita {
    Amostra::Resultado_Escrita resultado;
    const char* detalhe;
};

class Escritas : public ::testing::TestWithParam<Caso_Escrita> {};

TEST_P(Escritas, ASettledWriteIsAJournalLine) {
    Caso c;
    // No device is given, only a slot below; the device's number and name in the event must be
    // found from that slot.
    Amostra a = Do_Tipo(Amostra::Tipo::Escrita, s(1));
    a.slot = L_NIVEL;
    a.bruto = 55;
    a.escrita = GetParam().resultado;
    c.m.Aplica(a);
    const auto ev = c.Eventos();
    // A single line also shows that a write does not count as the start of polling, which a read
    // would.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].tipo, Evento::Tipo::Escrita);
    EXPECT_EQ(ev[0].equipamento, LUMO);
    EXPECT_EQ(ev[0].equipamento_nome, "Lumo");
    EXPECT_EQ(ev[0].texto, "Lumo · Nível = 55");
    EXPECT_EQ(ev[0].detalhe, std::string(GetParam().detalhe) + " · slot 4, valor 55");
    EXPECT_EQ(ev[0].alarme_id, "");
    EXPECT_EQ(ev[0].t_ms, s(1));
}

INSTANTIATE_TEST_SUITE_P(
    Alarme, Escritas,
    ::testing::Values(Caso_Escrita{Amostra::Resultado_Escrita::Enviada, "Aceita pelo equipamento"},
                      Caso_Escrita{Amostra::Resultado_Escrita::Falhou, "Falhou; será tentada de novo"},
                      Caso_Escrita{Amostra::Resultado_Escrita::Desistiu, "Falhou; sem novas tentativas"},
                      Caso_Escrita{Amostra::Resultado_Escrita::Cancelada, "Cancelada pela passagem de leitura"}));

TEST(Journal, TheOperatorsWriteAndItsOutcomesCarryHisName) {
    Caso c;
    c.m.Registra_Escrita(LUMO, "Nível", "55 %", "ana", s(1), L_NIVEL);
    Amostra a = Do_Tipo(Amostra::Tipo::Escrita, s(2));
    a.slot = L_NIVEL;
    a.bruto = 55;
    // A failed write is tried again, so ana's name must stay with the slot for the next outcome.
    // Enviada settles it and the name is let go: the write at 4 has no user.
    a.escrita = Amostra::Resultado_Escrita::Falhou;
    c.m.Aplica(a);
    a.t_ms = s(3);
    a.escrita = Amostra::Resultado_Escrita::Enviada;
    c.m.Aplica(a);
    a.t_ms = s(4);  // a later write nobody queued through the journal
    c.m.Aplica(a);
    Amostra sem_nome = a;  // a slot the description names not
    // The slot lies in the Wexa's range, so the device is still named, but with no label to show
    // the text falls back on the slot number.
    sem_nome.slot = W_VALOR;
    c.m.Aplica(sem_nome);
    const auto ev = c.Eventos();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].texto, "Nível = 55 %");
    EXPECT_EQ(ev[0].detalhe, "Enfileirada");
    EXPECT_EQ(ev[0].equipamento_nome, "Lumo");
    EXPECT_EQ(ev[0].usuario, "ana");
    EXPECT_EQ(ev[1].usuario, "ana");
    EXPECT_EQ(ev[2].usuario, "ana");
    EXPECT_EQ(ev[3].usuario, "");
    EXPECT_EQ(ev[4].texto, "Escrita no slot 7 = 55");
    EXPECT_EQ(ev[4].equipamento_nome, "Wexa");
}

TEST(Journal, PollingStartAndEndOncePerRun) {
    Caso c;
    c.Le(K_TEMP, 1, s(1));
    c.Le(K_TEMP, 2, s(2));
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Fim_Scan, s(3)));
    // Ending a run that is already over leaves no line, just as the second read left no second
    // start.
    c.m.Aplica(Do_Tipo(Amostra::Tipo::Fim_Scan, s(4)));
    // A failed read opens a run as well as a good one, since it shows that polling is going on.
    c.Falha_Em(K_TEMP, s(5));
    std::vector<std::string> textos;
    for (const auto& e : c.Eventos()) {
        EXPECT_EQ(e.tipo, Evento::Tipo::Sistema);
        textos.push_back(e.texto);
    }
    EXPECT_EQ(textos, (std::vector<std::string>{"Polling iniciado", "Polling encerrado", "Polling iniciado"}));
}

// ---- What the window shows ---------------------------------------------------------

TEST(Janela, ListActiveFirstBySeverityThenNewestThenTheRest) {
    Caso c;
    c.Le(K_DTA, 4, s(1));           // trip, oldest
    c.Le(K_ATA, 0b100, s(2));       // alarm
    // Bit 2 stays set, so alarme_enr1 keeps its activation at 2 and only alarme_s1 is new. Within
    // one severity the newer comes first, so alarme_s1 is listed above it.
    c.Le(K_ATA, 0b101, s(3));       // alarm, newer
    c.Le(L_FALHA, 1, s(4));         // failure, newest of all
    // Raised and gone before anybody saw it: it must leave the active group but still wait for an
    // acknowledgement.
    c.Le(K_FAIL, 1, s(5));          // failure, returned before anybody looked
    c.Le(K_FAIL, 0, s(6));
    ASSERT_TRUE(c.m.Reconhece("kalder/alarme_enr1", "ana", s(7)));  // acknowledged: still active
    ASSERT_TRUE(c.m.Suspende("lumo/nivel_alto", 60'000, "calibração", "ana", s(8)));
    std::vector<std::string> ids;
    for (const auto& l : c.m.Lista()) ids.push_back(l.definicao.id);
    // Severity comes before time: lumo/falha is the newest of the active ones and is still listed
    // after both alarms of higher severity. falha_s1, newer yet, comes below the active group
    // because its condition has gone.
    const std::vector<std::string> esperado = {
        "kalder/trip_enr1", "kalder/alarme_s1", "kalder/alarme_enr1", "lumo/falha",  // active
        "kalder/falha_s1",                                                          // returned
        "lumo/nivel_alto",                                                          // shelved
        "wexa/comunicacao", "wexa/falha",                                           // out of service
        "gateway/conexao", "kalder/comunicacao", "lumo/comunicacao", "lumo/nivel_baixo",  // normal
    };
    EXPECT_EQ(ids, esperado);

    const Contagem_Alarmes n = c.m.Contagem();
    // The two fours are different sets. Unacknowledged are the trip, alarme_s1, lumo/falha and the
    // returned falha_s1; active are the trip, alarme_s1, alarme_enr1 and lumo/falha.
    EXPECT_EQ(n.nao_reconhecidos, 4);
    EXPECT_EQ(n.ativos, 4);
    EXPECT_EQ(n.suspensos, 1);
    EXPECT_EQ(n.fora_de_servico, 2);
    EXPECT_EQ(n.mais_novo_id, "kalder/falha_s1");
    EXPECT_EQ(n.mais_novo_texto, "Kalder: falha_s1");
    // The newest is chosen, and dated, by its activation at 5, not by its return at 6.
    EXPECT_EQ(n.mais_novo_ms, s(5));
    c.m.Reconhece_Todos("ana", s(9));
    EXPECT_EQ(c.m.Contagem().nao_reconhecidos, 0);
    EXPECT_EQ(c.m.Contagem().mais_novo_id, "");
}

// A model with one device of 20 flags, for the flood figures.
struct Caso_Figuras {
    // Slot n carries alarm ostra/f<n>, so a slot number picks one alarm; twenty are enough to go
    // past the flood limit without using any of them twice.
    Modelo_Alarmes m{Alarmes20(), {Equipamento_Alarmes{1, "ostra", "Ostra", 0, 20, true, {}}}};
    static std::vector<Definicao_Alarme> Alarmes20() {
        std::vector<Definicao_Alarme> v;
        for (int n = 0; n < 20; ++n)
            v.push_back(Def("ostra/f" + std::to_string(n), Severidade::Falha, Condicao_Alarme::Diferente_De_Zero, n));
        return v;
    }
    // Active at t and gone half a second later, never acknowledged. The return matters: repeating
    // a value of 1 would be the same activation, while a pulse after a return counts as a new one.
    void Pulso(int slot, double t) {
        m.Aplica(Leitura(slot, 1, s(t)));
        m.Aplica(Leitura(slot, 0, s(t + 0.5)));
    }
};

TEST(Figuras, FloodIsMoreThanTenNewAlarmsInTenMinutes) {
    Caso_Figuras c;
    // Ten alarms, one pulse each: the limit itself is not yet a flood, the eleventh at 500 makes
    // it one. With a single pulse apiece none of them chatters.
    for (int n = 0; n < 10; ++n) c.Pulso(n, 50.0 * n);  // 0 .. 450 s
    c.m.Tique(s(451));
    EXPECT_EQ(c.m.figuras().novos_10_min, 10);
    EXPECT_FALSE(c.m.figuras().avalanche);
    c.Pulso(10, 500);
    c.m.Tique(s(501));
    EXPECT_EQ(c.m.figuras().novos_10_min, 11);
    EXPECT_TRUE(c.m.figuras().avalanche);
    EXPECT_EQ(c.m.figuras().oscilantes, 0);
    // The first activation leaves the ten minutes.
    const std::uint64_t versao = c.m.versao();
    // The activation at 0 is still inside the ten minutes at 599.999 and outside at 600, which
    // leaves 10. No sample arrives in between, so the tick alone has to bring the figure down.
    c.m.Tique(s(599.999));
    EXPECT_TRUE(c.m.figuras().avalanche);
    c.m.Tique(s(600));
    EXPECT_EQ(c.m.figuras().novos_10_min, 10);
    EXPECT_FALSE(c.m.figuras().avalanche);
    EXPECT_GT(c.m.versao(), versao) << "a figure that changes with time is a change the window shows";
}

TEST(Figuras, ChatteringIsThreeActivationsWithinAMinute) {
    Caso_Figuras c;
    // The minute is inclusive: 60 - 0 = 60 s counts, while 60.5 s for slot 1 does not. Each slot
    // is pulsed in turn, so times go back to 0 from one slot to the next and rise only within a
    // slot.
    for (double t : {0.0, 20.0, 60.0}) c.Pulso(0, t);   // 3 within 60 s: chattering
    for (double t : {0.0, 30.0, 60.5}) c.Pulso(1, t);   // 3 within 60.5 s: not
    for (double t : {0.0, 1.0}) c.Pulso(2, t);          // 2 only
    c.m.Tique(s(61));
    EXPECT_EQ(c.m.figuras().oscilantes, 1);
    // 3 + 3 + 2: each activation counts, not each alarm.
    EXPECT_EQ(c.m.figuras().novos_10_min, 8);
    for (const auto& l : c.m.Lista()) EXPECT_EQ(l.oscilante, l.definicao.id == "ostra/f0") << l.definicao.id;
    // Still chattering while those activations are within the last ten minutes.
    c.m.Tique(s(599));
    EXPECT_EQ(c.m.figuras().oscilantes, 1);
    // The activation at 0 is now ten minutes old and drops out; 20 and 60 remain, too few for
    // chattering.
    c.m.Tique(s(600));
    EXPECT_EQ(c.m.figuras().oscilantes, 0);
}

TEST(Figuras, ShelvingThatEndsActiveIsANewAlarm) {
    Caso_Figuras c;
    ASSERT_TRUE(c.m.Suspende("ostra/f0", 10'000, "teste", "ana", s(0)));
    c.m.Aplica(Leitura(0, 1, s(1)));
    c.m.Tique(s(2));
    EXPECT_EQ(c.m.figuras().novos_10_min, 0) << "a shelved alarm is not announced";
    // The shelving of 10 s ends here with the condition present. The alarm is counted at this
    // moment, not at 1 when the condition appeared.
    c.m.Tique(s(10));
    EXPECT_EQ(c.m.figuras().novos_10_min, 1);
}

// ---- Outputs -----------------------------------------------------------------------

TEST(Saidas, ChangedSituationsOnceEachAsTheyNowStand) {
    Caso c;
    std::vector<Situacao_Alarme> v;
    c.Le(K_DTA, 4, s(1));
    c.Le(K_DTA, 0, s(2));
    c.Le(L_FALHA, 1, s(3));
    c.m.Reconhece(TRIP, "ana", s(4));
    // TRIP changed three times and is handed over once, in its last state, so whoever stores these
    // never writes an outdated step.
    EXPECT_EQ(c.m.Retira_Situacoes(v), 2u);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].id, TRIP);
    EXPECT_EQ(v[0].estado, NORMAL);
    // The name outlives the alarm's return to Normal; only a new activation clears it.
    EXPECT_EQ(v[0].reconhecido_por, "ana");
    EXPECT_EQ(v[1].id, "lumo/falha");
    EXPECT_EQ(c.m.Retira_Situacoes(v), 0u);
    // A shelved alarm's condition is kept too: the store must know it at the next start.
    c.m.Suspende(TRIP, 60'000, "teste", "ana", s(5));
    // Takes out the shelving itself, so that the next call can hold only what the read brings.
    c.m.Retira_Situacoes(v);
    c.Le(K_DTA, 4, s(6));
    v.clear();
    // The state did not change, since it is still Shelved; the change of `ativo` is by itself
    // enough to hand the record over.
    ASSERT_EQ(c.m.Retira_Situacoes(v), 1u);
    EXPECT_TRUE(v[0].ativo);
    EXPECT_EQ(v[0].estado, SUSPENSO);
}

TEST(Saidas, VersionMovesOnlyWithWhatTheViewsShow) {
    Caso c;
    c.Le_Todos(KALDER, s(0));
    // The first cycle starts polling and gives each slot its first value; the version is noted
    // after that, so the loop compares a settled model.
    c.m.Tique(s(0));
    const std::uint64_t v0 = c.m.versao();
    for (int k = 1; k < 50; ++k) {
        c.Le_Todos(KALDER, s(k));  // the same values
        c.m.Tique(s(k));
    }
    EXPECT_EQ(c.m.versao(), v0);
    // K_TEMP is read by the device but no alarm is bound to it, so a new value gives the views
    // nothing to redraw.
    c.Le(K_TEMP, 651, s(60));  // a value no alarm watches
    EXPECT_EQ(c.m.versao(), v0);
    c.Le(K_ATA, 1, s(61));
    EXPECT_GT(c.m.versao(), v0);
}

// ---- Bad input ---------------------------------------------------------------------

TEST(Definicoes, UnusableOnesAreNamedAndLeftOut) {
    std::vector<Definicao_Alarme> v = Alarmes();
    v.push_back(Def("kalder/trip_enr1", Severidade::Trip, Condicao_Alarme::Bit, K_DTA, 3));  // repeated
    v.push_back(Def("kalder/longe", Severidade::Alarme, Condicao_Alarme::Bit, 500, 0));      // no device
    // A register has 16 bits, so bit 40 can never be set and the definition is refused.
    v.push_back(Def("kalder/bit40", Severidade::Alarme, Condicao_Alarme::Bit, K_ATA, 40));
    // Slot and device must agree: this one names the Kalder but watches a slot of the Lumo.
    Definicao_Alarme errado = Def("kalder/do_lumo", Severidade::Alarme, Condicao_Alarme::Bit, L_FALHA, 0);
    errado.equipamento = KALDER;
    v.push_back(errado);
    // Device 9 is not in the list given to the model, so there is nothing whose communication this
    // could follow.
    Definicao_Alarme com = Alarme_Comunicacao(Equipamento_Alarmes{9, "sorel", "Sorel", 0, 0, true, {}});
    v.push_back(com);
    auto eq = Equipamentos();
    // Claims slots 3 and 4, although 4 is already the Lumo's L_NIVEL; a slot can belong to one
    // device only.
    eq.push_back(Equipamento_Alarmes{4, "sobreposto", "Sobreposto", 3, 2, true, {}});
    Modelo_Alarmes m(v, eq);
    // Five definitions and one device, each refused with its own message.
    EXPECT_EQ(m.erros().size(), 6u);
    for (const auto& e : m.erros()) EXPECT_FALSE(e.empty());
    // The first definition of a repeated id is the one kept, so the count is that of the good
    // list.
    EXPECT_EQ(m.Quantidade(), Alarmes().size());
    EXPECT_EQ(m.Situacao("kalder/longe"), nullptr);
    // The rest works, and a read of a slot beyond every device is ignored.
    m.Aplica(Leitura(K_DTA, 8, s(1)));
    m.Aplica(Leitura(5000, 1, s(1)));
    // The range is checked at its lower end as well as beyond the last slot.
    m.Aplica(Leitura(-1, 1, s(1)));
    EXPECT_EQ(m.Situacao(TRIP)->estado, NORMAL) << "bit 3 belonged to the repeated definition";
    m.Aplica(Leitura(K_DTA, 4, s(2)));
    EXPECT_EQ(m.Situacao(TRIP)->estado, ANR);
}

TEST(Textos, IdentifiersArePublishedAsIsAndTextsArePortuguese) {
    // The functions return C strings, so STREQ compares the text where EQ would compare addresses.
    EXPECT_STREQ(Id_Estado(ANR), "active_unacknowledged");
    EXPECT_STREQ(Id_Estado(RNR), "returned_unacknowledged");
    EXPECT_STREQ(Id_Estado(FORA), "out_of_service");
    EXPECT_STREQ(Id_Severidade(Severidade::Trip), "trip");
    EXPECT_STREQ(Id_Severidade(Severidade::Falha), "failure");
    EXPECT_STREQ(Texto_Estado(ANR), "Ativo não reconhecido");
    EXPECT_STREQ(Texto_Estado(FORA), "Fora de serviço");
    EXPECT_STREQ(Texto_Severidade(Severidade::Alarme), "Alarme");
    EXPECT_STREQ(Id_Tipo_Evento(Evento::Tipo::Acao), "action");
    std::vector<std::string> ids;
    for (auto e : {NORMAL, ANR, AR, RNR, SUSPENSO, FORA}) ids.push_back(Id_Estado(e));
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids would be neighbours and `unique` would stop short of the end;
    // reaching it proves that no two states share an id.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace
