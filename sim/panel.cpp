/*
 * Builds and runs the presenter's window, whose widgets act on the case by sending the controller
 * the same text commands as the command line and the control file. Nothing flows straight from
 * widget to case: a click becomes a command, and a timer reads the case and the controller back
 * into the widgets with their signals blocked, so a refresh never sends commands itself. The
 * widgets and the read-back share one PanelState, which lives as long as the window. The window,
 * the control tick and the stop signals are all served by one Qt event loop, in the thread that
 * calls run_panel.
 */
#include "panel.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "control.h"
#include "journal.h"

namespace norvex_sim {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// One register on a device page: either spin is set or bits is filled, never both. The pointers
// are borrowed, as Qt's parent widgets own the widgets.
struct ValueWidget {
    int unit;
    int reg;
    QSpinBox* spin = nullptr;
    std::vector<QCheckBox*> bits;
};

struct FaultWidget {
    int unit;
    QCheckBox* silent;
    QCheckBox* v65535;
    QCheckBox* exception;
    QCheckBox* slow;
    // Stays null for models without this fault, so it must be tested before use.
    QCheckBox* stuck = nullptr;
};

// The window's state: the widgets it refreshes from the case and the controller.
struct PanelState {
    // Borrowed: the controller must outlive the window.
    Controller* control;
    std::function<double()> clock;
    std::vector<ValueWidget> values;
    std::vector<FaultWidget> faults;
    QPlainTextEdit* log = nullptr;
    // Number of controller log lines already shown, and so the position from which the next
    // refresh asks for more.
    std::size_t log_seen = 0;
    QLabel* line_left = nullptr;
    QLabel* gateway_left = nullptr;
    QLabel* scenario = nullptr;
    QDoubleSpinBox* load[2] = {nullptr, nullptr};
    QDoubleSpinBox* factor = nullptr;
    QCheckBox* physics = nullptr;

    // The result of the command is not looked at. If it is refused, the next refresh sets the
    // widget back to what the case or controller holds.
    void run(const QString& command) { control->apply(command.toStdString(), clock()); }
    void refresh();
};

// Changes a box without emitting toggled; otherwise a refresh that finds a fault switched on from
// the control file would send that command a second time.
void set_checked(QCheckBox* box, bool on) {
    if (box->isChecked() == on) return;
    QSignalBlocker block(box);
    box->setChecked(on);
}

// Brings the widgets in line with the case and the controller, whoever changed them. It
// dereferences the labels, the log and the load and factor boxes, so it must not run before
// make_panel has created them.
void PanelState::refresh() {
    Case& c = control->the_case();
    for (auto& v : values) {
        const int value = c.peek(v.unit, v.reg);
        // A negative answer is not a register value, so the widget is left as it is.
        if (value < 0) continue;
        // A box with the focus is skipped, so that a number being typed is not overwritten by the
        // timer.
        if (v.spin && !v.spin->hasFocus() && v.spin->value() != value) {
            QSignalBlocker block(v.spin);
            v.spin->setValue(value);
        }
        // The position in bits is the bit number, lowest first: a value of 5 checks boxes 0 and 2.
        for (std::size_t b = 0; b < v.bits.size(); ++b) set_checked(v.bits[b], (value >> b) & 1);
    }
    for (auto& f : faults) {
        set_checked(f.silent, control->silent(f.unit));
        set_checked(f.v65535, control->reads_65535(f.unit));
        set_checked(f.exception, control->exception(f.unit));
        set_checked(f.slow, control->slow(f.unit));
        if (f.stuck) set_checked(f.stuck, control->stuck_tap(f.unit));
    }
    const double now = clock();
    auto left = [](double s) {
        // Rounds up, so a countdown does not show 0 s while time is left: 0.2 shows as 1 s and
        // 12.3 as 13 s. Zero or less shows a dash.
        return s > 0 ? QStringLiteral("%1 s").arg(static_cast<int>(s + 0.999)) : QStringLiteral("—");
    };
    line_left->setText(left(control->line_dead_left(now)));
    gateway_left->setText(left(control->gateway_down_left(now)));
    const std::string sc = control->running_scenario();
    scenario->setText(sc.empty() ? QStringLiteral("nenhum cenário em curso") : q("em curso: " + sc));
    set_checked(physics, control->physics_on());
    // Loads are read back only while the physics run; otherwise the boxes keep what the presenter
    // entered. The controller counts transformers from 1, the array from 0.
    for (int t = 0; t < 2; ++t)
        if (!load[t]->hasFocus() && control->physics_on()) {
            QSignalBlocker block(load[t]);
            load[t]->setValue(control->load_percent(t + 1));
        }
    if (!factor->hasFocus() && factor->value() != control->time_factor()) {
        QSignalBlocker block(factor);
        factor->setValue(control->time_factor());
    }
    // The range is evaluated once, before the loop, so raising log_seen inside it does not affect
    // the lines being walked.
    for (const auto& line : control->log(log_seen)) {
        log->appendPlainText(q(line));
        ++log_seen;
    }
}

// Builds the tab of one device and registers its widgets in st for refresh. The handlers keep a
// reference to st, so it must outlive the page; names are captured by value because the locals end
// with this call. The page is returned without a parent, and the tab widget takes it over.
QWidget* device_page(PanelState& st, const Device& dev) {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    const QString name = q(dev.name);

    auto* faults = new QGroupBox(QStringLiteral("Falhas do equipamento"));
    auto* fl = new QHBoxLayout(faults);
    FaultWidget fw{dev.unit, new QCheckBox(QStringLiteral("silencioso")), new QCheckBox(QStringLiteral("65535")),
                   new QCheckBox(QStringLiteral("exceção")), new QCheckBox(QStringLiteral("lento"))};
    // Only this model gets the fifth box; for the others the pointer stays null and the loop below
    // skips the entry.
    if (dev.model == "tavix") fw.stuck = new QCheckBox(QStringLiteral("comutador preso"));
    // The second string is the verb of the command sent and also part of the object name, so it
    // must match what the controller understands, not the label on the box.
    const std::pair<QCheckBox*, const char*> toggles[] = {
        {fw.silent, "silencioso"}, {fw.v65535, "65535"}, {fw.exception, "exceção"}, {fw.slow, "lento"},
        {fw.stuck, "comutador-preso"}};
    for (const auto& [box, verb] : toggles) {
        if (!box) continue;
        box->setObjectName(QStringLiteral("falha_%1_%2").arg(name, QString::fromUtf8(verb)));
        fl->addWidget(box);
        const QString v = QString::fromUtf8(verb);
        // Yields commands such as "silencioso Quelt on".
        QObject::connect(box, &QCheckBox::toggled, [&st, v, name](bool on) {
            st.run(QStringLiteral("%1 %2 %3").arg(v, name, on ? "on" : "off"));
        });
    }
    fl->addStretch();
    // Stored as a copy, so stuck must be settled before this point.
    st.faults.push_back(fw);
    outer->addWidget(faults);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* grid_host = new QWidget;
    auto* grid = new QGridLayout(grid_host);
    grid->setVerticalSpacing(2);
    // Values two to a row; status words below them, one a row, a box per bit.
    int row = 0, col = 0;
    // Status words are held back here until the spin boxes are placed, because each needs a row to
    // itself and the registers may come in mixed order.
    std::vector<std::pair<QLabel*, QWidget*>> words;
    for (const auto& [reg, cell] : dev.registers) {
        ValueWidget vw{dev.unit, reg, nullptr, {}};
        auto* label = new QLabel(q(cell.name));
        label->setToolTip(QStringLiteral("registro %1").arg(reg));
        const QString regname = q(cell.name);
        // Having bit names is what makes a register a status word; without them it gets a spin
        // box.
        if (!cell.bit_names.empty()) {
            auto* box = new QWidget;
            auto* bl = new QHBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            // Boxes are added in the order of the names, and refresh relies on that order to match
            // boxes to bits.
            for (const auto& bit : cell.bit_names) {
                auto* b = new QCheckBox(q(bit));
                b->setObjectName(QStringLiteral("bit_%1_%2_%3").arg(name, regname, q(bit)));
                const QString bitname = q(bit);
                QObject::connect(b, &QCheckBox::toggled, [&st, name, regname, bitname](bool on) {
                    st.run(QStringLiteral("bit %1 %2 %3 %4").arg(name, regname, bitname, on ? "on" : "off"));
                });
                bl->addWidget(b);
                vw.bits.push_back(b);
            }
            bl->addStretch();
            words.emplace_back(label, box);
        } else {
            auto* spin = new QSpinBox;
            // Set before the value, since a new spin box stops at 99 and would cut larger values.
            spin->setRange(0, 65535);
            spin->setValue(cell.value);
            // Without this, typing 500 would send commands for 5, 50 and 500; now the value goes
            // out when editing ends.
            spin->setKeyboardTracking(false);
            spin->setObjectName(QStringLiteral("valor_%1_%2").arg(name, regname));
            // Connected after the first setValue, so filling in the initial value sends no
            // command.
            QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), [&st, name, regname](int v) {
                st.run(QStringLiteral("set %1 %2=%3").arg(name, regname).arg(v));
            });
            vw.spin = spin;
            // A label and its box take two grid columns: the first pair uses columns 0 and 1, the
            // second 2 and 3.
            grid->addWidget(label, row, 2 * col);
            grid->addWidget(spin, row, 2 * col + 1);
            if (++col == 2) {
                col = 0;
                ++row;
            }
        }
        st.values.push_back(vw);
    }
    // An odd number of values leaves a half-filled row, which has to be closed first: three values
    // use rows 0 and 1, and the words start at row 2.
    if (col) ++row;
    for (auto& [label, box] : words) {
        grid->addWidget(label, row, 0);
        // Spans the three columns right of the label; row moves on only here, after both widgets
        // have used it.
        grid->addWidget(box, row++, 1, 1, 3);
    }
    // An empty row below the last one takes up the spare height, so the rows stay together at the
    // top.
    grid->setRowStretch(row + 1, 1);
    scroll->setWidget(grid_host);
    outer->addWidget(scroll, 1);
    return page;
}

}  // namespace

// Returns a hidden window that the caller owns. A QApplication must already exist, and the
// controller must outlive the window.
QWidget* make_panel(Controller& control, std::function<double()> clock) {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("painel_simulador"));
    window->setWindowTitle(QStringLiteral("norvex_sim — painel do apresentador"));
    // The handlers below hold only a plain reference to this state. What keeps it alive is the
    // shared pointer captured by the refresh timer's handler, and that timer is a child of the
    // window.
    auto st = std::make_shared<PanelState>();
    st->control = &control;
    st->clock = std::move(clock);
    PanelState& s = *st;

    auto* top = new QHBoxLayout(window);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("equipamentos"));
    for (const auto& dev : control.the_case().devices())
        tabs->addTab(device_page(s, dev), QStringLiteral("%1 (%2)").arg(q(dev.name)).arg(dev.unit));
    top->addWidget(tabs, 3);

    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);

    auto* link = new QGroupBox(QStringLiteral("Linha"));
    auto* ll = new QGridLayout(link);
    auto* duration = new QSpinBox;
    duration->setObjectName(QStringLiteral("duracao_falha_linha"));
    // Starts at 1 because a duration of 0 is the command that ends a failure, which the restore
    // button sends.
    duration->setRange(1, 3600);
    duration->setValue(30);
    duration->setSuffix(QStringLiteral(" s"));
    auto* dead = new QPushButton(QStringLiteral("linha morta"));
    dead->setObjectName(QStringLiteral("botao_linha_morta"));
    auto* gw = new QPushButton(QStringLiteral("gateway fora"));
    gw->setObjectName(QStringLiteral("botao_gateway_fora"));
    auto* back = new QPushButton(QStringLiteral("restabelecer"));
    back->setObjectName(QStringLiteral("botao_restabelecer"));
    s.line_left = new QLabel;
    s.gateway_left = new QLabel;
    ll->addWidget(new QLabel(QStringLiteral("duração")), 0, 0);
    ll->addWidget(duration, 0, 1);
    ll->addWidget(back, 0, 2);
    ll->addWidget(dead, 1, 0);
    ll->addWidget(s.line_left, 1, 1);
    ll->addWidget(gw, 1, 2);
    ll->addWidget(s.gateway_left, 1, 3);
    // The duration is read at the click, so a change made after the window was built counts.
    QObject::connect(dead, &QPushButton::clicked, [&s, duration] {
        s.run(QStringLiteral("linha-morta %1").arg(duration->value()));
    });
    QObject::connect(gw, &QPushButton::clicked, [&s, duration] {
        s.run(QStringLiteral("gateway-fora %1").arg(duration->value()));
    });
    QObject::connect(back, &QPushButton::clicked, [&s] {
        s.run(QStringLiteral("linha-morta 0"));
        s.run(QStringLiteral("gateway-fora 0"));
    });
    side->addWidget(link);

    auto* plant = new QGroupBox(QStringLiteral("Transformadores"));
    auto* pl = new QGridLayout(plant);
    s.physics = new QCheckBox(QStringLiteral("física (cargas, temperaturas, ventilação, TAP)"));
    s.physics->setObjectName(QStringLiteral("fisica"));
    pl->addWidget(s.physics, 0, 0, 1, 2);
    QObject::connect(s.physics, &QCheckBox::toggled,
                     [&s](bool on) { s.run(on ? QStringLiteral("fisica on") : QStringLiteral("fisica off")); });
    for (int t = 0; t < 2; ++t) {
        auto* spin = new QDoubleSpinBox;
        spin->setObjectName(QStringLiteral("carga_TR%1").arg(t + 1));
        // kMaxLoad is a fraction and the box shows percent, hence the factor of 100.
        spin->setRange(0, 100 * kMaxLoad);
        spin->setDecimals(0);
        spin->setSuffix(QStringLiteral(" %"));
        spin->setKeyboardTracking(false);
        // A starting figure for display only: the handler is connected afterwards, so no load
        // command is sent.
        spin->setValue(60);
        const QString tr = QStringLiteral("TR%1").arg(t + 1);
        QObject::connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                         [&s, tr](double v) { s.run(QStringLiteral("carga %1 %2").arg(tr).arg(v)); });
        pl->addWidget(new QLabel(QStringLiteral("carga %1").arg(tr)), t + 1, 0);
        pl->addWidget(spin, t + 1, 1);
        s.load[t] = spin;
    }
    s.factor = new QDoubleSpinBox;
    s.factor->setObjectName(QStringLiteral("fator_tempo"));
    s.factor->setRange(0, 100000);
    s.factor->setDecimals(0);
    // Taken from the controller before the handler is connected, so that --time-factor shows up
    // without being sent back as a command.
    s.factor->setValue(control.time_factor());
    s.factor->setKeyboardTracking(false);
    QObject::connect(s.factor, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                     [&s](double v) { s.run(QStringLiteral("fator-tempo %1").arg(v)); });
    pl->addWidget(new QLabel(QStringLiteral("fator de tempo (s de modelo por s)")), 3, 0);
    pl->addWidget(s.factor, 3, 1);
    side->addWidget(plant);

    auto* sc = new QGroupBox(QStringLiteral("Cenários"));
    auto* sl = new QGridLayout(sc);
    // Counts the buttons placed, two to a row: button n goes to row n / 2, column n % 2.
    int n = 0;
    for (const auto& scenario : scenarios()) {
        auto* b = new QPushButton(q(scenario.name));
        b->setObjectName(q("cenario_" + scenario.name));
        b->setToolTip(q(scenario.shows));
        const QString sname = q(scenario.name);
        // The name comes last in the command and may contain spaces, as in "cenario Falha de
        // sensor".
        QObject::connect(b, &QPushButton::clicked, [&s, sname] { s.run(QStringLiteral("cenario ") + sname); });
        sl->addWidget(b, n / 2, n % 2);
        ++n;
    }
    auto* stop = new QPushButton(QStringLiteral("parar cenário"));
    stop->setObjectName(QStringLiteral("cenario_parar"));
    QObject::connect(stop, &QPushButton::clicked, [&s] { s.run(QStringLiteral("cenario parar")); });
    sl->addWidget(stop, n / 2, n % 2);
    ++n;
    s.scenario = new QLabel;
    s.scenario->setObjectName(QStringLiteral("cenario_em_curso"));
    // Rounds up to the first row below the buttons: with five scenarios the stop button makes n 6
    // and the label goes to row 3; with four, n is 5 and it is row 3 again.
    sl->addWidget(s.scenario, (n + 1) / 2, 0, 1, 2);
    side->addWidget(sc);

    auto* logbox = new QGroupBox(QStringLiteral("Registro"));
    auto* lgl = new QVBoxLayout(logbox);
    s.log = new QPlainTextEdit;
    s.log->setObjectName(QStringLiteral("registro"));
    s.log->setReadOnly(true);
    // Old lines drop out of the view beyond this number; log_seen counts lines received, not lines
    // kept, so it is unaffected.
    s.log->setMaximumBlockCount(2000);
    s.log->setMinimumHeight(160);
    lgl->addWidget(s.log);
    side->addWidget(logbox, 1);

    // The window owns its state; a timer refreshes it from the case five times a second.
    auto* refresh = new QTimer(window);
    QObject::connect(refresh, &QTimer::timeout, [st] { st->refresh(); });
    refresh->start(200);
    // Fills the widgets before the window is first shown instead of leaving them blank until the
    // timer fires. It has to come after the last widget is created.
    st->refresh();
    window->resize(1300, 740);
    return window;
}

PanelApplication::PanelApplication(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv)) {}
// Defined here, where QApplication is a complete type, as the unique_ptr needs in order to delete
// it.
PanelApplication::~PanelApplication() = default;

// Needs a living PanelApplication, since qApp is dereferenced at once, and stop signals that are
// already blocked. Returns the event loop's exit code, or 1 if the signal descriptor cannot be
// made; stopping the servers is left to the caller.
int run_panel(Controller& control, const std::function<void()>& tick, sigset_t stop_signals) {
    QApplication& app = *qApp;
    // Held by a unique_ptr so that the window is gone before this function returns, while the
    // application and the controller still exist.
    std::unique_ptr<QWidget> window(make_panel(control, [] { return monotonic_seconds(); }));
    // Beside the program: at the right edge of the screen, as much of it as fits.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        window->resize(std::min(window->width(), free.width()), std::min(window->height(), free.height()));
        // QRect::right() is the last column inside the rectangle, hence the + 1: on a free area of
        // 0 to 1919, a window 1300 wide starts at 620.
        window->move(free.right() - window->width() + 1, free.top());
    }
    window->show();
    QTimer timer;
    // The tick runs in the window's own thread, so it never overlaps a refresh or a button's
    // command.
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(100);
    // The stop signals stay blocked in every thread; the event loop reads them from a signalfd and
    // ends, so no other thread ever posts to the window's thread.
    const int signal_fd = ::signalfd(-1, &stop_signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signal_fd < 0) {
        std::fprintf(stderr, "norvex_sim: cannot wait for the stop signals\n");
        return 1;
    }
    // On the heap so that it can be destroyed before its descriptor is closed.
    auto on_signal = std::make_unique<QSocketNotifier>(signal_fd, QSocketNotifier::Read);
    QObject::connect(on_signal.get(), &QSocketNotifier::activated, &app, [signal_fd, &app] {
        // Reads until the non-blocking descriptor is empty, so several pending signals are taken
        // in one go; calling quit again does no harm.
        signalfd_siginfo info{};
        while (::read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) app.quit();
    });
    // Closing the window ends the loop the same way a stop signal does.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int rc = app.exec();
    // The notifier goes first, so that it never watches a closed descriptor.
    on_signal.reset();
    ::close(signal_fd);
    return rc;
}

}  // namespace norvex_sim
