// Pieces shared by the register components of the eleven devices: how a slot gets its
// register and label, and the per-device operations on a contiguous range of read slots.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"

class VisualizerApp;

// One read slot of a device: register number, label text (without colour) and initial value.
struct Def_Leitura {
    int slot;
    int registro;
    const char* rotulo;
    Numero inicial;
};

// One write slot that a device configures. A null label keeps the template's "str".
struct Def_Escrita {
    int slot;
    int registro;
    const char* rotulo;
};

// Console and log label of a slot: the colour escape, `texto` padded with blanks on the right
// to `largura` characters (code points, so "ç" counts once), then ESC[0m. Longer texts are kept whole.
std::string Monta_Msg(const char* cor, const std::string& texto, std::size_t largura);


// Time-out of each read slot. The read record has no such field and the scan engine never
// looks at it; the devices' Configura_TimeOut_* routines keep it here.
extern std::array<std::atomic<double>, DEFAULT_MAX_REGISTRE> TimeOut_Leitura;

// Operations on the read slots [primeiro, primeiro + quantidade).
void Define_Address_Leitura(int primeiro, int quantidade, int address);
void Define_Enable_Leitura(int primeiro, int quantidade, bool status);
void Define_Sleep_Leitura(int primeiro, int quantidade, double tempo);
void Define_TimeOut_Leitura(int primeiro, int quantidade, double tempo);

// Register and label of read slots; cor + " " + prefixo + rotulo, padded to `largura`.
void Carrega_Leituras(const Def_Leitura* defs, std::size_t n, const char* cor, const std::string& prefixo,
                      std::size_t largura);
void Carrega_Escritas(const Def_Escrita* defs, std::size_t n, const char* cor, const std::string& prefixo,
                      std::size_t largura);
void Carrega_Valores_Iniciais(const Def_Leitura* defs, std::size_t n);
void Define_Address_Escritas(const Def_Escrita* defs, std::size_t n, int address);

template <typename T, std::size_t N>
constexpr std::size_t Tamanho(const T (&)[N]) {
    return N;
}
