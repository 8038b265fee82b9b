/*
 * Turns the alarm counts into a blinking indicator and a repeated tone. Atualiza compares each
 * count with the last one and starts an alert when something is new; the timer then calls Pisca,
 * which swaps the style sheet and sounds the tone when due. Para ends the alert and puts back the
 * caller's style.
 */
#include "Aviso_Alarmes.h"

#include <QDateTime>
#include <QPushButton>
#include <QSettings>

#include "Janela_Alarmes.h"
#include "Toque_Alarme.h"

namespace {

// The indicator's other half of a blink: the alarm red on white.
const char* const ESTILO_PISCANDO =
    "QPushButton { color: rgb(200, 0, 0); background-color: white; border: 1px solid rgb(200, 0, 0);"
    " border-radius: 3px; font-weight: bold; padding: 1px 8px; }";

std::int64_t Agora() {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

Aviso_Alarmes::Aviso_Alarmes(QPushButton& indicador, std::unique_ptr<Toque_Alarme> toque, QObject* pai)
    : QObject(pai), indicador_(indicador), toque_(std::move(toque)) {
    pisca_.setInterval(PISCA_MS);
    QObject::connect(&pisca_, &QTimer::timeout, this, [this] { Pisca(); });
}

// Defined here because the header only forward-declares Toque_Alarme, and unique_ptr needs the
// complete type to delete it.
Aviso_Alarmes::~Aviso_Alarmes() = default;

bool Aviso_Alarmes::Som_Ligado() const {
    return QSettings().value(QLatin1String(CHAVE_SOM_ALARMES), true).toBool();
}

void Aviso_Alarmes::Liga_Som(bool ligado) {
    QSettings().setValue(QLatin1String(CHAVE_SOM_ALARMES), ligado);
}

void Aviso_Alarmes::Atualiza(const Contagem_Alarmes& c, const QString& estilo) {
    // The caller has just written `estilo`: the blink goes on from its unlit half.
    estilo_ = estilo;
    aceso_ = false;
    if (c.nao_reconhecidos == 0) {
        Para();
    } else {
        // New: more unacknowledged than before, or a newer one than the newest seen.
        const bool novo = c.nao_reconhecidos > nao_reconhecidos_ ||
                          (!c.mais_novo_id.empty() && (c.mais_novo_id != mais_novo_id_ || c.mais_novo_ms != mais_novo_ms_) &&
                           c.mais_novo_ms > mais_novo_ms_);
        // Going from 3 unacknowledged to 2 with no newer alarm starts nothing, yet an alert
        // already running goes on.
        if (novo) Comeca();
    }
    nao_reconhecidos_ = c.nao_reconhecidos;
    mais_novo_id_ = c.mais_novo_id;
    mais_novo_ms_ = c.mais_novo_ms;
}

void Aviso_Alarmes::Silencia() {
    Para();
}

void Aviso_Alarmes::Comeca() {
    alertando_ = true;
    if (!pisca_.isActive()) pisca_.start();
    proximo_toque_ms_ = 0;  // the first tone now
    Pisca();
}

void Aviso_Alarmes::Para() {
    if (!alertando_) return;
    alertando_ = false;
    pisca_.stop();
    // In the unlit half the indicator already has the caller's style.
    if (aceso_) {
        aceso_ = false;
        indicador_.setStyleSheet(estilo_);
    }
}

void Aviso_Alarmes::Pisca() {
    if (!alertando_) return;
    aceso_ = !aceso_;
    indicador_.setStyleSheet(aceso_ ? QString::fromLatin1(ESTILO_PISCANDO) : estilo_);
    const std::int64_t agora = Agora();
    // Checked only at a blink: 2500 ms at 500 ms a call is about every fifth call.
    if (agora >= proximo_toque_ms_) {
        proximo_toque_ms_ = agora + REPETE_MS;
        // Read at each due tone, so switching the sound takes effect during an alert.
        if (Som_Ligado()) toque_->Toca();
    }
}
