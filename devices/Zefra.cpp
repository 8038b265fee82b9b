// 08 Zefra universal monitor: refresh routine (with the load-demand bar), detail window and
// the three sensor writes.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <string>

#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Entrada.h"
#include "Formato_Indicadores.h"
#include "Mapa_RS485.h"
#include "Slot_Tela.h"
#include "application.h"
#include "ui_Display_Zefra.h"
#include "ui_Tela_Inic_V03.h"

namespace {

// Goes through the same Texto_Zefra as Grava_Sensor, so a reading and an accepted entry appear in
// the same format.
QString Texto_Sensor(int slot, const Sensor_Zefra& sensor) {
    return QString::fromStdString(Texto_Zefra(Valor(slot), sensor));
}

// Highest step of the load demand.
constexpr long long CARGA_MAXIMA = 6;

// The Zefra's widgets: its main-panel section (null before the panel exists), the panel's load
// demand bar and buttons (refreshed with this device), and its detail window.
struct Telas_Zefra {
    std::array<QLineEdit*, 3> painel_sensor{};
    std::array<QLabel*, 3> painel_led_alarme{};
    QProgressBar* painel_demanda = nullptr;
    QPushButton* painel_aumenta = nullptr;
    QPushButton* painel_abaixa = nullptr;

    // These have no initialisers, unlike the panel members, because Telas_Do_Zefra assigns them on
    // every call.
    std::array<QLineEdit*, 3> sensor;
    std::array<QLabel*, 3> led_alarme;
};

// Gathers the pointers afresh at each call, so they match the panel that exists at that moment.
// With App_show null the panel members stay null, and callers must test App_show before using
// them. App_Zefra is dereferenced without a test, so the detail window must have been built first.
Telas_Zefra Telas_Do_Zefra(const VisualizerApp& app) {
    Telas_Zefra t;
    if (const Ui_Quiral_Apresentacao* p = app.App_show) {
        t.painel_sensor = {p->lineEdit_Zefra_S1, p->lineEdit_Zefra_S2, p->lineEdit_Zefra_S3};
        t.painel_led_alarme = {p->Imagem_Zefra_Led_Alarme_S1, p->Imagem_Zefra_Led_Alarme_S2,
                               p->Imagem_Zefra_Led_Alarme_S3};
        t.painel_demanda = p->progressBar;
        t.painel_aumenta = p->pushButton_Up;
        t.painel_abaixa = p->pushButton_Low;
    }
    const Ui_Display_Zefra* d = app.App_Zefra;
    t.sensor = {d->lineEdit_Zefr_S1, d->lineEdit_Zefr_S2, d->lineEdit_Zefr_S3};
    t.led_alarme = {d->Imagem_Zefra_Led_Alarme_S1, d->Imagem_Zefra_Led_Alarme_S2, d->Imagem_Zefra_Led_Alarme_S3};
    return t;
}

// One sensor write: field text to register value, queued and shown at once.
void Grava_Sensor(QLineEdit* campo, bool& trava, const Sensor_Zefra& sensor, int slot) {
    // Released before the parse, so a rejected entry frees the field too: nothing is queued, and
    // the next refresh replaces the typed text with the reading.
    trava = false;
    const Entrada_Lida e = Le_Sensor_Zefra(campo->text().toStdString(), sensor);
    if (!Entrada_Aceita(e)) return;
    // Kept as a fraction; the link truncates it when it sends.
    Enfileira_Escrita(slot, Numero(e.valor), EQ_ZEFRA, Numero(e.valor));
    // Rewrites the field from the parsed value rather than the typed text, so the operator sees
    // what was understood until the next refresh.
    campo->setText(QString::fromStdString(Texto_Zefra(e.valor, sensor)));
}

}  // namespace

void VisualizerApp::show_Tela_Scan_Zefra() {
    // In Qt, show() does nothing to a window that is already visible; closing it first makes it
    // appear anew.
    Tela_App_Zefra->close();
    Tela_App_Zefra->show();
}

// Ties each panel field to its lock flag, the handler that sets the flag and the handler that
// writes the value. It passes the panel pointers on untested, so App_show must be set by then.
void VisualizerApp::Conecta_Painel_Zefra() {
    const Telas_Zefra t = Telas_Do_Zefra(*this);
    QObject* ctx = tela_escolha;
    Conecta_Campo(t.painel_sensor[0], ctx, &Set_ZEFRA_Sensor_1, &VisualizerApp::TravaEscritaZefra_S1,
                  &VisualizerApp::GravaEscritaZefra_S1);
    Conecta_Campo(t.painel_sensor[1], ctx, &Set_ZEFRA_Sensor_2, &VisualizerApp::TravaEscritaZefra_S2,
                  &VisualizerApp::GravaEscritaZefra_S2);
    Conecta_Campo(t.painel_sensor[2], ctx, &Set_ZEFRA_Sensor_3, &VisualizerApp::TravaEscritaZefra_S3,
                  &VisualizerApp::GravaEscritaZefra_S3);
}

void VisualizerApp::Atualiza_tela_Zefra() {
    Atualiza_Linha_Estatistica(EQ_ZEFRA);
    const Telas_Zefra t = Telas_Do_Zefra(*this);

    // One channel's inputs for a single pass. The lock is copied when the table is built, while
    // the sensor description is only referenced.
    struct Canal {
        int slot_valor, slot_alarme;
        long long mascara;
        const Sensor_Zefra& sensor;
        bool trava;
    };
    const Canal canais[3] = {
        {Read_ZEFRA_GRANDEZA_S1, Read_ZEFRA_ALARME_1, 1, ZEFRA_S1, Set_ZEFRA_Sensor_1},
        {Read_ZEFRA_GRANDEZA_S2, Read_ZEFRA_ALARME_2, 2, ZEFRA_S2, Set_ZEFRA_Sensor_2},
        {Read_ZEFRA_GRANDEZA_S3, Read_ZEFRA_ALARME_3, 4, ZEFRA_S3, Set_ZEFRA_Sensor_3},
    };
    for (int i = 0; i < 3; ++i) {
        const Canal& c = canais[i];
        const QString texto = Texto_Sensor(c.slot_valor, c.sensor);
        // Each channel tests one bit of its own alarm slot. For example, a value of 6 in the
        // second channel's slot gives 6 & 2 = 2 and lights the LED, while 5 gives 0 and leaves it
        // off.
        const QPixmap& led =
            (Read_Regitro_RS485[c.slot_alarme].Value.toInt() & c.mascara) ? Imagem_Led_ON : Imagem_Led_OF;
        if (App_show) {
            // The panel field serves for both display and entry; without this test a refresh would
            // overwrite what the operator is typing. The LED is still updated.
            if (!c.trava) t.painel_sensor[i]->setText(texto);
            Mostra_Led(t.painel_led_alarme[i], led);
        }
        // The detail window's field takes the reading even while the panel field is locked.
        t.sensor[i]->setText(texto);
        Mostra_Led(t.led_alarme[i], led);
    }

    // Load demand: the Kalder's load step, redrawn only with this device.
    if (App_show) {
        const long long carga = Read_Regitro_RS485[Read_KALDER_ST_PERCENTO].Value.toInt();
        t.painel_demanda->setValue(static_cast<int>(carga));
        // The buttons stop at the ends of the range: at 0 only raising is enabled, at 3 both are,
        // at 6 only lowering.
        t.painel_abaixa->setEnabled(carga != 0);
        t.painel_aumenta->setEnabled(carga < CARGA_MAXIMA);
    }
}

// The lock holds until Grava_Sensor clears it. Conecta_Campo is given a method and no channel
// number, hence one pair of handlers per sensor.
void VisualizerApp::TravaEscritaZefra_S1() {
    Set_ZEFRA_Sensor_1 = true;
}
void VisualizerApp::TravaEscritaZefra_S2() {
    Set_ZEFRA_Sensor_2 = true;
}
void VisualizerApp::TravaEscritaZefra_S3() {
    Set_ZEFRA_Sensor_3 = true;
}

void VisualizerApp::GravaEscritaZefra_S1() {
    Grava_Sensor(Telas_Do_Zefra(*this).painel_sensor[0], Set_ZEFRA_Sensor_1, ZEFRA_S1, Write_ZEFRA_GRANDEZA_S1);
}
void VisualizerApp::GravaEscritaZefra_S2() {
    Grava_Sensor(Telas_Do_Zefra(*this).painel_sensor[1], Set_ZEFRA_Sensor_2, ZEFRA_S2, Write_ZEFRA_GRANDEZA_S2);
}
void VisualizerApp::GravaEscritaZefra_S3() {
    Grava_Sensor(Telas_Do_Zefra(*this).painel_sensor[2], Set_ZEFRA_Sensor_3, ZEFRA_S3, Write_ZEFRA_GRANDEZA_S3);
}
