/*
 * Shows a level with its failure, alarm and trip statuses, and takes a new level typed on the main
 * panel. The constructor binds the detail window's fields; Liga_Secao adds the panel's widgets
 * once the panel exists. A refresh fills both from the same read slots, while a typed level leaves
 * through GravaEscritaLUMO_Nivel for a separate write slot.
 */
#include "Tela_Lumo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "ui_Display_Lumo.h"

Tela_Lumo::Tela_Lumo(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_LUMO, contexto, {"action_LUMO", "pushButton_LUMO", {"frame_LUMO"}}),
      App_LUMO(std::make_unique<Ui_Display_Lumo>()),
      nivel_(contexto.estado, EQ_LUMO, Write_LUMO_NIVEL,
             Leitor_Do_Catalogo(contexto.estado.catalogo().Slot(Write_LUMO_NIVEL), {"%"})) {
    App_LUMO->setupUi(Janela());
    // No field of the window carries the mark of a bad read.
    const Ui_Display_Lumo* d = App_LUMO.get();
    const Estado_Supervisao& e = contexto.estado;
    nivel_detalhe_ = Campo_Valor(d->lineEdit_LUMO_Nivel, e, Read_LUMO_NIVEL);
    falha_ = Campo_Valor(d->lineEdit_LUMO_Falha, e, Read_LUMO_FALHA);
    alarme_ = Campo_Valor(d->lineEdit_LUMO_Alarme, e, Read_LUMO_ALARME);
    trip_ = Campo_Valor(d->lineEdit_LUMO_Trip, e, Read_LUMO_TRIP);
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
            nivel_.Mostra(nivel_detalhe_.Texto());
        else
            nivel_.Atualiza_Marca();  // its text kept, its mark current
        // The two low bits are tested apart: a status of 1 lights the low LED, 2 the high one, 3
        // both and 4 neither.
        Led(led_baixo_, (alarme & 1) != 0);
        Led(led_alto_, (alarme & 2) != 0);
    }
    // Detail window: a reading failure replaces the level; no threshold and no edit lock here.
    if (Bits(Read_LUMO_FALHA) != 0)
        nivel_detalhe_.Mostra(Texto(Registro_LUMO_Acionamento[7]));
    else
        nivel_detalhe_.Atualiza();
    falha_.Atualiza();
    alarme_.Atualiza();
    trip_.Atualiza();
}

void Tela_Lumo::GravaEscritaLUMO_Nivel() {
    // An empty result from Grava leaves the text alone here; otherwise the field shows the
    // returned value at once, formatted by the write slot's row.
    if (const auto v = nivel_.Grava()) nivel_.Widget()->setText(Texto(Texto_No_Painel(Linha(Write_LUMO_NIVEL), *v)));
}
