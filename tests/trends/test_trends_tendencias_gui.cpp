// The trends window. Against the case served from this process on both links: opened from the
// Arquivo menu, the history already recording from the first Play, values picked in the tree,
// curves growing in engineering units, a gap while a device is silent, CSV and PNG exports read
// back. On a history made here: span, pause, wheel zoom, drag, cursor, the CSV's rows, and what
// happens with a path that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <qcustomplot.h>
#include <string>
#include <thread>

#include "Defaut_Setup.h"
#include "Equipamentos_Do_Caso.h"
#include "Exporta_CSV.h"
#include "Historico.h"
#include "Janela_Tendencias.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "Registro_Equipamentos.h"
#include "Tendencias.h"
#include "application.h"
#include "controlador_caso.h"
#include "supervisorio_Modbus.h"
#include "widgets_teste.h"

namespace {

using namespace norvex_sim;


constexpr int NIVEL = Read_LUMO_NIVEL;
constexpr int TAP = Read_QUELT_TAP_ATUAL;

double Engenharia(int slot, long bruto) {
    const auto v = Valor_Engenharia(Slot_Do_Caso(slot), bruto);
    return v ? *v : NAN;
}
// The number text of a register value, as the panels write it.
QString Texto_Do_Slot(int slot, double bruto) {
    return QString::fromStdString(Texto_Valor(Slot_Do_Caso(slot), bruto));
}

// The plotted points of a curve.
struct Pontos_Curva {
    std::vector<double> t, v;
};
Pontos_Curva Le_Curva(QCPGraph* g) {
    Pontos_Curva p;
    if (!g) return p;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
        p.t.push_back(it->key);
        p.v.push_back(it->value);
    }
    return p;
}

// A CSV file as rows of fields (no quoted commas in what these tests write).
std::vector<QStringList> Le_CSV(const QString& arquivo) {
    std::vector<QStringList> linhas;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return linhas;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) linhas.push_back(in.readLine().split(QLatin1Char(',')));
    return linhas;
}

using TendenciasGui = Controlador_No_Caso;  // true: serial line, false: gateway

TEST_P(TendenciasGui, PlotsPickedValuesLiveWithGapsAndExportsThem) {
    const long nivel0 = caso_.Valor(DEFAULT_ADDRESS_LUMO, NIVEL);
    const long tap0 = caso_.Valor(DEFAULT_ADDRESS_QUELT, TAP);
    ASSERT_GE(nivel0, 0);
    ASSERT_GE(tap0, 0);

    // The history records from the first Play, with the window never opened.
    Widget<QAction>(painel, "action_Play")->trigger();
    Historico& historia = app->graficos().historia();
    ASSERT_TRUE(QTest::qWaitFor([&] { return historia.Ultimo(NIVEL) && historia.Ultimo(TAP); }, 20000));
    const std::int64_t primeira = historia.Inicio();
    EXPECT_EQ(app->graficos().janela(), nullptr);

    // Arquivo → Tendências, after the entries that were there before it (Fechar, Status).
    QMenu* arquivo = Widget<QMenu>(painel, "menuFile");
    ASSERT_NE(arquivo, nullptr);
    const QList<QAction*> entradas = arquivo->actions();
    ASSERT_GE(entradas.size(), 3);
    EXPECT_EQ(entradas[0], Widget<QAction>(painel, "actionExit"));
    EXPECT_EQ(entradas[1], Widget<QAction>(painel, "action_Status"));
    EXPECT_EQ(entradas[2]->text().remove(QLatin1Char('&')), QString::fromUtf8("Tendências"));
    entradas[2]->trigger();
    Janela_Tendencias* janela = app->graficos().janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Tendências"));

    // The tree: device, then quantity with its unit; status words are not offered.
    QTreeWidgetItem* item_nivel = janela->Item_Do_Slot(NIVEL);
    ASSERT_NE(item_nivel, nullptr);
    EXPECT_EQ(item_nivel->parent()->text(0), QStringLiteral("LUMO"));
    EXPECT_EQ(item_nivel->text(0), QString::fromUtf8("Nível (%)"));
    EXPECT_EQ(janela->Item_Do_Slot(Read_KALDER_ST_GR1), nullptr);
    ASSERT_NE(janela->Item_Do_Slot(TAP), nullptr);
    item_nivel->setCheckState(0, Qt::Checked);  // as the operator's click does
    janela->Item_Do_Slot(TAP)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(janela->Selecionados(), (std::vector<int>{NIVEL, TAP}));  // tree order: Lumo is device 05, Quelt 07

    // One axis per unit.
    ASSERT_NE(janela->Eixo(NIVEL), nullptr);
    ASSERT_NE(janela->Eixo(TAP), nullptr);
    EXPECT_NE(janela->Eixo(NIVEL), janela->Eixo(TAP));
    EXPECT_EQ(janela->Eixo(NIVEL)->label(), QStringLiteral("%"));

    // Reads from before the window opened are on the curve, in engineering units.
    const double nivel_eng = Engenharia(NIVEL, nivel0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto c = Le_Curva(janela->Curva(NIVEL));
        return !c.t.empty() && c.v.back() == nivel_eng;
    }, 10000));
    EXPECT_LE(Le_Curva(janela->Curva(NIVEL)).t.front(), static_cast<double>(primeira) / 1000.0 + 1.0);

    // The curves grow with the clock, and a new value shows.
    const double fim1 = Le_Curva(janela->Curva(TAP)).t.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Le_Curva(janela->Curva(TAP)).t.back() > fim1 + 0.5; }, 15000))
        << "the tap curve does not grow";
    const long nivel1 = nivel0 == 500 ? 600 : 500;
    ASSERT_TRUE(caso_.Muda(DEFAULT_ADDRESS_LUMO, NIVEL, static_cast<std::uint16_t>(nivel1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Le_Curva(janela->Curva(NIVEL)).v.back() == Engenharia(NIVEL, nivel1); },
                                15000));
    const QString texto_nivel1 = Texto_Do_Slot(NIVEL, static_cast<double>(nivel1));
    EXPECT_TRUE(janela->Curva(NIVEL)->name().contains(texto_nivel1 + QStringLiteral(" %")))
        << janela->Curva(NIVEL)->name().toStdString();

    // A silent device leaves a gap: no line from its last good read to its next one.
    const double antes_do_silencio = static_cast<double>(Agora_ms()) / 1000.0;
    caso_.Silencia(DEFAULT_ADDRESS_QUELT, true);
    auto tem_lacuna = [&] {
        const auto c = Le_Curva(janela->Curva(TAP));
        for (std::size_t i = 0; i < c.t.size(); ++i)
            if (std::isnan(c.v[i]) && c.t[i] >= antes_do_silencio - 1.0) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(tem_lacuna, 20000)) << "no gap while the Quelt is silent";
    EXPECT_FALSE(janela->Curva(TAP)->name().contains(QString::number(Engenharia(TAP, tap0))))
        << "the legend still shows a value for a silent device";
    caso_.Silencia(DEFAULT_ADDRESS_QUELT, false);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto c = Le_Curva(janela->Curva(TAP));
        const auto lacuna = std::find_if(c.v.begin(), c.v.end(), [](double v) { return std::isnan(v); });
        return lacuna != c.v.end() && std::any_of(lacuna, c.v.end(), [](double v) { return !std::isnan(v); });
    }, 20000)) << "the Quelt's curve does not start again after the gap";
    const auto tap = Le_Curva(janela->Curva(TAP));
    for (double v : tap.v) {
        if (!std::isnan(v)) {
            EXPECT_EQ(v, Engenharia(TAP, tap0));
        }
    }

    // The cursor reads every curve at its time.
    janela->Posiciona_Cursor(static_cast<std::int64_t>(antes_do_silencio * 1000.0));
    EXPECT_TRUE(janela->Texto_Cursor().contains(texto_nivel1)) << janela->Texto_Cursor().toStdString();

    // Export of what is shown, read back.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    janela->Pausa(true);
    const auto [t0, t1] = janela->Intervalo();
    const QString csv = pasta.filePath(QStringLiteral("tendencias.csv"));
    ASSERT_EQ(janela->Exporta_CSV(csv), QString());
    const auto linhas = Le_CSV(csv);
    ASSERT_GE(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], (QStringList{QStringLiteral("tempo"), QString::fromUtf8("LUMO - Nível (%)"),
                                      QString::fromUtf8("LUMO - Nível (%) qualidade"),
                                      QString::fromUtf8("QUELT - Posição de TAP"),
                                      QString::fromUtf8("QUELT - Posição de TAP qualidade")}));
    const QString texto_tap = Texto_Do_Slot(TAP, static_cast<double>(tap0));
    const QStringList niveis = {Texto_Do_Slot(NIVEL, static_cast<double>(nivel0)), texto_nivel1};
    std::int64_t anterior = 0;
    bool viu_falha = false, viu_nivel1 = false;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const QStringList& l = linhas[i];
        ASSERT_EQ(l.size(), 5) << l.join(QLatin1Char(',')).toStdString();
        const QDateTime quando = QDateTime::fromString(l[0], Qt::ISODateWithMs);
        ASSERT_TRUE(quando.isValid()) << l[0].toStdString();
        EXPECT_TRUE(l[0].contains(QLatin1Char('T')) && l[0].contains(QLatin1Char('.')));
        const std::int64_t t = quando.toMSecsSinceEpoch();
        EXPECT_GE(t, t0);
        EXPECT_LE(t, t1);
        EXPECT_GT(t, anterior) << "rows out of order";
        anterior = t;
        if (l[2] == QStringLiteral("Boa")) {
            EXPECT_TRUE(niveis.contains(l[1])) << l[1].toStdString();
            viu_nivel1 = viu_nivel1 || l[1] == texto_nivel1;
        }
        if (l[4] == QStringLiteral("Boa")) {
            EXPECT_EQ(l[3], texto_tap);
        }
        if (l[4] == QStringLiteral("Falha")) {
            viu_falha = true;
            EXPECT_TRUE(l[3].isEmpty());
        }
    }
    EXPECT_TRUE(viu_falha) << "the silent stretch is not in the export";
    EXPECT_TRUE(viu_nivel1);

    const QString png = pasta.filePath(QStringLiteral("tendencias.png"));
    ASSERT_EQ(janela->Exporta_PNG(png), QString());
    const QImage imagem(png);
    ASSERT_FALSE(imagem.isNull());
    // The plot as on screen, with its title above it.
    EXPECT_EQ(imagem.width(), janela->grafico()->width());
    EXPECT_GT(imagem.height(), janela->grafico()->height());
}

INSTANTIATE_TEST_SUITE_P(Links, TendenciasGui, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Serial" : "Gateway");
                         });

// ---- On a history made here ---------------------------------------------------------

Amostra Leitura(int slot, std::int64_t t, long bruto, Qualidade q = Qualidade::Boa) {
    Amostra a;
    a.slot = slot;
    a.bruto = bruto;
    a.qualidade = q;
    a.t_ms = t;
    return a;
}

class JanelaSintetica : public ::testing::Test {
  protected:
    void SetUp() override {
        agora_ = Agora_ms();
        // Ten minutes of a reading a second, the tap changing every minute, one failed read.
        for (std::int64_t s = 600; s >= 0; --s) {
            const std::int64_t t = agora_ - s * 1000;
            historia_.Acrescenta(Leitura(NIVEL, t, 400 + (600 - s) % 100));
            historia_.Acrescenta(Leitura(TAP, t, 1000 + (600 - s) / 60));
        }
        historia_.Acrescenta(Leitura(TAP, agora_ + 1, 0, Qualidade::Falha));
        janela_ = std::make_unique<Janela_Tendencias>(Catalogo_Do_Caso(), historia_);
        janela_->resize(1000, 600);
        janela_->show();
        janela_->Seleciona(NIVEL, true);
        janela_->Seleciona(TAP, true);
        QApplication::processEvents();
    }
    std::int64_t agora_ = 0;
    Historico historia_;
    std::unique_ptr<Janela_Tendencias> janela_;
};

TEST_F(JanelaSintetica, SpansPauseZoomAndDrag) {
    // Spans follow the clock.
    const std::pair<Janela_Tendencias::Periodo, std::int64_t> periodos[] = {
        {Janela_Tendencias::Cinco_Minutos, 5 * 60'000},
        {Janela_Tendencias::Uma_Hora, 3'600'000},
        {Janela_Tendencias::Oito_Horas, 8 * 3'600'000},
        {Janela_Tendencias::Tudo, 0},
    };
    for (const auto& [p, largura] : periodos) {
        janela_->Define_Periodo(p);
        const auto [t0, t1] = janela_->Intervalo();
        EXPECT_NEAR(static_cast<double>(t1), static_cast<double>(Agora_ms()), 2000.0);
        if (largura > 0)
            EXPECT_NEAR(static_cast<double>(t1 - t0), static_cast<double>(largura), 1.0);
        else
            EXPECT_LE(t0, agora_ - 600'000) << "everything starts at the history's first sample";
        EXPECT_FALSE(janela_->Pausado());
    }
    // The 5 min span thins ten minutes of points to the plot's width, one curve point or so a
    // pixel column at most four.
    janela_->Define_Periodo(Janela_Tendencias::Cinco_Minutos);
    const auto curva = Le_Curva(janela_->Curva(NIVEL));
    EXPECT_GE(curva.t.size(), 250u);
    EXPECT_LE(curva.t.size(), 4u * static_cast<std::size_t>(janela_->grafico()->width()) + 8u);

    // The wheel zooms in around the mouse and holds the live scroll.
    QCustomPlot* g = janela_->grafico();
    const auto antes = janela_->Intervalo();
    const QPoint meio = g->axisRect()->center();
    QWheelEvent roda(meio, g->mapToGlobal(meio), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(g, &roda);
    QApplication::processEvents();
    EXPECT_TRUE(janela_->Pausado());
    const auto zoom = janela_->Intervalo();
    EXPECT_LT(zoom.second - zoom.first, antes.second - antes.first);
    EXPECT_GT(zoom.first, antes.first);

    // Dragging to the right shows earlier times; paused, the clock does not move the span.
    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, meio);
    QMouseEvent arrasto(QEvent::MouseMove, meio + QPoint(200, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &arrasto);
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, meio + QPoint(200, 0));
    QApplication::processEvents();
    const auto arrastado = janela_->Intervalo();
    EXPECT_LT(arrastado.first, zoom.first);
    EXPECT_NEAR(static_cast<double>(arrastado.second - arrastado.first), static_cast<double>(zoom.second - zoom.first), 2.0);
    QTest::qWait(Janela_Tendencias::ATUALIZACAO_MS + 300);
    EXPECT_EQ(janela_->Intervalo(), arrastado);
    // The curve was read again for the new span.
    const auto depois = Le_Curva(janela_->Curva(NIVEL));
    ASSERT_FALSE(depois.t.empty());
    EXPECT_LE(depois.t.front(), static_cast<double>(arrastado.first) / 1000.0);

    // "Ao vivo" follows the clock again.
    auto* botao = janela_->findChild<QPushButton*>(QStringLiteral("botaoPausa"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Ao vivo"));
    botao->click();
    EXPECT_FALSE(janela_->Pausado());
    EXPECT_NEAR(static_cast<double>(janela_->Intervalo().second), static_cast<double>(Agora_ms()), 2000.0);
}

// Turning the wheel on and on: the span stops at the axis' limits and the curves still draw.
TEST_F(JanelaSintetica, WheelZoomStopsAtTheLimitsOfTheTimeAxis) {
    QCustomPlot* g = janela_->grafico();
    const QPoint meio = g->axisRect()->center();
    auto roda = [&](int passos, int delta) {
        for (int i = 0; i < passos; ++i) {
            QWheelEvent e(meio, g->mapToGlobal(meio), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(g, &e);
        }
        QTest::qWait(Janela_Tendencias::ATUALIZACAO_MS + 100);
    };
    roda(400, -120);  // out, far beyond any date
    const auto [t0, t1] = janela_->Intervalo();
    EXPECT_GE(t0, 0);
    EXPECT_LE(t1, 10'000'000'000'000LL);
    EXPECT_GT(t1, t0);
    EXPECT_FALSE(Le_Curva(janela_->Curva(NIVEL)).t.empty());

    janela_->Define_Periodo(Janela_Tendencias::Cinco_Minutos);
    roda(400, 120);  // in, below a millisecond
    const auto [u0, u1] = janela_->Intervalo();
    EXPECT_GE(u1 - u0, 1000);
}

TEST_F(JanelaSintetica, CursorLegendAndGap) {
    // The cursor gives each curve's value at its time, the mouse places it.
    const std::int64_t t = agora_ - 150'500;  // between two reads: the earlier one holds
    janela_->Posiciona_Cursor(t);
    const long nivel = 400 + (600 - 151) % 100;
    const long tap = 1000 + (600 - 151) / 60;
    EXPECT_TRUE(janela_->Texto_Cursor().contains(Texto_Do_Slot(NIVEL, double(nivel)) + " %"))
        << janela_->Texto_Cursor().toStdString();
    EXPECT_TRUE(janela_->Texto_Cursor().contains(Texto_Do_Slot(TAP, double(tap))));
    QCustomPlot* g = janela_->grafico();
    const QPoint ponto(static_cast<int>(g->xAxis->coordToPixel(static_cast<double>(agora_ - 60'000) / 1000.0)),
                       g->axisRect()->center().y());
    QTest::mouseMove(g, ponto);
    QMouseEvent movimento(QEvent::MouseMove, ponto, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g, &movimento);
    const QString hora = QDateTime::fromMSecsSinceEpoch(agora_ - 60'000).toString(QStringLiteral("hh:mm:"));
    EXPECT_TRUE(janela_->Texto_Cursor().contains(hora)) << janela_->Texto_Cursor().toStdString();

    // The legend shows the current values; the tap's last read failed: no value.
    EXPECT_TRUE(janela_->Curva(NIVEL)->name().contains(Texto_Do_Slot(NIVEL, 400.0 + 600 % 100)))
        << janela_->Curva(NIVEL)->name().toStdString();
    EXPECT_TRUE(janela_->Curva(TAP)->name().endsWith(QString::fromUtf8("—")));
    const auto c = Le_Curva(janela_->Curva(TAP));
    ASSERT_FALSE(c.v.empty());
    EXPECT_TRUE(std::isnan(c.v.back()));

    // Clearing a value takes its curve away.
    janela_->Seleciona(TAP, false);
    EXPECT_EQ(janela_->Curva(TAP), nullptr);
    EXPECT_EQ(g->graphCount(), 1);
}

TEST_F(JanelaSintetica, CsvRowsHoldEachValueAndBadPathsAreRefused) {
    // Two values read at different times: every row gives both as known then.
    Historico h;
    const std::int64_t base = 1'750'000'000'000;
    h.Acrescenta(Leitura(NIVEL, base, 450));
    h.Acrescenta(Leitura(TAP, base + 500, 1005));
    h.Acrescenta(Leitura(NIVEL, base + 1000, 460));
    h.Acrescenta(Leitura(TAP, base + 1500, 0, Qualidade::Falha));
    h.Acrescenta(Leitura(NIVEL, base + 2000, 470));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("a.csv"));
    ASSERT_EQ(Exporta_CSV(Catalogo_Do_Caso(), h, {NIVEL, TAP}, base + 400, base + 2000, arquivo), QString());
    const auto linhas = Le_CSV(arquivo);
    const auto txt = [](int slot, long b) { return Texto_Do_Slot(slot, double(b)); };
    const QString iso = QDateTime::fromMSecsSinceEpoch(base + 500).toOffsetFromUtc(
        QDateTime::fromMSecsSinceEpoch(base + 500).offsetFromUtc()).toString(Qt::ISODateWithMs);
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[1], (QStringList{iso, txt(NIVEL, 450), "Boa", txt(TAP, 1005), "Boa"}));
    EXPECT_EQ(linhas[2].mid(1), (QStringList{txt(NIVEL, 460), "Boa", txt(TAP, 1005), "Boa"}));
    EXPECT_EQ(linhas[3].mid(1), (QStringList{txt(NIVEL, 460), "Boa", "", "Falha"}));
    EXPECT_EQ(linhas[4].mid(1), (QStringList{txt(NIVEL, 470), "Boa", "", "Falha"}));
    EXPECT_EQ(QDateTime::fromString(linhas[4][0], Qt::ISODateWithMs).toMSecsSinceEpoch(), base + 2000);

    // Paths that cannot be written: a message saying so, nothing written, the window still there.
    const QString sem_pasta = pasta.filePath(QStringLiteral("nao/existe/x"));
    const QString erro_csv = janela_->Exporta_CSV(sem_pasta + ".csv");
    EXPECT_TRUE(erro_csv.startsWith(QString::fromUtf8("Não foi possível gravar"))) << erro_csv.toStdString();
    const QString erro_png = janela_->Exporta_PNG(sem_pasta + ".png");
    EXPECT_TRUE(erro_png.startsWith(QString::fromUtf8("Não foi possível gravar"))) << erro_png.toStdString();
    EXPECT_FALSE(janela_->Exporta_CSV(pasta.path()).isEmpty()) << "a folder is not a file";
    EXPECT_FALSE(QFile::exists(sem_pasta + ".csv"));
    EXPECT_FALSE(Exporta_CSV(Catalogo_Do_Caso(), h, {}, base, base + 1, arquivo).isEmpty()) << "nothing picked";
    EXPECT_TRUE(janela_->isVisible());
}

}  // namespace

// ---- The window's edges: the empty plot, long names, units, the exported picture ------------

#include <QHeaderView>

namespace {

// With nothing checked the plot keeps its full size and says what to do; it goes once a value is
// checked.
TEST_F(JanelaSintetica, EmptyPlotSaysWhatToDoAtFullSize) {
    janela_->Seleciona(NIVEL, false);
    janela_->Seleciona(TAP, false);
    QApplication::processEvents();
    QCustomPlot* g = janela_->grafico();
    g->replot();
    QCPItemText* aviso = nullptr;
    for (int i = 0; i < g->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(g->item(i)); t && t->visible()) aviso = t;
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), QString::fromUtf8("Marque valores na árvore à esquerda"));
    EXPECT_GT(g->axisRect()->width(), g->width() / 2) << "the plot at its full width";
    EXPECT_GT(g->axisRect()->height(), g->height() / 2);
    janela_->Seleciona(NIVEL, true);
    QApplication::processEvents();
    EXPECT_FALSE(aviso->visible());
    EXPECT_TRUE(g->legend->visible());
}

// Every name of the tree shows whole (its column as wide as the longest, with a tooltip too), with
// the unit its detail window writes.
TEST_F(JanelaSintetica, TreeNamesShowWholeWithTheDetailWindowsUnits) {
    auto* arvore = janela_->findChild<QTreeWidget*>(QStringLiteral("arvoreValores"));
    ASSERT_NE(arvore, nullptr);
    arvore->expandAll();
    QApplication::processEvents();
    const QFontMetrics medida(arvore->font());
    QTreeWidgetItem* mais_longo = nullptr;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        for (int k = 0; k < arvore->topLevelItem(i)->childCount(); ++k) {
            QTreeWidgetItem* item = arvore->topLevelItem(i)->child(k);
            EXPECT_EQ(item->toolTip(0), item->text(0));
            if (!mais_longo || medida.horizontalAdvance(item->text(0)) > medida.horizontalAdvance(mais_longo->text(0)))
                mais_longo = item;
        }
    ASSERT_NE(mais_longo, nullptr);
    const QRect r = arvore->visualItemRect(mais_longo);
    EXPECT_GE(arvore->columnWidth(0) - r.left(), medida.horizontalAdvance(mais_longo->text(0)))
        << mais_longo->text(0).toStdString();
    const struct {
        int slot;
        const char* texto;
    } unidades[] = {{Read_TAVIX1_POT_APARENTE_A, "(W)"}, {Read_TAVIX2_POT_APARENTE_C, "(W)"},
                    {Read_TAVIX1_POT_REATIVA_A, "(VAr)"}, {Read_SOREL_COR_PRIM, "(KA)"},
                    {Read_KALDER_COR_PRI_TC1, "(kA)"}};
    for (const auto& u : unidades) {
        QTreeWidgetItem* item = janela_->Item_Do_Slot(u.slot);
        ASSERT_NE(item, nullptr) << u.slot;
        EXPECT_TRUE(item->text(0).endsWith(QLatin1String(u.texto))) << item->text(0).toStdString();
    }
}

// The exported picture names the station, the values and the period above the plot, and has no
// cursor line even with the cursor on the plot.
TEST_F(JanelaSintetica, PngCarriesATitleAndNoCursorLine) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QCustomPlot* g = janela_->grafico();
    janela_->Pausa(true);
    const auto [t0, t1] = janela_->Intervalo();
    const std::int64_t t = (t0 + t1) / 2;
    janela_->Posiciona_Cursor(t);
    g->replot();
    const int x = static_cast<int>(g->xAxis->coordToPixel(static_cast<double>(t) / 1000.0));
    // The cursor's dashed grey on screen, in that column.
    auto cinzas = [](const QImage& img, int coluna, int de, int ate) {
        int n = 0;
        for (int y = de; y < ate; ++y)
            if (img.pixelColor(coluna, y) == QColor(90, 90, 90)) ++n;
        return n;
    };
    const QImage tela = g->toPixmap(g->width(), g->height()).toImage();
    const QRect area = g->axisRect()->rect();
    ASSERT_GT(cinzas(tela, x, area.top(), area.bottom()), 10) << "the cursor shows on screen";

    const QString arquivo = pasta.filePath("t.png");
    ASSERT_EQ(janela_->Exporta_PNG(arquivo), QString());
    QImage png(arquivo);
    ASSERT_FALSE(png.isNull());
    const int titulo = png.height() - g->height();
    EXPECT_GT(titulo, 3 * QFontMetrics(janela_->font()).height() - 8) << "three lines of title";
    EXPECT_EQ(cinzas(png, x, titulo + area.top(), titulo + area.bottom()), 0);
    // The title's lines: dark text in the band above the plot.
    int escuros = 0;
    for (int y = 0; y < titulo; ++y)
        for (int c = 0; c < png.width(); c += 2)
            if (qGray(png.pixel(c, y)) < 100) ++escuros;
    EXPECT_GT(escuros, 200);
    // On screen the cursor is back.
    EXPECT_GT(cinzas(g->toPixmap(g->width(), g->height()).toImage(), x, area.top(), area.bottom()), 10);
}

}  // namespace
