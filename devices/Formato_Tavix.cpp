/*
 * Covers both directions of the relay screens: register values become texts, mostly through the
 * catalogue row of their slot, and typed texts become Numero values with a verdict. Parsing is
 * left to the shared entry functions, and their result is repacked as a Resultado_Entrada. The
 * remaining functions are rules on plain numbers, free of shared state, where an empty optional
 * tells the caller to leave things as they are.
 */
#include "Formato_Tavix.h"

#include <charconv>
#include <string_view>

#include "Entrada.h"
#include "Texto_No_Painel.h"

std::string Texto_Quociente(double valor, double divisor) {
    return Texto_Real(valor / divisor);
}

std::string Texto_Quociente(double valor, double divisor, const char* unidade) {
    return Texto_Quociente(valor, divisor) + " " + unidade;
}

std::string Texto_Fator_Potencia(const Valor_Catalogo& linha, double valor) {
    return Texto_No_Painel(linha, Numero(valor));
}

std::string Texto_Tap(const Valor_Catalogo& linha, long long tap) {
    return Texto_No_Painel(linha, Numero(tap));
}

std::string Texto_Fase_Regulacao(long long fase) {
    switch (fase) {
        case 1:
            return "Fase A";
        case 2:
            return "Fase B";
        case 3:
            return "Fase C";
        default:
            return std::to_string(fase);
    }
}

// The row pointers of the phase in use must not be null; outside phases 1 to 3, those are B's
// rows. Only the row's registro may be null there, and the text then has no unit.
Textos_Fase Textos_Por_Fase(long long fase, const Medidas_Fase& m) {
    auto texto = [](const Medida_Fase& medida) { return Texto_No_Painel(*medida.linha, Numero(medida.valor)); };
    switch (fase) {
        case 1:
            return {texto(m.desvio_a), texto(m.carga_a)};
        case 2:
            return {texto(m.desvio_b), texto(m.carga_b)};
        case 3:
            return {texto(m.desvio_c), texto(m.carga_c)};
        default: {
            // The relay's own quirk: phase B's hundredths read as tenths, ten times the value.
            const Descricao_Registro* b = m.desvio_b.linha->registro;
            return {Texto_Quociente(m.desvio_b.valor, 10) + (b != nullptr ? b->painel.unidade : ""),
                    texto(m.carga_b)};
        }
    }
}

namespace {

// Any verdict other than accepted or not a number ends up as out of range, and a refused entry
// carries an empty Numero.
Resultado_Entrada Converte(const Entrada_Lida& e) {
    switch (e.situacao) {
        case Situacao_Entrada::Aceita:
            return {Situacao_Entrada::Aceita, Numero(e.valor)};
        case Situacao_Entrada::Nao_Numero:
            return {Situacao_Entrada::Nao_Numero, Numero{}};
        default:
            return {Situacao_Entrada::Fora_Da_Faixa, Numero{}};
    }
}

// Secondary settings go to the relay in hundredths and stay real in the slots; the shared
// entry path also refuses what one 16-bit register cannot hold.
Resultado_Entrada Entrada_Centesimos(const std::string& texto, std::string_view unidade, double minimo,
                                     double maximo) {
    return Converte(Le_Entrada(
        texto, {unidade}, [](double x) { return x * 100; }, Faixa_Entrada{minimo, maximo}));
}

}  // namespace

// The position is checked before 100 is added: "P 12" gives 112, while 51 and -1 are refused.
Resultado_Entrada Entrada_Tap(const std::string& texto) {
    const Inteiro_Lido n = Le_Inteiro(Apara_Brancos(Remove_Unidades(texto, {"P"})));
    if (n.situacao == Situacao_Entrada::Nao_Numero) return {Situacao_Entrada::Nao_Numero, Numero{}};
    if (n.situacao == Situacao_Entrada::Fora_Da_Faixa || n.valor < 0 || n.valor > 50)  // register 100..150
        return {Situacao_Entrada::Fora_Da_Faixa, Numero{}};
    return {Situacao_Entrada::Aceita, Numero(n.valor + 100)};
}

Resultado_Entrada Entrada_TC(const std::string& texto) {
    return Entrada_Centesimos(texto, "A", 1, 10000);
}

Resultado_Entrada Entrada_TP(const std::string& texto) {
    // The limits are in hundredths, and the 16-bit limit applies before the upper one: 700 V gives
    // 70000, inside the range but refused because it exceeds 65535.
    return Entrada_Centesimos(texto, "V", 4000, 240000);
}

bool Comando_Permitido(long long modo_paralelismo, long long modo_regulacao) {
    if (modo_paralelismo == 0) return false;  // Escravo ou Seguidor
    // Modes are refused by list, so 2, 3, 5 and any unlisted value pass.
    return !(modo_regulacao == 0 || modo_regulacao == 1 || modo_regulacao == 4);
}

std::optional<int> Linha_Modo_Regulacao(long long modo) {
    if (modo >= 0 && modo <= 4) return static_cast<int>(modo);
    if (modo == 5) return 3;
    return std::nullopt;
}

std::optional<int> Linha_Paralelismo(long long modo) {
    if (modo >= 0 && modo <= 4) return static_cast<int>(modo);
    return std::nullopt;
}

std::optional<long long> Espelho_Quelt(long long tap_mestre, long long tap_quelt, bool tap_mestre_lido,
                                       bool tap_quelt_lido) {
    // Positions are compared without their offsets, so equal taps queue nothing: 112 against 1012
    // is a match, while 112 against 1010 returns 1012.
    if (tap_mestre - 100 == tap_quelt - 1000 || !tap_mestre_lido || !tap_quelt_lido) return std::nullopt;
    const long long v = tap_mestre - 100 + 1000;
    // A master register of 100 or less, such as a 0, is no position above zero and is not
    // mirrored.
    if (v <= 1000) return std::nullopt;
    return v;
}


const char* Texto_Bit_Rele(int opcao, int bit) {
    if (bit < 0 || bit > 15) return "";
    return opcao == 1 ? tavix::TEXTOS_ALARME_RELE[bit] : tavix::TEXTOS_FALHA_RELE[bit];
}

bool Bit_Ativo(long long status, int bit) {
    // The range test must come first, because shifting by a negative count or by 64 and more is
    // undefined. Status 5 has bits 0 and 2 active.
    return bit >= 0 && bit < 63 && ((status >> bit) & 1) != 0;
}
