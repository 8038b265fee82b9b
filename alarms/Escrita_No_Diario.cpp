#include "Escrita_No_Diario.h"

#include "Descricao_Equipamento.h"
#include "Servico_Alarmes.h"

bool Monta_Texto_Escrita(const Catalogo& catalogo, int slot, Numero valor, int eq, Texto_Escrita& saida) {
    const Valor_Catalogo& linha = catalogo.Slot(slot);
    if (linha.registro == nullptr) return false;
    const Descricao_Registro& r = *linha.registro;
    // A write names what it writes: its own label, else the quantity read at its slot; the value sent
    // (the whole register value) as the panels show it where the register is a measurement or a
    // setting, else as it is.
    const std::string nome = eq >= 1 && eq <= catalogo.Total_Equipamentos() ? catalogo.Equipamento(eq).nome : "";
    saida.texto = nome.empty() ? std::string(r.grandeza) : nome + " · " + r.grandeza;
    const long bruto = Valor_Registro(valor.toDouble());
    if ((linha.tipo == Tipo_Valor::Medicao || linha.tipo == Tipo_Valor::Ajuste) && linha.regra == nullptr) {
        saida.valor = Texto_Valor(linha, static_cast<double>(bruto));
        if (linha.unidade != nullptr && *linha.unidade != '\0') saida.valor += std::string(" ") + linha.unidade;
    } else {
        saida.valor = std::to_string(bruto);
    }
    saida.detalhe = "Enfileirada · registro " +
                    std::to_string(r.escrita.nome != nullptr ? r.escrita.registro : r.registro) + ", valor " +
                    std::to_string(bruto);
    return true;
}

void Registra_Escrita_Operador(Servico_Alarmes& alarmes, const Catalogo& catalogo, int slot, Numero valor, int eq,
                               const std::string& usuario) {
    Texto_Escrita t;
    if (!Monta_Texto_Escrita(catalogo, slot, valor, eq, t)) return;
    alarmes.Registra_Escrita(eq, t.texto, t.valor, usuario, slot, t.detalhe);
}
