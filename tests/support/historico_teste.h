// A slot's history as text, for comparing a curve with what a test expects in one line.
#pragma once

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Historico.h"

namespace historico_teste {

// Every point of a slot's history, oldest first.
inline std::vector<Ponto_Historico> Curva(const Historico& h, int slot) {
    std::vector<Ponto_Historico> v;
    h.Le(slot, std::numeric_limits<std::int64_t>::min() / 2, std::numeric_limits<std::int64_t>::max() / 2,
         [&](const Ponto_Historico& p) { v.push_back(p); });
    return v;
}

// "t:value" for a reading, "t:F" for a failed read, "t:-" for no polling; space separated.
inline std::string Texto(const std::vector<Ponto_Historico>& v) {
    std::ostringstream s;
    for (const auto& p : v) {
        if (s.tellp() > 0) s << ' ';
        s << p.t_ms << ':';
        if (p.qualidade == Qualidade::Boa)
            s << p.bruto;
        else
            s << (p.qualidade == Qualidade::Falha ? "F" : "-");
    }
    return s.str();
}

}  // namespace historico_teste
