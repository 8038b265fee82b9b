// The alarm model on its thread: samples from the queue reach the sinks as events and situations,
// in order, from one thread; operator actions and snapshots from another thread while reads flow;
// shelving that ends on its own; what is queued at the end is still handed on. Run under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <pwd.h>
#include <thread>
#include <unistd.h>

#include "Qualidade.h"
#include "Servico_Alarmes.h"
#include "Usuario.h"
#include "caso_alarmes.h"
#include "espera.h"

namespace {

// Records what it is handed, and whether it was ever called from two threads or at once.
class Destino_Teste : public Destino_Alarmes {
  public:
    // Entra runs before the lock is taken here because it locks the same non-recursive mutex
    // itself; swapping the two lines would deadlock.
    void Recebe_Eventos(const std::vector<Evento>& eventos) override {
        Entra();
        std::lock_guard<std::mutex> trava(mutex_);
        eventos_.insert(eventos_.end(), eventos.begin(), eventos.end());
        ++chamadas_;
        Sai();
    }
    void Recebe_Situacoes(const std::vector<Situacao_Alarme>& situacoes) override {
        Entra();
        std::lock_guard<std::mutex> trava(mutex_);
        situacoes_.insert(situacoes_.end(), situacoes.begin(), situacoes.end());
        ++chamadas_;
        Sai();
    }
    // Returns a copy made under the lock, so a test can walk the events while the service's thread
    // goes on appending.
    std::vector<Evento> Eventos() {
        std::lock_guard<std::mutex> trava(mutex_);
        return eventos_;
    }
    // Filters a copy from Eventos(), so the lock is held only for the copying and the order of
    // arrival is kept.
    std::vector<Evento> Eventos_De(const std::string& id) {
        std::vector<Evento> v;
        for (const auto& e : Eventos())
            if (e.alarme_id == id) v.push_back(e);
        return v;
    }
    std::vector<Situacao_Alarme> Situacoes() {
        std::lock_guard<std::mutex> trava(mutex_);
        return situacoes_;
    }
    // Counts deliveries, not items: a batch of events and a batch of situations add one each,
    // whatever their size.
    int Chamadas() {
        std::lock_guard<std::mutex> trava(mutex_);
        return chamadas_;
    }
    bool Sobreposto() const { return sobreposto_.load(); }
    bool Varias_Threads() {
        std::lock_guard<std::mutex> trava(mutex_);
        return varias_threads_;
    }

  private:
    void Entra() {
        // The flag is raised before the mutex is touched. Were it behind the lock, two
        // simultaneous calls would queue up there and the overlap would go unseen.
        if (dentro_.exchange(true)) sobreposto_ = true;
        std::lock_guard<std::mutex> trava(mutex_);
        // A default-constructed id means no call has come yet, so the first caller's thread
        // becomes the one later calls are compared with.
        if (thread_ == std::thread::id()) thread_ = std::this_thread::get_id();
        if (thread_ != std::this_thread::get_id()) varias_threads_ = true;
    }
    void Sai() { dentro_ = false; }

    // Guards the two lists, the call count, thread_ and varias_threads_. The two atomics stay
    // outside it.
    std::mutex mutex_;
    std::vector<Evento> eventos_;
    std::vector<Situacao_Alarme> situacoes_;
    int chamadas_ = 0;
    std::thread::id thread_;
    bool varias_threads_ = false;
    std::atomic<bool> dentro_{false};
    // Once set it stays set, so an overlap at any moment of the test is still visible at the end.
    std::atomic<bool> sobreposto_{false};
};

// An unknown id marks the test as failed but does not stop it; the Normal returned is only a
// filler.
Estado_Alarme Estado(const Servico_Alarmes& sv, const std::string& id) {
    for (const auto& s : sv.Situacoes())
        if (s.id == id) return s.estado;
    ADD_FAILURE() << "no alarm " << id;
    return Estado_Alarme::Normal;
}

// A transition the state model allows (shelving and service left out: the test keeps to these).
bool Permitida(Estado_Alarme de, Estado_Alarme para) {
    using E = Estado_Alarme;
    // No state may follow itself, so an event delivered twice is refused. An acknowledged alarm
    // goes straight to Normal when it clears; an unacknowledged one has to pass through
    // Retornou_Nao_Reconhecido.
    return (de == E::Normal && para == E::Ativo_Nao_Reconhecido) ||
           (de == E::Ativo_Nao_Reconhecido && (para == E::Ativo_Reconhecido || para == E::Retornou_Nao_Reconhecido)) ||
           (de == E::Ativo_Reconhecido && para == E::Normal) ||
           (de == E::Retornou_Nao_Reconhecido && (para == E::Normal || para == E::Ativo_Nao_Reconhecido));
}

TEST(ServicoAlarmes, SamplesAndActionsReachEverySinkInOrder) {
    auto fila = std::make_shared<Fila_Amostras>(1000);
    // Sinks are handed over as plain pointers, so they are declared before the service and outlive
    // it.
    Destino_Teste a, b;
    Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {}, {&a});
    sv.Adiciona_Destino(&b);
    const std::int64_t t = Agora_ms();
    fila->Poe(Leitura(K_DTA, 4, t));
    fila->Poe(Leitura(K_DTA, 0, t + 1));
    // Waits for the service's thread to work through both samples; without it the checks below
    // would race with the delivery.
    sv.Sincroniza();
    for (Destino_Teste* d : {&a, &b}) {
        const auto ev = d->Eventos();
        // Two samples give three events: a Sistema line comes ahead of the trip (value 4) and its
        // return (value 0). The trip's event carries the sample's own time, not the time it was
        // processed.
        ASSERT_EQ(ev.size(), 3u);
        EXPECT_EQ(ev[0].tipo, Evento::Tipo::Sistema);
        EXPECT_EQ(ev[1].estado, ANR);
        EXPECT_EQ(ev[1].t_ms, t);
        EXPECT_EQ(ev[2].estado, RNR);
        const auto sit = d->Situacoes();
        ASSERT_FALSE(sit.empty());
        EXPECT_EQ(sit.back().id, TRIP);
        EXPECT_EQ(sit.back().estado, RNR);
    }

    EXPECT_TRUE(sv.Reconhece(TRIP, "ana"));
    // The first acknowledgement took the returned trip to Normal, so the second finds nothing to
    // acknowledge. It returns false and adds no event: 3 + 1 acknowledgement + 1 write = 5.
    EXPECT_FALSE(sv.Reconhece(TRIP, "ana"));
    sv.Registra_Escrita(LUMO, "Nível", "55 %", "ana", L_NIVEL);
    sv.Sincroniza();
    auto ev = a.Eventos();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[3].tipo, Evento::Tipo::Acao);
    EXPECT_EQ(ev[3].estado, NORMAL);
    EXPECT_EQ(ev[3].usuario, "ana");
    EXPECT_EQ(ev[4].tipo, Evento::Tipo::Escrita);
    EXPECT_EQ(ev[4].texto, "Nível = 55 %");

    sv.Remove_Destino(&b);
    // Taken after the removal, so the sixth event, which a receives, must leave this count
    // unchanged.
    const int chamadas_b = b.Chamadas();
    fila->Poe(Leitura(K_DTA, 4, t + 2));
    sv.Sincroniza();
    EXPECT_EQ(a.Eventos().size(), 6u);
    EXPECT_EQ(b.Chamadas(), chamadas_b);
    EXPECT_FALSE(a.Varias_Threads());
}

// The journal lines of the start ("Programa iniciado") reach a sink added afterwards (the
// publisher, started once its options are read), once; a later one starts from the changes.
TEST(ServicoAlarmes, TheFirstSinkAddedLaterGetsTheStartsJournalLinesOnce) {
    auto fila = std::make_shared<Fila_Amostras>(1000);
    Destino_Teste a, b, c;
    Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {}, {&a});
    sv.Registra_Sistema("Programa iniciado");
    const std::int64_t t = Agora_ms();
    fila->Poe(Leitura(K_DTA, 4, t));
    sv.Sincroniza();
    ASSERT_EQ(a.Eventos().size(), 3u);
    // By now a already holds three events. b must be given those as well as what follows, while c,
    // added after the next sample, sees just the final trip.
    sv.Adiciona_Destino(&b);
    fila->Poe(Leitura(K_DTA, 0, t + 1));
    sv.Sincroniza();
    sv.Adiciona_Destino(&c);
    fila->Poe(Leitura(K_DTA, 4, t + 2));
    sv.Sincroniza();
    // System lines are compared by their text and the others by the name of their state, which
    // makes the two journals comparable as plain lists of strings.
    auto textos = [](const std::vector<Evento>& v) {
        std::vector<std::string> r;
        for (const Evento& e : v) r.push_back(e.tipo == Evento::Tipo::Sistema ? e.texto : Texto_Estado(e.estado));
        return r;
    };
    EXPECT_EQ(textos(b.Eventos()), textos(a.Eventos())) << "everything a got, each once, in order";
    EXPECT_EQ(textos(b.Eventos()).front(), "Programa iniciado");
    EXPECT_EQ(c.Eventos().size(), 1u);
}

// The GUI thread acknowledges, shelves and reads snapshots while the scan floods the queue with
// a trip that comes and goes: the sink sees every transition once, in an order the state model
// allows, from one thread at a time, and ends where the model ends.
TEST(ServicoAlarmes, ActionsAndSnapshotsWhileReadsFlow) {
    // Room for 131072 samples against the 80000 the scan puts in, so none can be dropped even if
    // the service falls far behind; Perdidas() is expected to be 0.
    auto fila = std::make_shared<Fila_Amostras>(1 << 17);
    Destino_Teste destino;
    Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {}, {&destino});
    std::atomic<bool> fim{false};
    std::atomic<int> reconhecidos{0};
    const std::int64_t t0 = Agora_ms();
    std::thread scan([&] {
        for (int i = 0; i < 40'000; ++i) {
            // The trip flips every seven rounds: 0 for i = 0 to 6, 4 for 7 to 13, and so on. Ten
            // rounds share one millisecond, so order has to come from the queue and not from the
            // timestamps.
            fila->Poe(Leitura(K_DTA, (i / 7) % 2 ? 4 : 0, t0 + i / 10));
            fila->Poe(Leitura(K_TEMP, 600 + i % 50, t0 + i / 10));
            // 20003 / 7 is 2857, an odd number, so the last value queued is 4 and the trip is
            // active while the scan waits. This guarantees an acknowledgement even if the other
            // thread was slow to start.
            if (i % 500 == 0) std::this_thread::yield();
            // Midway, with the trip active, the reads hold until an acknowledgement has met it.
            if (i == 20'003) Espera_Ate([&] { return reconhecidos.load() > 0; });
        }
        fim = true;
    });
    std::uint64_t versao = 0;
    while (!fim.load()) {
        reconhecidos += sv.Reconhece_Todos("ana");
        const std::uint64_t v = sv.versao();
        EXPECT_GE(v, versao);
        versao = v;
        const auto lista = sv.Lista();
        EXPECT_EQ(lista.size(), Alarmes().size());
        const auto n = sv.Contagem();
        // The trip is the one alarm these reads may raise; the temperatures, 600 to 649, must not
        // add a second.
        EXPECT_LE(n.nao_reconhecidos, 1);
        (void)sv.Figuras();
        // Shelving is tried on another alarm, never on the trip, because Permitida knows no
        // shelved state.
        if (sv.Suspende("lumo/falha", 60'000, "teste", "ana")) sv.Retira_Suspensao("lumo/falha", "bruno");
        sv.Registra_Sistema("marca");
    }
    // Joining first makes sure the last sample is queued before Sincroniza, so the journal and the
    // model are compared at the same final point.
    scan.join();
    sv.Sincroniza();
    EXPECT_GT(reconhecidos.load(), 0);
    EXPECT_EQ(sv.Perdidas(), 0u);

    const auto ev = destino.Eventos_De(TRIP);
    ASSERT_FALSE(ev.empty());
    // The trip's events are replayed from Normal, each checked against the state the one before it
    // left.
    Estado_Alarme estado = NORMAL;
    for (std::size_t k = 0; k < ev.size(); ++k) {
        ASSERT_TRUE(Permitida(estado, ev[k].estado))
            << "event " << k << ": " << Texto_Estado(estado) << " -> " << Texto_Estado(ev[k].estado);
        estado = ev[k].estado;
    }
    EXPECT_EQ(estado, Estado(sv, TRIP));
    // The last situation handed on is the one the model holds.
    Situacao_Alarme ultima;
    // Keeps the last match, since the situations are stored in the order they were handed over.
    for (const auto& s : destino.Situacoes())
        if (s.id == TRIP) ultima = s;
    EXPECT_EQ(ultima.estado, estado);
    EXPECT_FALSE(destino.Sobreposto());
    EXPECT_FALSE(destino.Varias_Threads());
}

TEST(ServicoAlarmes, ShelvingEndsOnItsOwnAtItsTime) {
    auto fila = std::make_shared<Fila_Amostras>(100);
    Destino_Teste destino;
    Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {}, {&destino});
    fila->Poe(Leitura(K_DTA, 4, Agora_ms()));
    sv.Sincroniza();
    ASSERT_TRUE(sv.Suspende(TRIP, 300, "teste", "ana"));
    EXPECT_EQ(Estado(sv, TRIP), SUSPENSO);
    // Read while the alarm is shelved, so the later increase can come only from the shelving
    // ending, not from the call that began it.
    const std::uint64_t versao = sv.versao();
    // No sample or action is sent during the wait: the service has to notice by itself that the
    // 300 ms are over. The trip is still active, so it returns unacknowledged.
    Espera_Ate([&] { return Estado(sv, TRIP) != SUSPENSO; }, 5000);
    EXPECT_EQ(Estado(sv, TRIP), ANR);
    EXPECT_GT(sv.versao(), versao);
    sv.Sincroniza();
    const auto ev = destino.Eventos_De(TRIP);
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[2].tipo, Evento::Tipo::Transicao);
    EXPECT_EQ(ev[2].detalhe, "Fim da suspensão");
}

TEST(ServicoAlarmes, RestoredAtStartAndWhatIsQueuedAtTheEndIsHandedOn) {
    auto fila = std::make_shared<Fila_Amostras>(100);
    // Declared outside the inner block because the service still delivers to it while being
    // destroyed.
    Destino_Teste destino;
    Situacao_Alarme g;
    g.id = TRIP;
    g.estado = ANR;
    g.ativo = true;
    g.ativo_desde_ms = Agora_ms() - 3'600'000;
    {
        Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {g}, {&destino});
        const auto lista = sv.Lista();
        ASSERT_FALSE(lista.empty());
        // The restored alarm is unacknowledged, so it heads the list before any read has arrived.
        EXPECT_EQ(lista[0].definicao.id, TRIP);
        EXPECT_EQ(lista[0].situacao.estado, ANR);
        EXPECT_EQ(sv.Contagem().nao_reconhecidos, 1);
        // Queued right before the block ends and with no Sincroniza, so the service's destructor
        // must see it processed and delivered.
        fila->Poe(Leitura(K_DTA, 0, Agora_ms()));
    }
    const auto ev = destino.Eventos_De(TRIP);
    // Restoring the saved state writes no event of its own; the single one is the return read at
    // the end.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].estado, RNR);
}

TEST(ServicoAlarmes, IdleTicksChangeNothing) {
    auto fila = std::make_shared<Fila_Amostras>(100);
    Destino_Teste destino;
    Servico_Alarmes sv(Alarmes(), Equipamentos(), fila, {}, {&destino});
    sv.Sincroniza();
    // Taken after a Sincroniza, so work left from the start cannot be mistaken for a change made
    // by a tick.
    const std::uint64_t versao = sv.versao();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Servico_Alarmes::PERIODO_TIQUE_MS));
    EXPECT_EQ(sv.versao(), versao);
    EXPECT_EQ(destino.Chamadas(), 0);
}

TEST(ServicoAlarmes, BadDefinitionsAreReportedNotFatal) {
    auto defs = Alarmes();
    defs.push_back(Def("kalder/longe", Severidade::Alarme, Condicao_Alarme::Bit, 900, 0));
    // Built with no queue, no saved situations and no sinks, which the service has to accept. The
    // refused definition is named in Erros() and left out of the list, and the others stay.
    Servico_Alarmes sv(defs, Equipamentos(), nullptr);
    ASSERT_EQ(sv.Erros().size(), 1u);
    EXPECT_NE(sv.Erros()[0].find("kalder/longe"), std::string::npos);
    EXPECT_EQ(sv.Lista().size(), Alarmes().size());
}

TEST(Usuario, LoginNameOfTheEffectiveUser) {
    const std::string nome = Nome_Usuario_Login();
    EXPECT_FALSE(nome.empty());
    // A user id may have no passwd entry, as in some containers; then only a non-empty name is
    // required.
    if (const passwd* pw = getpwuid(geteuid())) {
        EXPECT_EQ(nome, pw->pw_name);
    }
}

}  // namespace
