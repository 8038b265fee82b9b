/*
 * Turns operator text into register values: the unit letters are stripped, the rest is parsed, and
 * an offset moves the number into the register's scale. Quelt and Zefra entries let small command
 * codes through without that offset. The tap readers refuse with a value of 0.0, which is also a
 * valid Quelt command, so a caller must check situacao before using the value. Nothing here
 * changes shared state; the current tap and the modes come in as arguments.
 */
#include "Formato_Indicadores.h"

#include <charconv>
#include <cmath>
#include <system_error>


namespace {

// Trimming comes second because removing the letter can leave a blank in front: "P 12" becomes "
// 12", then "12".
std::string Tap_Sem_P(const std::string& texto) {
    return Apara_Brancos(Remove_Unidades(texto, {"P"}));
}

Entrada_Lida Le_Com_Fator(const std::string& texto, const char* unidade, double fator, double deslocamento) {
    return Le_Entrada(texto, {unidade}, [fator, deslocamento](double valor) {
        double r = valor * fator;
        // 64.07 x 100 gives 6406.999999999999, which the link would truncate to 6406: a product
        // that is whole but for the binary rounding is taken as that whole number.
        r = Sem_Erro_De_Arredondamento(r);
        // The test is on the product, not on the typed number. With factor 10 and offset 1000,
        // typing 0.1 gives 1 and stays 1, while typing 1 gives 10 and becomes 1010.
        return (r == 1.0 || r == 2.0) ? r : r + deslocamento;
    });
}

}  // namespace

Entrada_Lida Le_Tap_Ostra(const std::string& texto) {
    const Inteiro_Lido n = Le_Inteiro(Tap_Sem_P(texto));
    if (n.situacao != Situacao_Entrada::Aceita) return {n.situacao, 0.0};
    // The limits are moved down to positions so that the typed number is checked before the offset
    // is added; a huge entry cannot overflow the sum.
    if (n.valor < TAP_OSTRA_MINIMO - OFFSET_TAP_INDICADOR ||
        n.valor > TAP_OSTRA_MAXIMO - OFFSET_TAP_INDICADOR)
        return {Situacao_Entrada::Fora_Da_Faixa, 0.0};
    return {Situacao_Entrada::Aceita, static_cast<double>(n.valor + OFFSET_TAP_INDICADOR)};
}

Entrada_Lida Le_Tap_Quelt(const std::string& texto) {
    const std::string s = Tap_Sem_P(texto);
    // Both steps are matched as text before parsing, since as a number "+1" would be 1, the code
    // for stepping down.
    if (s == "-1") return {Situacao_Entrada::Aceita, static_cast<double>(COMANDO_QUELT_DESCE)};
    if (s == "+1") return {Situacao_Entrada::Aceita, static_cast<double>(COMANDO_QUELT_SOBE)};
    const Inteiro_Lido n = Le_Inteiro(s);
    if (n.situacao != Situacao_Entrada::Aceita) return {n.situacao, 0.0};
    long long valor = n.valor;
    if (valor != COMANDO_QUELT_ZERA && valor != COMANDO_QUELT_DESCE && valor != COMANDO_QUELT_SOBE) {
        // Far outside the register anyway; keeps the sum from overflowing.
        if (valor > static_cast<long long>(MAX_VALOR_REGISTRO)) return {Situacao_Entrada::Fora_Da_Faixa, 0.0};
        valor += OFFSET_TAP_INDICADOR;
    }
    // One 16-bit register: anything else would reach the device as a different number.
    if (!Cabe_No_Registro(static_cast<double>(valor))) return {Situacao_Entrada::Fora_Da_Faixa, 0.0};
    return {Situacao_Entrada::Aceita, static_cast<double>(valor)};
}

// Commands are not positions, so each is turned into the tap it should lead to: over 1005, command
// 1 shows 1004, command 2 shows 1006 and command 0 shows 1000.
long long Eco_Tap_Quelt(long long valor, long long atual) {
    switch (valor) {
        case COMANDO_QUELT_ZERA:
            return OFFSET_TAP_INDICADOR;
        case COMANDO_QUELT_DESCE:
            return atual - 1;
        case COMANDO_QUELT_SOBE:
            return atual + 1;
        default:
            return valor;
    }
}

bool Comando_OSTRA_Permitido(long long paralelismo, long long modo) {
    return paralelismo != 0 && paralelismo != 1 && modo != 1 && modo != 5;
}

bool Botoes_OSTRA_Habilitados(long long paralelismo, long long modo) {
    return paralelismo != 0 && modo != 1 && modo != 5;
}

const Sensor_Zefra ZEFRA_S1{" A", Registro_Descrito(DESCRICAO_ZEFRA, "GRANDEZA_S1")};
const Sensor_Zefra ZEFRA_S2{"bar", Registro_Descrito(DESCRICAO_ZEFRA, "GRANDEZA_S2")};
const Sensor_Zefra ZEFRA_S3{" %", Registro_Descrito(DESCRICAO_ZEFRA, "GRANDEZA_S3")};

Entrada_Lida Le_Sensor_Zefra(const std::string& texto, const Valor_Catalogo& linha, const char* unidade_entrada) {
    // The row's divisor serves as the multiplier, the reverse of showing a reading: with divisor
    // 10 and offset 1000, 4.5 becomes 1045.
    return Le_Com_Fator(texto, unidade_entrada, linha.divisor, linha.deslocamento);
}

Entrada_Lida Le_Sensor_Zefra(const std::string& texto, const Sensor_Zefra& sensor) {
    return Le_Com_Fator(texto, sensor.unidade_entrada, sensor.registro.divisor, sensor.registro.deslocamento);
}

std::string Texto_Corrente_Wexa(const Valor_Catalogo& linha, double registro) {
    // The loop current before the conversion, in thousandths of a mA.
    return Texto_Decimais(Valor_Escalado(linha, registro), 3) + " mA";
}
