/*
 * Turns panel entries into register values and register values into what the panel shows, as plain
 * functions that keep no state.
 */
#include "Regras_Kalder.h"

#include <cmath>

#include "Eq_01_Kalder.h"

double Registro_Temperatura_Kalder(const Valor_Catalogo& linha, double graus) {
    const double valor = graus * linha.divisor;
    // 0 goes out as it stands, not with the offset.
    return valor != 0.0 ? valor + linha.deslocamento : valor;
}

Resultado_Entrada Le_Temperatura_Kalder(const Valor_Catalogo& linha, const std::string& texto) {
    return Como_Resultado(Le_Entrada(texto, {"\u00baC", kalder::C_PAINEL}, [&linha](double graus) {
        return Registro_Temperatura_Kalder(linha, graus);
    }));
}

std::optional<int> Barra_Vida_Kalder(const Valor_Catalogo& linha, double raw) {
    const double inteiro = std::trunc(Valor_Slot(linha, raw));
    // Negated so that NaN fails too; 99.9 gives 99, and -0.4 truncates to -0 and gives 0.
    if (!(inteiro >= 0.0 && inteiro <= 100.0)) return std::nullopt;
    return static_cast<int>(inteiro);
}

int Grupo_Kalder_Pelo_Registro(long long resf, int bit) {
    return (resf & bit) ? bit : 0;
}

// Follows the polled register, not the last click: with resf 5, bit 4 gives 0 and bit 2 gives 2.
int Grupo_Kalder_Apos_Clique(long long resf, int bit) {
    return (resf & bit) ? 0 : bit;
}

int Registro_Ventilacao_Kalder(int gr1, int gr2, int gr3) {
    return gr1 + gr2 + gr3;
}
