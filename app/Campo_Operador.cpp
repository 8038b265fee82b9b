#include "Campo_Operador.h"

#include <QLineEdit>
#include <memory>

void Conecta_Campo_Operador(QLineEdit* campo, QObject* contexto, std::function<void()> trava,
                            std::function<void()> grava, std::function<void()> libera) {
    // Return comes as returnPressed right before editingFinished; a focus loss brings only the
    // latter. The modified flag is set by typing and cleared whenever the program sets the text.
    auto confirmado = std::make_shared<bool>(false);
    QObject::connect(campo, &QLineEdit::returnPressed, contexto, [confirmado] { *confirmado = true; });
    QObject::connect(campo, &QLineEdit::selectionChanged, contexto, std::move(trava));
    QObject::connect(campo, &QLineEdit::editingFinished, contexto,
                     [campo, confirmado, grava = std::move(grava), libera = std::move(libera)] {
                         const bool envia = *confirmado || campo->isModified();
                         *confirmado = false;
                         // What follows is judged against this moment: a later focus loss
                         // without typing sends nothing again.
                         campo->setModified(false);
                         if (envia)
                             grava();
                         else
                             libera();
                     });
}
