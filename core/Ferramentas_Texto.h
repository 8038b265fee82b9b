// Small rules on texts and numbers that every layer uses: how an operator's integer is read, when
// a computed value counts as the whole number it misses by a rounding error, how a console line
// goes out, how characters are counted. Each lives here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What became of an operator's entry.
enum class Situacao_Entrada { Aceita, Nao_Numero, Fora_Da_Faixa };

struct Inteiro_Lido {
    Situacao_Entrada situacao;
    long long valor;  // when accepted
};

// The whole text as an integer: an optional sign ('+' or '-') and digits, nothing else ("+-5",
// "5 ", "" are not numbers). A number beyond the range of long long is Fora_Da_Faixa.
Inteiro_Lido Le_Inteiro(std::string_view texto);

// `v`, or the whole number it misses only by the binary rounding of a product or a quotient
// (64.07 x 100 = 6406.999999999999 counts as 6407; 1.001 s x 1000 as 1001 ms). True fractions stay.
double Sem_Erro_De_Arredondamento(double v);

// One console line, flushed at once.
void Escreve_Console(const std::string& linha);

// Number of characters (UTF-8 code points) in `texto`.
std::size_t Conta_Caracteres(std::string_view texto);

// A whole number in decimal, without grouping ("-1000").
std::string Texto_Inteiro(long long v);

// A wall-clock time (ms since the epoch) as every export writes it: ISO 8601 in local time with
// its offset, to the millisecond ("2026-12-15T10:20:01.123-03:00"; "Z" when the offset is zero).
// Follows the TZ variable as it is at the call.
std::string Texto_Tempo_ISO(std::int64_t t_ms);
