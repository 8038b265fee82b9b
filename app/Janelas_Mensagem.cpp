/*
 * Builds two message windows once from their forms and then only shows and closes them. Buttons
 * are connected at the first show, with a flag for each window, so that repeated shows do not
 * stack up handlers.
 */
#include "Janelas_Mensagem.h"

#include <QMainWindow>
#include <QPushButton>

#include "ui_Menssagem_error.h"
#include "ui_Msg_Error_ok.h"

Janelas_Mensagem::Janelas_Mensagem()
    : pergunta_(std::make_unique<QMainWindow>()),
      ui_pergunta_(std::make_unique<Ui_Messagem_error>()),
      erro_(std::make_unique<QMainWindow>()),
      ui_erro_(std::make_unique<Ui_Mesg_erro_ok>()) {
    ui_pergunta_->setupUi(pergunta_.get());
    ui_erro_->setupUi(erro_.get());
}

// Defined here, where the form classes are complete, as unique_ptr needs in order to delete them.
Janelas_Mensagem::~Janelas_Mensagem() = default;

void Janelas_Mensagem::Texto_Erro(const QString& texto) {
    ui_erro_->label_Msg->setText(texto);
}

void Janelas_Mensagem::Mostra_Erro() {
    erro_->show();
    if (erro_ligado_) return;
    QObject::connect(ui_erro_->pushButton_ok, &QPushButton::clicked, erro_.get(), [this] { erro_->close(); });
    erro_ligado_ = true;
}

void Janelas_Mensagem::Pergunta_Porta(const std::function<void()>& sim) {
    // Only the first call's `sim` is connected; later calls just show the window.
    if (!pergunta_ligada_) {
        QObject::connect(ui_pergunta_->pushButton_Error_No, &QPushButton::clicked, pergunta_.get(),
                         [this] { Fecha_Pergunta(); });
        QObject::connect(ui_pergunta_->pushButton_Error_Yes, &QPushButton::clicked, pergunta_.get(), sim);
        pergunta_ligada_ = true;
    }
    pergunta_->show();
}

void Janelas_Mensagem::Fecha_Pergunta() {
    pergunta_->close();
}
