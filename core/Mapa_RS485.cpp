#include "Mapa_RS485.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::array<Read_Registro_Dic, DEFAULT_MAX_REGISTRE> Read_Regitro_RS485;
std::array<Write_Registro_Dic, DEFAULT_MAX_REGISTRE> Write_Registro_RS485;
std::array<std::atomic<bool>, DEFAULT_MAX_REGISTRE> Lido_Do_Equipamento{};

long long valor_registro(double v) {
    const double inteiro = std::round(v);
    if (std::fabs(v - inteiro) <= 1e-9 * std::max(1.0, std::fabs(v))) return static_cast<long long>(inteiro);
    return static_cast<long long>(v);  // toward zero
}

std::string texto_real(double d) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    if (!std::isfinite(d)) return s;
    // to_chars picks fixed or scientific, whichever is shorter; keep the decimal point
    // before any exponent ("1e+20" -> "1.0e+20") and add ".0" to whole numbers.
    const auto exp = s.find('e');
    const std::string mantissa = s.substr(0, exp);
    if (mantissa.find('.') == std::string::npos) {
        s.insert(exp == std::string::npos ? s.size() : exp, ".0");
    }
    return s;
}

std::string Numero::texto() const {
    if (real) return texto_real(v);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    return std::string(buf, res.ptr);
}
