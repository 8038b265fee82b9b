// The statistics window: per device its unit address and the messages sent, received and lost,
// with their shares; a reset per device and for all; a check box per device that switches its
// polling. Built once, hidden; the device refresh routines keep its rows current.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "Defaut_Setup.h"

class QMainWindow;
class QTreeWidgetItem;
class Ui_Estatistica;

class Janela_Estatistica {
  public:
    // `ao_mudar_polling(eq)`: a device was switched on or off (its sections show it at once).
    Janela_Estatistica(Estado_Supervisao& estado, std::function<void(int eq)> ao_mudar_polling = {});
    ~Janela_Estatistica();
    Janela_Estatistica(const Janela_Estatistica&) = delete;
    Janela_Estatistica& operator=(const Janela_Estatistica&) = delete;

    QMainWindow* Tela_Status() const { return Tela_Status_.get(); }

    void Show_Tela_Status();
    // Address and counter columns of every row.
    void Atualiza_Tele_Status();
    // Check box of column 0: switches the polling of that row's device.
    void Habilita_Desabilita_Eqipamento(QTreeWidgetItem* item, int column);
    // Counters of device eq back to 0 (its shares read "0.0 %" until its next refresh), then the
    // table; and the same for every device.
    void Reset_Statisca(int eq);
    void Reset_Statisca_All();

    // The statistics refresh of device eq's row, from one reading of its counters.
    struct Leitura {
        long tx, rx, erro;
        QString perc_rx, perc_erro;  // "97.5%"
    };
    static Leitura Le_Contadores(const Contadores_Msg& contadores);
    void Atualiza_Linha(int eq, const Leitura& leitura);

  private:
    void Completa_Linhas();
    void Ajusta_Colunas();

    Estado_Supervisao& estado_;
    const std::function<void(int eq)> ao_mudar_polling_;
    std::unique_ptr<QMainWindow> Tela_Status_;
    std::unique_ptr<Ui_Estatistica> App_Status;
    bool conectado_ = false;
};
