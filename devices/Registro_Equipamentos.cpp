/*
 * Pairs each device description with a function that builds its screen, and derives the catalogue
 * from that table. Registry and catalogue are function-local statics built on first call, so the
 * table is ready before the catalogue that needs it, whichever is asked for first.
 */
#include "Registro_Equipamentos.h"

#include "Tela_Fiora.h"
#include "Tela_Hylo.h"
#include "Tela_Kalder.h"
#include "Tela_Lumo.h"
#include "Tela_Ostra.h"
#include "Tela_Quelt.h"
#include "Tela_Sorel.h"
#include "Tela_Tavix.h"
#include "Tela_Wexa.h"
#include "Tela_Zefra.h"

namespace {

// Each instantiation is a plain function whose address fits cria_tela; T must derive from
// Tela_Equipamento and be constructible from a Contexto_Tela reference.
template <class T>
std::unique_ptr<Tela_Equipamento> Cria_Tela(Contexto_Tela& contexto) {
    return std::make_unique<T>(contexto);
}

}  // namespace

const Registro_Equipamentos& Registro_Do_Caso() {
    // Row order is device order: Descricoes keeps it and the catalogue is built from it.
    static const Registro_Equipamentos registro{
        {&DESCRICAO_KALDER, Cria_Tela<Tela_Kalder>},
        {&DESCRICAO_TAVIX1, Cria_Tela<Tela_Tavix_Mestre>},
        {&DESCRICAO_TAVIX2, Cria_Tela<Tela_Tavix_Seguidor>},
        {&DESCRICAO_SOREL, Cria_Tela<Tela_Sorel>},
        {&DESCRICAO_LUMO, Cria_Tela<Tela_Lumo>},
        {&DESCRICAO_OSTRA, Cria_Tela<Tela_Ostra>},
        {&DESCRICAO_QUELT, Cria_Tela<Tela_Quelt>},
        {&DESCRICAO_ZEFRA, Cria_Tela<Tela_Zefra>},
        {&DESCRICAO_HYLO, Cria_Tela<Tela_Hylo>},
        {&DESCRICAO_FIORA, Cria_Tela<Tela_Fiora>},
        {&DESCRICAO_WEXA, Cria_Tela<Tela_Wexa>},
    };
    return registro;
}

std::vector<const Descricao_Equipamento*> Descricoes(const Registro_Equipamentos& registro) {
    std::vector<const Descricao_Equipamento*> d;
    for (const Registro_Equipamento& r : registro) d.push_back(r.descricao);
    return d;
}

const Catalogo& Catalogo_Do_Caso() {
    static const Catalogo catalogo(Descricoes(Registro_Do_Caso()));
    return catalogo;
}
