/*
 * Builds the MQTT topics and JSON payloads by plain string appending, with no state kept between
 * calls. Each payload function writes the opening brace and its first field by hand; later fields
 * bring their own leading comma, so the first one must stay where it is. Free text passes through
 * one escaping helper and times through one formatter, which keeps quoting and time format alike
 * in values, alarms and events. Missing data becomes JSON null, decided field by field.
 */
#include "Mensagens_Mqtt.h"

#include <cmath>
#include <cstdio>
#include <ctime>


std::string Topico_Valor(const Catalogo& catalogo, const std::string& prefixo, const std::string& estacao, int slot) {
    const Valor_Catalogo& c = catalogo.Slot(slot);
    return prefixo + "/" + estacao + "/" + catalogo.Equipamento(c.equipamento).nome_ascii + "/" + c.grandeza_ascii;
}

std::string Topico_Status(const std::string& prefixo, const std::string& estacao) {
    return prefixo + "/" + estacao + "/status";
}

// Sem_Leitura leaves the switch and shares the final return, so a value outside the enum also
// reads "stale".
const char* Texto_Qualidade_Mqtt(Qualidade q) {
    switch (q) {
        case Qualidade::Boa:
            return "good";
        case Qualidade::Falha:
            return "bad";
        case Qualidade::Sem_Leitura:
            break;
    }
    return "stale";
}

std::string Hora_ISO8601(std::int64_t ms_epoca) {
    std::int64_t s = ms_epoca / 1000;
    int ms = static_cast<int>(ms_epoca % 1000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 gives
    // s = 0 and ms = -1, corrected here to s = -1 and ms = 999, which prints as 23:59:59.999 of
    // the day before.
    if (ms < 0) {
        ms += 1000;
        --s;
    }
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

namespace {

void Texto_Json(std::string& out, const char* s) {
    out += '"';
    for (const char* p = s; *p; ++p) {
        // Unsigned matters: where char is signed, the bytes of a UTF-8 letter are negative and
        // would pass the test for control characters below.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);  // UTF-8 as it is
        }
    }
    out += '"';
}

}  // namespace

std::string Payload_Valor(const Valor_Catalogo& c, long bruto, Qualidade q, std::int64_t t_ms) {
    std::string out;
    out.reserve(128);
    out += "{\"value\": ";
    if (c.tipo == Tipo_Valor::Bits) {
        // A bit word skips the scaling, so "value" and "raw" carry the same integer.
        out += std::to_string(bruto);
    } else if (const auto v = Valor_Engenharia(c, bruto); v && std::isfinite(*v)) {
        // JSON has no NaN or infinity, so a result that is not finite goes out as null, like a
        // missing one.
        out += Texto_Decimais(*v, c.casas);
    } else {
        out += "null";
    }
    out += ", \"unit\": ";
    Texto_Json(out, c.unidade ? c.unidade : "");
    out += ", \"raw\": ";
    out += std::to_string(bruto);
    out += ", \"quality\": \"";
    out += Texto_Qualidade_Mqtt(q);
    out += "\", \"t\": ";
    if (t_ms > 0) {
        out += '"';
        out += Hora_ISO8601(t_ms);
        out += '"';
    } else {
        out += "null";
    }
    out += '}';
    return out;
}

std::string Topico_Alarme(const std::string& prefixo, const std::string& estacao, const std::string& id_alarme) {
    return prefixo + "/" + estacao + "/alarms/" + id_alarme;
}

std::string Topico_Eventos(const std::string& prefixo, const std::string& estacao) {
    return prefixo + "/" + estacao + "/events";
}

namespace {

// `nome` is written unescaped, so it must be a plain literal. With `nulo_se_vazio` false, an empty
// text stays "" instead of null.
void Campo_Texto(std::string& out, const char* nome, const std::string& valor, bool nulo_se_vazio = true) {
    out += ", \"";
    out += nome;
    out += "\": ";
    if (nulo_se_vazio && valor.empty())
        out += "null";
    else
        Texto_Json(out, valor.c_str());
}

void Campo_Hora(std::string& out, const char* nome, std::int64_t ms) {
    out += ", \"";
    out += nome;
    out += "\": ";
    if (ms > 0) {
        out += '"';
        out += Hora_ISO8601(ms);
        out += '"';
    } else {
        out += "null";
    }
}

}  // namespace

std::string Payload_Alarme(const Definicao_Alarme& d, const Situacao_Alarme& s) {
    std::string out = "{\"state\": ";
    Texto_Json(out, Id_Estado(s.estado));
    Campo_Texto(out, "severity", Id_Severidade(d.severidade));
    Campo_Texto(out, "text", d.texto, false);
    Campo_Texto(out, "device", d.equipamento_nome, false);
    out += ", \"active\": ";
    out += s.ativo ? "true" : "false";
    Campo_Hora(out, "active_since", s.ativo_desde_ms);
    Campo_Hora(out, "returned", s.retornou_ms);
    Campo_Texto(out, "acknowledged_by", s.reconhecido_por);
    Campo_Hora(out, "acknowledged_at", s.reconhecido_ms);
    // The shelving fields count only in the Suspenso state; in any other, 0 and an empty string
    // turn both into null, whatever the record still holds.
    Campo_Hora(out, "shelved_until", s.estado == Estado_Alarme::Suspenso ? s.suspenso_ate_ms : 0);
    Campo_Texto(out, "shelve_reason", s.estado == Estado_Alarme::Suspenso ? s.motivo_suspensao : std::string());
    out += '}';
    return out;
}

std::string Payload_Evento(const Evento& e) {
    std::string out = "{\"t\": ";
    // Written without the test in Campo_Hora: a time of 0 would come out as
    // 1970-01-01T00:00:00.000Z, not null.
    out += '"';
    out += Hora_ISO8601(e.t_ms);
    out += '"';
    Campo_Texto(out, "type", Id_Tipo_Evento(e.tipo));
    Campo_Texto(out, "device", e.equipamento_nome);
    Campo_Texto(out, "alarm", e.alarme_id);
    Campo_Texto(out, "text", e.texto, false);
    // The enums always hold some value, so the alarm id decides whether state and severity mean
    // anything; without one both go out as null.
    const bool de_alarme = !e.alarme_id.empty();
    Campo_Texto(out, "state", de_alarme ? std::string(Id_Estado(e.estado)) : std::string());
    Campo_Texto(out, "severity", de_alarme ? std::string(Id_Severidade(e.severidade)) : std::string());
    Campo_Texto(out, "user", e.usuario);
    Campo_Texto(out, "detail", e.detalhe);
    out += '}';
    return out;
}
