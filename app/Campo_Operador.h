// Operator entry fields: when a field's commit handler runs.
#pragma once

#include <functional>

class QLineEdit;
class QObject;

// Wires an operator field to its handlers, every connection tied to `contexto`:
// - selecting text in it runs `trava` (the edit lock, so refreshes leave the text alone);
// - Return or Enter runs `grava` (the commit handler), whatever the text;
// - leaving the field runs `grava` only when the operator changed the text since the field
//   last showed a value; a field that was only clicked into runs `libera` instead, which
//   releases the lock so refreshes resume, and sends nothing.
// A value shown by the program is never turned into a command or rewritten into a device
// just because the field had the focus.
void Conecta_Campo_Operador(QLineEdit* campo, QObject* contexto, std::function<void()> trava,
                            std::function<void()> grava, std::function<void()> libera);
