/*
 * Builds one table with a row for each read slot and answers from it what a raw register number is
 * worth and how the panels write it. The device functions fill the rows once, on the first call to
 * Catalogo, and the table is constant from then on. Every lookup goes through Catalogo_Slot. A
 * value is first scaled by Valor_Escalado, then passed through the row's own rule by Valor_Slot;
 * Valor_Engenharia puts a filter for non-readings before that path and Texto_Valor puts formatting
 * after it. Registro_De_Valor runs the scaling backwards for an operator's entry.
 */
#include "Catalogo_Valores.h"
#include "Ferramentas_Texto.h"

#include <array>
#include <cassert>
#include <charconv>
#include <deque>
#include <system_error>

#include "Mapa_RS485.h"

namespace {

// A register holds 0..65535; the devices answer 65535 when they cannot read the value.
constexpr long REGISTRO_FALHA = 65535;

using Tabela = std::array<Valor_Catalogo, TOTAL_SCAN_EQUIPAMENTO>;

// A scaled number shown in its shortest form.
Valor_Catalogo Escala(int slot, int eq, const char* g, const char* a, const char* u, double deslocamento,
                      double divisor, int casas, Tipo_Valor tipo = Tipo_Valor::Medicao) {
    // The braces fill Valor_Catalogo by position, so this list must follow the member order in the
    // header; two swapped doubles would still compile. The null rule leaves the scaled value as it
    // is, and the empty threshold means the main panel shows the value from the start.
    return {slot, eq, g, a, u, deslocamento, divisor, casas, Forma_Texto::Curta, tipo, nullptr, std::nullopt};
}

// A whole number: a code, a step, a position or a plain count.
Valor_Catalogo Inteiro(int slot, int eq, const char* g, const char* a, const char* u, double deslocamento,
                       Tipo_Valor tipo) {
    // With a divisor of 1 the scaling only removes the offset: raw 1005 with offset 1000 is 5.
    return {slot, eq, g, a, u, deslocamento, 1.0, 0, Forma_Texto::Inteira, tipo, nullptr, std::nullopt};
}

Valor_Catalogo Bits(int slot, int eq, const char* g, const char* a) {
    // Offset 0 and divisor 1 keep the scaling harmless if it is applied to a status word. The type
    // is what makes Valor_Engenharia refuse the row.
    return {slot, eq, g, a, "", 0.0, 1.0, 0, Forma_Texto::Inteira, Tipo_Valor::Bits, nullptr, std::nullopt};
}

// Works on its own copy and returns it, so it can wrap a row while the row is being built. The
// threshold is in raw units, before offset and divisor.
Valor_Catalogo Com_Limiar(Valor_Catalogo v, double limiar) {
    v.limiar_painel = limiar;
    return v;
}

// Gives Converte_Laco the one-argument shape that the row's rule pointer needs, with the range
// fixed at 0..200 °C. 12 mA is the middle of the loop and gives 100 °C.
double Laco_Wexa(double ma) {
    return Converte_Laco(ma, FAIXA_WEXA_INICIAL, FAIXA_WEXA_FINAL);
}

void Kalder(Tabela& t) {
    constexpr int eq = EQ_KALDER;
    // Each row lands at the index it carries, so the order of the calls below is free. A slot used
    // twice would silently keep the later row, and the index is not checked here.
    auto p = [&t](Valor_Catalogo v) { t[v.slot] = v; };
    p(Inteiro(Read_KALDER_RESF, eq, "Ventilação Forçada", "ventilacao_forcada", "", 0,
              Tipo_Valor::Eco_Comando));
    // Raw 1000 is 0.0 °C, also the initial value: the main panel waits for a reading above it.
    p(Com_Limiar(Escala(Read_KALDER_TEMP_S1, eq, "Temp. Ambiente", "temperatura_ambiente", "°C", 1000, 10, 1),
                 1000));
    p(Com_Limiar(Escala(Read_KALDER_TEMP_S2, eq, "Temp. Óleo", "temperatura_oleo", "°C", 1000, 10, 1), 1000));
    // The winding temperatures have the same offset as the two above, which leaves room for
    // negatives: 1253 is 25.3 °C and 950 is -5.0 °C. They carry no threshold, so the panel shows
    // them even at the initial value.
    p(Escala(Read_KALDER_TEMP_ENR1, eq, "Temp. Enrol. 1", "temperatura_enrolamento_1", "°C", 1000, 10, 1));
    p(Escala(Read_KALDER_TEMP_ENR2, eq, "Temp. Enrol. 2", "temperatura_enrolamento_2", "°C", 1000, 10, 1));
    p(Escala(Read_KALDER_TEMP_ENR3, eq, "Temp. Enrol. 3", "temperatura_enrolamento_3", "°C", 1000, 10, 1));
    // Gradients have no offset, unlike the temperatures: raw 253 is 25.3 °C here. Copying a
    // temperature row for them would shift the result by 100 °C.
    p(Escala(Read_KALDER_GRAD_FINAL_ENR1, eq, "Gradiente Final Enrol. 1", "gradiente_final_enrolamento_1",
             "°C", 0, 10, 1));
    p(Escala(Read_KALDER_GRAD_FINAL_ENR2, eq, "Gradiente Final Enrol. 2", "gradiente_final_enrolamento_2",
             "°C", 0, 10, 1));
    p(Escala(Read_KALDER_GRAD_FINAL_ENR3, eq, "Gradiente Final Enrol. 3", "gradiente_final_enrolamento_3",
             "°C", 0, 10, 1));
    p(Escala(Read_KALDER_CARGA_ENR1, eq, "Carga Enrol. 1", "carga_enrolamento_1", "%", 0, 10, 1));
    p(Escala(Read_KALDER_CARGA_ENR2, eq, "Carga Enrol. 2", "carga_enrolamento_2", "%", 0, 10, 1));
    p(Escala(Read_KALDER_CARGA_ENR3, eq, "Carga Enrol. 3", "carga_enrolamento_3", "%", 0, 10, 1));
    // Thousandths: raw 1234 is 1.234 A. The primary currents below use the same divisor but are
    // already in kA, so 1234 there is 1.234 kA.
    p(Escala(Read_KALDER_COR_SEC_TC1, eq, "Cor. Secundário Enrol. 1", "corrente_secundario_enrolamento_1",
             "A", 0, 1000, 3));
    p(Escala(Read_KALDER_COR_SEC_TC2, eq, "Cor. Secundário Enrol. 2", "corrente_secundario_enrolamento_2",
             "A", 0, 1000, 3));
    p(Escala(Read_KALDER_COR_SEC_TC3, eq, "Cor. Secundário Enrol. 3", "corrente_secundario_enrolamento_3",
             "A", 0, 1000, 3));
    p(Escala(Read_KALDER_COR_PRI_TC1, eq, "Cor. Primário Enrol. 1", "corrente_primario_enrolamento_1", "kA",
             0, 1000, 3));
    p(Escala(Read_KALDER_COR_PRI_TC2, eq, "Cor. Primário Enrol. 2", "corrente_primario_enrolamento_2", "kA",
             0, 1000, 3));
    p(Escala(Read_KALDER_COR_PRI_TC3, eq, "Cor. Primário Enrol. 3", "corrente_primario_enrolamento_3", "kA",
             0, 1000, 3));
    p(Bits(Read_KALDER_ST_GR1, eq, "Ventilação Gr 1", "status_ventilacao_grupo_1"));
    p(Bits(Read_KALDER_ST_GR2, eq, "Ventilação Gr 2", "status_ventilacao_grupo_2"));
    p(Bits(Read_KALDER_ST_GR3, eq, "Ventilação Gr 3", "status_ventilacao_grupo_3"));
    p(Bits(Read_KALDER_ST_FAIL, eq, "Falha", "status_falha"));
    p(Bits(Read_KALDER_ST_ATA, eq, "Alarme", "status_alarme"));
    p(Bits(Read_KALDER_ST_DTA, eq, "Trip", "status_trip"));
    p(Bits(Read_KALDER_ST_AUX, eq, "Relé Aux.", "status_rele_auxiliar"));
    // The load-demand step (0..6) the main panel's demand buttons command.
    p(Inteiro(Read_KALDER_ST_PERCENTO, eq, "Demanda de Carga", "demanda_carga", "", 0,
              Tipo_Valor::Eco_Comando));
    // Hundredths of a percent: raw 9950 is 99.5 %. The 2 records the resolution only; in the
    // shortest form Texto_Valor does not pad to it.
    p(Escala(Read_KALDER_PERCENTO_ENR1, eq, "Percentual de Vida Enr.1", "percentual_vida_enrolamento_1", "%",
             0, 100, 2));
    p(Escala(Read_KALDER_PERCENTO_ENR2, eq, "Percentual de Vida Enr.2", "percentual_vida_enrolamento_2", "%",
             0, 100, 2));
    p(Escala(Read_KALDER_PERCENTO_ENR3, eq, "Percentual de Vida Enr.3", "percentual_vida_enrolamento_3", "%",
             0, 100, 2));
}

// Both relays have the same 57 registers at two bases.
void Tavix(Tabela& t, int base, int eq) {
    auto p = [&t, base](int off, Valor_Catalogo v) {
        // The slot is set here from base and offset, which is why the rows below pass 0 for it.
        // The same offsets therefore serve both relays.
        v.slot = base + off;
        t[v.slot] = v;
    };
    const auto med = Tipo_Valor::Medicao;
    const auto aj = Tipo_Valor::Ajuste;
    p(0, Inteiro(0, eq, "Fase Regulação", "fase_regulacao", "", 0, aj));
    p(1, Inteiro(0, eq, "Regulação Acionamento", "modo_regulacao", "", 0, aj));
    struct Fase {
        const char *letra, *sufixo;
    };
    // The leading space and underscore let the names be joined directly: "Cor. Primário" becomes
    // "Cor. Primário Fase A", and its identifier "corrente_primario_fase_a".
    const Fase fases[3] = {{" Fase A", "_fase_a"}, {" Fase B", "_fase_b"}, {" Fase C", "_fase_c"}};
    // Names made per phase; a deque never moves its strings, so the pointers stay valid.
    static std::deque<std::string> nomes;
    // The row keeps only the pointer, so the string must stay at its address. Short strings
    // usually hold their characters inside the object, so a container that moved its elements
    // while growing would leave earlier rows pointing at dead memory. Being static, the deque also
    // outlives this call, and both relays add to it.
    auto nome = [](std::string s) { return nomes.emplace_back(std::move(s)).c_str(); };
    struct Grandeza {
        const char *g, *a, *u;
        std::array<int, 3> off;  // phases A, B, C
        double deslocamento;
        std::array<double, 3> divisor;
        std::array<int, 3> casas;
        Tipo_Valor tipo;
    };
    constexpr std::array<double, 3> CENTESIMOS{100, 100, 100};
    constexpr std::array<int, 3> DUAS{2, 2, 2};
    // Offsets are listed phase by phase because they follow no fixed step. The primary voltage is
    // at 2, 4, 7 and the TP voltage at 3, 5, 6, so phase C has the pair in reverse order;
    // computing them with a step of 2 would swap the two.
    const Grandeza grandezas[] = {
        {"Tensão no Primário", "tensao_primario", "kV", {2, 4, 7}, 0, CENTESIMOS, DUAS, med},
        {"Tensão no TP", "tensao_tp", "V", {3, 5, 6}, 0, CENTESIMOS, DUAS, aj},
        {"Cor. Primário", "corrente_primario", "kA", {8, 10, 12}, 0, CENTESIMOS, DUAS, med},
        {"Cor. Secundario", "corrente_secundario", "A", {9, 11, 13}, 0, CENTESIMOS, DUAS, aj},
        {"Potência Aparente", "potencia_aparente", "VA", {14, 15, 16}, 0, CENTESIMOS, DUAS, med},
        {"Potência Ativa", "potencia_ativa", "W", {17, 18, 19}, 0, CENTESIMOS, DUAS, med},
        {"Potência Reativa", "potencia_reativa", "VAr", {20, 21, 22}, 0, CENTESIMOS, DUAS, med},
        // 2000 + 1000 x factor: 2950 is 0.95, 1500 is -0.5.
        {"Fator de Potência", "fator_potencia", "", {23, 24, 25}, 2000, {1000, 1000, 1000}, {3, 3, 3}, med},
        // Phase C's deviation comes in tenths of a percent, A and B in hundredths.
        {"Desvio de Tensão", "desvio_tensao", "%", {27, 29, 31}, 0, {100, 100, 10}, {2, 2, 1}, med},
        {"Desvio de Tensão Comp.",
         "desvio_tensao_compensado",
         "%",
         {28, 30, 32},
         0,
         {100, 100, 10},
         {2, 2, 1},
         med},
        {"Tensão na carga", "tensao_carga", "V", {33, 34, 35}, 0, CENTESIMOS, DUAS, med},
        {"Carregamento", "carregamento", "%", {36, 37, 38}, 0, {10, 10, 10}, {1, 1, 1}, med},
    };
    // The phase index selects the offset, divisor and decimals together, so the three arrays must
    // keep the order A, B, C. For the voltage deviation, raw 150 at offset 27 is 1.5 % in phase A,
    // while phase C reaches 1.5 % with raw 15 at offset 31.
    for (const Grandeza& g : grandezas) {
        for (int f = 0; f < 3; ++f)
            p(g.off[f],
              Escala(0, eq, nome(std::string(g.g) + fases[f].letra), nome(std::string(g.a) + fases[f].sufixo),
                     g.u, g.deslocamento, g.divisor[f], g.casas[f], g.tipo));
    }
    // Hundredths of a hertz: raw 6000 is 60 Hz.
    p(26, Escala(0, eq, "Frequência", "frequencia", "Hz", 0, 100, 2));
    p(39, Escala(0, eq, "Tensão de Ref.", "tensao_referencia", "V", 0, 10, 1, aj));
    p(40, Inteiro(0, eq, "Conjunto", "conjunto_regulacao", "", 0, aj));
    p(41, Inteiro(0, eq, "Controle de Paralelismo", "modo_paralelismo", "", 0, aj));
    // Position + 100; the main panel waits for a position above 0.
    p(42, Com_Limiar(Inteiro(0, eq, "TAP", "tap", "", 100, Tipo_Valor::Posicao_Tap), 100));
    // The rows store pointers to these literals, which live as long as the program. The
    // identifiers are padded to two digits, so sorting them as text keeps the relays in numeric
    // order.
    static const char* const RELES[14][2] = {
        {"Acionamento Relé 1", "status_rele_01"},  {"Acionamento Relé 2", "status_rele_02"},
        {"Acionamento Relé 3", "status_rele_03"},  {"Acionamento Relé 4", "status_rele_04"},
        {"Acionamento Relé 5", "status_rele_05"},  {"Acionamento Relé 6", "status_rele_06"},
        {"Acionamento Relé 7", "status_rele_07"},  {"Acionamento Relé 8", "status_rele_08"},
        {"Acionamento Relé 9", "status_rele_09"},  {"Acionamento Relé 10", "status_rele_10"},
        {"Acionamento Relé 11", "status_rele_11"}, {"Acionamento Relé 12", "status_rele_12"},
        {"Acionamento Relé 13", "status_rele_13"}, {"Acionamento Relé 14", "status_rele_14"},
    };
    // Offsets 43 to 56, the end of the 57-register block; relay 1 is at 43 and relay 14 at 56.
    for (int n = 0; n < 14; ++n) p(43 + n, Bits(0, eq, RELES[n][0], RELES[n][1]));
}

void Sorel(Tabela& t) {
    constexpr int eq = EQ_SOREL;
    auto p = [&t](Valor_Catalogo v) { t[v.slot] = v; };
    p(Inteiro(Read_SOREL_RESF, eq, "Ventilação Forçada", "ventilacao_forcada", "", 0,
              Tipo_Valor::Eco_Comando));
    // Same offset and tenths as the Kalder, but no row of this device has a threshold, so a raw
    // 1000 is shown as zero degrees instead of being held back.
    p(Escala(Read_SOREL_TEMP_S1, eq, "Temp. Ambiente", "temperatura_ambiente", "°C", 1000, 10, 1));
    p(Escala(Read_SOREL_TEMP_S2, eq, "Temp. Óleo", "temperatura_oleo", "°C", 1000, 10, 1));
    p(Escala(Read_SOREL_TEMP_ENR, eq, "Temp. Enrol.", "temperatura_enrolamento", "°C", 1000, 10, 1));
    p(Escala(Read_SOREL_GRAD_FINAL, eq, "Gradiente Final", "gradiente_final", "°C", 0, 10, 1));
    // Whole percent, unlike the Kalder's tenths.
    p(Inteiro(Read_SOREL_CARGA, eq, "Carregamento", "carregamento", "%", 0, Tipo_Valor::Medicao));
    p(Escala(Read_SOREL_COR_SEC, eq, "Cor. Secundário", "corrente_secundario", "A", 0, 1000, 3));
    p(Escala(Read_SOREL_COR_PRIM, eq, "Cor. Primário", "corrente_primario", "kA", 0, 1000, 3));
    p(Bits(Read_SOREL_ST_ATA, eq, "Alarme", "status_alarme"));
    p(Bits(Read_SOREL_ST_DTA, eq, "Trip", "status_trip"));
    p(Bits(Read_SOREL_ST_TAR1, eq, "Grupo 1", "status_ventilacao_grupo_1"));
    p(Bits(Read_SOREL_ST_TAR2, eq, "Grupo 2", "status_ventilacao_grupo_2"));
    p(Bits(Read_SOREL_ST_FAIL, eq, "Falha", "status_falha"));
}

// Several small devices share this function, so each row names its device number itself instead of
// using one constant. Offsets differ between devices and must not be carried from one to the next.
void Indicadores(Tabela& t) {
    auto p = [&t](Valor_Catalogo v) { t[v.slot] = v; };
    // Lumo: 1000 + 10 x %, and the main panel waits for a level above 0.0 %.
    p(Com_Limiar(Escala(Read_LUMO_NIVEL, EQ_LUMO, "Nível", "nivel_oleo", "%", 1000, 10, 1), 1000));
    p(Bits(Read_LUMO_ALARME, EQ_LUMO, "Alarme", "alarme_nivel"));
    p(Bits(Read_LUMO_TRIP, EQ_LUMO, "Trip", "trip_nivel"));
    p(Bits(Read_LUMO_FALHA, EQ_LUMO, "Falha", "falha_leitura"));

    // Ostra and Quelt: position + 1000.
    p(Inteiro(Read_OSTRA_MODO_OPERACAO, EQ_OSTRA, "Regulação Acionamento", "modo_operacao", "", 0,
              Tipo_Valor::Ajuste));
    // Raw 1005 is position 5 and 997 is position -3. There is no threshold, so zero and negative
    // positions are shown, unlike the Tavix tap.
    p(Inteiro(Read_OSTRA_TAP_ATUAL, EQ_OSTRA, "Posição de TAP", "posicao_tap", "", 1000,
              Tipo_Valor::Posicao_Tap));
    p(Bits(Read_OSTRA_ST_FALHA, EQ_OSTRA, "Falha", "registro_falha"));
    p(Inteiro(Read_OSTRA_TIPO_PARALELISMO, EQ_OSTRA, "Controle de Paralelismo", "tipo_paralelismo", "", 0,
              Tipo_Valor::Ajuste));
    p(Inteiro(Read_QUELT_TAP_ATUAL, EQ_QUELT, "Posição de TAP", "posicao_tap", "", 1000,
              Tipo_Valor::Posicao_Tap));
    p(Bits(Read_QUELT_TAP_FALHA, EQ_QUELT, "Falha na Coroa", "registro_falha"));

    // Zefra: 1000 + value x factor.
    p(Escala(Read_ZEFRA_GRANDEZA_S1, EQ_ZEFRA, "Corrente Motor", "corrente_motor", "A", 1000, 1000, 3));
    p(Escala(Read_ZEFRA_GRANDEZA_S2, EQ_ZEFRA, "Pressão Óleo", "pressao_oleo", "bar", 1000, 1000, 3));
    // Humidity has a factor of 100, not 1000: raw 5000 is 40 % here, but 4 A in the motor current
    // row.
    p(Escala(Read_ZEFRA_GRANDEZA_S3, EQ_ZEFRA, "Umidade", "umidade", "%", 1000, 100, 2));
    p(Bits(Read_ZEFRA_ALARME_1, EQ_ZEFRA, "Alarme - Cor.", "alarme_corrente"));
    p(Bits(Read_ZEFRA_ALARME_2, EQ_ZEFRA, "Alarme - Pressão", "alarme_pressao"));
    p(Bits(Read_ZEFRA_ALARME_3, EQ_ZEFRA, "Alarme - Umid.", "alarme_umidade"));

    p(Bits(Read_HYLO_ALARME, EQ_HYLO, "Alarme", "status_sensor"));
    p(Bits(Read_HYLO_FALHA, EQ_HYLO, "Falha", "status_falha"));

    // Fiora: 2000 + 10 x °C, so the register 0 is -200.0 °C.
    p(Escala(Read_FIORA_TEMPERATURA, EQ_FIORA, "Temperatura", "temperatura", "°C", 2000, 10, 1));
    p(Bits(Read_FIORA_ALARME, EQ_FIORA, "Alarme", "alarme"));
    p(Bits(Read_FIORA_FALHA, EQ_FIORA, "Falha", "falha"));

    // Wexa: the register is the loop current in thousandths of a mA; the loop carries a
    // temperature over 0..200 °C, shown with two decimals.
    Valor_Catalogo wexa =
        Escala(Read_WEXA_READ_CORRENTE_RX, EQ_WEXA, "Temperatura", "temperatura", "°C", 0, 1000, 2);
    // The fixed form makes the two decimals count in the text: raw 12000 is 12 mA, then 100 °C,
    // written "100.00".
    wexa.forma = Forma_Texto::Fixa;
    // Runs after the division by 1000, so it receives mA. Valor_Escalado skips it and still gives
    // the loop current.
    wexa.regra = Laco_Wexa;
    p(wexa);
}

Tabela Monta_Catalogo() {
    Tabela t{};
    // Zero could not be the mark, because slot 0 is a valid slot. A row left unfilled would also
    // keep divisor 0 and null names, so a new slot needs its row in one of the functions below.
    for (int s = 0; s < TOTAL_SCAN_EQUIPAMENTO; ++s) t[s].slot = -1;  // marks a row not filled in
    Kalder(t);
    Tavix(t, Read_TAVIX1, EQ_TAVIX1);
    Tavix(t, Read_TAVIX2, EQ_TAVIX2);
    Sorel(t);
    Indicadores(t);
    return t;
}

const Tabela& Catalogo() {
    // A local static is built once even when two threads make the first call together, and
    // building on demand avoids depending on the start-up order of other globals.
    static const Tabela tabela = Monta_Catalogo();
    return tabela;
}

}  // namespace

// The reference points into the constant table and stays valid while the program runs. The caller
// must keep the index in range: the assert disappears when NDEBUG is defined, and the array access
// does no check of its own.
const Valor_Catalogo& Catalogo_Slot(int slot) {
    assert(slot >= 0 && slot < TOTAL_SCAN_EQUIPAMENTO);
    return Catalogo()[static_cast<std::size_t>(slot)];
}

double Valor_Escalado(int slot, double valor) {
    const Valor_Catalogo& c = Catalogo_Slot(slot);
    // The offset is removed before the division: raw 1253 with offset 1000 and divisor 10 gives
    // 253 / 10 = 25.3.
    return (valor - c.deslocamento) / c.divisor;
}

// Undoes Valor_Escalado: 25.3 with divisor 10 and offset 1000 gives 1253. It does not undo a row's
// rule, so for the Wexa the argument is mA, not °C. The result is neither rounded nor limited to
// the register range.
double Registro_De_Valor(int slot, double engenharia) {
    const Valor_Catalogo& c = Catalogo_Slot(slot);
    return engenharia * c.divisor + c.deslocamento;
}

double Valor_Slot(int slot, double valor) {
    const Valor_Catalogo& c = Catalogo_Slot(slot);
    const double escalado = Valor_Escalado(slot, valor);
    // The pointer is null for rows that need nothing beyond scaling, so it must be tested before
    // the call.
    return c.regra ? c.regra(escalado) : escalado;
}

std::optional<double> Valor_Engenharia(int slot, long bruto) {
    if (Catalogo_Slot(slot).tipo == Tipo_Valor::Bits) return std::nullopt;
    // Tested on the raw number, before scaling, where the failure answer can still be recognised.
    // Zero is accepted as a reading: for the Fiora it gives -200 °C.
    if (bruto < 0 || bruto >= REGISTRO_FALHA) return std::nullopt;
    return Valor_Slot(slot, static_cast<double>(bruto));
}

std::string Texto_Decimais(double v, int casas) {
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is a point on every machine. It writes
    // no terminating null, which is why the string below is built from the buffer start and
    // res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
    if (res.ec != std::errc()) return texto_real(v);  // too long for the buffer: shortest form
    return std::string(buf, res.ptr);
}

std::string Texto_Valor(int slot, double valor) {
    const Valor_Catalogo& c = Catalogo_Slot(slot);
    const double v = Valor_Slot(slot, valor);
    switch (c.forma) {
        case Forma_Texto::Fixa:
            return Texto_Decimais(v, c.casas);
        case Forma_Texto::Inteira:
            // The cast cuts towards zero and does not round: an echo of 2.7 is written as 2, and
            // -0.5 as 0.
            return Texto_Inteiro(static_cast<long long>(v));
        case Forma_Texto::Curta:
        default:
            return texto_real(v);
    }
}

bool Mostra_No_Painel(int slot, double valor) {
    const Valor_Catalogo& c = Catalogo_Slot(slot);
    // Compares the raw value, not the scaled one, and strictly: with the Tavix tap's threshold of
    // 100, raw 100 stays hidden and 101, position 1, is shown. A row without a threshold is shown
    // whatever it holds.
    return !c.limiar_painel || valor > *c.limiar_painel;
}

double Converte_Laco(double ma, double inicial, double final_) {
    // The range test comes first, so the slope below is computed only for a range that rises.
    // Exactly 4 mA passes and gives the start of the range; a lower current gives 0 even when the
    // range starts elsewhere.
    if (final_ <= inicial || ma < LACO_INICIO_MA) return 0.0;
    // For 0..200 over 16 mA the slope is 12.5 per mA, so 20 mA gives 200 and 22 mA gives 225.
    const double escala = (final_ - inicial) / (LACO_FIM_MA - LACO_INICIO_MA);
    return escala * (ma - LACO_INICIO_MA) + inicial;
}
