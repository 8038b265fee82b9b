/*
 * Builds panel texts from a catalogue row or a plain divisor, and packs and unpacks the Sorel's
 * two fan flags.
 */
#include "Formato_Monitores.h"

#include "Mapa_RS485.h"

std::string Texto_Temperatura(const Valor_Catalogo& linha, double raw) {
    return Texto_Slot(linha, raw, " \u00b0 C");
}

std::string Texto_Nivel(const Valor_Catalogo& linha, double raw) {
    return Texto_Slot(linha, raw, " % ");
}

std::string Texto_Slot(const Valor_Catalogo& linha, double raw, const char* unidade) {
    return Texto_Valor(linha, raw) + unidade;
}

std::string Texto_Escalado(double raw, double divisor, const char* unidade) {
    return Texto_Real(raw / divisor) + unidade;
}

// `bit` is a mask, not a position: masks 1 and 2 undo Registro_Ventilacao_Sorel, so register 2
// gives flags 0 and 1.
int Grupo_Sorel_Pelo_Registro(long long resf, int bit) {
    return (resf & bit) ? 1 : 0;
}

int Inverte_Grupo_Sorel(int flag) {
    return flag != 0 ? 0 : 1;
}

int Registro_Ventilacao_Sorel(int gr1, int gr2) {
    return gr1 + 2 * gr2;
}
