/*
 * Shows a temperature monitor's registers on the main panel and in a detail window, and queues
 * what the operator enters. The two fan groups share one register: the refresh unpacks it into two
 * flags, a click flips one flag, and both are packed again and queued as one write. The flags
 * therefore have to be current before a click, which is the refresh's job. The refresh skips the
 * panel section while Painel() is null and still updates the window.
 */
#include "Tela_Sorel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include "Formato_Monitores.h"
#include "ui_Display_Sorel1.h"

namespace {

// A temperature typed on the main panel, with its row's unit text as the refresh writes it.
Campo_Operador Campo_Temperatura(Estado_Supervisao& e, int slot) {
    return Campo_Operador(e, EQ_SOREL, slot, Leitor_Do_Catalogo(e.catalogo().Slot(slot), {sorel::C_PAINEL}));
}

void Escreve_Botao(QPushButton* b, const char* texto) {
    const QString t = QString::fromLatin1(texto);
    if (b->text() != t) b->setText(t);
}

}  // namespace

Tela_Sorel::Tela_Sorel(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_SOREL, contexto, {"action_Sorel1", "pushButton_Sorel1", {"frame_Sorel"}}),
      App_Sorel(std::make_unique<Ui_Display_Sorel>()),
      temperatura_{{Campo_Temperatura(contexto.estado, Write_SOREL_TEMP_S1),
                    Campo_Temperatura(contexto.estado, Write_SOREL_TEMP_S2)}},
      corrente_secundaria_(contexto.estado, EQ_SOREL, Write_SOREL_COR_SEC,
                           Leitor_Do_Catalogo(contexto.estado.catalogo().Slot(Write_SOREL_COR_SEC),
                                              {Registro_Descrito(DESCRICAO_SOREL, "COR_SEC").painel.unidade})) {
    // setupUi creates the widgets, so the fields below can be bound after it and not in the
    // initializer list.
    App_Sorel->setupUi(Janela());
    const Ui_Display_Sorel* d = App_Sorel.get();
    const Estado_Supervisao& e = contexto.estado;
    // The two sensor temperatures of the window carry no mark of their own.
    indicacao_ = {{Campo_Valor(d->lineEdit_Sorel_Tem_S1, e, Read_SOREL_TEMP_S1),
                   Campo_Valor(d->lineEdit_Sorel_Tem_S2, e, Read_SOREL_TEMP_S2),
                   Campo_Valor(d->lineEdit_Sorel_Tem_Enr, e, Read_SOREL_TEMP_ENR),
                   Campo_Valor(d->lineEdit_Sorel_Cor_Pri, e, Read_SOREL_COR_PRIM),
                   Campo_Valor(d->lineEdit_Sorel_Car, e, Read_SOREL_CARGA),
                   Campo_Valor(d->lineEdit_Sorel_Grad, e, Read_SOREL_GRAD_FINAL)}};
    // The window's field is refreshed while it is closed too, so it always opens on current values.
    corrente_secundaria_.Liga(App_Sorel->lineEdit_Sorel_Cor_Sec, Janela(), [this] { GravaEscritaSorel_TC(); });
}

// The header knows Ui_Display_Sorel by name alone; deleting it through unique_ptr needs the full
// type included here.
Tela_Sorel::~Tela_Sorel() = default;

void Tela_Sorel::Liga_Secao() {
    // Until this runs, enrolamento is an empty Campo_Valor; the refresh reaches it behind its
    // Painel() test.
    painel_.enrolamento = Campo_Valor(Do_Painel<QLineEdit>("lineEdit_Sorel_Tem_Enr"), estado(), Read_SOREL_TEMP_ENR);
    painel_.ventilacao = {Do_Painel<QPushButton>("pushButton_Sorel_Liga_Gr1"),
                          Do_Painel<QPushButton>("pushButton_Sorel_Liga_Gr2")};
    painel_.led_grupo = {Do_Painel<QLabel>("Imagem_Sorel_Led_Gr1"), Do_Painel<QLabel>("Imagem_Sorel_Led_Gr2")};
    painel_.led_ata = Do_Painel<QLabel>("Imagem_Sorel_Led_ATA");
    painel_.led_dta = Do_Painel<QLabel>("Imagem_Sorel_Led_DTA");
    painel_.led_falha = Do_Painel<QLabel>("Imagem_Sorel_Led_Fail");
    QObject* ctx = Painel();
    Conecta(painel_.ventilacao[0], ctx, [this] { Set_Ventilacao_Sorel_GR1(); });
    Conecta(painel_.ventilacao[1], ctx, [this] { Set_Ventilacao_Sorel_GR2(); });
    // Index 0 is S1 and index 1 is S2 here, in the constructor and in the refresh; the callbacks
    // depend on that order.
    temperatura_[0].Liga(Do_Painel<QLineEdit>("lineEdit_Sorel_Tem_S1"), ctx, [this] { GravaEscritaSorel_S1(); });
    temperatura_[1].Liga(Do_Painel<QLineEdit>("lineEdit_Sorel_Tem_S2"), ctx, [this] { GravaEscritaSorel_S2(); });
}

void Tela_Sorel::show_Tela_Scan_Sorel() {
    // A second connection would do more than repeat a write: one click would flip the group twice
    // and end on the old setting.
    if (!Mostra_Janela()) return;
    QObject* ctx = Janela();
    Conecta(App_Sorel->pushButton_Sorel_Liga_Gr1, ctx, [this] { Set_Ventilacao_Sorel_GR1(); });
    Conecta(App_Sorel->pushButton_Sorel_Liga_Gr2, ctx, [this] { Set_Ventilacao_Sorel_GR2(); });
}

// The main panel and the detail window caption the buttons differently ("Liga Gr1" / "Liga Gr 1").
void Tela_Sorel::Mostra_Ventilacao(const std::array<QPushButton*, 2>& botoes, bool com_espaco) {
    // The flags are taken from the register at each call, so they replace whatever a click left. A
    // flag of 1 gives the "Desliga" caption, since the button offers the opposite of the current
    // setting.
    const long long resf = Bits(Read_SOREL_RESF);
    Set_Config_Sorel_GR1 = Grupo_Sorel_Pelo_Registro(resf, 1);
    Set_Config_Sorel_GR2 = Grupo_Sorel_Pelo_Registro(resf, 2);
    if (com_espaco) {
        Escreve_Botao(botoes[0], Set_Config_Sorel_GR1 ? "Desliga Gr 1" : "Liga Gr 1");
        Escreve_Botao(botoes[1], Set_Config_Sorel_GR2 ? "Desliga Gr 2" : "Liga Gr 2");
    } else {
        Escreve_Botao(botoes[0], Set_Config_Sorel_GR1 ? "Desliga Gr1" : "Liga Gr1");
        Escreve_Botao(botoes[1], Set_Config_Sorel_GR2 ? "Desliga Gr2" : "Liga Gr2");
    }
}

void Tela_Sorel::Atualiza_Tela_Sorel() {
    Atualiza_Estatistica();
    auto texto = [this](int slot) { return Campo_Valor::Texto(estado(), slot); };

    // Main panel (no threshold on the temperatures).
    if (Painel() != nullptr) {
        temperatura_[0].Mostra(texto(Read_SOREL_TEMP_S1));
        temperatura_[1].Mostra(texto(Read_SOREL_TEMP_S2));
        painel_.enrolamento.Atualiza();
        Mostra_Ventilacao(painel_.ventilacao, false);
        Led(painel_.led_grupo[0], Bits(Read_SOREL_ST_TAR1) != 0);
        Led(painel_.led_grupo[1], Bits(Read_SOREL_ST_TAR2) != 0);
        Led(painel_.led_ata, Bits(Read_SOREL_ST_ATA) != 0);
        // The panel LED answers to any bit of the word, while the window splits the same word by
        // bit.
        Led(painel_.led_dta, Bits(Read_SOREL_ST_DTA) != 0);
        Led(painel_.led_falha, Bits(Read_SOREL_ST_FAIL) != 0);
    }

    // Detail window, "Indicação" tab; a value that failed its read is marked where it shows.
    const Ui_Display_Sorel* d = App_Sorel.get();
    for (Campo_Valor& c : indicacao_) c.Atualiza();
    corrente_secundaria_.Mostra(texto(Read_SOREL_COR_SEC));

    Mostra_Ventilacao({d->pushButton_Sorel_Liga_Gr1, d->pushButton_Sorel_Liga_Gr2}, true);

    // "Acionamento" tab: the device reports no ambient alarm or trip and no per-sensor fan state,
    // so those LEDs keep their picture.
    const long long ata = Bits(Read_SOREL_ST_ATA), dta = Bits(Read_SOREL_ST_DTA), fail = Bits(Read_SOREL_ST_FAIL);
    // Bit 1 belongs to S2 and bit 2 to Enr1: ata = 6 lights both LEDs, ata = 2 just the first. The
    // fail word also has an LED for bit 0, S1.
    Led(d->Imagem_Sorel_Led_ATA_S2, ata & 2);
    Led(d->Imagem_Sorel_Led_ATA_Enr1, ata & 4);
    Led(d->Imagem_Sorel_Led_DTA_S2, dta & 2);
    Led(d->Imagem_Sorel_Led_DTA_Enr1, dta & 4);
    Led(d->Imagem_Sorel_Led_Fail_S1, fail & 1);
    Led(d->Imagem_Sorel_Led_Fail_S2, fail & 2);
    Led(d->Imagem_Sorel_Led_Fail_Enr1, fail & 4);
}

void Tela_Sorel::Set_Ventilacao_Sorel_GR1() {
    // The flag is flipped before queuing, because Enfileira_Ventilacao packs whatever the two
    // flags hold at that moment.
    Set_Config_Sorel_GR1 = Inverte_Grupo_Sorel(Set_Config_Sorel_GR1);
    Enfileira_Ventilacao();
}

void Tela_Sorel::Set_Ventilacao_Sorel_GR2() {
    Set_Config_Sorel_GR2 = Inverte_Grupo_Sorel(Set_Config_Sorel_GR2);
    Enfileira_Ventilacao();
}

void Tela_Sorel::Enfileira_Ventilacao() {
    // One register carries both groups, so the untouched group's flag is sent along. Were it out
    // of date, a click on group 1 would also switch group 2. The same number is passed as the
    // echo.
    const int valor = Registro_Ventilacao_Sorel(Set_Config_Sorel_GR1, Set_Config_Sorel_GR2);
    estado().Enfileira_Escrita(Write_SOREL_RESF, Numero(valor), EQ_SOREL, Numero(valor));
}

void Tela_Sorel::Grava_Temperatura(Campo_Operador& campo, int slot) {
    // Nothing is redrawn when Grava returns empty. The text follows the row of the write slot
    // itself, and the field must already be bound to its widget.
    if (const auto v = campo.Grava()) campo.Widget()->setText(Texto(Texto_No_Painel(Linha(slot), *v)));
}
