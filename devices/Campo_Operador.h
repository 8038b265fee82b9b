// An operator's entry field: one object per field owns the widget, its edit lock, the write slot
// it queues into and the rule that turns a typed text into a register value.
//
// - Selecting text in it sets its lock: refreshes leave its text alone while the operator types.
// - Return or Enter runs the commit handler, whatever the text; leaving the field runs it only
//   when the operator changed the text since the field last showed a value. A field that was only
//   clicked into is released instead (lock off, nothing sent), so a value shown by the program is
//   never turned into a command by itself.
// - The commit releases the lock first, whatever follows, reads the text with the field's rule,
//   prints the console line of a refused entry, and queues an accepted one (echoed into the read
//   slot of the same index, so the panel shows it until the device is read again).
// - Every refresh marks the field (Marca_Campo.h): its write queued, on the line or being tried
//   again until the device takes it, given up, or its value read bad. A refused entry is said at
//   the field (tooltip and balloon naming its range) and to the operator's status line, and the
//   field goes back to the value shown.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Mapa_RS485.h"

class QLineEdit;
class QObject;

class Campo_Operador {
  public:
    using Leitor = std::function<Resultado_Entrada(const std::string& texto)>;

    // `leitor`: the entry rule; `eco`: the accepted value is also stored in the read slot.
    Campo_Operador(Estado_Supervisao& estado, int eq, int slot_escrita, Leitor leitor, bool eco = true);

    // Binds the widget and wires its signals (every connection tied to `contexto`); `grava` is the
    // device's commit handler, which calls Grava() and adds what the device does besides.
    void Liga(QLineEdit* campo, QObject* contexto, std::function<void()> grava);
    QLineEdit* Widget() const { return campo_; }
    bool travado() const { return trava_; }

    // A refresh shows `texto` unless the lock is on. Whether or not the text changes, the field
    // then holds no typing of the operator's any more.
    void Mostra(const QString& texto);
    // The field's mark as the write slot and the value's quality now say (Mostra does it too).
    void Atualiza_Marca();
    // The field's range in engineering units, "Faixa: 0 a 150 °C"; empty when it has none.
    QString Texto_Faixa() const;

    // The commit: lock off, the text read; an accepted value is queued and returned.
    std::optional<Numero> Grava();

  private:
    Estado_Supervisao& estado_;
    const int eq_;
    const int slot_;
    const Leitor leitor_;
    const bool eco_;
    QLineEdit* campo_ = nullptr;
    bool trava_ = false;
    bool confirmado_ = false;  // Return pressed: the editing that ends now is a commit
    unsigned pedido_ = 0;      // the request this field queued last (0: none)
    QString recusa_;           // why the last entry was refused, until the next one
    QString mostrado_;         // the text the program last showed
};

// The usual rule of a field: the units removed, the number scaled to the register value as the
// catalogue row of `slot` says, checked against the description's entry range and the 16 bits.
Campo_Operador::Leitor Leitor_Do_Catalogo(const Valor_Catalogo& linha, std::initializer_list<std::string_view> unidades);
// A rule of the device's own that gives a real value.
Campo_Operador::Leitor Leitor_Real(std::function<Entrada_Lida(const std::string&)> leitor);
