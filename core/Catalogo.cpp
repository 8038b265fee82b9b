/*
 * Turns the devices' static descriptions into a table indexed by slot, then answers lookups and
 * converts register values from it. The constructor checks the whole device list and copies each
 * register's meaning into its slot's row; lookups afterwards only read. The free functions take
 * such a row: scaling comes first, then the device's rule, then the text form. The label functions
 * work straight from the descriptions and need no catalogue.
 */
#include "Catalogo.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"

namespace {

// A register holds 0..65535; the devices answer 65535 when they cannot read the value.
constexpr long REGISTRO_FALHA = 65535;

// Returned by reference for slots out of range, so it has to outlive every call; its slot of -1
// marks it as empty.
const Valor_Catalogo VAZIO{};

std::string Nome(const Descricao_Equipamento& d) {
    return std::string(d.nome) + " (" + std::to_string(d.numero) + ")";
}

}  // namespace

// Both tables get their full size before the loop, so slots can be filled in any order. An owner
// of 0 means a free slot, which works because device numbers start at 1.
Catalogo::Catalogo(std::vector<const Descricao_Equipamento*> descricoes)
    : equipamentos_(std::move(descricoes)),
      slots_(DEFAULT_MAX_REGISTRE),
      equipamento_do_slot_(DEFAULT_MAX_REGISTRE, 0) {
    for (std::size_t i = 0; i < equipamentos_.size(); ++i) {
        const Descricao_Equipamento& d = *equipamentos_[i];
        // Equipamento() finds a device at index number - 1, so the entry at index 0 must be number
        // 1, and so on without gaps.
        if (d.numero != static_cast<int>(i) + 1)
            throw std::invalid_argument("device " + Nome(d) + " is listed as number " + std::to_string(i + 1));
        for (std::size_t j = 0; j < i; ++j)
            if (equipamentos_[j]->endereco == d.endereco)
                throw std::invalid_argument("devices " + Nome(*equipamentos_[j]) + " and " + Nome(d) +
                                            " share unit address " + std::to_string(d.endereco));
        // Must come before the slot loop, which indexes both tables without checking bounds.
        if (d.primeiro_slot < 0 || Fim_Slots(d) > DEFAULT_MAX_REGISTRE)
            throw std::invalid_argument("device " + Nome(d) + " has slots outside the slot tables");
        for (std::size_t k = 0; k < d.n_registros; ++k) {
            const int n = d.primeiro_slot + static_cast<int>(k);
            if (equipamento_do_slot_[n] != 0)
                throw std::invalid_argument("devices " + Nome(Equipamento(equipamento_do_slot_[n])) + " and " +
                                            Nome(d) + " share slot " + std::to_string(n));
            equipamento_do_slot_[n] = d.numero;
            // Rows keep pointers into the description, so the descriptions must outlive the
            // catalogue.
            const Descricao_Registro& r = d.registros[k];
            Valor_Catalogo& c = slots_[n];
            c.slot = n;
            c.equipamento = d.numero;
            c.registro = &r;
            c.grandeza = r.grandeza;
            c.grandeza_ascii = r.grandeza_ascii;
            c.unidade = r.unidade;
            c.deslocamento = r.deslocamento;
            c.divisor = r.divisor;
            c.casas = r.casas;
            c.forma = r.forma;
            c.tipo = r.tipo;
            c.regra = r.regra;
            // A negative threshold means none: the optional stays empty and Mostra_No_Painel
            // always shows the value.
            if (r.limiar_painel >= 0) c.limiar_painel = r.limiar_painel;
        }
        // Taking the maximum lets devices be listed in any slot order; unused slots below the
        // total keep their row with slot -1.
        total_slots_ = std::max(total_slots_, Fim_Slots(d));
    }
}

int Catalogo::Equipamento_Do_Endereco(int endereco) const {
    for (const Descricao_Equipamento* d : equipamentos_)
        if (d->endereco == endereco) return d->numero;
    return 0;
}

int Catalogo::Equipamento_Do_Slot(int n) const {
    return n >= 0 && n < DEFAULT_MAX_REGISTRE ? equipamento_do_slot_[static_cast<std::size_t>(n)] : 0;
}

const Valor_Catalogo& Catalogo::Slot(int n) const {
    return n >= 0 && n < DEFAULT_MAX_REGISTRE ? slots_[static_cast<std::size_t>(n)] : VAZIO;
}

double Valor_Escalado(const Valor_Catalogo& c, double valor) {
    return (valor - c.deslocamento) / c.divisor;
}

// Undoes Valor_Escalado only, not the device's rule. With offset 100 and divisor 10, register 1250
// scales to 115, and 115 gives back 1250.
double Registro_De_Valor(const Valor_Catalogo& c, double engenharia) {
    return engenharia * c.divisor + c.deslocamento;
}

double Valor_Slot(const Valor_Catalogo& c, double valor) {
    const double escalado = Valor_Escalado(c, valor);
    return c.regra ? c.regra(escalado) : escalado;
}

std::optional<double> Valor_Engenharia(const Valor_Catalogo& c, long bruto) {
    if (c.tipo == Tipo_Valor::Bits || c.slot < 0) return std::nullopt;
    if (bruto < 0 || bruto >= REGISTRO_FALHA) return std::nullopt;
    return Valor_Slot(c, static_cast<double>(bruto));
}

std::string Texto_Decimais(double v, int casas) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
    // A value such as 1e300 needs over 300 digits in fixed form and ends up here.
    if (res.ec != std::errc()) return Texto_Real(v);  // too long for the buffer: shortest form
    return std::string(buf, res.ptr);
}

std::string Texto_Valor(const Valor_Catalogo& c, double valor) {
    const double v = Valor_Slot(c, valor);
    switch (c.forma) {
        case Forma_Texto::Fixa:
            return Texto_Decimais(v, c.casas);
        case Forma_Texto::Inteira:
            // The cast drops the fraction instead of rounding: 12.9 is written as 12.
            return Texto_Inteiro(static_cast<long long>(v));
        case Forma_Texto::Curta:
        default:
            return Texto_Real(v);
    }
}

bool Mostra_No_Painel(const Valor_Catalogo& c, double valor) {
    // Compares the register value before scaling, and a value equal to the threshold stays hidden.
    return !c.limiar_painel || valor > *c.limiar_painel;
}

bool Estado_Ativo(const Estado_Registro& e, long long valor) {
    switch (e.condicao) {
        case Condicao_Estado::Bit:
            // Bit numbers outside 0..62 count as inactive, which keeps the shift in range. For
            // value 10 (binary 1010), bit 3 is active and bit 2 is not.
            return e.n >= 0 && e.n < 63 && ((valor >> e.n) & 1) != 0;
        case Condicao_Estado::Valor_Igual:
            return valor == e.n;
        case Condicao_Estado::Acima_De:
            return valor > e.n;
        case Condicao_Estado::Diferente_De_Zero:
            return valor != 0;
    }
    return false;
}

std::string Monta_Msg(const char* cor, const std::string& texto, std::size_t largura) {
    std::string msg = cor;
    msg += texto;
    // Only the text is measured, not the colour escape, and in characters rather than bytes:
    // "Relé" takes 5 bytes but gets 2 blanks at width 6.
    const std::size_t tamanho = Conta_Caracteres(texto);
    if (tamanho < largura) msg.append(largura - tamanho, ' ');
    msg += "\x1b[0m";
    return msg;
}

std::string Msg_Leitura(const Descricao_Equipamento& d, const Descricao_Registro& r) {
    return Monta_Msg(d.cor, std::string(" ") + d.prefixo_leitura + r.rotulo,
                     static_cast<std::size_t>(d.largura_leitura));
}

std::string Msg_Escrita(const Descricao_Equipamento& d, const Descricao_Registro& r) {
    // Checked first because a null label cannot be appended to a string; this result carries no
    // colour or padding.
    if (r.escrita.rotulo == nullptr) return "str";
    return Monta_Msg(d.cor, std::string(" ") + d.prefixo_escrita + r.escrita.rotulo,
                     static_cast<std::size_t>(d.largura_escrita));
}
