/*
 * Writes device settings into the shared read and write slot arrays. The range functions set one
 * field on a run of read slots, while the table functions visit just the slots named in a
 * definition table and leave the others untouched. No index is checked here, so callers must pass
 * ranges and slot numbers that lie inside the arrays.
 */
#include "Eq_Comum.h"

std::array<std::atomic<double>, DEFAULT_MAX_REGISTRE> TimeOut_Leitura{};

std::string Monta_Msg(const char* cor, const std::string& texto, std::size_t largura) {
    std::string msg = cor;
    msg += texto;
    const std::size_t tamanho = Conta_Caracteres(texto);
    // Both sizes are unsigned, so the test has to come before the subtraction: 41 - 45 would wrap
    // to a huge count. With 38 characters and a width of 41, three blanks are added.
    if (tamanho < largura) msg.append(largura - tamanho, ' ');
    msg += "\x1b[0m";
    return msg;
}

void Define_Address_Leitura(int primeiro, int quantidade, int address) {
    for (int i = primeiro; i < primeiro + quantidade; ++i) Read_Regitro_RS485[i].Address.store(address);
}

void Define_Enable_Leitura(int primeiro, int quantidade, bool status) {
    for (int i = primeiro; i < primeiro + quantidade; ++i) Read_Regitro_RS485[i].Enable.store(status);
}

void Define_Sleep_Leitura(int primeiro, int quantidade, double tempo) {
    for (int i = primeiro; i < primeiro + quantidade; ++i) Read_Regitro_RS485[i].Sleep.store(tempo);
}

void Define_TimeOut_Leitura(int primeiro, int quantidade, double tempo) {
    for (int i = primeiro; i < primeiro + quantidade; ++i) TimeOut_Leitura[i].store(tempo);
}

void Carrega_Leituras(const Def_Leitura* defs, std::size_t n, const char* cor, const std::string& prefixo,
                      std::size_t largura) {
    for (std::size_t i = 0; i < n; ++i) {
        auto& r = Read_Regitro_RS485[defs[i].slot];
        r.Registry.store(defs[i].registro);
        r.Msg = Monta_Msg(cor, " " + prefixo + defs[i].rotulo, largura);
    }
}

void Carrega_Escritas(const Def_Escrita* defs, std::size_t n, const char* cor, const std::string& prefixo,
                      std::size_t largura) {
    for (std::size_t i = 0; i < n; ++i) {
        auto& w = Write_Registro_RS485[defs[i].slot];
        w.Registry.store(defs[i].registro);
        // The null test is needed because adding a null char pointer to a std::string is undefined
        // behaviour; the register is stored either way.
        if (defs[i].rotulo) w.Msg = Monta_Msg(cor, " " + prefixo + defs[i].rotulo, largura);
    }
}

void Carrega_Valores_Iniciais(const Def_Leitura* defs, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Read_Regitro_RS485[defs[i].slot].Value = defs[i].inicial;
}

void Define_Address_Escritas(const Def_Escrita* defs, std::size_t n, int address) {
    for (std::size_t i = 0; i < n; ++i) Write_Registro_RS485[defs[i].slot].Address.store(address);
}
