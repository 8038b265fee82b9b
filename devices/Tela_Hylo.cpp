#include "Tela_Hylo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "ui_Display_Hylo.h"

namespace {

const char* const ESTILO_ATIVADO = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);";
const char* const ESTILO_DESATIVADO = "color: rgb(255, 255, 255);\nbackground-color: rgb(0, 0, 0);";

// The detail window looks only at bit 0 of the status. A style sheet set again is applied again
// (a repolish): it is set only when it changes.
void Mostra_Status(QLineEdit* campo, long long status) {
    const bool ativado = (status & 1) != 0;
    Escreve_Estilo(campo, QString::fromLatin1(ativado ? ESTILO_ATIVADO : ESTILO_DESATIVADO));
    Escreve_Campo(campo, QString::fromUtf8(Registro_HYLO_Acionamento[ativado ? 1 : 0]));
}

}  // namespace

Tela_Hylo::Tela_Hylo(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_HYLO, contexto, {"action_HYLO", "pushButton_HYLO", {"frame_HYLO"}}),
      App_HYLO(std::make_unique<Ui_Hylo>()) {
    App_HYLO->setupUi(Janela());
}

Tela_Hylo::~Tela_Hylo() = default;

void Tela_Hylo::Liga_Secao() {
    led_alarme_ = Do_Painel<QLabel>("Imagem_HYLO_Led_Alarme");
    led_falha_ = Do_Painel<QLabel>("Imagem_HYLO_Led_Falha");
}

void Tela_Hylo::Atualiza_tela_HYLO() {
    Atualiza_Estatistica();
    const long long sensor = Bits(Read_HYLO_ALARME);
    const long long falha = Bits(Read_HYLO_FALHA);
    // The main panel lights on any non-zero status.
    if (Painel() != nullptr) {
        Led(led_alarme_, sensor != 0);
        Led(led_falha_, falha != 0);
    }
    Mostra_Status(App_HYLO->lineEdit_HYLO_Alarme, sensor);
    Mostra_Status(App_HYLO->lineEdit_HYLO_Falha, falha);
    Marca_Valor(App_HYLO->lineEdit_HYLO_Alarme, Read_HYLO_ALARME);
    Marca_Valor(App_HYLO->lineEdit_HYLO_Falha, Read_HYLO_FALHA);
}
