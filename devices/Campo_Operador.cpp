/*
 * Carries an operator's entry from a line edit to the write queue and paints the field's state
 * back. Liga wires the signals: a commit runs the device's handler, which calls Grava to read the
 * text, then queue or refuse it. Refreshes come in through Mostra, which the edit lock trava_
 * holds off while the operator works. Grava and Mostra both end up in Atualiza_Marca, which
 * derives the mark from the last refusal, the write slot's counters and the quality of the read
 * value.
 */
#include "Campo_Operador.h"

#include <QLineEdit>
#include <QToolTip>
#include <cmath>
#include <vector>

#include "Marca_Campo.h"

#include "Tela_Equipamento.h"

// One index serves as write slot, catalogue row and read slot, so a device's three tables must be
// numbered alike.
Campo_Operador::Campo_Operador(Estado_Supervisao& estado, int eq, int slot_escrita, Leitor leitor, bool eco)
    : estado_(estado), eq_(eq), slot_(slot_escrita), leitor_(std::move(leitor)), eco_(eco) {}

// The connections capture this object's address: it must stay in place for as long as `campo` and
// `contexto` both exist.
void Campo_Operador::Liga(QLineEdit* campo, QObject* contexto, std::function<void()> grava) {
    campo_ = campo;
    // Return comes as returnPressed right before editingFinished; a focus loss brings only the
    // latter. The modified flag is set by typing and cleared whenever the program shows a value.
    QObject::connect(campo, &QLineEdit::returnPressed, contexto, [this] { confirmado_ = true; });
    QObject::connect(campo, &QLineEdit::selectionChanged, contexto, [this] { trava_ = true; });
    QObject::connect(campo, &QLineEdit::editingFinished, contexto, [this, grava = std::move(grava)] {
        const bool envia = confirmado_ || campo_->isModified();
        confirmado_ = false;
        // What follows is judged against this moment: a later focus loss without typing sends
        // nothing again.
        campo_->setModified(false);
        // On the commit path the lock is left to Grava; a handler that returned without calling it
        // would keep refreshes out of the field.
        if (envia)
            grava();
        else
            trava_ = false;
    });
}

// The mark is updated before the lock is looked at, so the progress of a queued write shows even
// while the operator types. mostrado_ changes only once the text really goes to the field, since
// Grava puts it back after a refusal.
void Campo_Operador::Mostra(const QString& texto) {
    if (campo_ == nullptr) return;
    Atualiza_Marca();
    if (trava_ || Em_Aba_Oculta(campo_)) return;
    mostrado_ = texto;
    if (campo_->text() != texto)
        campo_->setText(texto);
    else
        campo_->setModified(false);
}

// Returns the queued value, or nullopt when no widget is bound or the entry is refused; a refusal
// leaves the write slot untouched.
std::optional<Numero> Campo_Operador::Grava() {
    trava_ = false;
    if (campo_ == nullptr) return std::nullopt;
    const QString digitado = campo_->text();
    const Resultado_Entrada e = leitor_(digitado.toStdString());
    if (!Entrada_Aceita(e)) {
        // Said where the operator looks: at the field, which shows the value again, and on the
        // status line; the console line stays.
        const QString porque = e.estado == Situacao_Entrada::Nao_Numero ? QString::fromUtf8("somente número")
                                                                        : QString::fromUtf8("valor fora da faixa");
        const QString faixa = Texto_Faixa();
        // The two-argument arg() replaces both places in one pass, so a typed "%2" stays as typed.
        recusa_ = QString::fromUtf8("Valor recusado (\"%1\"): %2").arg(digitado, porque) +
                  (faixa.isEmpty() ? QString() : QStringLiteral(". ") + faixa);
        // An empty mostrado_ means there is no earlier text to return to, and the refused one
        // stays.
        if (!mostrado_.isEmpty() && campo_->text() != mostrado_) campo_->setText(mostrado_);
        campo_->setModified(false);
        Marca_Campo(campo_, Situacao_Campo::Recusada, recusa_);
        if (campo_->isVisible())
            QToolTip::showText(campo_->mapToGlobal(QPoint(0, campo_->height())), recusa_, campo_);
        if (estado_.ao_avisar_operador) {
            const Valor_Catalogo& linha = estado_.catalogo().Slot(slot_);
            const Descricao_Equipamento& d = estado_.catalogo().Equipamento(eq_);
            estado_.ao_avisar_operador(std::string(d.nome) + " · " +
                                       (linha.grandeza != nullptr ? linha.grandeza : "") + ": " +
                                       recusa_.toStdString());
        }
        return std::nullopt;
    }
    // Must be cleared before the mark is updated below, because a standing refusal outranks every
    // other state.
    recusa_.clear();
    if (eco_)
        estado_.Enfileira_Escrita(slot_, e.valor, eq_, e.valor);
    else
        estado_.Enfileira_Escrita(slot_, e.valor, eq_);
    // Read after queueing, so it is the number the slot carries for this request; Atualiza_Marca
    // later compares it with Desistido.
    pedido_ = estado_.Write_Registro_RS485[slot_].Pedido.load();
    Atualiza_Marca();
    return e.valor;
}

// The first matching state wins: refusal, pending write, given-up write, bad reading. With Flag
// set and nothing on the line, Retry 2 shows as repeating and Retry 3 as queued. Given up needs
// both slot numbers to equal pedido_, so a newer request from elsewhere ends that mark.
void Campo_Operador::Atualiza_Marca() {
    if (campo_ == nullptr) return;
    const Write_Registro_Dic& w = estado_.Write_Registro_RS485[slot_];
    Situacao_Campo s = Situacao_Campo::Normal;
    QString dica;
    // The operator's latest entry was refused: that is what the field says first.
    if (!recusa_.isEmpty()) {
        s = Situacao_Campo::Recusada;
        dica = recusa_;
    } else if (w.Flag.load())
        s = w.Na_Linha.load() != 0 ? Situacao_Campo::Na_Linha
            : w.Retry.load() < 3   ? Situacao_Campo::Repetindo
                                   : Situacao_Campo::Na_Fila;
    else if (pedido_ != 0 && w.Desistido.load() == pedido_ && w.Pedido.load() == pedido_)
        s = Situacao_Campo::Desistiu;
    else if (estado_.qualidade.Valor_Ruim(slot_))
        s = Situacao_Campo::Falha_Leitura;
    Marca_Campo(campo_, s, dica);
}

// Turns the raw limits back into engineering units: with offset 0, divisor 10 and one decimal, raw
// 0 and 1500 give "Faixa: 0.0 a 150.0". A zero divisor gives no text, as the division would have
// no meaning.
QString Campo_Operador::Texto_Faixa() const {
    const Valor_Catalogo& linha = estado_.catalogo().Slot(slot_);
    if (linha.registro == nullptr || linha.registro->faixa_entrada == nullptr || linha.divisor == 0.0) return QString();
    auto engenharia = [&](double bruto) {
        const double v = (bruto - linha.deslocamento) / linha.divisor;
        return QString::number(v, 'f', std::max(0, linha.casas));
    };
    QString texto = QString::fromUtf8("Faixa: %1 a %2")
                        .arg(engenharia(linha.registro->faixa_entrada->minimo),
                             engenharia(linha.registro->faixa_entrada->maximo));
    if (linha.unidade != nullptr && *linha.unidade != '\0') texto += QLatin1Char(' ') + QString::fromUtf8(linha.unidade);
    return texto;
}

Campo_Operador::Leitor Leitor_Do_Catalogo(const Valor_Catalogo& linha,
                                          std::initializer_list<std::string_view> unidades) {
    // The rule outlives this call, so the unit texts are copied: the views and the list behind
    // them may be gone when it runs. Row and limits are captured by value too.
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
