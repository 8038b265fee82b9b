#include "Tela_Lumo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "Formato_Monitores.h"
#include "ui_Display_Lumo.h"

Tela_Lumo::Tela_Lumo(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_LUMO, contexto, {"action_LUMO", "pushButton_LUMO", {"frame_LUMO"}}),
      App_LUMO(std::make_unique<Ui_Display_Lumo>()),
      nivel_(contexto.estado, EQ_LUMO, Write_LUMO_NIVEL,
             Leitor_Do_Catalogo(contexto.estado.catalogo().Slot(Write_LUMO_NIVEL), {"%"})) {
    App_LUMO->setupUi(Janela());
}

Tela_Lumo::~Tela_Lumo() = default;

void Tela_Lumo::Liga_Secao() {
    led_baixo_ = Do_Painel<QLabel>("Imagem_LUMO_Led_Nivel_baixo");
    led_alto_ = Do_Painel<QLabel>("Imagem_LUMO_Led_Nivel_Alto");
    nivel_.Liga(Do_Painel<QLineEdit>("lineEdit_LUMO_Nivel"), Painel(), [this] { GravaEscritaLUMO_Nivel(); });
}

void Tela_Lumo::Atualiza_Tela_LUMO() {
    Atualiza_Estatistica();
    const double nivel = Valor(Read_LUMO_NIVEL);
    const long long alarme = Bits(Read_LUMO_ALARME);
    if (Painel() != nullptr) {
        if (Mostra_No_Painel(Linha(Read_LUMO_NIVEL), nivel))
            nivel_.Mostra(Texto(Texto_Nivel(Linha(Read_LUMO_NIVEL), nivel)));
        else
            nivel_.Atualiza_Marca();  // its text kept, its mark current
        Led(led_baixo_, (alarme & 1) != 0);
        Led(led_alto_, (alarme & 2) != 0);
    }
    // Detail window: a reading failure replaces the level; no threshold and no edit lock here.
    const Ui_Display_Lumo* d = App_LUMO.get();
    if (Bits(Read_LUMO_FALHA) != 0) {
        Escreve_Campo(d->lineEdit_LUMO_Nivel, Texto(Registro_LUMO_Acionamento[7]));
        Escreve_Campo(d->lineEdit_LUMO_Falha, Texto(Registro_LUMO_Acionamento[2]));
    } else {
        Escreve_Campo(d->lineEdit_LUMO_Nivel, Texto(Texto_Nivel(Linha(Read_LUMO_NIVEL), nivel)));
        Escreve_Campo(d->lineEdit_LUMO_Falha, Texto(Registro_LUMO_Acionamento[1]));
    }
    QString texto_alarme;
    switch (alarme) {
        case 0: texto_alarme = Texto(Registro_LUMO_Acionamento[0]); break;
        case 1: texto_alarme = Texto(Registro_LUMO_Acionamento[4]); break;
        case 2: texto_alarme = Texto(Registro_LUMO_Acionamento[3]); break;
        default: texto_alarme = Texto(estado().Read_Regitro_RS485[Read_LUMO_ALARME].Value.texto());
    }
    Escreve_Campo(d->lineEdit_LUMO_Alarme, texto_alarme);
    const long long trip = Bits(Read_LUMO_TRIP);
    Escreve_Campo(d->lineEdit_LUMO_Trip, Texto(Registro_LUMO_Acionamento[trip == 0 ? 0 : trip == 1 ? 6 : 5]));
}

void Tela_Lumo::GravaEscritaLUMO_Nivel() {
    if (const auto v = nivel_.Grava()) nivel_.Widget()->setText(Texto(Texto_Nivel(Linha(Read_LUMO_NIVEL), v->toDouble())));
}
