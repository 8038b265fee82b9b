#include "Ferramentas_Texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

Inteiro_Lido Le_Inteiro(std::string_view t) {
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);  // from_chars takes no plus sign
        if (!t.empty() && t.front() == '-') return {Situacao_Entrada::Nao_Numero, 0};
    }
    if (t.empty()) return {Situacao_Entrada::Nao_Numero, 0};
    long long v = 0;
    const char* fim = t.data() + t.size();
    const auto res = std::from_chars(t.data(), fim, v);
    if (res.ptr != fim) return {Situacao_Entrada::Nao_Numero, 0};
    if (res.ec == std::errc::result_out_of_range) return {Situacao_Entrada::Fora_Da_Faixa, 0};
    if (res.ec != std::errc()) return {Situacao_Entrada::Nao_Numero, 0};
    return {Situacao_Entrada::Aceita, v};
}

double Sem_Erro_De_Arredondamento(double v) {
    const double inteiro = std::round(v);
    return std::fabs(v - inteiro) <= 1e-9 * std::max(1.0, std::fabs(v)) ? inteiro : v;
}

void Escreve_Console(const std::string& linha) {
    // One write per line, so the lines of different threads (the scan task, the publisher) never mix.
    std::cout << (linha + '\n') << std::flush;
}

std::size_t Conta_Caracteres(std::string_view texto) {
    std::size_t n = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80) ++n;  // continuation bytes belong to the character before
    return n;
}

std::string Texto_Inteiro(long long v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Texto_Tempo_ISO(std::int64_t t_ms) {
    // Floor division: a time before the epoch still has its milliseconds in 0..999.
    std::int64_t s = t_ms / 1000;
    int ms = static_cast<int>(t_ms % 1000);
    if (ms < 0) {
        ms += 1000;
        --s;
    }
    const std::time_t segundos = static_cast<std::time_t>(s);
    std::tm local{};
    tzset();  // a TZ changed since the last call counts, as it does for Qt's local time
    if (!localtime_r(&segundos, &local)) return std::string();
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    const long desvio = local.tm_gmtoff;
    if (desvio == 0) {
        std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "Z");
    } else {
        // Hours and minutes; an offset with seconds (old local mean times) loses them, as ISO 8601 has none.
        const long a = desvio < 0 ? -desvio : desvio;
        std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%c%02ld:%02ld", desvio < 0 ? '-' : '+',
                      a / 3600, (a % 3600) / 60);
    }
    return buf;
}
