/*
 * Shows one read slot in a line edit and marks it when the reading is bad. Atualiza formats the
 * value only when it changed, and Marca touches the widget only when the state changed. The state
 * and its catalogue must outlive the field, which keeps pointers to both.
 */
#include "Campo_Valor.h"

#include <QLineEdit>

#include "Defaut_Setup.h"
#include "Tela_Equipamento.h"

Campo_Valor::Campo_Valor(QLineEdit* campo, const Estado_Supervisao& estado, int slot)
    : campo_(campo), estado_(&estado), linha_(&estado.catalogo().Slot(slot)), slot_(slot) {}

QString Campo_Valor::Texto() const {
    return QString::fromStdString(Texto_No_Painel(*linha_, estado_->Read_Regitro_RS485[slot_].Value.load()));
}

QString Campo_Valor::Texto(const Estado_Supervisao& estado, int slot) {
    return QString::fromStdString(
        Texto_No_Painel(estado.catalogo().Slot(slot), estado.Read_Regitro_RS485[slot].Value.load()));
}

void Campo_Valor::Atualiza() {
    if (campo_ == nullptr) return;
    // Not written on a hidden tab of an open window (Escreve_Campo): not formatted either.
    if (Em_Aba_Oculta(campo_)) {
        Marca();
        return;
    }
    const Numero v = estado_->Read_Regitro_RS485[slot_].Value.load();
    // Without com_texto_, a first value equal to the default valor_ would show an empty text.
    if (!com_texto_ || !(v == valor_)) {
        texto_ = QString::fromStdString(Texto_No_Painel(*linha_, v));
        valor_ = v;
        com_texto_ = true;
    }
    Escreve_Campo(campo_, texto_);
    Marca();
}

// The cached text is left alone, so the next Atualiza replaces `texto` even if the value is
// unchanged.
void Campo_Valor::Mostra(const QString& texto) {
    if (campo_ == nullptr) return;
    Escreve_Campo(campo_, texto);
    Marca();
}

void Campo_Valor::Marca() {
    const Situacao_Campo s =
        estado_->qualidade.Valor_Ruim(slot_) ? Situacao_Campo::Falha_Leitura : Situacao_Campo::Normal;
    if (marcado_ && s == marca_) return;
    Marca_Campo(campo_, s);
    marca_ = s;
    marcado_ = true;
}
