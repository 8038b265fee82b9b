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
        out += std::to_string(bruto);
    } else if (const auto v = Valor_Engenharia(c, bruto); v && std::isfinite(*v)) {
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
