// The history without windows: what it stores of a feed of reads (changes, repeats,
// gaps), what it gives back for a time span, its bound in bytes, the thinning to pixel columns
// and the thread that feeds it from the scan engine's samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Coletor_Historico.h"
#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Fluxo_Amostras.h"
#include "Historico.h"
#include "historico_teste.h"
#include "Rarefacao.h"
#include "Registro_Equipamentos.h"

namespace {

constexpr int SLOT = Read_LUMO_NIVEL;
constexpr int OUTRO = Read_QUELT_TAP_ATUAL;

Amostra Boa(int slot, std::int64_t t, long bruto) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = Qualidade::Boa;
    a.t_ms = t;
    return a;
}
Amostra Falha(int slot, std::int64_t t) {
    Amostra a;
    a.slot = slot;
    a.qualidade = Qualidade::Falha;
    a.t_ms = t;
    return a;
}
Amostra Fim(std::int64_t t) {
    Amostra a;
    a.tipo = Amostra::Tipo::Fim_Scan;
    a.t_ms = t;
    return a;
}

using historico_teste::Curva;
using historico_teste::Texto;

// A feed in the same notation ("t:value", "t:F", "t:END" for the end of polling) into one slot.
void Alimenta(Historico& h, int slot, const std::string& feed) {
    std::istringstream in(feed);
    std::string item;
    while (in >> item) {
        const auto dp = item.find(':');
        const std::int64_t t = std::stoll(item.substr(0, dp));
        const std::string v = item.substr(dp + 1);
        if (v == "F")
            h.Acrescenta(Falha(slot, t));
        else if (v == "END")
            h.Acrescenta(Fim(t));
        else
            h.Acrescenta(Boa(slot, t, std::stol(v)));
    }
}

struct Caso_Feed {
    const char* nome;
    const char* feed;
    const char* guardado;  // what reads back, the newest read included
};

// Times in ms. The read-back curve must be the curve of every read: a run of equal values keeps
// its first and last read, a change starts at its read, and nothing is drawn across a gap.
const Caso_Feed CASOS[] = {
    {"changes are all kept", "0:1 1000:2 2000:3", "0:1 1000:2 2000:3"},
    {"a run of equal reads keeps its ends", "0:5 1000:5 2000:5 3000:5 4000:7 5000:7 6000:5",
     "0:5 3000:5 4000:7 5000:7 6000:5"},
    {"the newest equal read is given back", "0:5 1000:5 2000:5", "0:5 2000:5"},
    {"an unchanged value is stored once a minute",
     "0:5 30000:5 59999:5 60000:5 90000:5 120000:5 121000:5", "0:5 60000:5 120000:5 121000:5"},
    {"a failed read opens one gap after the last good read", "0:5 1000:5 2000:F 3000:F 4000:5",
     "0:5 1000:5 2000:F 4000:5"},
    {"the end of polling is a gap", "0:5 1000:6 1500:END 9000:6", "0:5 1000:6 1500:- 9000:6"},
    {"a failure before the first reading draws nothing", "0:F 1000:4", "1000:4"},
    {"a slot unread for over ten minutes gets a gap", "0:5 1000:6 500000:6 1200000:6",
     "0:5 1000:6 500000:6 500000:- 1200000:6"},
    {"a clock stepping back is held at the last time", "5000:1 4000:2 6000:3", "5000:1 5000:2 6000:3"},
    {"65535 is kept as read (the plot leaves it out)", "0:10 1000:65535 2000:10", "0:10 1000:65535 2000:10"},
};

class Feed : public ::testing::TestWithParam<Caso_Feed> {};

TEST_P(Feed, ReadsBackTheCurveOfEveryRead) {
    for (std::size_t bloco : {std::size_t{2}, Historico::PONTOS_POR_BLOCO_PADRAO}) {
        Historico h(Historico::LIMITE_PADRAO_BYTES, bloco);
        Alimenta(h, SLOT, GetParam().feed);
        EXPECT_EQ(Texto(Curva(h, SLOT)), GetParam().guardado) << "block of " << bloco;
        EXPECT_TRUE(Curva(h, OUTRO).empty()) << "another slot got samples";
    }
}

// What a destination receives rebuilds the same curve: the stored records in order, and the
// newest read kept aside when it is newer than the last of them.
class Copia : public Destino_Historico {
  public:
    void Recebe(const Registro_Historico* r, std::size_t n) override {
        for (std::size_t i = 0; i < n; ++i) {
            auto& s = slots_[r[i].slot];
            if (r[i].provisorio) {
                s.provisorio = r[i];
                s.tem_provisorio = true;
            } else {
                s.reais.push_back(r[i]);
            }
        }
        ++chamadas_;
    }
    std::vector<Ponto_Historico> Curva(int slot) const {
        std::vector<Ponto_Historico> v;
        const auto it = slots_.find(slot);
        if (it == slots_.end()) return v;
        auto ponto = [](const Registro_Historico& r) {
            Ponto_Historico p;
            p.t_ms = r.t_ms;
            if (r.bruto == Historico::MARCA_FALHA)
                p.qualidade = Qualidade::Falha;
            else if (r.bruto == Historico::MARCA_SEM_LEITURA)
                p.qualidade = Qualidade::Sem_Leitura;
            else
                p.bruto = r.bruto;
            return p;
        };
        for (const auto& r : it->second.reais) v.push_back(ponto(r));
        const auto& s = it->second;
        if (s.tem_provisorio && (s.reais.empty() || s.provisorio.t_ms > s.reais.back().t_ms))
            v.push_back(ponto(s.provisorio));
        return v;
    }
    int Chamadas() const { return chamadas_; }

  private:
    struct Slot {
        std::vector<Registro_Historico> reais;
        Registro_Historico provisorio;
        bool tem_provisorio = false;
    };
    std::map<int, Slot> slots_;
    int chamadas_ = 0;
};

TEST_P(Feed, DestinationGetsWhatIsStoredAndRestoringGivesItBack) {
    Historico h(Historico::LIMITE_PADRAO_BYTES, 3);
    Copia copia;
    h.Define_Destino(&copia);
    Alimenta(h, SLOT, GetParam().feed);
    EXPECT_EQ(Texto(copia.Curva(SLOT)), GetParam().guardado);
    EXPECT_TRUE(copia.Curva(OUTRO).empty());

    // Put back into another history, the curve is the same point for point, and nothing echoes.
    Historico outra(Historico::LIMITE_PADRAO_BYTES, 2);
    Copia eco;
    outra.Define_Destino(&eco);
    const auto curva = Curva(h, SLOT);
    for (const auto& p : curva) {
        const std::int32_t bruto = p.qualidade == Qualidade::Boa       ? static_cast<std::int32_t>(p.bruto)
                                   : p.qualidade == Qualidade::Falha ? Historico::MARCA_FALHA
                                                                     : Historico::MARCA_SEM_LEITURA;
        const Historico::Registro r{0, bruto};
        outra.Restaura(SLOT, p.t_ms, &r, 1);
    }
    EXPECT_EQ(Texto(Curva(outra, SLOT)), GetParam().guardado);
    EXPECT_EQ(eco.Chamadas(), 0) << "restored records went back to the destination";
}

INSTANTIATE_TEST_SUITE_P(Historico, Feed, ::testing::ValuesIn(CASOS), [](const auto& i) {
    std::string n = i.param.nome;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(Historico, EndOfPollingBreaksEverySlotThatHasData) {
    Historico h;
    h.Acrescenta(Boa(SLOT, 1000, 7));
    h.Acrescenta(Boa(OUTRO, 1100, 1012));
    h.Acrescenta(Boa(OUTRO, 1200, 1012));  // kept aside: must be stored before the gap
    h.Acrescenta(Fim(1300));
    h.Acrescenta(Fim(1400));  // a second end adds nothing
    EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:7 1300:-");
    EXPECT_EQ(Texto(Curva(h, OUTRO)), "1100:1012 1200:1012 1300:-");
    EXPECT_TRUE(Curva(h, Read_WEXA_READ_CORRENTE_RX).empty());
    ASSERT_TRUE(h.Ultimo(SLOT));
    EXPECT_EQ(h.Ultimo(SLOT)->qualidade, Qualidade::Sem_Leitura);
    EXPECT_FALSE(h.Ultimo(Read_WEXA_READ_CORRENTE_RX));
    EXPECT_EQ(h.Inicio(), 1000);
}

// A long random feed over several slots (changes, flat runs, failures, ends of polling, slots
// switched off, long silences): the destination's copy is the curve of every slot, batch or not.
TEST(Historico, DestinationCopyFollowsARandomFeed) {
    Historico h(Historico::LIMITE_PADRAO_BYTES, 16);
    Copia copia;
    h.Define_Destino(&copia);
    std::mt19937 rng(11);
    const int slots[] = {SLOT, OUTRO, Read_KALDER_TEMP_S2};
    std::vector<long> valor = {100, 200, 300};
    std::int64_t t = 1'000'000;
    std::vector<Amostra> lote;
    for (int i = 0; i < 20'000; ++i) {
        t += 1 + static_cast<std::int64_t>(rng() % 1500);
        if (rng() % 5000 == 0) t += Historico::SILENCIO_MS + 1;
        const std::size_t k = rng() % 3;
        const unsigned sorte = rng() % 100;
        if (sorte < 40) valor[k] += static_cast<long>(rng() % 3) - 1;
        if (sorte < 2)
            lote.push_back(Falha(slots[k], t));
        else if (sorte == 2)
            lote.push_back(Fim(t));
        else
            lote.push_back(Boa(slots[k], t, valor[k]));
        if (rng() % 7 == 0) {
            h.Acrescenta(lote);
            lote.clear();
        }
        if (sorte == 3) h.Sem_Polling({slots[k]});
    }
    h.Acrescenta(lote);
    for (int s : slots) EXPECT_EQ(Texto(copia.Curva(s)), Texto(Curva(h, s))) << "slot " << s;

    // Detached: nothing more arrives.
    h.Define_Destino(nullptr);
    const int antes = copia.Chamadas();
    h.Acrescenta(Boa(SLOT, t + 10, 99'999));
    EXPECT_EQ(copia.Chamadas(), antes);
}

// Restored records are the slot's past: a read after them is held at their last time, the gap
// they end with stays one gap, and the bound holds while restoring.
TEST(Historico, RestoredRecordsAreThePastOfNewReads) {
    Historico h(Historico::LIMITE_PADRAO_BYTES, 2);
    const Historico::Registro r[] = {{0, 5}, {1000, 6}, {1000, Historico::MARCA_SEM_LEITURA}};
    h.Restaura(SLOT, 10'000, r, 3);
    h.Acrescenta(Boa(SLOT, 9'000, 6));  // a clock that stepped back across the restart
    h.Acrescenta(Falha(SLOT, 12'000));  // after a gap: no second gap
    h.Acrescenta(Boa(SLOT, 13'000, 7));
    EXPECT_EQ(Texto(Curva(h, SLOT)), "10000:5 11000:6 11000:- 11000:6 12000:F 13000:7");

    // Restored times that go back are held; records further apart than a block can span are
    // kept in separate blocks.
    Historico h2(Historico::LIMITE_PADRAO_BYTES, 8);
    const Historico::Registro r2[] = {{0, 1}, {5'000, 2}, {6'000, 3}};
    h2.Restaura(OUTRO, 10'000, r2, 3);
    h2.Restaura(OUTRO, 12'000, r2, 3);  // 12000 and 17000 are before 16000: held
    const std::int64_t dias_60 = 60LL * 24 * 3600 * 1000;
    const Historico::Registro perto[] = {{0, 7}};
    const Historico::Registro longe[] = {{0, 8}, {4'000'000'000u, 9}};
    h2.Restaura(OUTRO, dias_60, perto, 1);
    h2.Restaura(OUTRO, dias_60 + 1'000'000'000, longe, 2);  // 5e9 ms after the block's start
    EXPECT_EQ(Texto(Curva(h2, OUTRO)), "10000:1 15000:2 16000:3 16000:1 17000:2 18000:3 5184000000:7 6184000000:8 10184000000:9");

    Historico pequeno(4 * 1024, 16);
    std::vector<Historico::Registro> muitos(5000);
    for (std::size_t i = 0; i < muitos.size(); ++i) muitos[i] = {static_cast<std::uint32_t>(i * 10), static_cast<std::int32_t>(i)};
    pequeno.Restaura(OUTRO, 0, muitos.data(), muitos.size());
    EXPECT_LE(pequeno.Bytes(), pequeno.Limite());
    ASSERT_TRUE(pequeno.Ultimo(OUTRO));
    EXPECT_EQ(pequeno.Ultimo(OUTRO)->t_ms, 49'990) << "the newest restored record must stay";
}

// A span reads from the last point at or before its start through the first at or after its
// end, across block boundaries, whatever the block size.
TEST(Historico, SpanStartsBeforeAndEndsAfterItsBounds) {
    for (std::size_t bloco : {std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
        Historico h(Historico::LIMITE_PADRAO_BYTES, bloco);
        std::mt19937 rng(42);
        std::vector<Ponto_Historico> todos;
        std::int64_t t = 1'000'000;
        for (int i = 0; i < 300; ++i) {
            t += 1 + static_cast<std::int64_t>(rng() % 2000);
            const long v = static_cast<long>(i);  // every read a change: every read stored
            h.Acrescenta(Boa(SLOT, t, v));
            todos.push_back({t, v, Qualidade::Boa});
        }
        for (int k = 0; k < 200; ++k) {
            const std::int64_t a = 999'000 + static_cast<std::int64_t>(rng() % 320'000);
            const std::int64_t b = a + static_cast<std::int64_t>(rng() % 100'000);
            std::vector<Ponto_Historico> esperado;
            for (std::size_t i = 0; i < todos.size(); ++i) {
                const bool antes = todos[i].t_ms <= a && (i + 1 == todos.size() || todos[i + 1].t_ms > a);
                if (todos[i].t_ms > a || antes) esperado.push_back(todos[i]);
                if (todos[i].t_ms >= b) break;
            }
            std::vector<Ponto_Historico> lido;
            h.Le(SLOT, a, b, [&](const Ponto_Historico& p) { lido.push_back(p); });
            ASSERT_EQ(Texto(lido), Texto(esperado)) << "span " << a << ".." << b << ", block of " << bloco;
        }
    }
}

// The bound holds at every moment, the oldest stretch goes first and the newest is intact.
TEST(Historico, StaysWithinItsBoundDroppingTheOldest) {
    constexpr std::size_t LIMITE = 64 * 1024;
    Historico h(LIMITE, 64);
    ASSERT_LE(h.Limite(), LIMITE);
    const int slots[] = {SLOT, OUTRO, Read_KALDER_TEMP_S2, Read_TAVIX1_TAP};
    std::int64_t t = 0;
    for (int i = 0; i < 50'000; ++i) {
        t += 10;
        for (int s : slots) h.Acrescenta(Boa(s, t, (i + s) % 1000));
        if (i % 997 == 0) {
            ASSERT_LE(h.Bytes(), h.Limite()) << "after " << i << " rounds";
        }
    }
    EXPECT_LE(h.Bytes(), h.Limite());
    EXPECT_GT(h.Blocos_Descartados(), 0u);
    EXPECT_GT(h.Inicio(), 0) << "the oldest samples should be gone";
    for (int s : slots) {
        const auto v = Curva(h, s);
        ASSERT_FALSE(v.empty());
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.t_ms < b.t_ms; }));
        // The newest hundred reads are all there, as read.
        ASSERT_GE(v.size(), 100u);
        for (int k = 0; k < 100; ++k) {
            const auto& p = v[v.size() - 1 - static_cast<std::size_t>(k)];
            EXPECT_EQ(p.t_ms, t - 10 * k);
            EXPECT_EQ(p.bruto, (50'000 - 1 - k + s) % 1000);
        }
    }
    // Every slot loses about as much: the oldest blocks go first, whichever slot holds them.
    EXPECT_NEAR(static_cast<double>(Curva(h, SLOT).front().t_ms),
                static_cast<double>(Curva(h, Read_TAVIX1_TAP).front().t_ms), 64 * 10 * 2);
}

// The bound stated for the program: a whole day of gateway polling (a 1.5 s cycle, all 178
// slots) fits in it with nothing dropped even if every value changed at every read.
TEST(Historico, DayOfGatewayPollingFitsTheDefaultBound) {
    Historico h;
    EXPECT_LE(h.Limite(), 100u * 1024u * 1024u);
    std::vector<Amostra> ciclo(TOTAL_SCAN_EQUIPAMENTO);
    const std::int64_t inicio = 1'700'000'000'000;
    const std::int64_t dia = 24 * 3600 * 1000;
    long v = 0;
    for (std::int64_t t = inicio; t < inicio + dia; t += 1500) {
        for (int s = 0; s < TOTAL_SCAN_EQUIPAMENTO; ++s) ciclo[static_cast<std::size_t>(s)] = Boa(s, t, ++v % 60000);
        h.Acrescenta(ciclo);
    }
    EXPECT_EQ(h.Blocos_Descartados(), 0u);
    EXPECT_LE(h.Bytes(), h.Limite());
    EXPECT_EQ(h.Inicio(), inicio);
    EXPECT_EQ(h.Pontos(SLOT), static_cast<std::size_t>(dia / 1500));
}

// ---- Thinning ----------------------------------------------------------------------

TEST(Rarefacao, KeepsEachColumnsExtremesAndEveryGap) {
    std::mt19937 rng(7);
    constexpr int COLUNAS = 50;
    const std::int64_t t0 = 0, t1 = 100'000;
    Rarefacao r(t0, t1, COLUNAS);
    std::vector<std::pair<std::int64_t, double>> entrada;
    for (std::int64_t t = -500; t < 100'500; t += 1 + static_cast<std::int64_t>(rng() % 20)) {
        double y = std::sin(static_cast<double>(t) / 3000.0) * 100 + static_cast<double>(rng() % 50);
        if (t > 40'000 && t < 40'300) y = std::numeric_limits<double>::quiet_NaN();  // a gap inside a column
        entrada.emplace_back(t, y);
        r.Poe(t, y);
    }
    std::vector<double> x, y;
    r.Termina(x, y);
    ASSERT_EQ(x.size(), y.size());
    EXPECT_LE(x.size(), 4u * (COLUNAS + 2) + 8u) << "not thinned to the columns";
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    // Column by column (between gaps), the same lowest and highest values as the full curve.
    auto coluna = [&](double t_ms) { return static_cast<int>(std::floor((t_ms - t0) * COLUNAS / double(t1 - t0))); };
    for (int c = 0; c < COLUNAS; ++c) {
        double min_in = INFINITY, max_in = -INFINITY, min_out = INFINITY, max_out = -INFINITY;
        for (const auto& [t, v] : entrada)
            if (coluna(double(t)) == c && !std::isnan(v)) min_in = std::min(min_in, v), max_in = std::max(max_in, v);
        for (std::size_t i = 0; i < x.size(); ++i)
            if (coluna(double(std::llround(x[i] * 1000.0))) == c && !std::isnan(y[i]))
                min_out = std::min(min_out, y[i]), max_out = std::max(max_out, y[i]);
        EXPECT_EQ(min_in, min_out) << "column " << c;
        EXPECT_EQ(max_in, max_out) << "column " << c;
    }
    // The gap survives, between the points around it.
    const auto gap = std::find_if(y.begin(), y.end(), [](double v) { return std::isnan(v); });
    ASSERT_NE(gap, y.end());
    const std::size_t i = static_cast<std::size_t>(gap - y.begin());
    ASSERT_GT(i, 0u);
    EXPECT_LE(x[i - 1] * 1000.0, 40'000.0);
    EXPECT_EQ(std::count_if(y.begin(), y.end(), [](double v) { return std::isnan(v); }), 1);
    EXPECT_FALSE(std::isnan(y[i + 1]));
    // The curve runs to both ends, points just outside the span included.
    EXPECT_LT(x.front() * 1000.0, 0.0);
    EXPECT_GT(x.back() * 1000.0, 100'000.0);
}

TEST(Rarefacao, FewPointsPassUnchanged) {
    Rarefacao r(0, 10'000, 1000);
    const std::vector<std::pair<std::int64_t, double>> pontos = {{0, 1}, {2500, 3}, {5000, NAN}, {7500, 2}};
    for (const auto& [t, v] : pontos) r.Poe(t, v);
    std::vector<double> x, y;
    r.Termina(x, y);
    ASSERT_EQ(x.size(), pontos.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_DOUBLE_EQ(x[i], double(pontos[i].first) / 1000.0);
        EXPECT_TRUE(std::isnan(pontos[i].second) ? std::isnan(y[i]) : y[i] == pontos[i].second);
    }
}

// ---- Feeding thread -----------------------------------------------------------------

TEST(Coletor_Historico, RecordsWhatTheEnginePublishesUntilItEnds) {
    Historico h;
    Estado_Supervisao estado(Catalogo_Do_Caso());
    Fluxo_Amostras& fluxo = estado.amostras;
    {
        Coletor_Historico coletor(h, fluxo, estado.catalogo());
        fluxo.Publica_Leitura_Boa(SLOT, 1200, 1'000);
        fluxo.Publica_Leitura_Boa(SLOT, 1300, 2'000);
        fluxo.Publica_Leitura_Falha(OUTRO, 1012, 2'500);
        fluxo.Publica_Leitura_Boa(OUTRO, 1012, 3'000);
        fluxo.Publica_Fim_Scan(4'000);
        coletor.Sincroniza();
        EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:1200 2000:1300 4000:-");
        EXPECT_EQ(Texto(Curva(h, OUTRO)), "3000:1012 4000:-");
        EXPECT_EQ(coletor.Perdidas(), 0u);

        // A device switched off: its curves end at their last read, and go on when it is back.
        fluxo.Publica_Leitura_Boa(SLOT, 1300, 5'000);
        fluxo.Publica_Leitura_Boa(OUTRO, 1012, 5'000);
        coletor.Sincroniza();
        estado.Desabilita_leitura(EQ_LUMO, false);
        coletor.Sincroniza();
        EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:1200 2000:1300 4000:- 5000:1300 5000:-");
        // A read already on its way when the device was switched off ends in a gap too.
        fluxo.Publica_Leitura_Boa(SLOT, 1300, 6'000);
        coletor.Sincroniza();
        estado.Desabilita_leitura(EQ_LUMO, true);
        coletor.Sincroniza();
        EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:1200 2000:1300 4000:- 5000:1300 5000:- 6000:1300 6000:-");
        EXPECT_EQ(Texto(Curva(h, OUTRO)), "3000:1012 4000:- 5000:1012") << "a slot still polled was cut";
        fluxo.Publica_Leitura_Boa(SLOT, 1300, 9'000);
        coletor.Sincroniza();
        EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:1200 2000:1300 4000:- 5000:1300 5000:- 6000:1300 6000:- 9000:1300");
    }
    // Gone with its collector: no more samples reach the history.
    fluxo.Publica_Leitura_Boa(SLOT, 1400, 10'000);
    EXPECT_EQ(Texto(Curva(h, SLOT)), "1000:1200 2000:1300 4000:- 5000:1300 5000:- 6000:1300 6000:- 9000:1300");
}

}  // namespace
