/*
 * Shows three sensor channels in the main panel and the detail window, and hosts the load demand
 * widgets. One table, CANAIS, gives each channel its slots, alarm bit and input unit, and the same
 * index picks its operator field, LEDs and detail field. The operator fields exist from
 * construction but get their widgets only in Liga_Secao. A refresh carries values from the slots
 * to the widgets; Grava_Sensor carries typed text the other way.
 */
#include "Tela_Zefra.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include "Formato_Indicadores.h"
#include "ui_Display_Zefra.h"

namespace {

struct Canal {
    int slot_valor, slot_alarme;
    long long mascara;
    const char* unidade_entrada;  // removed from a typed text
};
// Order matters: row i serves sensor_[i], led_alarme_[i] and detalhe_[i].
const Canal CANAIS[3] = {
    {Read_ZEFRA_GRANDEZA_S1, Read_ZEFRA_ALARME_1, 1, ZEFRA_S1.unidade_entrada},
    {Read_ZEFRA_GRANDEZA_S2, Read_ZEFRA_ALARME_2, 2, ZEFRA_S2.unidade_entrada},
    {Read_ZEFRA_GRANDEZA_S3, Read_ZEFRA_ALARME_3, 4, ZEFRA_S3.unidade_entrada},
};

// The reader lambda holds references to the catalogue row and the table row, so both must outlive
// the field.
Campo_Operador Campo_Sensor(Estado_Supervisao& e, int i) {
    const Canal& c = CANAIS[i];
    const Valor_Catalogo& linha = e.catalogo().Slot(c.slot_valor);
    // Kept as a fraction; the link truncates it when it sends.
    return Campo_Operador(e, EQ_ZEFRA, c.slot_valor, Leitor_Real([&linha, &c](const std::string& texto) {
                              return Le_Sensor_Zefra(texto, linha, c.unidade_entrada);
                          }));
}

}  // namespace

Tela_Zefra::Tela_Zefra(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_ZEFRA, contexto, {"action_Zefra", "pushButton_Zefra", {"frame_Zefra"}}),
      App_Zefra(std::make_unique<Ui_Display_Zefra>()),
      sensor_{{Campo_Sensor(contexto.estado, 0), Campo_Sensor(contexto.estado, 1), Campo_Sensor(contexto.estado, 2)}},
      demanda_(contexto.estado) {
    // setupUi creates the widgets, so it must run before their pointers are read below.
    App_Zefra->setupUi(Janela());
    const Ui_Display_Zefra* d = App_Zefra.get();
    const std::array<QLineEdit*, 3> campos{d->lineEdit_Zefr_S1, d->lineEdit_Zefr_S2, d->lineEdit_Zefr_S3};
    for (std::size_t i = 0; i < 3; ++i) detalhe_[i] = Campo_Valor(campos[i], contexto.estado, CANAIS[i].slot_valor);
}

Tela_Zefra::~Tela_Zefra() = default;

void Tela_Zefra::Liga_Secao() {
    led_alarme_ = {Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S1"), Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S2"),
                   Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S3")};
    QObject* ctx = Painel();
    sensor_[0].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S1"), ctx, [this] { GravaEscritaZefra_S1(); });
    sensor_[1].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S2"), ctx, [this] { GravaEscritaZefra_S2(); });
    sensor_[2].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S3"), ctx, [this] { GravaEscritaZefra_S3(); });
    demanda_.Liga(Do_Painel<QProgressBar>("progressBar"), Do_Painel<QPushButton>("pushButton_Up"),
                  Do_Painel<QPushButton>("pushButton_Low"), Do_Painel<QWidget>("frame_4"));
}

void Tela_Zefra::Atualiza_tela_Zefra() {
    Atualiza_Estatistica();
    const Ui_Display_Zefra* d = App_Zefra.get();
    const std::array<QLabel*, 3> leds_detalhe{d->Imagem_Zefra_Led_Alarme_S1, d->Imagem_Zefra_Led_Alarme_S2,
                                              d->Imagem_Zefra_Led_Alarme_S3};
    for (std::size_t i = 0; i < 3; ++i) {
        const Canal& c = CANAIS[i];
        // Each channel tests its own bit in its own slot: for S3 (mask 4) a word of 5 lights both
        // its LEDs, while 3 leaves them off.
        const bool alarme = (Bits(c.slot_alarme) & c.mascara) != 0;
        // The panel's LED pointers are null until Liga_Secao fills them; the detail window is
        // refreshed either way.
        if (Painel() != nullptr) {
            sensor_[i].Mostra(Campo_Valor::Texto(estado(), c.slot_valor));
            Led(led_alarme_[i], alarme);
        }
        detalhe_[i].Atualiza();
        Led(leds_detalhe[i], alarme);
    }
    demanda_.Mostra();
}

void Tela_Zefra::Grava_Sensor(int i) {
    Campo_Operador& campo = sensor_[static_cast<std::size_t>(i)];
    // A stored value is written back in the row's panel form, replacing what was typed; with no
    // value returned, the text is not rewritten here.
    if (const auto v = campo.Grava())
        campo.Widget()->setText(Texto(Texto_No_Painel(Linha(CANAIS[i].slot_valor), *v)));
}
