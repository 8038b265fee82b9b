// The case's alarms as the device descriptions give them: one per marked status bit or value with
// the windows' text, a communication alarm per device and the gateway's; the Tavix relay words name
// the bits that switched them in both readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Alarmes_Do_Catalogo.h"
#include "Equipamentos_Do_Caso.h"
#include "Modelo_Alarmes.h"
#include "Registro_Equipamentos.h"

namespace {

Alarmes_Do_Catalogo Do_Caso(bool wexa_ligado = false) {
    const Catalogo& c = Catalogo_Do_Caso();
    std::vector<bool> polling(static_cast<std::size_t>(c.Total_Equipamentos()) + 1, true);
    polling[static_cast<std::size_t>(EQ_WEXA)] = wexa_ligado;
    return Monta_Alarmes(c, polling);
}

const Definicao_Alarme* Busca(const Alarmes_Do_Catalogo& a, const std::string& id) {
    for (const auto& d : a.alarmes)
        if (d.id == id) return &d;
    return nullptr;
}

// Every text a description marks is an alarm, once, with its severity; nothing else is.
TEST(AlarmesDoCaso, EveryMarkedStatusTextIsOneAlarmWithItsSeverity) {
    const Alarmes_Do_Catalogo a = Do_Caso();
    std::set<std::string> ids;
    for (const auto& d : a.alarmes) EXPECT_TRUE(ids.insert(d.id).second) << "id twice: " << d.id;

    std::size_t marcados = 0;
    for (const Descricao_Equipamento* e : Catalogo_Do_Caso().equipamentos()) {
        for (std::size_t k = 0; k < e->n_registros; ++k) {
            const Descricao_Registro& r = e->registros[k];
            for (std::size_t j = 0; j < r.n_estados; ++j) {
                const Estado_Registro& s = r.estados[j];
                const Definicao_Alarme* d = Busca(a, std::string(e->nome_ascii) + "/" + (s.id ? s.id : ""));
                if (s.natureza == Natureza::Informativo || s.id == nullptr) {
                    EXPECT_EQ(d, nullptr);
                    continue;
                }
                ++marcados;
                ASSERT_NE(d, nullptr) << e->nome_ascii << "/" << s.id;
                EXPECT_EQ(d->texto, s.texto);
                EXPECT_EQ(d->slot, e->primeiro_slot + static_cast<int>(k));
                EXPECT_EQ(d->equipamento, e->numero);
                EXPECT_EQ(d->severidade, Severidade_De(s.natureza));
            }
        }
        const Definicao_Alarme* com = Busca(a, std::string(e->nome_ascii) + "/comunicacao");
        ASSERT_NE(com, nullptr) << e->nome_ascii;
        EXPECT_EQ(com->condicao, Condicao_Alarme::Comunicacao);
    }
    // The statuses, one communication alarm per device, a tap alarm per device with tap commands
    // (the two Tavix relays and the Ostra), the gateway's and the line's.
    std::size_t taps = 0;
    for (const auto& d : a.alarmes)
        if (d.condicao == Condicao_Alarme::Tap_Sem_Efeito) {
            ++taps;
            EXPECT_EQ(d.texto, "Comando de TAP sem efeito");
            EXPECT_EQ(d.severidade, Severidade::Falha);
        }
    EXPECT_EQ(taps, 3u);
    ASSERT_NE(Busca(a, "ostra/tap_sem_efeito"), nullptr);
    EXPECT_EQ(a.alarmes.size(), marcados + a.equipamentos.size() + taps + 2);
    ASSERT_NE(Busca(a, "linha/resposta"), nullptr);
    EXPECT_EQ(Busca(a, "linha/resposta")->condicao, Condicao_Alarme::Linha);
    EXPECT_EQ(Busca(a, "linha/resposta")->texto, "Linha serial sem resposta");
    EXPECT_EQ(Busca(a, "linha/resposta")->severidade, Busca(a, "gateway/conexao")->severidade);
    ASSERT_NE(Busca(a, "gateway/conexao"), nullptr);
    EXPECT_EQ(Busca(a, "gateway/conexao")->condicao, Condicao_Alarme::Gateway);

    EXPECT_GT(Severidade_De(Natureza::Trip), Severidade_De(Natureza::Alarme));
    EXPECT_GT(Severidade_De(Natureza::Alarme), Severidade_De(Natureza::Falha));
}

// A settled write is journaled in the panel's words: the device, the field's label and the value
// with its unit; the register and the raw value in the detail.
TEST(AlarmesDoCaso, AWriteIsJournaledInThePanelsWords) {
    const Catalogo& catalogo = Catalogo_Do_Caso();
    Alarmes_Do_Catalogo a = Monta_Alarmes(catalogo, {});
    Modelo_Alarmes m(a.alarmes, a.equipamentos);
    Amostra e;
    e.tipo = Amostra::Tipo::Escrita;
    e.slot = Write_KALDER_TEMP_S2;
    e.bruto = 1550;
    e.t_ms = 1'750'000'000'000;
    e.escrita = Amostra::Resultado_Escrita::Enviada;
    m.Aplica(e);
    std::vector<Evento> ev;
    m.Retira_Eventos(ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].texto, "Kalder · Temp. Óleo = 55.0 °C");
    EXPECT_EQ(ev[0].detalhe, "Aceita pelo equipamento · registro 53, valor 1550");
}

// A tap command the device took whose tap position has not moved within TAP_SEM_EFEITO_MS raises
// "Comando de TAP sem efeito" (a journal line with it); the tap moving returns it. A reset of the
// Ostra's failures is no tap command, and a command whose tap moves raises nothing.
TEST(AlarmesDoCaso, ATapCommandWithoutEffectRaisesItsAlarm) {
    const Catalogo& catalogo = Catalogo_Do_Caso();
    Alarmes_Do_Catalogo a = Monta_Alarmes(catalogo, {});
    Modelo_Alarmes m(a.alarmes, a.equipamentos);
    const std::string ID = "ostra/tap_sem_efeito";
    constexpr std::int64_t T = 1'750'000'000'000;
    auto le = [&](long tap, std::int64_t t) {
        Amostra l;
        l.slot = Read_OSTRA_TAP_ATUAL;
        l.bruto = tap;
        l.qualidade = Qualidade::Boa;
        l.t_ms = t;
        m.Aplica(l);
    };
    auto comando = [&](long valor, std::int64_t t) {
        Amostra e;
        e.tipo = Amostra::Tipo::Escrita;
        e.slot = Write_OSTRA_COMANDO;
        e.bruto = valor;
        e.t_ms = t;
        e.escrita = Amostra::Resultado_Escrita::Enviada;
        m.Aplica(e);
    };
    auto estado = [&] { return m.Situacao(ID)->estado; };
    le(1007, T);
    comando(4, T + 1000);  // reset
    le(1007, T + 2000);
    m.Tique(T + 60'000);
    EXPECT_EQ(estado(), Estado_Alarme::Normal);

    comando(1, T + 61'000);  // raise: it moves
    le(1008, T + 62'000);
    m.Tique(T + 120'000);
    EXPECT_EQ(estado(), Estado_Alarme::Normal);

    comando(1, T + 121'000);  // raise: it stays
    le(1008, T + 122'000);
    m.Tique(T + 121'000 + Modelo_Alarmes::TAP_SEM_EFEITO_MS - 1);
    EXPECT_EQ(estado(), Estado_Alarme::Normal);
    m.Tique(T + 121'000 + Modelo_Alarmes::TAP_SEM_EFEITO_MS);
    EXPECT_EQ(estado(), Estado_Alarme::Ativo_Nao_Reconhecido);
    std::vector<Evento> ev;
    m.Retira_Eventos(ev);
    bool linha = false;
    for (const Evento& e : ev)
        if (e.alarme_id == ID && e.texto == "Comando de TAP sem efeito" && e.equipamento_nome == "OSTRA") linha = true;
    EXPECT_TRUE(linha) << "a journal line says the equipment did not obey";
    le(1009, T + 200'000);  // it moved after all
    EXPECT_EQ(estado(), Estado_Alarme::Retornou_Nao_Reconhecido);
}

// A device not polled at start has its alarms out of service until it is switched on.
TEST(AlarmesDoCaso, ADeviceNotPolledStartsOutOfService) {
    for (bool ligado : {false, true}) {
        const Alarmes_Do_Catalogo a = Do_Caso(ligado);
        Modelo_Alarmes m(a.alarmes, a.equipamentos);
        for (const auto& d : a.alarmes) {
            if (d.equipamento != EQ_WEXA) continue;
            EXPECT_EQ(m.Situacao(d.id)->estado, ligado ? Estado_Alarme::Normal : Estado_Alarme::Fora_De_Servico)
                << d.id;
        }
    }
}

struct Caso_Rele {
    const char* nome;
    long valor;
    std::string detalhe;  // of the activation event
};

std::ostream& operator<<(std::ostream& o, const Caso_Rele& c) { return o << c.nome; }

class ReleTavix : public ::testing::TestWithParam<Caso_Rele> {};

// A relay word switches its relay alarm; the journal names its bits as failures and as alarms, for
// the operator cannot tell from the word alone how the relay is set up.
TEST_P(ReleTavix, ActivationNamesTheBitsInBothReadings) {
    const Alarmes_Do_Catalogo a = Do_Caso();
    const Definicao_Alarme* d = Busca(a, "tavix_tr1/acionamento_rele_03");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->bits_como_falha.size(), 16u);
    ASSERT_EQ(d->bits_como_alarme.size(), 16u);
    Modelo_Alarmes m(a.alarmes, a.equipamentos);
    Amostra leitura;
    leitura.slot = d->slot;
    leitura.bruto = GetParam().valor;
    leitura.qualidade = Qualidade::Boa;
    leitura.t_ms = 1'000;
    m.Aplica(leitura);
    std::vector<Evento> eventos;
    m.Retira_Eventos(eventos);
    const auto e = std::find_if(eventos.begin(), eventos.end(), [&](const Evento& x) { return x.alarme_id == d->id; });
    ASSERT_NE(e, eventos.end());
    EXPECT_EQ(e->estado, Estado_Alarme::Ativo_Nao_Reconhecido);
    EXPECT_EQ(e->detalhe, GetParam().detalhe);
}

INSTANTIATE_TEST_SUITE_P(
    AlarmesDoCaso, ReleTavix,
    ::testing::Values(
        Caso_Rele{"OneBit", 0b1, "bit 0 \u00b7 como falha: Falha TAP Máximo \u00b7 como alarme: Sub Tensão"},
        Caso_Rele{"TwoBits", 0b1001,
                  "bits 0, 3 \u00b7 como falha: Falha TAP Máximo, Falha de Comutação \u00b7 como alarme: Sub "
                  "Tensão, Falha TAP Máximo"},
        // Bit 12 has a text only as a failure; bit 15 has none either way.
        Caso_Rele{"TextsOnOneSideOnly", (1L << 12) | (1L << 15),
                  "bits 12, 15 \u00b7 como falha: Falha de Comutação - OLTC"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The word changing while the alarm stays active (884 going 1 -> 9 -> 8 -> 0): each change is a
// journal line naming the bits added and the bits cleared; the return is the usual one.
TEST(AlarmesDoCaso, EachChangeOfAnActiveRelayWordsBitsIsJournalled) {
    const Alarmes_Do_Catalogo a = Do_Caso();
    const Definicao_Alarme* d = Busca(a, "tavix_tr1/acionamento_rele_01");
    ASSERT_NE(d, nullptr);
    Modelo_Alarmes m(a.alarmes, a.equipamentos);
    std::vector<Evento> eventos;
    auto le = [&](long valor, std::int64_t t) {
        Amostra leitura;
        leitura.slot = d->slot;
        leitura.bruto = valor;
        leitura.qualidade = Qualidade::Boa;
        leitura.t_ms = t;
        m.Aplica(leitura);
        m.Retira_Eventos(eventos);
    };
    le(1, 1'000);
    le(1, 1'500);  // the same word again: nothing new
    le(9, 2'000);
    le(8, 3'000);
    le(0, 4'000);
    std::vector<std::pair<std::int64_t, std::string>> vistos;
    std::vector<Estado_Alarme> estados;
    for (const Evento& e : eventos) {
        if (e.alarme_id != d->id) continue;
        vistos.emplace_back(e.t_ms, e.detalhe);
        estados.push_back(e.estado);
    }
    const std::vector<std::pair<std::int64_t, std::string>> esperado{
        {1'000, "bit 0 \u00b7 como falha: Falha TAP Máximo \u00b7 como alarme: Sub Tensão"},
        {2'000, "acrescentado: bit 3 \u00b7 como falha: Falha de Comutação \u00b7 como alarme: Falha TAP Máximo"},
        {3'000, "retirado: bit 0 \u00b7 como falha: Falha TAP Máximo \u00b7 como alarme: Sub Tensão"},
        {4'000, ""},
    };
    EXPECT_EQ(vistos, esperado);
    EXPECT_EQ(estados, (std::vector<Estado_Alarme>{Estado_Alarme::Ativo_Nao_Reconhecido, Estado_Alarme::Ativo_Nao_Reconhecido,
                                                   Estado_Alarme::Ativo_Nao_Reconhecido,
                                                   Estado_Alarme::Retornou_Nao_Reconhecido}));

    // Bits added and cleared in one read; an acknowledged alarm's word is followed too.
    eventos.clear();
    le(0b0011, 5'000);
    m.Reconhece(d->id, "op", 5'100);
    m.Retira_Eventos(eventos);
    eventos.clear();
    le(0b1101, 6'000);
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].estado, Estado_Alarme::Ativo_Reconhecido);
    EXPECT_EQ(eventos[0].detalhe.rfind("acrescentados: bits 2, 3 \u00b7 ", 0), 0u) << eventos[0].detalhe;
    EXPECT_NE(eventos[0].detalhe.find("; retirado: bit 1 \u00b7 "), std::string::npos) << eventos[0].detalhe;
}

// Alarms with no bit texts keep an empty detail.
TEST(AlarmesDoCaso, OtherAlarmsCarryNoBitTexts) {
    const Alarmes_Do_Catalogo a = Do_Caso();
    const Definicao_Alarme* d = Busca(a, "kalder/alarme_sensor_1");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->bits_como_falha.empty());
    EXPECT_EQ(Texto_Bits(*d, 0xFFFF), "");
}

}  // namespace
