// A field that shows one read slot: bound once to its widget and its slot, it writes the slot's
// value as the slot's row says the panels write it (the number in the row's form between the row's
// prefix and unit text, or the text the value stands for) and marks the field "Falha de leitura"
// while the value reads bad. The widget is written only when its text or its mark changes; a field
// on a tab the operator is not looking at keeps its text until the tab comes to the front (the
// window refreshes the device then). An unchanged value is not formatted again.
#pragma once

#include <QString>
#include <string>

#include "Catalogo.h"
#include "Mapa_RS485.h"
#include "Marca_Campo.h"
#include "Texto_No_Painel.h"

class Estado_Supervisao;
class QLineEdit;

class Campo_Valor {
  public:
    Campo_Valor() = default;
    Campo_Valor(QLineEdit* campo, const Estado_Supervisao& estado, int slot);

    QLineEdit* Widget() const { return campo_; }
    int slot() const { return slot_; }

    // The slot's value as its row writes it, then the mark of its quality.
    void Atualiza();
    // `texto` instead of the value (a failure that replaces it), then the mark of the value's quality.
    void Mostra(const QString& texto);
    // What Atualiza shows for the slot's current value.
    QString Texto() const;
    // The same for any read slot.
    static QString Texto(const Estado_Supervisao& estado, int slot);

  private:
    void Marca();

    QLineEdit* campo_ = nullptr;
    const Estado_Supervisao* estado_ = nullptr;
    const Valor_Catalogo* linha_ = nullptr;
    int slot_ = -1;
    bool marcado_ = false;  // the widget carries marca_
    Situacao_Campo marca_ = Situacao_Campo::Normal;
    // The text of the value last shown, so an unchanged value is not written out again.
    bool com_texto_ = false;
    Numero valor_;
    QString texto_;
};
