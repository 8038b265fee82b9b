/*
 * Turns a slot's value into panel text by the display kind in its register description. A slot
 * without a description uses Texto_Painel's defaults, which must not select Estado, since that
 * case reads r.
 */
#include "Texto_No_Painel.h"

std::string Texto_No_Painel(const Valor_Catalogo& linha, const Numero& valor) {
    const Descricao_Registro* r = linha.registro;
    const Texto_Painel painel = r != nullptr ? r->painel : Texto_Painel{};
    switch (painel.como) {
        case Mostra_Como::Liga_Desliga: {
            const char* t = (valor.toInt() & 1) != 0 ? painel.ligado : painel.desligado;
            return t != nullptr ? t : "";
        }
        case Mostra_Como::Estado: {
            const Estado_Registro* unico = nullptr;
            int aplicam = 0;
            for (std::size_t i = 0; i < r->n_estados; ++i)
                if (Estado_Ativo(r->estados[i], valor.toInt())) {
                    unico = &r->estados[i];
                    ++aplicam;
                }
            // Status texts are used only when unambiguous: two matches give aplicam 2 and the
            // plain number.
            return aplicam == 1 ? std::string(unico->texto) : valor.texto();
        }
        case Mostra_Como::Numero:
            break;
    }
    return std::string(painel.prefixo) + Texto_Valor(linha, valor.toDouble()) + painel.unidade;
}
