/*
 * Links a tap position controller's registers to a main-panel section and a detail window. Each
 * refresh reads the failure, parallelism and mode words once and paints both places from them.
 * Operator actions run the other way and queue writes in the shared state under EQ_OSTRA; raise
 * and lower first pass a gate on parallelism and mode. Liga_Secao fills the panel pointers, so it
 * has to run before anything uses them.
 */
#include "Tela_Ostra.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <array>

#include "Formato_Indicadores.h"
#include "ui_Display_Ostra.h"

namespace {

// Entry i of each combo stands for register value i; a value without an entry leaves it.
void Seleciona_Entrada(QComboBox* combo, long long valor) {
    // The range test comes before the cast, so a huge register value cannot shrink into a valid
    // row. With three entries, 0 to 2 select a row, while -1 and 3 change nothing. setCurrentIndex
    // does not emit activated, so a refresh does not queue a write.
    if (valor >= 0 && valor < combo->count() && combo->currentIndex() != valor)
        combo->setCurrentIndex(static_cast<int>(valor));
}

Resultado_Entrada Le_Tap(const std::string& texto) {
    const Entrada_Lida e = Le_Tap_Ostra(texto);
    return {e.situacao, Numero(static_cast<long long>(e.valor))};
}

void Habilita(QPushButton* b, bool habilitado) {
    if (b->isEnabled() != habilitado) b->setEnabled(habilitado);
}

}  // namespace

Tela_Ostra::Tela_Ostra(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_OSTRA, contexto, {"action_OSTRA", "pushButton_OSTRA", {"frame_OSTRA"}}),
      App_OSTRA(std::make_unique<Ui_Display_Ostra>()),
      tap_(contexto.estado, EQ_OSTRA, Write_OSTRA_TAP_ATUAL, Le_Tap) {
    App_OSTRA->setupUi(Janela());
    // setupUi has to run first: it creates the line edit whose pointer is handed over here.
    tap_detalhe_ = Campo_Valor(App_OSTRA->lineEdit_Ostra_Tap, contexto.estado, Read_OSTRA_TAP_ATUAL);
}

// Defined here because the header merely forward-declares Ui_Display_Ostra, and unique_ptr needs
// the complete type to delete it.
Tela_Ostra::~Tela_Ostra() = default;

void Tela_Ostra::Liga_Secao() {
    led_falha_ = Do_Painel<QLabel>("Imagem_OSTRA_Led_Fail");
    sobe_ = Do_Painel<QPushButton>("pushButton_OSTRA_Up");
    desce_ = Do_Painel<QPushButton>("pushButton_OSTRA_Low");
    QObject* ctx = Painel();
    tap_.Liga(Do_Painel<QLineEdit>("lineEdit_OSTRA_TAP"), ctx, [this] { GravaEscritaOSTRA_TAP(); });
    Conecta(sobe_, ctx, [this] { Sobe_TAP_OSTRA(); });
    Conecta(desce_, ctx, [this] { Desce_TAP_OSTRA(); });
}

void Tela_Ostra::show_Tela_Scan_OSTRA() {
    // Connecting on every opening would stack the handlers, and one choice would then queue
    // several writes.
    if (!Mostra_Janela()) return;
    QObject* ctx = Janela();
    QObject::connect(App_OSTRA->comboBox_Ostra_Modo_Operacao, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_ModoOperacao(); });
    QObject::connect(App_OSTRA->comboBox_Ostra_Paralelismo, QOverload<int>::of(&QComboBox::activated), ctx,
                     [this] { GravaEscritaOSTRA_Paralelismo(); });
    Conecta(App_OSTRA->pushButton_OSTRA_Reset, ctx, [this] { Reset_TAP_OSTRA(); });
}

void Tela_Ostra::Atualiza_tela_OSTRA() {
    Atualiza_Estatistica();
    const long long falha = Bits(Read_OSTRA_ST_FALHA);
    const long long paralelismo = Bits(Read_OSTRA_TIPO_PARALELISMO);
    const long long modo = Bits(Read_OSTRA_MODO_OPERACAO);
    if (Painel() != nullptr) {
        tap_.Mostra(tap_detalhe_.Texto());
        Led(led_falha_, falha != 0);
        const bool habilita = Botoes_OSTRA_Habilitados(paralelismo, modo);
        Habilita(sobe_, habilita);
        Habilita(desce_, habilita);
        Marca_Comando(sobe_, Write_OSTRA_COMANDO, COMANDO_OSTRA_SOBE);
        Marca_Comando(desce_, Write_OSTRA_COMANDO, COMANDO_OSTRA_DESCE);
    }
    const Ui_Display_Ostra* d = App_OSTRA.get();
    tap_detalhe_.Atualiza();
    // One LED per bit of the failure word: crown, raise, lower, synchronism, parallelism, lowest
    // tap, highest tap.
    const std::array<QLabel*, 7> leds{d->Imagem_Ostra_Led_Fail_Coroa,       d->Imagem_Ostra_Led_Fail_Subir_Tap,
                                      d->Imagem_Ostra_Led_Fail_Descer_Tap,  d->Imagem_Ostra_Led_Fail_Sincro,
                                      d->Imagem_Ostra_Led_Fail_Paralelismo, d->Imagem_Ostra_Led_Fail_Tap_Minimo,
                                      d->Imagem_Ostra_Led_Fail_Tap_Maximo};
    // Array position equals bit number: 5 (binary 101) lights crown and lower. The panel LED tests
    // the whole word instead, so a bit above 6 shows there and not here.
    for (int bit = 0; bit < 7; ++bit) Led(leds[static_cast<std::size_t>(bit)], ((falha >> bit) & 1) != 0);
    Seleciona_Entrada(d->comboBox_Ostra_Paralelismo, paralelismo);
    Seleciona_Entrada(d->comboBox_Ostra_Modo_Operacao, modo);
}

void Tela_Ostra::GravaEscritaOSTRA_TAP() {
    // An empty result skips the redraw; an accepted value is shown in the format of the read row.
    if (const auto v = tap_.Grava()) tap_.Widget()->setText(Texto(Texto_No_Painel(Linha(Read_OSTRA_TAP_ATUAL), *v)));
}

// Raise / lower from the main panel, without echo.
void Tela_Ostra::Comando_Tap(int comando) {
    // Asks the gate again at the click, since the registers may have changed after the refresh
    // that enabled the buttons.
    if (!Comando_OSTRA_Permitido(Bits(Read_OSTRA_TIPO_PARALELISMO), Bits(Read_OSTRA_MODO_OPERACAO))) {
        // Refused: greyed out until the next refresh applies its own gate again.
        sobe_->setEnabled(false);
        desce_->setEnabled(false);
        return;
    }
    estado().Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(comando), EQ_OSTRA);
}

void Tela_Ostra::Sobe_TAP_OSTRA() {
    Comando_Tap(COMANDO_OSTRA_SOBE);
}

void Tela_Ostra::Desce_TAP_OSTRA() {
    Comando_Tap(COMANDO_OSTRA_DESCE);
}

// Mode and parallelism writes: the combo row is the register value.
void Tela_Ostra::Grava_Combo(QComboBox* combo, int slot_write) {
    const int linha = combo->currentIndex();
    // currentIndex is -1 when nothing is selected; that and a row above the limit are reported on
    // the console and queue nothing.
    if (linha < 0 || linha > MAX_LINHA_COMBO_OSTRA) {
        Escreve_Console(MSG_FORA_DA_FAIXA);
        return;
    }
    // The row goes in twice: as the value to write and as the echo that raise and lower leave out.
    estado().Enfileira_Escrita(slot_write, Numero(linha), EQ_OSTRA, Numero(linha));
    Seleciona_Entrada(combo, linha);
}

void Tela_Ostra::GravaEscritaOSTRA_ModoOperacao() {
    Grava_Combo(App_OSTRA->comboBox_Ostra_Modo_Operacao, Write_OSTRA_MODO_OPERACAO);
}

void Tela_Ostra::GravaEscritaOSTRA_Paralelismo() {
    Grava_Combo(App_OSTRA->comboBox_Ostra_Paralelismo, Write_OSTRA_TIPO_PARALELISMO);
}

void Tela_Ostra::Reset_TAP_OSTRA() {
    // No gate: a reset is always allowed.
    estado().Enfileira_Escrita(Write_OSTRA_COMANDO, Numero(COMANDO_OSTRA_RESET), EQ_OSTRA);
}
