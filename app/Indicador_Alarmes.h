// The menu bar's right-hand corner: the compact alarm indicator (the count of unacknowledged alarms
// and the newest one's text, white on red; a click opens the alarm window) with its notice of new
// alarms (blink and tone), and beside it the note of the update check. It moves no widget of the
// panel's drawing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "Modelo_Alarmes.h"

class Aviso_Alarmes;
class QLabel;
class QMainWindow;
class QPushButton;
class Servico_Alarmes;

class Indicador_Alarmes {
  public:
    // Builds the corner into `janela`'s menu bar (its widgets owned by the window); `abre` opens the
    // alarm window.
    Indicador_Alarmes(QMainWindow& janela, Servico_Alarmes& alarmes, std::function<void()> abre);
    Indicador_Alarmes(const Indicador_Alarmes&) = delete;
    Indicador_Alarmes& operator=(const Indicador_Alarmes&) = delete;

    // Redraws the indicator when the alarms changed since the last call; nothing otherwise.
    void Mostra();
    // The indicator's text and style sheet for these counts.
    static void Texto_E_Estilo(const Contagem_Alarmes& c, QString& texto, QString& estilo);
    // The note of the update check, its details in the tooltip.
    void Mostra_Aviso_Atualizacao(const QString& texto, const QString& detalhe);

    Aviso_Alarmes* aviso() const { return aviso_; }  // owned by the window

  private:
    void Ajusta_Canto_Menu();

    QMainWindow& janela_;
    Servico_Alarmes& alarmes_;
    QPushButton* botao_ = nullptr;
    QLabel* aviso_atualizacao_ = nullptr;
    Aviso_Alarmes* aviso_ = nullptr;
    std::uint64_t versao_ = ~0ull;
};
