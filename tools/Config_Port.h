// The communication settings window: serial line or TCP gateway, and their settings. It reads and
// writes them only through the link adapter; they are used at the next Play. A fresh form at each
// opening, so nothing typed and left unapplied survives a reopening.
#pragma once

#include <functional>
#include <memory>

class QMainWindow;
class Supervisorio_Modbus;
class Ui_Configuration;

class Janela_Comunicacao {
  public:
    // `ao_abrir`: opening stops polling; `erro_porta`: the port error question, shown after the
    // settings are applied while the configured serial port could not be opened.
    Janela_Comunicacao(Supervisorio_Modbus& link, std::function<void()> ao_abrir, std::function<void()> erro_porta);
    ~Janela_Comunicacao();
    Janela_Comunicacao(const Janela_Comunicacao&) = delete;
    Janela_Comunicacao& operator=(const Janela_Comunicacao&) = delete;

    QMainWindow* Tela_App_Config() const { return Tela_App_Config_.get(); }

    void Show_Tela_Configuracao();
    void init_serial_com_port_combo_box();
    // The two groups exclude each other; the mode reaches the adapter at once.
    void Desabilita_Habilita_TCP_IP();  // serial group clicked
    void Desabilita_Habilita_Serial();  // TCP group clicked
    // Exit: writes the fields back to the adapter and closes the window.
    void Configura_Porta_Comunicacao();

  private:
    Supervisorio_Modbus& supervisorio_Modbus;
    const std::function<void()> ao_abrir_;
    const std::function<void()> erro_porta_;
    std::unique_ptr<QMainWindow> Tela_App_Config_;
    std::unique_ptr<Ui_Configuration> Config;
};
