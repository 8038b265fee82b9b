// What an operator's field says beside its value: that its value read bad, that a write of it is
// queued, on the line or being tried again, that the device gave it up, or that the operator's
// entry was refused. A frame in the situation's colour with a corner tag, painted over the field
// (it lets every click through), and the field's tooltip; a field with nothing to say looks as it
// always did.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

enum class Situacao_Campo : std::uint8_t {
    Normal,
    Falha_Leitura,  // the device answered the read of this value with an exception or 65535
    Na_Fila,        // a write is queued
    Na_Linha,       // a write is on the line, waiting for the device
    Repetindo,      // a write failed and will be tried again
    Desistiu,       // a write was given up
    Recusada,       // the operator's entry was refused
};

// Puts the look and the tooltip of `situacao` on `campo`; `dica` is the tooltip (empty: the
// situation's own text). Normal gives the field its own tooltip back.
void Marca_Campo(QWidget* campo, Situacao_Campo situacao, const QString& dica = QString());
Situacao_Campo Situacao_Marcada(const QWidget* campo);
// The situation's own tooltip ("Falha de leitura", "Escrita na fila", ...).
QString Texto_Situacao(Situacao_Campo situacao);
