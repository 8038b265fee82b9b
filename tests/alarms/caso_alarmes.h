// The small case the alarm tests share: a Kalder with a value and three status masks, a Lumo
// with a value and two coded registers, a Wexa switched off at start; a communication alarm each
// and the gateway's. Times are wall-clock ms; s(x) is x seconds after T0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Modelo_Alarmes.h"

constexpr std::int64_t T0 = 1'750'000'000'000;  // a wall-clock time, ms since the epoch
constexpr std::int64_t s(double segundos) { return T0 + static_cast<std::int64_t>(segundos * 1000); }

inline const Estado_Alarme NORMAL = Estado_Alarme::Normal;
inline const Estado_Alarme ANR = Estado_Alarme::Ativo_Nao_Reconhecido;
inline const Estado_Alarme AR = Estado_Alarme::Ativo_Reconhecido;
inline const Estado_Alarme RNR = Estado_Alarme::Retornou_Nao_Reconhecido;
inline const Estado_Alarme SUSPENSO = Estado_Alarme::Suspenso;
inline const Estado_Alarme FORA = Estado_Alarme::Fora_De_Servico;

enum Slot { K_TEMP = 0, K_ATA = 1, K_DTA = 2, K_FAIL = 3, L_NIVEL = 4, L_ALARME = 5, L_FALHA = 6, W_VALOR = 7, W_FALHA = 8 };
enum Equip { KALDER = 1, LUMO = 2, WEXA = 3 };

inline std::vector<Equipamento_Alarmes> Equipamentos() {
    Equipamento_Alarmes k{KALDER, "kalder", "Kalder", 0, 4, true, {"Temp. Óleo", "Status Alarme", "Status Trip", "Status Falha"}};
    Equipamento_Alarmes l{LUMO, "lumo", "Lumo", 4, 3, true, {"Nível", "Alarme de Nível", "Falha"}};
    Equipamento_Alarmes w{WEXA, "wexa", "Wexa", 7, 2, false, {}};
    return {k, l, w};
}

inline Definicao_Alarme Def(const std::string& id, Severidade sev, Condicao_Alarme c, int slot, int bit = 0, long valor = 0) {
    Definicao_Alarme d;
    d.id = id;
    d.texto = id.substr(id.find('/') + 1);
    d.severidade = sev;
    d.condicao = c;
    d.slot = slot;
    d.bit = bit;
    d.valor = valor;
    return d;
}

inline std::vector<Definicao_Alarme> Alarmes() {
    std::vector<Definicao_Alarme> v = {
        Def("kalder/alarme_s1", Severidade::Alarme, Condicao_Alarme::Bit, K_ATA, 0),
        Def("kalder/alarme_enr1", Severidade::Alarme, Condicao_Alarme::Bit, K_ATA, 2),
        Def("kalder/trip_enr1", Severidade::Trip, Condicao_Alarme::Bit, K_DTA, 2),
        Def("kalder/falha_s1", Severidade::Falha, Condicao_Alarme::Bit, K_FAIL, 0),
        Def("lumo/nivel_baixo", Severidade::Alarme, Condicao_Alarme::Valor_Igual, L_ALARME, 0, 1),
        Def("lumo/nivel_alto", Severidade::Alarme, Condicao_Alarme::Valor_Igual, L_ALARME, 0, 2),
        Def("lumo/falha", Severidade::Falha, Condicao_Alarme::Diferente_De_Zero, L_FALHA),
        Def("wexa/falha", Severidade::Falha, Condicao_Alarme::Diferente_De_Zero, W_FALHA),
    };
    for (const auto& e : Equipamentos()) v.push_back(Alarme_Comunicacao(e));
    v.push_back(Alarme_Gateway());
    return v;
}

inline Amostra Leitura(int slot, long valor, std::int64_t t) {
    Amostra a;
    a.slot = slot;
    a.bruto = valor;
    a.qualidade = Qualidade::Boa;
    a.t_ms = t;
    return a;
}

inline Amostra Falha(int slot, std::int64_t t) {
    Amostra a = Leitura(slot, 0, t);
    a.qualidade = Qualidade::Falha;
    return a;
}

inline Amostra Do_Tipo(Amostra::Tipo tipo, std::int64_t t, int equipamento = 0) {
    Amostra a;
    a.tipo = tipo;
    a.t_ms = t;
    a.equipamento = equipamento;
    return a;
}

// The alarm most cases watch: the Kalder's winding 1 trip, bit 2 of its trip mask.
inline const std::string TRIP = "kalder/trip_enr1";

