// Value quality on the panels, against the case simulator on both links: a section whose device
// does not answer looks different within one polling cycle and live again once it answers; before
// the first Play and after Pause or Stop no section looks live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Defaut_Setup.h"
#include "Equipamentos.h"
#include "Mapa_RS485.h"
#include "Marca_Qualidade.h"
#include "Qualidade.h"
#include "application.h"
#include "controlador_caso.h"
#include "supervisorio_Modbus.h"
#include "ui_Display_Quelt.h"
#include "ui_Statistica_Lista.h"
#include "ui_Tela_Inic_V03.h"

namespace {

using namespace norvex_sim;


bool Marcado(QWidget* secao) {
    // What the operator sees: the veil and the mark are in place over the section and paint.
    QWidget* pai = secao->parentWidget();
    const QString nome = QStringLiteral("semComunicacao_") + secao->objectName();
    auto* marca = pai->findChild<Folha_Marca*>(nome, Qt::FindDirectChildrenOnly);
    const bool com_marca = marca != nullptr && marca->isVisibleTo(pai) && marca->Ativa();
    auto* veu = pai->findChild<Folha_Marca*>(QStringLiteral("veu_") + secao->objectName(), Qt::FindDirectChildrenOnly);
    const bool escurecido =
        veu != nullptr && veu->isVisibleTo(pai) && veu->Ativa() && veu->geometry() == secao->geometry();
    EXPECT_EQ(com_marca, escurecido) << secao->objectName().toStdString() << ": mark and dimming disagree";
    return escurecido;
}

// Mean grey level of the section as drawn on screen, veil and mark included.
double Claridade(QWidget* secao) {
    const QImage imagem = secao->parentWidget()->grab(secao->geometry()).toImage();
    double soma = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) soma += qGray(imagem.pixel(x, y));
    return soma / std::max(1, imagem.width() * imagem.height());
}

// The tooltip the section shows when the mouse rests on it.
QString Dica(QWidget* secao) {
    const QPoint ponto(5, 5);
    QHelpEvent pedido(QEvent::ToolTip, ponto, secao->mapToGlobal(ponto));
    QApplication::sendEvent(secao, &pedido);
    // A section with no tooltip to give ignores the request.
    return pedido.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

class QualidadeGui : public Controlador_No_Caso {  // true: serial line, false: gateway
  protected:
    void SetUp() override {
        Controlador_No_Caso::SetUp();
        app->timer->start();  // the marks follow the refresh ticks
    }
};

TEST_P(QualidadeGui, SilentDeviceIsMarkedAndLiveAgainOnceItAnswers) {
    // Before the first Play nothing is live, on the panel and in the detail windows. The life
    // bars (frame) and the health LEDs (frame_3) show Kalder values.
    for (QFrame* f : {ui->frame_QUELT, ui->frame_LUMO, ui->frame_Kalder, ui->frame_WEXA, ui->frame, ui->frame_3})
        EXPECT_TRUE(Marcado(f)) << f->objectName().toStdString();
    EXPECT_TRUE(Marcado(app->Tela_App_QUELT->centralWidget()));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, true);
    ui->action_Play->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(ui->frame_LUMO); }, 20000)) << "Lumo never live";
    // The Lumo has been read in full, and the Quelt before it in the same cycle: it failed.
    EXPECT_TRUE(Marcado(ui->frame_QUELT));
    EXPECT_TRUE(Marcado(app->Tela_App_QUELT->centralWidget()));
    EXPECT_TRUE(Dica(ui->frame_QUELT).startsWith(QString::fromUtf8("Sem comunicação: ")));
    const double claridade_marcada = Claridade(ui->frame_QUELT);
    EXPECT_TRUE(Dica(ui->frame_LUMO).isEmpty());
    // Devices that are not polled never look live.
    for (QFrame* f : {ui->frame_Kalder, ui->frame, ui->frame_3}) EXPECT_TRUE(Marcado(f)) << f->objectName().toStdString();

    ui->scrollArea->widget()->grab().save(QDir::temp().filePath(
        GetParam() ? QStringLiteral("norvex_qualidade_serial.png") : QStringLiteral("norvex_qualidade_gateway.png")));
    // The mark of a detail window sits on its visible top edge, whatever its size.
    app->show_Tela_Scan_QUELT();
    QWidget* detalhe = app->Tela_App_QUELT->centralWidget();
    auto* marca = app->Tela_App_QUELT->findChild<Folha_Marca*>(QStringLiteral("semComunicacao_") + detalhe->objectName());
    ASSERT_NE(marca, nullptr);
    EXPECT_TRUE(marca->isVisible() && marca->Ativa());
    EXPECT_TRUE(app->Tela_App_QUELT->rect().contains(marca->geometry())) << "mark outside its window";
    app->Tela_App_QUELT->grab().save(QDir::temp().filePath(QStringLiteral("norvex_qualidade_quelt.png")));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(ui->frame_QUELT); }, 20000)) << "Quelt never live again";
    EXPECT_FALSE(Marcado(app->Tela_App_QUELT->centralWidget()));
    EXPECT_TRUE(Dica(ui->frame_QUELT).isEmpty());
    // The veil washes the section out: drawn paler while it was not live.
    EXPECT_GT(claridade_marcada, Claridade(ui->frame_QUELT) + 5.0);

    // Pause: nothing looks live any more, at once and after the task has ended.
    ui->action_Pause->trigger();
    EXPECT_TRUE(Marcado(ui->frame_QUELT));
    EXPECT_TRUE(Marcado(ui->frame_LUMO));
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Tarefas_Scan() == 0; }, 20000));
    QTest::qWait(50);  // refresh ticks after the end
    EXPECT_TRUE(Marcado(ui->frame_QUELT));
    EXPECT_TRUE(Marcado(ui->frame_LUMO));
    // The tooltip tells when the device was last read well.
    EXPECT_TRUE(Dica(ui->frame_LUMO).contains(QString::fromUtf8("última leitura boa às ")));
}

TEST_P(QualidadeGui, StopLeavesNoSectionLive) {
    ui->action_Play->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(ui->frame_LUMO) && !Marcado(ui->frame_QUELT); }, 20000));
    ui->action_Stop->trigger();
    for (QFrame* f : {ui->frame_QUELT, ui->frame_LUMO}) EXPECT_TRUE(Marcado(f));
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->Tarefas_Scan() == 0; }, 20000));
    QTest::qWait(50);
    for (QFrame* f : {ui->frame_QUELT, ui->frame_LUMO}) EXPECT_TRUE(Marcado(f));
}

// The mark a section carries, or null.
Folha_Marca* Marca_De(QWidget* secao) {
    return secao->parentWidget()->findChild<Folha_Marca*>(QStringLiteral("semComunicacao_") + secao->objectName(),
                                                          Qt::FindDirectChildrenOnly);
}

// Not polled ("desativado"): washed out like a section that is not live, with a grey mark of its
// own and its own tooltip. A silent device shows the red "sem comunicação".
bool Desativado(QWidget* secao) {
    Folha_Marca* marca = Marca_De(secao);
    if (!Marcado(secao) || marca == nullptr || !marca->Desativado()) return false;
    const QImage imagem = marca->grab().toImage();
    const QColor cor = imagem.pixelColor(3, imagem.height() / 2);
    EXPECT_LT(std::abs(cor.red() - cor.green()), 30) << "not grey: " << cor.name().toStdString();
    EXPECT_EQ(Dica(secao), QString::fromUtf8(Marca_Qualidade::DICA_DESATIVADO));
    return true;
}
bool Sem_Comunicacao(QWidget* secao) {
    Folha_Marca* marca = Marca_De(secao);
    if (!Marcado(secao) || marca == nullptr || marca->Desativado()) return false;
    const QImage imagem = marca->grab().toImage();
    const QColor cor = imagem.pixelColor(3, imagem.height() / 2);
    EXPECT_GT(cor.red(), cor.green() + 100) << "not red: " << cor.name().toStdString();
    EXPECT_TRUE(Dica(secao).startsWith(QString::fromUtf8("Sem comunicação: ")));
    return true;
}

TEST_P(QualidadeGui, DeviceSwitchedOffIsMarkedNotPolledNotAsAFailure) {
    // Before the first Play: the Wexa starts switched off, the Quelt is polled and not read yet.
    QWidget* wexa = app->Tela_App_WEXA->centralWidget();
    EXPECT_TRUE(Desativado(ui->frame_WEXA));
    EXPECT_TRUE(Desativado(wexa));
    EXPECT_TRUE(Sem_Comunicacao(ui->frame_QUELT));
    EXPECT_TRUE(Sem_Comunicacao(app->Tela_App_QUELT->centralWidget()));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, true);
    ui->action_Play->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(ui->frame_LUMO); }, 20000)) << "Lumo never live";
    EXPECT_TRUE(Sem_Comunicacao(ui->frame_QUELT));
    EXPECT_TRUE(Desativado(ui->frame_WEXA));
    EXPECT_TRUE(Desativado(ui->frame_Kalder));  // this case polls only the Quelt and the Lumo

    // Switched off in the statistics window while polled: at once, and it stays so while the
    // others are polled on.
    app->Show_Tela_Status();
    QTreeWidgetItem* lumo = app->App_Status->Tabela_RX_TX->topLevelItem(EQUIPAMENTOS[EQ_LUMO].linha_estatistica);
    ASSERT_NE(lumo, nullptr);
    lumo->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Desativado(ui->frame_LUMO));
    EXPECT_TRUE(Desativado(app->Tela_App_LUMO->centralWidget()));
    const long erros = Msg_QUELT_Error.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Msg_QUELT_Error.load() >= erros + 4; }, 20000));
    EXPECT_TRUE(Desativado(ui->frame_LUMO));
    EXPECT_TRUE(Sem_Comunicacao(ui->frame_QUELT));

    // For a look by eye: the panel with a silent device and two that are not polled, and the
    // detail window of one that is not polled.
    const QString png = qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
    ASSERT_TRUE(QDir().mkpath(png));
    const QString link = GetParam() ? QStringLiteral("serial") : QStringLiteral("gateway");
    EXPECT_TRUE(ui->scrollArea->widget()->grab().save(png + "/desativado_painel_" + link + ".png"));
    app->show_Tela_Scan_LUMO();
    EXPECT_TRUE(app->Tela_App_LUMO->grab().save(png + "/desativado_lumo_" + link + ".png"));
    app->show_Tela_Scan_WEXA();
    EXPECT_TRUE(app->Tela_App_WEXA->grab().save(png + "/desativado_wexa_" + link + ".png"));

    // Switched on again: polled, so no longer "desativado", and live only once read anew.
    lumo->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(Desativado(ui->frame_LUMO));
    EXPECT_TRUE(Sem_Comunicacao(ui->frame_LUMO));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(ui->frame_LUMO); }, 20000)) << "Lumo never live again";
    EXPECT_TRUE(Dica(ui->frame_LUMO).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, QualidadeGui, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Serial" : "Gateway");
                         });

}  // namespace
