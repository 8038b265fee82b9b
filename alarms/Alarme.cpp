/*
 * Turns alarm states, severities and event kinds into fixed strings, and a status word into a
 * readable list of its set bits. Each of the three enums has a Portuguese text for people and a
 * separate English identifier for published messages, so the two can change independently. The
 * enum functions return string literals, which callers must not free, while the bit function
 * builds a new string. No state is shared and no call order is needed.
 */
#include "Alarme.h"

const char* Texto_Estado(Estado_Alarme e) {
    switch (e) {
        case Estado_Alarme::Normal: return "Normal";
        case Estado_Alarme::Ativo_Nao_Reconhecido: return "Ativo não reconhecido";
        case Estado_Alarme::Ativo_Reconhecido: return "Ativo reconhecido";
        case Estado_Alarme::Retornou_Nao_Reconhecido: return "Retornou não reconhecido";
        case Estado_Alarme::Suspenso: return "Suspenso";
        case Estado_Alarme::Fora_De_Servico: return "Fora de serviço";
    }
    // Reached only by a value outside the enumerators, such as one cast from a stored number.
    // Leaving out a default label lets compilers warn when a new state has no case.
    return "?";
}

const char* Texto_Severidade(Severidade s) {
    switch (s) {
        case Severidade::Falha: return "Falha";
        case Severidade::Alarme: return "Alarme";
        case Severidade::Trip: return "Trip";
    }
    return "?";
}

const char* Id_Estado(Estado_Alarme e) {
    switch (e) {
        case Estado_Alarme::Normal: return "normal";
        case Estado_Alarme::Ativo_Nao_Reconhecido: return "active_unacknowledged";
        case Estado_Alarme::Ativo_Reconhecido: return "active_acknowledged";
        case Estado_Alarme::Retornou_Nao_Reconhecido: return "returned_unacknowledged";
        case Estado_Alarme::Suspenso: return "shelved";
        case Estado_Alarme::Fora_De_Servico: return "out_of_service";
    }
    return "unknown";
}

const char* Id_Severidade(Severidade s) {
    switch (s) {
        case Severidade::Falha: return "failure";
        case Severidade::Alarme: return "alarm";
        case Severidade::Trip: return "trip";
    }
    return "unknown";
}

const char* Texto_Tipo_Evento(Evento::Tipo t) {
    switch (t) {
        case Evento::Tipo::Transicao: return "Transição";
        case Evento::Tipo::Acao: return "Ação";
        case Evento::Tipo::Escrita: return "Escrita";
        case Evento::Tipo::Sistema: return "Sistema";
    }
    return "?";
}

const char* Id_Tipo_Evento(Evento::Tipo t) {
    switch (t) {
        case Evento::Tipo::Transicao: return "transition";
        case Evento::Tipo::Acao: return "action";
        case Evento::Tipo::Escrita: return "write";
        case Evento::Tipo::Sistema: return "system";
    }
    return "unknown";
}

std::string Texto_Bits(const Definicao_Alarme& d, long valor) {
    if (d.bits_como_falha.empty() && d.bits_como_alarme.empty()) return {};
    std::string bits, falhas, alarmes;
    auto junta = [](std::string& a, const std::string& b) {
        // A bit with no text adds nothing, not even a separator.
        if (b.empty()) return;
        if (!a.empty()) a += ", ";
        a += b;
    };
    for (int b = 0; b < 16; ++b) {
        // Shifting as unsigned keeps the result well defined for a negative value. With 9, bits 0
        // and 3 pass.
        if (((static_cast<unsigned long>(valor) >> b) & 1u) == 0) continue;
        // The number is listed even when neither reading has a text for the bit.
        junta(bits, std::to_string(b));
        const auto n = static_cast<std::size_t>(b);
        // The size checks allow either list to be empty or shorter than 16.
        if (n < d.bits_como_falha.size()) junta(falhas, d.bits_como_falha[n]);
        if (n < d.bits_como_alarme.size()) junta(alarmes, d.bits_como_alarme[n]);
    }
    // Also taken when only bits above 15 are set, as in 65536.
    if (bits.empty()) return {};
    // A comma appears only between two numbers, so it decides the plural: 8 gives "bit 3", 9 gives
    // "bits 0, 3".
    std::string t = (bits.find(',') == std::string::npos ? "bit " : "bits ") + bits;
    if (!falhas.empty()) t += " \u00b7 como falha: " + falhas;
    if (!alarmes.empty()) t += " \u00b7 como alarme: " + alarmes;
    return t;
}
