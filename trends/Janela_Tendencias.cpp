/*
 * Turns recorded register readings into live curves that can be zoomed, paused and exported. A
 * tick in the tree makes Refaz_Curvas rebuild the curves and axes empty; Redesenha must follow, to
 * settle the time span, read and thin the points, scale the vertical axes and refresh the texts
 * before a single replot. The pause button's checked state alone says whether the span is counted
 * back from the clock or taken from the time axis. ajustando_ is set around the window's own moves
 * of that axis, which would otherwise count as a gesture and pause the scroll.
 */
#include "Janela_Tendencias.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "Exporta_CSV.h"
#include "Qualidade.h"
#include "Rarefacao.h"
#include "ui_Janela_Tendencias.h"

namespace {

// Item data role holding a value's slot. Device rows carry no such data, which is how the
// itemChanged handler tells the two kinds of row apart.
constexpr int PAPEL_SLOT = Qt::UserRole + 1;
// The case the program supervises, named on the exported pictures.
const char* const ESTACAO = "Supervisório Norvex · Maleta de Demonstração";
// What an empty plot says.
const char* const TEXTO_VAZIO = "Marque valores na árvore à esquerda";
constexpr std::int64_t MINUTO_MS = 60'000;
// Indexed by Periodo, so the order must match the enum: 5 minutes, 1 hour, 8 hours. Tudo has no
// entry here; Redesenha works its span out from the start of the history.
constexpr std::int64_t PERIODOS_MS[] = {5 * MINUTO_MS, 60 * MINUTO_MS, 8 * 60 * MINUTO_MS};

// Colours told apart on screen and in print, in the order curves take them.
const QColor CORES[] = {
    QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),  QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(23, 190, 207),
    QColor(188, 189, 34),  QColor(127, 127, 127),
};

// A value without a unit has a null pointer in the catalogue and gives an empty string, which
// callers test before adding a space or brackets.
QString Unidade(const Catalogo& catalogo, int slot) {
    const char* u = catalogo.Slot(slot).unidade;
    return u ? QString::fromUtf8(u) : QString();
}

// Gives a dash when there is no point, when its quality is not Boa, or when the raw number has no
// engineering value; otherwise the formatted number followed by its unit, if it has one.
QString Texto_Engenharia(const Catalogo& catalogo, int slot, const std::optional<Ponto_Historico>& p) {
    const Valor_Catalogo& c = catalogo.Slot(slot);
    if (!p || p->qualidade != Qualidade::Boa || !Valor_Engenharia(c, p->bruto)) return QStringLiteral("—");
    QString t = QString::fromStdString(Texto_Valor(c, static_cast<double>(p->bruto)));
    const QString u = Unidade(catalogo, slot);
    if (!u.isEmpty()) t += QLatin1Char(' ') + u;
    return t;
}

QString Nome_Curto(const Catalogo& catalogo, int slot) {
    const Valor_Catalogo& c = catalogo.Slot(slot);
    return QString::fromUtf8(catalogo.Equipamento(c.equipamento).nome) + QStringLiteral(" · ") +
           QString::fromUtf8(c.grandeza);
}

}  // namespace

// The catalogue and the history are held by reference, so both must outlive the window.
Janela_Tendencias::Janela_Tendencias(const Catalogo& catalogo, const Historico& historico, QWidget* parent)
    : QMainWindow(parent), catalogo_(catalogo), historico_(historico), ui_(std::make_unique<Ui_Janela_Tendencias>()) {
    ui_->setupUi(this);
    ui_->divisor->setStretchFactor(0, 0);
    ui_->divisor->setStretchFactor(1, 1);
    ui_->divisor->setSizes({360, 840});
    label_historia_ = new QLabel(this);
    statusBar()->addPermanentWidget(label_historia_);
    Monta_Arvore();
    Monta_Grafico();

    // Only the interval is set here: showEvent starts the timer and hideEvent stops it.
    relogio_.setInterval(ATUALIZACAO_MS);
    connect(&relogio_, &QTimer::timeout, this, &Janela_Tendencias::Redesenha);
    connect(ui_->arvoreValores, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Refaz_Curvas leaves the new curves without data, so the redraw has to come right after
        // it.
        if (item->data(0, PAPEL_SLOT).isValid()) {
            Refaz_Curvas();
            Redesenha();
        }
    });
    // A period is counted back from the present, so choosing one while paused resumes the live
    // scroll.
    connect(ui_->comboPeriodo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        Pausa(false);
    });
    // The button names what the next click will do, not the present state: it reads "Ao vivo"
    // while paused.
    connect(ui_->botaoPausa, &QPushButton::toggled, this, [this](bool pausado) {
        ui_->botaoPausa->setText(pausado ? QStringLiteral("Ao vivo") : QStringLiteral("Pausar"));
        Redesenha();
    });
    connect(ui_->botaoCSV, &QPushButton::clicked, this,
            [this] { Escolhe_Arquivo(QStringLiteral("CSV"), [this](const QString& a) { return Exporta_CSV(a); }); });
    connect(ui_->botaoPNG, &QPushButton::clicked, this,
            [this] { Escolhe_Arquivo(QStringLiteral("PNG"), [this](const QString& a) { return Exporta_PNG(a); }); });
    // With nothing ticked yet, this puts up the hint and takes the empty legend row away. The
    // history is first read when the window is shown.
    Refaz_Curvas();
}

Janela_Tendencias::~Janela_Tendencias() {
    Mostra_Legenda(true);  // back in the plot's layout, which deletes it
}

void Janela_Tendencias::Monta_Arvore() {
    QTreeWidget* arvore = ui_->arvoreValores;
    // Setting data and check states emits itemChanged, which would rebuild the plot once per row
    // while the tree is still being filled.
    const QSignalBlocker bloqueio(arvore);
    arvore->setHeaderHidden(true);
    // Long names show whole: the column is as wide as the longest, the tree scrolls sideways.
    arvore->header()->setStretchLastSection(false);
    arvore->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    arvore->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const Descricao_Equipamento* e : catalogo_.equipamentos()) {
        auto* aparelho = new QTreeWidgetItem(arvore, {QString::fromUtf8(e->nome)});
        aparelho->setToolTip(0, QString::fromUtf8(e->descricao));
        // Enabled only: a device row can be opened, but neither selected nor ticked.
        aparelho->setFlags(Qt::ItemIsEnabled);
        // Fim_Slots is an exclusive end: the device's slots run from primeiro_slot up to the one
        // before it.
        for (int slot = e->primeiro_slot; slot < Fim_Slots(*e); ++slot) {
            const Valor_Catalogo& c = catalogo_.Slot(slot);
            // Status words are bit sets, not numbers on a scale: they are not plotted.
            if (c.tipo == Tipo_Valor::Bits) continue;
            QString texto = QString::fromUtf8(c.grandeza);
            const QString u = Unidade(catalogo_, slot);
            if (!u.isEmpty()) texto += QStringLiteral(" (") + u + QLatin1Char(')');
            auto* item = new QTreeWidgetItem(aparelho, {texto});
            item->setToolTip(0, texto);
            item->setData(0, PAPEL_SLOT, slot);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
}

void Janela_Tendencias::Monta_Grafico() {
    QCustomPlot* g = ui_->grafico;
    g->setNoAntialiasingOnDrag(true);
    g->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Gestures act on time alone, because Ajusta_Eixos_Y sets the vertical ranges again on each
    // redraw and would undo a vertical zoom or drag.
    g->axisRect()->setRangeDrag(Qt::Horizontal);
    g->axisRect()->setRangeZoom(Qt::Horizontal);
    // One wheel step inwards keeps 80% of the span: 60 minutes become 48.
    g->axisRect()->setRangeZoomFactor(0.8);

    auto relogio = QSharedPointer<QCPAxisTickerDateTime>::create();
    relogio->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    g->xAxis->setTicker(relogio);
    g->xAxis->setLabel(QStringLiteral("Hora"));
    g->xAxis->grid()->setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
    g->yAxis->grid()->setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
    // The top axis has no ticks or labels; it just closes the frame of the plot.
    g->xAxis2->setVisible(true);
    g->xAxis2->setTicks(false);
    g->xAxis2->setTickLabels(false);

    // The legend in a row of its own under the plot, so it never hides a curve.
    g->legend->setVisible(true);
    g->axisRect()->insetLayout()->take(g->legend);
    g->plotLayout()->addElement(1, 0, g->legend);
    // A stretch factor close to zero gives the legend row the height it needs and leaves the rest
    // to the plot.
    g->plotLayout()->setRowStretchFactor(1, 0.001);
    // Columns fill first and wrap at two, so five curves make three legend rows.
    g->legend->setFillOrder(QCPLegend::foColumnsFirst);
    g->legend->setWrap(2);
    g->legend->setBorderPen(Qt::NoPen);
    g->legend->setBrush(Qt::NoBrush);
    g->legend->setMargins(QMargins(4, 2, 4, 2));
    g->legend->setColumnSpacing(18);

    cursor_ = new QCPItemLine(g);
    // Horizontally the line is tied to a time, vertically to a fraction of the plot's height, so
    // it spans the plot whatever the ranges of the vertical axes are.
    for (QCPItemPosition* p : {cursor_->start, cursor_->end}) {
        p->setTypeX(QCPItemPosition::ptPlotCoords);
        p->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    cursor_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    cursor_->setVisible(false);

    aviso_vazio_ = new QCPItemText(g);
    aviso_vazio_->position->setType(QCPItemPosition::ptAxisRectRatio);
    aviso_vazio_->position->setCoords(0.5, 0.5);
    aviso_vazio_->setPositionAlignment(Qt::AlignCenter);
    aviso_vazio_->setText(QString::fromUtf8(TEXTO_VAZIO));
    QFont grande = font();
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    aviso_vazio_->setFont(grande);
    aviso_vazio_->setColor(QColor(110, 110, 110));
    aviso_vazio_->setClipToAxisRect(false);

    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor would
    // not follow a plain hover.
    g->setMouseTracking(true);
    connect(g, &QCustomPlot::mouseMove, this, &Janela_Tendencias::Mouse_Movido);
    // Zooming or dragging through the past holds the live scroll; the curves are read again
    // for the new span once the events of the gesture are through.
    connect(g->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this, [this](const QCPRange& r) {
        if (ajustando_) return;
        // The wheel zooms without end: the span stays between 1970 and 2286 and at least a second
        // wide, so every time in it is a whole number of milliseconds.
        constexpr double MAIOR_S = 1e10;
        // The start is clamped first and the end against it. A span of 100 to 100.2 s becomes 100
        // to 101, and one from -50 to 100 s becomes 0 to 100.
        const double inicio = std::clamp(r.lower, 0.0, MAIOR_S - 1.0);
        const double fim = std::clamp(r.upper, inicio + 1.0, MAIOR_S);
        if (!(inicio == r.lower && fim == r.upper)) {
            // Setting the range here emits rangeChanged again; the flag makes that nested call
            // return at once.
            ajustando_ = true;
            ui_->grafico->xAxis->setRange(inicio, fim);
            ajustando_ = false;
        }
        if (!Pausado()) {
            // The button's toggled signal would redraw at once, in the middle of the gesture. It
            // is blocked, so the button's text is set by hand and the redraw is left to
            // Pede_Redesenho.
            const QSignalBlocker bloqueio(ui_->botaoPausa);
            ui_->botaoPausa->setChecked(true);
            ui_->botaoPausa->setText(QStringLiteral("Ao vivo"));
        }
        Pede_Redesenho();
    });
}

QCustomPlot* Janela_Tendencias::grafico() const {
    return ui_->grafico;
}

// Looks at child rows alone: a device row has no slot data and would read as slot 0.
QTreeWidgetItem* Janela_Tendencias::Item_Do_Slot(int slot) const {
    QTreeWidget* arvore = ui_->arvoreValores;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) {
        QTreeWidgetItem* aparelho = arvore->topLevelItem(i);
        for (int k = 0; k < aparelho->childCount(); ++k)
            if (aparelho->child(k)->data(0, PAPEL_SLOT).toInt() == slot) return aparelho->child(k);
    }
    return nullptr;
}

// Works through the check box, so the itemChanged handler rebuilds and redraws just as for a
// click. A slot that has no row is ignored.
void Janela_Tendencias::Seleciona(int slot, bool mostrar) {
    if (QTreeWidgetItem* item = Item_Do_Slot(slot)) item->setCheckState(0, mostrar ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> Janela_Tendencias::Selecionados() const {
    std::vector<int> escolhidos;
    QTreeWidget* arvore = ui_->arvoreValores;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) {
        QTreeWidgetItem* aparelho = arvore->topLevelItem(i);
        for (int k = 0; k < aparelho->childCount(); ++k)
            if (aparelho->child(k)->checkState(0) == Qt::Checked)
                escolhidos.push_back(aparelho->child(k)->data(0, PAPEL_SLOT).toInt());
    }
    return escolhidos;
}

QCPGraph* Janela_Tendencias::Curva(int slot) const {
    for (const Curva_Mostrada& c : curvas_)
        if (c.slot == slot) return c.grafico;
    return nullptr;
}

// Values of the same unit share an axis, so different slots may return the same pointer. Null when
// the slot is not plotted.
QCPAxis* Janela_Tendencias::Eixo(int slot) const {
    for (const Curva_Mostrada& c : curvas_)
        if (c.slot == slot) return c.eixo;
    return nullptr;
}

void Janela_Tendencias::Refaz_Curvas() {
    QCustomPlot* g = ui_->grafico;
    QCPAxisRect* r = g->axisRect();
    // clearGraphs deletes the graphs that curvas_ points to, so the list is emptied with it.
    // Pointers obtained earlier from Curva are no longer valid after this, nor are those from Eixo
    // to the extra axes removed below.
    g->clearGraphs();
    curvas_.clear();
    eixos_.clear();
    // The plot's own two vertical axes are kept and reused; only those added for a third unit
    // onwards are removed.
    for (QCPAxis* a : r->axes(QCPAxis::atLeft | QCPAxis::atRight))
        if (a != g->yAxis && a != g->yAxis2) r->removeAxis(a);
    g->yAxis->setLabel(QString());
    g->yAxis2->setVisible(false);

    // One vertical axis per unit: the first on the left, the second on the right, then
    // alternating outwards.
    for (int slot : Selecionados()) {
        const QString u = Unidade(catalogo_, slot);
        const QString rotulo = u.isEmpty() ? QStringLiteral("(sem unidade)") : u;
        // Looking the label up inserts a null entry for a new unit, and the reference lets the
        // code below fill it in place.
        QCPAxis*& eixo = eixos_[rotulo];
        if (!eixo) {
            // The new entry is already counted, hence the minus one. For units V, A, V, kW: V gets
            // n = 0 (left), A gets n = 1 (right), the second V reuses its axis, and kW gets n = 2,
            // a further axis on the left.
            const std::size_t n = eixos_.size() - 1;
            if (n == 0) {
                eixo = g->yAxis;
            } else if (n == 1) {
                eixo = g->yAxis2;
            } else {
                eixo = r->addAxis(n % 2 == 0 ? QCPAxis::atLeft : QCPAxis::atRight);
            }
            eixo->setVisible(true);
            eixo->setTickLabels(true);
            eixo->setTicks(true);
            eixo->setLabel(rotulo);
            eixo->setRange(0, 1);
        }
        // Colours go by position in the tree, not by order of ticking: ticking a value higher up
        // shifts the colours of those below it. The eleventh curve starts again at the first
        // colour.
        const QColor cor = CORES[curvas_.size() % (sizeof CORES / sizeof CORES[0])];
        QCPGraph* curva = g->addGraph(g->xAxis, eixo);
        QPen caneta(cor);
        caneta.setWidthF(2.0);
        curva->setPen(caneta);
        curva->setAdaptiveSampling(false);  // thinned here already
        curvas_.push_back({slot, curva, eixo, cor});
    }
    // An axis shared by curves of one colour takes that colour; a shared one stays black.
    for (auto& [rotulo, eixo] : eixos_) {
        QColor cor(Qt::black);
        int n = 0;
        for (const Curva_Mostrada& c : curvas_)
            if (c.eixo == eixo) {
                // The number of curves decides, not their colours: the first one lends its colour
                // and a second one turns the axis black.
                cor = n == 0 ? c.cor : QColor(Qt::black);
                ++n;
            }
        eixo->setLabelColor(cor);
        eixo->setTickLabelColor(cor);
        eixo->setBasePen(QPen(cor));
        eixo->setTickPen(QPen(cor));
        eixo->setSubTickPen(QPen(cor));
    }
    // Nothing checked: the plot at its full size says what to do; no empty legend row.
    aviso_vazio_->setVisible(curvas_.empty());
    Mostra_Legenda(!curvas_.empty());
}

// The flag mirrors whether the legend is in the layout, and the early return keeps it from being
// added or taken out twice. It starts true because Monta_Grafico puts the legend in place.
void Janela_Tendencias::Mostra_Legenda(bool mostrar) {
    QCustomPlot* g = ui_->grafico;
    if (mostrar == legenda_no_grafico_) return;
    legenda_no_grafico_ = mostrar;
    if (mostrar) {
        g->plotLayout()->addElement(1, 0, g->legend);
        g->plotLayout()->setRowStretchFactor(1, 0.001);
        g->legend->setVisible(true);
    } else {
        g->plotLayout()->take(g->legend);
        // Taking the legend out leaves an empty row behind; simplify removes it so that the plot
        // gets the space.
        g->plotLayout()->simplify();
        g->legend->setVisible(false);
    }
}

void Janela_Tendencias::Define_Periodo(Periodo p) {
    ui_->comboPeriodo->setCurrentIndex(static_cast<int>(p));
    // Setting the index that is already current emits no signal, so the resume is asked for here
    // as well.
    Pausa(false);
}

void Janela_Tendencias::Pausa(bool pausar) {
    if (ui_->botaoPausa->isChecked() == pausar) {
        // Already live, so the button will not toggle and nothing else would redraw; a newly
        // chosen period still has to be applied.
        if (!pausar) Redesenha();
        return;
    }
    ui_->botaoPausa->setChecked(pausar);  // redraws
}

bool Janela_Tendencias::Pausado() const {
    return ui_->botaoPausa->isChecked();
}

// The axis counts seconds and the history milliseconds; rounding, not truncating, keeps a time
// such as 12.3 s at 12300 ms even if the double lies just below it.
std::pair<std::int64_t, std::int64_t> Janela_Tendencias::Intervalo() const {
    const QCPRange r = ui_->grafico->xAxis->range();
    return {static_cast<std::int64_t>(std::llround(r.lower * 1000.0)),
            static_cast<std::int64_t>(std::llround(r.upper * 1000.0))};
}

void Janela_Tendencias::Mostra_Intervalo(std::int64_t t0_ms, std::int64_t t1_ms) {
    // The pause comes first: while live, a redraw would replace the requested span with one ending
    // now.
    Pausa(true);
    ajustando_ = true;
    ui_->grafico->xAxis->setRange(static_cast<double>(t0_ms) / 1000.0, static_cast<double>(t1_ms) / 1000.0);
    ajustando_ = false;
    Redesenha();
}

void Janela_Tendencias::Pede_Redesenho() {
    // A burst of wheel or drag events shares one queued redraw instead of reading the history for
    // each of them.
    if (redesenho_pedido_) return;
    redesenho_pedido_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the redraw, so a request made during it queues another one.
        redesenho_pedido_ = false;
        Redesenha();
    });
}

void Janela_Tendencias::Ajusta_Formato_Tempo(double segundos) {
    auto relogio = ui_->grafico->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
    if (!relogio) return;
    // Spans up to 2 hours show seconds, up to 20 hours show hours and minutes, and longer ones add
    // the date, since a clock time alone could then be ambiguous. The 8 hour period, 28800 s,
    // falls in the middle case.
    if (segundos <= 2 * 3600)
        relogio->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    else if (segundos <= 20 * 3600)
        relogio->setDateTimeFormat(QStringLiteral("hh:mm"));
    else
        relogio->setDateTimeFormat(QStringLiteral("dd/MM\nhh:mm"));
}

void Janela_Tendencias::Redesenha() {
    QCustomPlot* g = ui_->grafico;
    std::int64_t t0, t1;
    if (!Pausado()) {
        t1 = Agora_ms();
        const int p = ui_->comboPeriodo->currentIndex();
        // Tudo, or a box with no selection (-1), takes the other branch and so never indexes past
        // the table.
        if (p >= 0 && p < Tudo) {
            t0 = t1 - PERIODOS_MS[p];
        } else {
            const std::int64_t inicio = historico_.Inicio();
            // The whole history, but at least one minute: if it began 20 s ago, the span is still
            // 60 s. An empty history shows the last 5 minutes.
            t0 = inicio > 0 ? std::min(inicio, t1 - MINUTO_MS) : t1 - 5 * MINUTO_MS;
        }
        ajustando_ = true;
        g->xAxis->setRange(static_cast<double>(t0) / 1000.0, static_cast<double>(t1) / 1000.0);
        ajustando_ = false;
    } else {
        std::tie(t0, t1) = Intervalo();
    }
    Ajusta_Formato_Tempo(static_cast<double>(t1 - t0) / 1000.0);

    // Thinned on the register values: the engineering scale is monotonic, so the first, lowest,
    // highest and last points of a column are the same points in either unit.
    const int colunas = std::max(g->axisRect()->width(), 100);
    Rarefacao rarefacao(t0, t1, colunas);
    std::vector<double> x, y;
    for (Curva_Mostrada& c : curvas_) {
        historico_.Le(c.slot, t0, t1, [&rarefacao](const Ponto_Historico& p) {
            // A failed read, no polling, or a register with no reading in it (65535): a gap.
            const bool leitura = p.qualidade == Qualidade::Boa && p.bruto >= 0 && p.bruto < 65535;
            rarefacao.Poe(p.t_ms, leitura ? static_cast<double>(p.bruto) : std::numeric_limits<double>::quiet_NaN());
        });
        // One Rarefacao serves the curves in turn: Termina hands over the points of this slot
        // before the next one is read.
        rarefacao.Termina(x, y);
        QVector<double> chaves(static_cast<int>(x.size())), valores(static_cast<int>(y.size()));
        for (std::size_t i = 0; i < x.size(); ++i) {
            chaves[static_cast<int>(i)] = x[i];
            // NaN marks a gap and must be caught before the cast, because converting it to an
            // integer is undefined. A number without an engineering value becomes a gap too.
            const auto v = std::isnan(y[i]) ? std::nullopt : Valor_Engenharia(catalogo_.Slot(c.slot), static_cast<long>(y[i]));
            valores[static_cast<int>(i)] = v ? *v : std::numeric_limits<double>::quiet_NaN();
        }
        // The last argument declares the times already in ascending order, so the plot does not
        // sort them.
        c.grafico->setData(chaves, valores, true);
        // A wide pen reads better, but stroking a curve that zigzags within every pixel column
        // with it costs ten times a thin one: dense curves are drawn one pixel wide.
        const double largura = chaves.size() > colunas ? 1.0 : 2.0;
        if (c.grafico->pen().widthF() != largura) {
            QPen caneta = c.grafico->pen();
            caneta.setWidthF(largura);
            c.grafico->setPen(caneta);
        }
    }
    Ajusta_Eixos_Y();
    Atualiza_Legenda();
    Atualiza_Cursor();
    Atualiza_Barra();
    g->replot();
}

void Janela_Tendencias::Ajusta_Eixos_Y() {
    // Only points inside the visible span count, so zooming in time also rescales the vertical
    // axes.
    const QCPRange tempo = ui_->grafico->xAxis->range();
    for (auto& [rotulo, eixo] : eixos_) {
        double menor = std::numeric_limits<double>::infinity(), maior = -menor;
        for (const Curva_Mostrada& c : curvas_) {
            if (c.eixo != eixo) continue;
            bool achou = false;
            const QCPRange r = c.grafico->data()->valueRange(achou, QCP::sdBoth, tempo);
            if (!achou) continue;
            menor = std::min(menor, r.lower);
            maior = std::max(maior, r.upper);
        }
        if (!std::isfinite(menor)) continue;  // nothing to show yet: keep the axis as it is
        // Values from 10 to 20 get a margin of 0.8 and an axis from 9.2 to 20.8. A flat curve has
        // no height to take 8% of: at 220 the margin is 5%, giving 209 to 231, and at 0 it is 0.5,
        // since a range of zero width cannot be drawn.
        double margem = (maior - menor) * 0.08;
        if (margem <= 0) margem = std::max(std::abs(maior) * 0.05, 0.5);
        eixo->setRange(menor - margem, maior + margem);
    }
}

// The legend shows the newest reading in the history even when the plot is paused on an older
// span.
void Janela_Tendencias::Atualiza_Legenda() {
    for (const Curva_Mostrada& c : curvas_)
        c.grafico->setName(Nome_Curto(catalogo_, c.slot) + QStringLiteral(":  ") + Texto_Engenharia(catalogo_, c.slot, historico_.Ultimo(c.slot)));
}

std::optional<Ponto_Historico> Janela_Tendencias::Ponto_Em(int slot, std::int64_t t_ms) const {
    std::optional<Ponto_Historico> antes;
    // Points later than t are dropped and each accepted one replaces the one before, so the result
    // is the last delivered; this counts on the history giving them in time order.
    historico_.Le(slot, t_ms, t_ms, [&](const Ponto_Historico& p) {
        if (p.t_ms <= t_ms) antes = p;
    });
    return antes;
}

void Janela_Tendencias::Posiciona_Cursor(std::int64_t t_ms) {
    // The time is kept, not the pixel, so the line stays on the same instant while the live plot
    // scrolls under the mouse.
    t_cursor_ = t_ms;
    tem_cursor_ = true;
    Atualiza_Cursor();
    // A queued replot merges a quick run of mouse moves into fewer drawings.
    ui_->grafico->replot(QCustomPlot::rpQueuedReplot);
}

void Janela_Tendencias::Mouse_Movido(QMouseEvent* e) {
    // Outside the axes, over the labels or the legend, the cursor stays where it last was.
    if (!ui_->grafico->axisRect()->rect().contains(e->pos())) return;
    const double s = ui_->grafico->xAxis->pixelToCoord(e->pos().x());
    Posiciona_Cursor(static_cast<std::int64_t>(std::llround(s * 1000.0)));
}

void Janela_Tendencias::Atualiza_Cursor() {
    cursor_->setVisible(tem_cursor_);
    if (!tem_cursor_) return;
    const double s = static_cast<double>(t_cursor_) / 1000.0;
    // 0 is the top edge of the plot and 1 the bottom.
    cursor_->start->setCoords(s, 0);
    cursor_->end->setCoords(s, 1);
    QString texto = QStringLiteral("<b>%1</b>")
                        .arg(QDateTime::fromMSecsSinceEpoch(t_cursor_).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // The label holds rich text, so names and values are escaped. The three texts go in through
    // one arg call, so a percent sign in a name or unit is not taken for a placeholder.
    for (const Curva_Mostrada& c : curvas_)
        texto += QStringLiteral(" &nbsp; <span style=\"color:%1\">■</span> %2: <b>%3</b>")
                     .arg(c.cor.name(), Nome_Curto(catalogo_, c.slot).toHtmlEscaped(),
                          Texto_Engenharia(catalogo_, c.slot, Ponto_Em(c.slot, t_cursor_)).toHtmlEscaped());
    ui_->labelCursor->setText(texto);
}

QString Janela_Tendencias::Texto_Cursor() const {
    return ui_->labelCursor->text();
}

void Janela_Tendencias::Atualiza_Barra() {
    const std::int64_t inicio = historico_.Inicio();
    const double mb = static_cast<double>(historico_.Bytes()) / (1024.0 * 1024.0);
    const double limite = static_cast<double>(historico_.Limite()) / (1024.0 * 1024.0);
    // A start of 0 stands for a history that holds nothing yet.
    label_historia_->setText(
        inicio == 0 ? QStringLiteral("Histórico vazio: começa no primeiro Play")
                    : QStringLiteral("Histórico desde %1 · %2 MB de %3 MB")
                          .arg(QDateTime::fromMSecsSinceEpoch(inicio).toString(QStringLiteral("dd/MM hh:mm:ss")))
                          .arg(mb, 0, 'f', 1)
                          .arg(limite, 0, 'f', 0));
}

QString Janela_Tendencias::Exporta_CSV(const QString& arquivo) const {
    const auto [t0, t1] = Intervalo();
    // The leading colons pick the free function; the member of the same name would hide it.
    return ::Exporta_CSV(catalogo_, historico_, Selecionados(), t0, t1, arquivo);
}

QString Janela_Tendencias::Exporta_PNG(const QString& arquivo) {
    if (arquivo.isEmpty()) return QStringLiteral("Nenhum arquivo indicado.");
    const QFileInfo info(arquivo);
    if (!info.dir().exists())
        return QStringLiteral("Não foi possível gravar %1: a pasta %2 não existe.").arg(arquivo, info.dir().path());
    // The picture carries what it shows (station, values, period) and not the mouse's cursor line.
    QCustomPlot* g = ui_->grafico;
    const bool cursor = cursor_->visible();
    // The line is hidden for the picture, and its earlier state is put back afterwards whether or
    // not the file was written.
    cursor_->setVisible(false);
    g->plotLayout()->insertRow(0);
    const QFont fonte(font().family(), 10, QFont::Bold);
    const QString texto = Titulo_Exportacao(QFontMetrics(fonte), g->width() - 24);
    auto* titulo = new QCPTextElement(g, texto, fonte);
    g->plotLayout()->addElement(0, 0, titulo);
    // The picture grows by the title's lines: the plot keeps the size it has on screen.
    const int altura = g->height() + QFontMetrics(fonte).height() * (texto.count(QLatin1Char('\n')) + 1) + 10;
    const bool gravou = g->savePng(arquivo, g->width(), altura);
    // The title and its row go away before the replot, so the window looks as it did before the
    // export.
    g->plotLayout()->remove(titulo);
    g->plotLayout()->simplify();
    cursor_->setVisible(cursor);
    g->replot();
    if (!gravou) return QStringLiteral("Não foi possível gravar %1: sem permissão ou disco cheio.").arg(arquivo);
    return QString();
}

QString Janela_Tendencias::Titulo_Exportacao(const QFontMetrics& medida, int largura) const {
    const auto [t0, t1] = Intervalo();
    // The values, as many to a line as the picture's width holds.
    QStringList linhas;
    QString linha;
    for (const Curva_Mostrada& c : curvas_) {
        QString n = Nome_Curto(catalogo_, c.slot);
        const QString u = Unidade(catalogo_, c.slot);
        if (!u.isEmpty()) n += QStringLiteral(" (") + u + QLatin1Char(')');
        const QString junto = linha.isEmpty() ? n : linha + QStringLiteral("; ") + n;
        // If A and B fit together but C does not, the lines are "A; B;" and "C". A name wider than
        // the picture gets a line to itself and is not split.
        if (!linha.isEmpty() && medida.horizontalAdvance(junto) > largura) {
            linhas << linha + QLatin1Char(';');
            linha = n;
        } else {
            linha = junto;
        }
    }
    if (!linha.isEmpty()) linhas << linha;
    if (linhas.isEmpty()) linhas << QString::fromUtf8("Nenhum valor marcado");
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    return QString::fromUtf8(ESTACAO) + QLatin1Char('\n') + linhas.join(QLatin1Char('\n')) + QLatin1Char('\n') +
           QStringLiteral("Período: %1 a %2")
               .arg(QDateTime::fromMSecsSinceEpoch(t0).toString(formato),
                    QDateTime::fromMSecsSinceEpoch(t1).toString(formato));
}

// Asks where to write the export of kind `tipo` ("CSV", "PNG"), writes it, and tells how it went.
void Janela_Tendencias::Escolhe_Arquivo(const QString& tipo, const std::function<QString(const QString&)>& exporta) {
    const QString extensao = tipo.toLower();
    const QString nome = QStringLiteral("tendencias-%1.%2")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")), extensao);
    // It starts where the last export went, else in the user's documents.
    QString pasta = QSettings().value(QStringLiteral("tendencias/pasta_exportacao")).toString();
    // A remembered folder that has since been removed or unplugged falls back to the documents
    // folder, and then to the home folder if the system names none.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty()) pasta = QDir::homePath();
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar ") + tipo, QDir(pasta).filePath(nome),
                                                         QStringLiteral("%1 (*.%2)").arg(tipo, extensao));
    // Cancelling the dialog gives an empty name; nothing is written and the remembered folder
    // stays as it was.
    if (arquivo.isEmpty()) return;
    // Stored before the export runs, so the folder is remembered even if the writing fails.
    QSettings().setValue(QStringLiteral("tendencias/pasta_exportacao"), QFileInfo(arquivo).absolutePath());
    const QString erro = exporta(arquivo);
    if (!erro.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Tendências"), erro);
    else
        statusBar()->showMessage(QStringLiteral("Gravado: %1").arg(QDir::toNativeSeparators(arquivo)), 8000);
}

void Janela_Tendencias::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // No timer ran while the window was hidden, so it is brought up to date at once instead of
    // showing an old picture until the first tick.
    Redesenha();
    relogio_.start();
}

void Janela_Tendencias::hideEvent(QHideEvent* e) {
    relogio_.stop();
    QMainWindow::hideEvent(e);
}
