// The two message windows of the main panel: the communication error with an Ok button (its text
// prepared when a gateway fails, shown by "Fechar") and the port error question (No closes it, Yes
// opens the communication settings). Both are built hidden; closing one only hides it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMainWindow;
class Ui_Mesg_erro_ok;
class Ui_Messagem_error;

class Janelas_Mensagem {
  public:
    Janelas_Mensagem();
    ~Janelas_Mensagem();
    Janelas_Mensagem(const Janelas_Mensagem&) = delete;
    Janelas_Mensagem& operator=(const Janelas_Mensagem&) = delete;

    void Texto_Erro(const QString& texto);
    // Shows the error message; its Ok button closes it.
    void Mostra_Erro();
    // Shows the port question; `sim` runs on Yes.
    void Pergunta_Porta(const std::function<void()>& sim);
    void Fecha_Pergunta();

    QMainWindow* erro() const { return erro_.get(); }
    QMainWindow* pergunta() const { return pergunta_.get(); }

  private:
    std::unique_ptr<QMainWindow> pergunta_;
    std::unique_ptr<Ui_Messagem_error> ui_pergunta_;
    std::unique_ptr<QMainWindow> erro_;
    std::unique_ptr<Ui_Mesg_erro_ok> ui_erro_;
    bool erro_ligado_ = false;
    bool pergunta_ligada_ = false;
};
