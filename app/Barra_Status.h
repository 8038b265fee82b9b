// The main window's status bar: "Status:" and its "On Line" / "Off Line" field, each device's
// caption and counter field in the bar's order, the choice of counter, and at the right end the
// note to the operator (an entry refused, a write given up) for a few seconds.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "Statistica_Lista.h"

class Catalogo;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;

class Barra_Status {
  public:
    // Style sheets of the "Off Line" field: as it starts, and as Stop writes it (no closing semicolon).
    static const char* const ESTILO_OFF_LINE;
    static const char* const ESTILO_OFF_LINE_STOP;
    static constexpr std::int64_t AVISO_MS = 6000;  // how long a note stays

    // Builds the bar's widgets into `janela`'s status bar (owned by it).
    Barra_Status(QMainWindow& janela, const Catalogo& catalogo);
    Barra_Status(const Barra_Status&) = delete;
    Barra_Status& operator=(const Barra_Status&) = delete;

    // The status field: its text and style sheet.
    void Mostra_Status(const QString& texto, const QString& estilo);
    void Off_Line(const char* estilo) { Mostra_Status(QStringLiteral("Off Line"), QString::fromLatin1(estilo)); }

    // Device eq's counter field, as the choice of counter asks.
    void Atualiza_Campo(int eq, const Janela_Estatistica::Leitura& leitura);
    // The counter text of a choice (0 Tx, 1 Rx, 2 errors, 3 % Rx, 4 % errors); false for no choice.
    static bool Texto_Contador(int escolha, const Janela_Estatistica::Leitura& leitura, QString& texto);

    // The note of a write of slot n the device never took.
    static QString Texto_Escrita_Desistida(const Catalogo& catalogo, int n);
    // A note to the operator for AVISO_MS; Tique clears it once its time is up.
    void Avisa(const QString& texto, std::int64_t agora_ms);
    void Tique(std::int64_t agora_ms);

  private:
    QMainWindow& janela_;
    QComboBox* escolha_ = nullptr;
    QLineEdit* status_ = nullptr;
    std::vector<QLineEdit*> campos_;  // by device number (entry 0 unused)
    QLabel* aviso_ = nullptr;
    std::int64_t aviso_ate_ms_ = 0;  // when the note goes (0: none)
};
