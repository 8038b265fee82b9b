// The poll delay window: one row per device with its pause before each read, in milliseconds.
// The delays live in the read slots (`Sleep`, seconds); the window shows and takes them.
#pragma once

#include <QString>
#include <memory>

#include "Defaut_Setup.h"

class QMainWindow;
class QTableWidget;
class QTableWidgetItem;
class Ui_Config_Time;

class Janela_Tempo {
  public:
    explicit Janela_Tempo(Estado_Supervisao& estado);
    ~Janela_Tempo();
    Janela_Tempo(const Janela_Tempo&) = delete;
    Janela_Tempo& operator=(const Janela_Tempo&) = delete;

    QMainWindow* Config_Time() const { return Config_Time_.get(); }

    void Show_Config_Time();
    // A cell was edited: `item` is the changed cell (the current cell when null).
    void Configura_TimeOut_PollTime(QTableWidget* treeItem, QTableWidgetItem* item = nullptr);

  private:
    void Completa_Linhas();
    void Ajusta_Ao_Conteudo();
    QString Texto_Delay_Atual(int linha) const;

    Estado_Supervisao& estado_;
    std::unique_ptr<QMainWindow> Config_Time_;
    std::unique_ptr<Ui_Config_Time> App_Time;
    bool conectado_ = false;
};
