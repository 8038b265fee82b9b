#include "Tela_Zefra.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include "Equipamentos_Do_Caso.h"
#include "Formato_Indicadores.h"
#include "Marca_Qualidade.h"
#include "ui_Display_Zefra.h"

namespace {

// Highest step of the load demand.
constexpr long long CARGA_MAXIMA = 6;

struct Canal {
    int slot_valor, slot_alarme;
    long long mascara;
    const Sensor_Zefra& sensor;
};
const Canal CANAIS[3] = {
    {Read_ZEFRA_GRANDEZA_S1, Read_ZEFRA_ALARME_1, 1, ZEFRA_S1},
    {Read_ZEFRA_GRANDEZA_S2, Read_ZEFRA_ALARME_2, 2, ZEFRA_S2},
    {Read_ZEFRA_GRANDEZA_S3, Read_ZEFRA_ALARME_3, 4, ZEFRA_S3},
};

Campo_Operador Campo_Sensor(Estado_Supervisao& e, int i) {
    const Sensor_Zefra& sensor = CANAIS[i].sensor;
    // Kept as a fraction; the link truncates it when it sends.
    return Campo_Operador(e, EQ_ZEFRA, CANAIS[i].slot_valor,
                          Leitor_Real([&sensor](const std::string& texto) { return Le_Sensor_Zefra(texto, sensor); }));
}

void Habilita(QPushButton* b, bool habilitado) {
    if (b->isEnabled() != habilitado) b->setEnabled(habilitado);
}

}  // namespace

Tela_Zefra::Tela_Zefra(Contexto_Tela& contexto)
    : Tela_Equipamento(DESCRICAO_ZEFRA, contexto, {"action_Zefra", "pushButton_Zefra", {"frame_Zefra"}}),
      App_Zefra(std::make_unique<Ui_Display_Zefra>()),
      sensor_{{Campo_Sensor(contexto.estado, 0), Campo_Sensor(contexto.estado, 1), Campo_Sensor(contexto.estado, 2)}} {
    App_Zefra->setupUi(Janela());
}

Tela_Zefra::~Tela_Zefra() = default;

void Tela_Zefra::Liga_Secao() {
    led_alarme_ = {Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S1"), Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S2"),
                   Do_Painel<QLabel>("Imagem_Zefra_Led_Alarme_S3")};
    demanda_ = Do_Painel<QProgressBar>("progressBar");
    aumenta_ = Do_Painel<QPushButton>("pushButton_Up");
    abaixa_ = Do_Painel<QPushButton>("pushButton_Low");
    QObject* ctx = Painel();
    sensor_[0].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S1"), ctx, [this] { GravaEscritaZefra_S1(); });
    sensor_[1].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S2"), ctx, [this] { GravaEscritaZefra_S2(); });
    sensor_[2].Liga(Do_Painel<QLineEdit>("lineEdit_Zefra_S3"), ctx, [this] { GravaEscritaZefra_S3(); });
    marca_demanda_ = std::make_unique<Marca_Qualidade>();
    marca_demanda_->Adiciona(Do_Painel<QWidget>("frame_4"));
    Conecta(aumenta_, ctx, [this] { AumentaCarga(); });
    Conecta(abaixa_, ctx, [this] { AbaixaCarga(); });
}

void Tela_Zefra::Atualiza_tela_Zefra() {
    Atualiza_Estatistica();
    const Ui_Display_Zefra* d = App_Zefra.get();
    const std::array<QLineEdit*, 3> detalhe{d->lineEdit_Zefr_S1, d->lineEdit_Zefr_S2, d->lineEdit_Zefr_S3};
    const std::array<QLabel*, 3> leds_detalhe{d->Imagem_Zefra_Led_Alarme_S1, d->Imagem_Zefra_Led_Alarme_S2,
                                              d->Imagem_Zefra_Led_Alarme_S3};
    for (std::size_t i = 0; i < 3; ++i) {
        const Canal& c = CANAIS[i];
        const QString texto = Texto(Texto_Zefra(Valor(c.slot_valor), c.sensor));
        const bool alarme = (Bits(c.slot_alarme) & c.mascara) != 0;
        if (Painel() != nullptr) {
            sensor_[i].Mostra(texto);
            Led(led_alarme_[i], alarme);
        }
        Escreve_Campo(detalhe[i], texto);
        Led(leds_detalhe[i], alarme);
    }
    Mostra_Demanda();
}

bool Tela_Zefra::Demanda_Viva() const {
    const Estado_Supervisao& e = estado();
    return e.Equipamento_Vivo(EQ_KALDER) && e.qualidade.Do_Slot(Read_KALDER_ST_PERCENTO) == Qualidade::Boa;
}

// Load demand: the Kalder's load step. Its buttons act only on a step that is live.
void Tela_Zefra::Mostra_Demanda() {
    if (Painel() == nullptr) return;
    const bool viva = Demanda_Viva();
    marca_demanda_->Mostra(viva, viva ? 0 : estado().Ultima_Leitura_Boa_Equipamento(EQ_KALDER));
    const long long carga = Bits(Read_KALDER_ST_PERCENTO);
    if (demanda_->value() != carga) demanda_->setValue(static_cast<int>(carga));
    Habilita(abaixa_, viva && carga != 0);
    Habilita(aumenta_, viva && carga < CARGA_MAXIMA);
}

void Tela_Zefra::Grava_Sensor(int i) {
    Campo_Operador& campo = sensor_[static_cast<std::size_t>(i)];
    if (const auto v = campo.Grava()) campo.Widget()->setText(Texto(Texto_Zefra(v->toDouble(), CANAIS[i].sensor)));
}

void Tela_Zefra::AumentaCarga() {
    if (!Demanda_Viva()) return;  // a step that is not live is no ground for a command
    Estado_Supervisao& e = estado();
    e.Enfileira_Escrita(Write_LUMO_NIVEL, 2, EQ_LUMO);
    e.Enfileira_Escrita(Write_KALDER_TEMP_S1, 1, EQ_KALDER);
    e.Enfileira_Escrita(Write_TAVIX1_TAP, 2, EQ_TAVIX1);
    e.Enfileira_Escrita(Write_TAVIX2_TAP, 2, EQ_TAVIX2);
}

void Tela_Zefra::AbaixaCarga() {
    if (!Demanda_Viva()) return;
    Estado_Supervisao& e = estado();
    e.Enfileira_Escrita(Write_LUMO_NIVEL, 1, EQ_LUMO);
    e.Enfileira_Escrita(Write_KALDER_TEMP_S1, 2, EQ_KALDER);
    e.Enfileira_Escrita(Write_TAVIX1_TAP, 4, EQ_TAVIX1);
    e.Enfileira_Escrita(Write_TAVIX2_TAP, 4, EQ_TAVIX2);
}
