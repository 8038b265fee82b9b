#include "Tela_Hylo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "ui_Display_Hylo.h"

namespace {

// A status field is white on red while bit 0 is set, white on black otherwise, as the form's style
// sheet first shows it. The colours are the field's palette, which looks the same as that style
// sheet: a style sheet set again is applied again (a repolish of the field, tens of µs), where a
// palette costs a few.
void Mostra_Fundo(QLineEdit* campo, bool ativado) {
    const QColor fundo = ativado ? QColor(255, 0, 0) : QColor(0, 0, 0);
    if (campo->palette().color(QPalette::Base) == fundo && campo->styleSheet().isEmpty()) return;
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::Text, QColor(255, 255, 255));
    campo->setStyleSheet(QString());
    campo->setPalette(p);
}

}  // namespace

Tela_Hylo::Tela_Hylo(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_HYLO, contexto, {"action_HYLO", "pushButton_HYLO", {"frame_HYLO"}}),
      App_HYLO(std::make_unique<Ui_Hylo>()) {
    App_HYLO->setupUi(Janela());
    alarme_ = Campo_Valor(App_HYLO->lineEdit_HYLO_Alarme, contexto.estado, Read_HYLO_ALARME);
    falha_ = Campo_Valor(App_HYLO->lineEdit_HYLO_Falha, contexto.estado, Read_HYLO_FALHA);
    // Off until the first refresh, as the form has them.
    Mostra_Fundo(App_HYLO->lineEdit_HYLO_Alarme, false);
    Mostra_Fundo(App_HYLO->lineEdit_HYLO_Falha, false);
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
    // The detail window looks only at bit 0 of each status.
    Mostra_Fundo(alarme_.Widget(), (sensor & 1) != 0);
    Mostra_Fundo(falha_.Widget(), (falha & 1) != 0);
    alarme_.Atualiza();
    falha_.Atualiza();
}
