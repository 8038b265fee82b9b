#include "Mapa_RS485.h"

#include "Ferramentas_Texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

long long Valor_Registro(double v) {
    return static_cast<long long>(Sem_Erro_De_Arredondamento(v));  // a true fraction: toward zero
}

std::string Texto_Real(double d) {
    char buf[64];
    if (!std::isfinite(d)) {
        const auto res = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, res.ptr);
    }
    // The shortest digits come from the exponent form ("1.7e+23"); they are then written out
    // with the point in place and zeros as needed ("170000000000000000000000.0", "0.0005").
    // Fixed notation from to_chars would print the exact binary value of large numbers
    // (169999999999999995805696) instead.
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    const bool negativo = s[0] == '-';
    std::string digitos;
    for (std::size_t i = negativo ? 1 : 0; i < e; ++i)
        if (s[i] != '.') digitos += s[i];
    const int antes_do_ponto = std::atoi(s.c_str() + e + 1) + 1;
    const int n = static_cast<int>(digitos.size());

    std::string t = negativo ? "-" : "";
    if (antes_do_ponto <= 0) {
        t += "0.";
        t.append(static_cast<std::size_t>(-antes_do_ponto), '0');
        t += digitos;
    } else if (antes_do_ponto >= n) {
        t += digitos;
        t.append(static_cast<std::size_t>(antes_do_ponto - n), '0');
        t += ".0";
    } else {
        t += digitos.substr(0, static_cast<std::size_t>(antes_do_ponto));
        t += '.';
        t += digitos.substr(static_cast<std::size_t>(antes_do_ponto));
    }
    return t;
}

std::string Numero::texto() const {
    if (real) return Texto_Real(v);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    return std::string(buf, res.ptr);
}
