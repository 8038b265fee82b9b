/*
 * Turns an operator's text into a register value in fixed steps: units removed, blanks trimmed,
 * number parsed, scaled, then checked against the optional range and the register's limits. The
 * outcome travels as a situation plus a value, and nothing is printed until Entrada_Aceita judges
 * it, so that function should be called once per entry.
 */
#include "Entrada.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>


const char* const MSG_SOMENTE_NUMERO = "somente numero";
const char* const MSG_FORA_DA_FAIXA = "\x1b[41m Error - valor fora da faixa\x1b[0;0;0m";

std::string Remove_Unidades(std::string texto, std::initializer_list<std::string_view> unidades) {
    // Units go in list order, so a longer one must precede its own ending: with "s" before "ms",
    // "5ms" becomes "5m" and is refused.
    for (std::string_view u : unidades) {
        // An empty unit is found at every position and erases nothing, so the loop below would
        // never end.
        if (u.empty()) continue;
        for (auto pos = texto.find(u); pos != std::string::npos; pos = texto.find(u, pos))
            texto.erase(pos, u.size());
    }
    return texto;
}

std::string Apara_Brancos(std::string_view texto) {
    constexpr std::string_view brancos = " \t\r\n\f\v";
    const auto ini = texto.find_first_not_of(brancos);
    if (ini == std::string_view::npos) return {};
    const auto fim = texto.find_last_not_of(brancos);
    return std::string(texto.substr(ini, fim - ini + 1));
}

std::optional<double> Le_Numero(std::string_view texto) {
    if (!texto.empty() && texto.front() == '+') {
        texto.remove_prefix(1);
        // Without this test "+-5" would be read as -5, because from_chars takes the minus itself.
        if (!texto.empty() && (texto.front() == '+' || texto.front() == '-')) return std::nullopt;
    }
    if (texto.empty()) return std::nullopt;
    double valor = 0.0;
    const char* fim = texto.data() + texto.size();
    const auto res = std::from_chars(texto.data(), fim, valor, std::chars_format::general);
    // Text left over, as in "12a", makes the whole entry invalid.
    if (res.ptr != fim) return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // A well-formed number too large or too small for a double: keep its size and sign,
        // so the range checks refuse it like any other big entry.
        const bool negativo = texto.front() == '-';
        const auto e = texto.find_first_of("eE");
        // The exponent's sign tells the two cases apart: "1e999" becomes infinity and is refused
        // later, "1e-999" becomes 0.
        const bool pequeno = e != std::string_view::npos && e + 1 < texto.size() && texto[e + 1] == '-';
        const double magnitude = pequeno ? 0.0 : std::numeric_limits<double>::infinity();
        return negativo ? -magnitude : magnitude;
    }
    if (res.ec != std::errc()) return std::nullopt;
    return valor;
}

bool Cabe_No_Registro(double valor) {
    if (!std::isfinite(valor)) return false;
    // The fraction is dropped before comparing, so -0.5 counts as 0 and fits, while -1 does not.
    const double inteiro = std::trunc(valor);
    return inteiro >= 0.0 && inteiro <= MAX_VALOR_REGISTRO;
}

namespace {

Entrada_Lida Le_Numero_Sem_Unidades(const std::string& texto, const std::function<double(double)>& escala,
                                    const std::optional<Faixa_Entrada>& faixa) {
    const auto numero = Le_Numero(Apara_Brancos(texto));
    if (!numero) return {Situacao_Entrada::Nao_Numero, 0.0};
    // The range is compared with the scaled value, so its limits are in register units, not in
    // those the operator types.
    const double valor = escala(*numero);
    // Written so that NaN fails every test.
    if (faixa && !(valor >= faixa->minimo && valor <= faixa->maximo))
        return {Situacao_Entrada::Fora_Da_Faixa, valor};
    if (!Cabe_No_Registro(valor)) return {Situacao_Entrada::Fora_Da_Faixa, valor};
    return {Situacao_Entrada::Aceita, valor};
}

}  // namespace

Entrada_Lida Le_Entrada(const std::string& texto, std::initializer_list<std::string_view> unidades,
                        const std::function<double(double)>& escala, std::optional<Faixa_Entrada> faixa) {
    return Le_Numero_Sem_Unidades(Remove_Unidades(texto, unidades), escala, faixa);
}

Entrada_Lida Le_Entrada(const std::string& texto, const std::vector<std::string>& unidades,
                        const std::function<double(double)>& escala, std::optional<Faixa_Entrada> faixa) {
    std::string t = texto;
    // One unit at a time, as an initializer_list cannot be made from a vector; order and result
    // match the other overload.
    for (const std::string& u : unidades) t = Remove_Unidades(std::move(t), {u});
    return Le_Numero_Sem_Unidades(t, escala, faixa);
}

bool Entrada_Aceita(const Entrada_Lida& entrada) {
    switch (entrada.situacao) {
        case Situacao_Entrada::Aceita:
            return true;
        case Situacao_Entrada::Nao_Numero:
            Escreve_Console(MSG_SOMENTE_NUMERO);
            return false;
        case Situacao_Entrada::Fora_Da_Faixa:
            Escreve_Console(MSG_FORA_DA_FAIXA);
            return false;
    }
    return false;
}

Resultado_Entrada Como_Resultado(const Entrada_Lida& e) {
    return {e.situacao, Numero(e.valor)};
}

// Rebuilds the plain form, so both result types share the same messages.
bool Entrada_Aceita(const Resultado_Entrada& entrada) {
    return Entrada_Aceita(Entrada_Lida{entrada.estado, entrada.valor.toDouble()});
}
