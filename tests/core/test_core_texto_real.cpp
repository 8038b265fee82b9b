// Number texts of real values: plain decimal with a point, never an exponent, and no more
// digits than it takes to read back the same double.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Mapa_RS485.h"

namespace {

struct TextoCaso {
    double v;
    const char* esperado;
};

TEST(TextoReal, ValoresPequenosEGrandesSemExpoente) {
    const TextoCaso casos[] = {
        {5.0e-4, "0.0005"},
        {1.0e5, "100000.0"},
        {-1.0e5, "-100000.0"},
        {1.0e-7, "0.0000001"},
        {-2.5e-10, "-0.00000000025"},
        {1.0e20, "100000000000000000000.0"},
        {1.2345e6, "1234500.0"},
        {123456.789, "123456.789"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {9007199254740993.0, "9007199254740992.0"},  // 2^53 + 1 is not a double: it rounds down
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Texto_Real(c.v), c.esperado) << c.esperado;
        EXPECT_EQ(Numero(c.v).texto(), c.esperado);
    }
}

// Significant digits of a decimal text: no sign, point, exponent, leading or trailing zeros.
std::string Digitos(const std::string& s) {
    std::string d;
    for (char ch : s) {
        if (ch == 'e' || ch == 'E') break;
        if (ch >= '0' && ch <= '9') d += ch;
    }
    const auto ini = d.find_first_not_of('0');
    if (ini == std::string::npos) return "0";
    const auto fim = d.find_last_not_of('0');
    return d.substr(ini, fim - ini + 1);
}

// Across the whole double range, including the extremes: the text is plain, reads back
// exactly, and carries the same digits as the shortest exponent form.
TEST(TextoReal, IdaEVoltaExataComOsDigitosMaisCurtos) {
    std::vector<double> valores = {DBL_MAX,   -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN,
                                   0.1 + 0.2, 1e-300,   1e300,   4.35,         65535.5};
    for (int e = -320; e <= 308; e += 7) valores.push_back(1.7 * std::pow(10.0, e));
    std::mt19937_64 gerador(20240611);
    while (valores.size() < 3000) {
        const std::uint64_t bits = gerador();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) valores.push_back(v);
    }
    for (double v : valores) {
        const std::string s = Texto_Real(v);
        SCOPED_TRACE(s);
        EXPECT_EQ(s.find_first_of("eE"), std::string::npos);
        const auto ponto = s.find('.');
        ASSERT_NE(ponto, std::string::npos);
        EXPECT_EQ(s.find('.', ponto + 1), std::string::npos);
        EXPECT_LT(ponto + 1, s.size());  // at least one digit after the point
        EXPECT_EQ(std::strtod(s.c_str(), nullptr), v);
        char curto[64];
        const auto r = std::to_chars(curto, curto + sizeof curto, v, std::chars_format::scientific);
        EXPECT_EQ(Digitos(s), Digitos(std::string(curto, r.ptr)));
    }
}

TEST(TextoReal, NaoFinitosComoEstao) {
    EXPECT_EQ(Texto_Real(INFINITY), "inf");
    EXPECT_EQ(Texto_Real(-INFINITY), "-inf");
    EXPECT_EQ(Texto_Real(NAN), "nan");
}

}  // namespace
