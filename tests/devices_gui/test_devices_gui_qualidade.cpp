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
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Mapa_RS485.h"
#include "Marca_Qualidade.h"
#include "Qualidade.h"
#include "Statistica_Lista.h"
#include "Tela_Lumo.h"
#include "Tela_Quelt.h"
#include "Tela_Wexa.h"
#include "application.h"
#include "controlador_caso.h"
#include "supervisorio_Modbus.h"

namespace {

using namespace norvex_sim;

bool Marcado(QWidget* secao) {
    // What the operator sees: the veil and the mark are in place over the section and paint.
    QWidget* pai = secao->parentWidget();
    const QString nome = QStringLiteral("semComunicacao_") + secao->objectName();
    auto* marca = pai->findChild<Folha_Marca*>(nome, Qt::FindDirectChildrenOnly);
    const bool com_marca = marca != nullptr && marca->isVisibleTo(pai) && marca->ativa();
    auto* veu = pai->findChild<Folha_Marca*>(QStringLiteral("veu_") + secao->objectName(),
                                             Qt::FindDirectChildrenOnly);
    const bool escurecido =
        veu != nullptr && veu->isVisibleTo(pai) && veu->ativa() && veu->geometry() == secao->geometry();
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
        app->relogio().start();  // the marks follow the refresh ticks
        quelt = app->tela(EQ_QUELT).Janela();
    }

    QMainWindow* quelt = nullptr;  // the Quelt's detail window
};

TEST_P(QualidadeGui, SilentDeviceIsMarkedAndLiveAgainOnceItAnswers) {
    // Before the first Play nothing is live, on the panel and in the detail windows. The life
    // bars (frame) and the health LEDs (frame_3) show Kalder values.
    for (QFrame* f : {Widget<QFrame>(painel, "frame_QUELT"), Widget<QFrame>(painel, "frame_LUMO"),
                      Widget<QFrame>(painel, "frame_Kalder"), Widget<QFrame>(painel, "frame_WEXA"),
                      Widget<QFrame>(painel, "frame"), Widget<QFrame>(painel, "frame_3")})
        EXPECT_TRUE(Marcado(f)) << f->objectName().toStdString();
    EXPECT_TRUE(Marcado(quelt->centralWidget()));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, true);
    Widget<QAction>(painel, "action_Play")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(Widget<QFrame>(painel, "frame_LUMO")); }, 20000))
        << "Lumo never live";
    // The Lumo has been read in full, and the Quelt before it in the same cycle: it failed.
    EXPECT_TRUE(Marcado(Widget<QFrame>(painel, "frame_QUELT")));
    EXPECT_TRUE(Marcado(quelt->centralWidget()));
    EXPECT_TRUE(
        Dica(Widget<QFrame>(painel, "frame_QUELT")).startsWith(QString::fromUtf8("Sem comunicação: ")));
    const double claridade_marcada = Claridade(Widget<QFrame>(painel, "frame_QUELT"));
    EXPECT_TRUE(Dica(Widget<QFrame>(painel, "frame_LUMO")).isEmpty());
    // Devices that are not polled never look live.
    for (QFrame* f : {Widget<QFrame>(painel, "frame_Kalder"), Widget<QFrame>(painel, "frame"),
                      Widget<QFrame>(painel, "frame_3")})
        EXPECT_TRUE(Marcado(f)) << f->objectName().toStdString();

    Widget<QWidget>(painel, "scrollAreaWidgetContents")
        ->grab()
        .save(QDir::temp().filePath(GetParam() ? QStringLiteral("norvex_qualidade_serial.png")
                                               : QStringLiteral("norvex_qualidade_gateway.png")));
    // The mark of a detail window sits on its visible top edge, whatever its size.
    static_cast<Tela_Quelt&>(app->tela(EQ_QUELT)).show_Tela_Scan_QUELT();
    QWidget* detalhe = quelt->centralWidget();
    auto* marca = quelt->findChild<Folha_Marca*>(QStringLiteral("semComunicacao_") + detalhe->objectName());
    ASSERT_NE(marca, nullptr);
    EXPECT_TRUE(marca->isVisible() && marca->ativa());
    EXPECT_TRUE(quelt->rect().contains(marca->geometry())) << "mark outside its window";
    quelt->grab().save(QDir::temp().filePath(QStringLiteral("norvex_qualidade_quelt.png")));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Marcado(Widget<QFrame>(painel, "frame_QUELT")); }, 20000))
        << "Quelt never live again";
    EXPECT_FALSE(Marcado(quelt->centralWidget()));
    EXPECT_TRUE(Dica(Widget<QFrame>(painel, "frame_QUELT")).isEmpty());
    // The veil washes the section out: drawn paler while it was not live.
    EXPECT_GT(claridade_marcada, Claridade(Widget<QFrame>(painel, "frame_QUELT")) + 5.0);

    // Pause: nothing looks live any more, at once and after the task has ended.
    Widget<QAction>(painel, "action_Pause")->trigger();
    EXPECT_TRUE(Marcado(Widget<QFrame>(painel, "frame_QUELT")));
    EXPECT_TRUE(Marcado(Widget<QFrame>(painel, "frame_LUMO")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
    QTest::qWait(50);  // refresh ticks after the end
    EXPECT_TRUE(Marcado(Widget<QFrame>(painel, "frame_QUELT")));
    EXPECT_TRUE(Marcado(Widget<QFrame>(painel, "frame_LUMO")));
    // The tooltip tells when the device was last read well.
    EXPECT_TRUE(
        Dica(Widget<QFrame>(painel, "frame_LUMO")).contains(QString::fromUtf8("última leitura boa às ")));
}

TEST_P(QualidadeGui, StopLeavesNoSectionLive) {
    Widget<QAction>(painel, "action_Play")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return !Marcado(Widget<QFrame>(painel, "frame_LUMO")) &&
                   !Marcado(Widget<QFrame>(painel, "frame_QUELT"));
        },
        20000));
    Widget<QAction>(painel, "action_Stop")->trigger();
    for (QFrame* f : {Widget<QFrame>(painel, "frame_QUELT"), Widget<QFrame>(painel, "frame_LUMO")})
        EXPECT_TRUE(Marcado(f));
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->tarefas_scan() == 0; }, 20000));
    QTest::qWait(50);
    for (QFrame* f : {Widget<QFrame>(painel, "frame_QUELT"), Widget<QFrame>(painel, "frame_LUMO")})
        EXPECT_TRUE(Marcado(f));
}

// The mark a section carries, or null.
Folha_Marca* Marca_De(QWidget* secao) {
    return secao->parentWidget()->findChild<Folha_Marca*>(
        QStringLiteral("semComunicacao_") + secao->objectName(), Qt::FindDirectChildrenOnly);
}

// Not polled ("desativado"): washed out like a section that is not live, with a grey mark of its
// own and its own tooltip. A silent device shows the red "sem comunicação".
bool Desativado(QWidget* secao) {
    Folha_Marca* marca = Marca_De(secao);
    if (!Marcado(secao) || marca == nullptr || !marca->desativado()) return false;
    const QImage imagem = marca->grab().toImage();
    const QColor cor = imagem.pixelColor(3, imagem.height() / 2);
    EXPECT_LT(std::abs(cor.red() - cor.green()), 30) << "not grey: " << cor.name().toStdString();
    EXPECT_EQ(Dica(secao), QString::fromUtf8(Marca_Qualidade::DICA_DESATIVADO));
    return true;
}
bool Sem_Comunicacao(QWidget* secao) {
    Folha_Marca* marca = Marca_De(secao);
    if (!Marcado(secao) || marca == nullptr || marca->desativado()) return false;
    const QImage imagem = marca->grab().toImage();
    const QColor cor = imagem.pixelColor(3, imagem.height() / 2);
    EXPECT_GT(cor.red(), cor.green() + 100) << "not red: " << cor.name().toStdString();
    EXPECT_TRUE(Dica(secao).startsWith(QString::fromUtf8("Sem comunicação: ")));
    return true;
}

TEST_P(QualidadeGui, DeviceSwitchedOffIsMarkedNotPolledNotAsAFailure) {
    QFrame* frame_wexa = Widget<QFrame>(painel, "frame_WEXA");
    QFrame* frame_quelt = Widget<QFrame>(painel, "frame_QUELT");
    QFrame* frame_lumo = Widget<QFrame>(painel, "frame_LUMO");
    QMainWindow* janela_lumo = app->tela(EQ_LUMO).Janela();
    QMainWindow* janela_wexa = app->tela(EQ_WEXA).Janela();
    // Before the first Play: the Wexa starts switched off, the Quelt is polled and not read yet.
    EXPECT_TRUE(Desativado(frame_wexa));
    EXPECT_TRUE(Desativado(janela_wexa->centralWidget()));
    EXPECT_TRUE(Sem_Comunicacao(frame_quelt));
    EXPECT_TRUE(Sem_Comunicacao(quelt->centralWidget()));

    caso_.Silencia(DEFAULT_ADDRESS_QUELT, true);
    Widget<QAction>(painel, "action_Play")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Marcado(frame_lumo); }, 20000)) << "Lumo never live";
    EXPECT_TRUE(Sem_Comunicacao(frame_quelt));
    EXPECT_TRUE(Desativado(frame_wexa));
    EXPECT_TRUE(
        Desativado(Widget<QFrame>(painel, "frame_Kalder")));  // this case polls only the Quelt and the Lumo

    // Switched off in the statistics window while polled: at once, and it stays so while the
    // others are polled on.
    app->Show_Tela_Status();
    QTreeWidgetItem* lumo =
        Widget<QTreeWidget>(app->estatistica().Tela_Status(), "Tabela_RX_TX")->topLevelItem(LINHA_LUMO);
    ASSERT_NE(lumo, nullptr);
    lumo->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Desativado(frame_lumo));
    EXPECT_TRUE(Desativado(janela_lumo->centralWidget()));
    const auto& erros_quelt = estado().Contadores_Equipamento[EQ_QUELT].Error;
    const long erros = erros_quelt.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return erros_quelt.load() >= erros + 4; }, 20000));
    EXPECT_TRUE(Desativado(frame_lumo));
    EXPECT_TRUE(Sem_Comunicacao(frame_quelt));

    // For a look by eye: the panel with a silent device and two that are not polled, and the
    // detail window of one that is not polled.
    const QString png = qEnvironmentVariable("NORVEX_BINARY_DIR", QDir::tempPath()) + "/devices_gui_png";
    ASSERT_TRUE(QDir().mkpath(png));
    const QString link = GetParam() ? QStringLiteral("serial") : QStringLiteral("gateway");
    EXPECT_TRUE(Widget<QWidget>(painel, "scrollAreaWidgetContents")
                    ->grab()
                    .save(png + "/desativado_painel_" + link + ".png"));
    static_cast<Tela_Lumo&>(app->tela(EQ_LUMO)).show_Tela_Scan_LUMO();
    EXPECT_TRUE(janela_lumo->grab().save(png + "/desativado_lumo_" + link + ".png"));
    static_cast<Tela_Wexa&>(app->tela(EQ_WEXA)).show_Tela_Scan_WEXA();
    EXPECT_TRUE(janela_wexa->grab().save(png + "/desativado_wexa_" + link + ".png"));

    // Switched on again: polled, so no longer "desativado", and live only once read anew.
    lumo->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(Desativado(frame_lumo));
    EXPECT_TRUE(Sem_Comunicacao(frame_lumo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Marcado(frame_lumo); }, 20000)) << "Lumo never live again";
    EXPECT_TRUE(Dica(frame_lumo).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Links, QualidadeGui, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Serial" : "Gateway");
                         });

}  // namespace
