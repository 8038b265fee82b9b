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
    for (const Descricao_Equipamento* e : Catalogo_Do_Caso().Equipamentos()) {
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
    // The statuses, one communication alarm per device, the gateway's and the line's.
    EXPECT_EQ(a.alarmes.size(), marcados + a.equipamentos.size() + 2);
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

// Alarms with no bit texts keep an empty detail.
TEST(AlarmesDoCaso, OtherAlarmsCarryNoBitTexts) {
    const Alarmes_Do_Catalogo a = Do_Caso();
    const Definicao_Alarme* d = Busca(a, "kalder/alarme_sensor_1");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->bits_como_falha.empty());
    EXPECT_EQ(Texto_Bits(*d, 0xFFFF), "");
}

}  // namespace
