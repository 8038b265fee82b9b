/*
 * Carries a typed text from the widget's signals through the device's handler to Grava, which
 * applies the field's rule and queues the accepted value in the shared state. Two flags steer
 * this: trava_ keeps refreshes out while the operator works, and confirmado_ carries a Return over
 * to the editingFinished that follows. Liga must run first; until then Mostra and Grava do
 * nothing.
 */
#include "Campo_Operador.h"

#include <QLineEdit>
#include <vector>

#include "Tela_Equipamento.h"

Campo_Operador::Campo_Operador(Estado_Supervisao& estado, int eq, int slot_escrita, Leitor leitor, bool eco)
    : estado_(estado), eq_(eq), slot_(slot_escrita), leitor_(std::move(leitor)), eco_(eco) {}

void Campo_Operador::Liga(QLineEdit* campo, QObject* contexto, std::function<void()> grava) {
    campo_ = campo;
    // Return comes as returnPressed right before editingFinished; a focus loss brings only the
    // latter. The modified flag is set by typing and cleared whenever the program shows a value.
    QObject::connect(campo, &QLineEdit::returnPressed, contexto, [this] { confirmado_ = true; });
    // These handlers hold this object's address, so it must stay in place for as long as the
    // widget and contexto can deliver signals.
    QObject::connect(campo, &QLineEdit::selectionChanged, contexto, [this] { trava_ = true; });
    QObject::connect(campo, &QLineEdit::editingFinished, contexto, [this, grava = std::move(grava)] {
        const bool envia = confirmado_ || campo_->isModified();
        confirmado_ = false;
        // What follows is judged against this moment: a later focus loss without typing sends
        // nothing again.
        campo_->setModified(false);
        // The handler must reach Grava(), which drops the lock; otherwise refreshes would stay
        // shut out.
        if (envia)
            grava();
        else
            trava_ = false;
    });
}

void Campo_Operador::Mostra(const QString& texto) {
    if (trava_ || campo_ == nullptr || Em_Aba_Oculta(campo_)) return;
    if (campo_->text() != texto)
        campo_->setText(texto);
    else
        campo_->setModified(false);
}

std::optional<Numero> Campo_Operador::Grava() {
    // Released before any return, so the next refresh replaces a refused text.
    trava_ = false;
    if (campo_ == nullptr) return std::nullopt;
    const Resultado_Entrada e = leitor_(campo_->text().toStdString());
    if (!Entrada_Aceita(e)) return std::nullopt;
    if (eco_)
        estado_.Enfileira_Escrita(slot_, e.valor, eq_, e.valor);
    else
        estado_.Enfileira_Escrita(slot_, e.valor, eq_);
    return e.valor;
}

Campo_Operador::Leitor Leitor_Do_Catalogo(const Valor_Catalogo& linha,
                                          std::initializer_list<std::string_view> unidades) {
    // The rule outlives this call, so it owns copies of the units and the row; the views passed in
    // might no longer be valid.
    std::vector<std::string> u(unidades.begin(), unidades.end());
    std::optional<Faixa_Entrada> faixa;
    if (linha.registro != nullptr && linha.registro->faixa_entrada != nullptr)
        faixa = Faixa_Entrada{linha.registro->faixa_entrada->minimo, linha.registro->faixa_entrada->maximo};
    return [linha, u = std::move(u), faixa](const std::string& texto) {
        return Como_Resultado(
            Le_Entrada(texto, u, [&linha](double v) { return Registro_De_Valor(linha, v); }, faixa));
    };
}

Campo_Operador::Leitor Leitor_Real(std::function<Entrada_Lida(const std::string&)> leitor) {
    return [leitor = std::move(leitor)](const std::string& texto) { return Como_Resultado(leitor(texto)); };
}
