// How a new alarm gets noticed: the main window's alarm indicator blinks and a short tone sounds,
// repeated, from the moment an alarm becomes unacknowledged until the operator acknowledges every
// unacknowledged alarm or presses "Silenciar". The tone can be switched off (a setting kept across
// runs); the blinking cannot.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "Modelo_Alarmes.h"

class QPushButton;
class Toque_Alarme;

class Aviso_Alarmes : public QObject {
  public:
    static constexpr int PISCA_MS = 500;     // half a blink
    static constexpr int REPETE_MS = 2500;   // from one tone to the next

    Aviso_Alarmes(QPushButton& indicador, std::unique_ptr<Toque_Alarme> toque, QObject* pai);
    ~Aviso_Alarmes() override;

    // After every change of the alarms: `estilo` is the indicator's style sheet as it stands.
    void Atualiza(const Contagem_Alarmes& c, const QString& estilo);
    // Stops the tone and the blinking until the next new alarm.
    void Silencia();
    bool alertando() const { return alertando_; }
    bool Som_Ligado() const;
    void Liga_Som(bool ligado);
    const Toque_Alarme& toque() const { return *toque_; }

  private:
    void Comeca();
    void Para();
    void Pisca();

    QPushButton& indicador_;
    std::unique_ptr<Toque_Alarme> toque_;
    QTimer pisca_;
    QString estilo_;
    bool aceso_ = false;
    bool alertando_ = false;
    int nao_reconhecidos_ = 0;
    std::string mais_novo_id_;
    std::int64_t mais_novo_ms_ = 0;
    std::int64_t proximo_toque_ms_ = 0;
};
