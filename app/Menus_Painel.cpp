/*
 * Gives the main window its keyboard access and run buttons, and fits its status bar to the
 * window's width. Monta_Menus_Painel and Habilita_Run_Stop work on the form's own actions, so menu
 * entry, shortcut and toolbar button share one state. A corner widget that is to hold the run
 * buttons too must be in the menu bar before Monta_Menus_Painel runs. The status bar is served by
 * an event filter that the window owns, found again by object name when a refit is asked for.
 */
#include "Menus_Painel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QStatusBar>
#include <QEvent>

#include "Vista_Painel.h"
#include "ui_Tela_Inic_V03.h"

namespace {

void Atalho(QAction* acao, const QKeySequence& tecla) {
    acao->setShortcut(tecla);
    // The main window's shortcuts work wherever the focus is in it, the menus closed.
    acao->setShortcutContext(Qt::WindowShortcut);
}

// Refits the bar at each resize of the window. fonte_ keeps the font as it was at construction, so
// each fit starts from full size and the text grows back when the window widens.
class Ajuste_Barra : public QObject {
  public:
    explicit Ajuste_Barra(QMainWindow& janela)
        : QObject(&janela), janela_(janela), fonte_(janela.statusBar()->font()) {
        setObjectName(QStringLiteral("ajuste_Barra_Status"));
        QStatusBar* barra = janela.statusBar();
        barra->setSizeGripEnabled(false);
        // An explicit minimum overrides the one the bar's layout asks for; 0 would count as not
        // set.
        barra->setMinimumWidth(1);
        janela.installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == &janela_ && evento->type() == QEvent::Resize) Ajusta();
        return QObject::eventFilter(objeto, evento);
    }

    void Ajusta() {
        QStatusBar* barra = janela_.statusBar();
        const int largura = janela_.width();
        // Each of the bar's widgets with a font of the window's own (one with a font of its own
        // keeps it); set one by one, as the window's style sheet keeps a parent's font from its
        // children.
        const QList<QWidget*> itens = barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Each step takes 5 % of the original size off: 10 pt is tried as 10, 9.5, 9 and so on
        // down to 7. The first size that fits ends the search; if none does, the smallest stays.
        for (int passo = 0; passo <= 6; ++passo) {
            QFont f = fonte_;
            f.setPointSizeF(fonte_.pointSizeF() * (1.0 - 0.05 * passo));
            // resolve() is 0 while a widget has no font setting of its own. setFont changes that,
            // so the property marks the widgets sized here; without it the next step would pass
            // them over.
            for (QWidget* w : itens)
                if (w->font().resolve() == 0 || w->property("fonte_da_barra").toBool()) {
                    w->setFont(f);
                    w->setProperty("fonte_da_barra", true);
                }
            // The bar's layouts keep the sizes of the last font until told.
            for (QLayout* l : barra->findChildren<QLayout*>()) l->invalidate();
            barra->layout()->invalidate();
            if (barra->layout()->minimumSize().width() <= largura) return;
        }
    }

  private:
    QMainWindow& janela_;
    const QFont fonte_;
};

}  // namespace

void Ajusta_Barra_Status(QMainWindow& janela) {
    new Ajuste_Barra(janela);
}

void Reajusta_Barra_Status(QMainWindow& janela) {
    // The cast rests on the object name alone, so no other direct child of the window may carry
    // it. Before Ajusta_Barra_Status has run, nothing is found and nothing happens.
    if (auto* a = static_cast<Ajuste_Barra*>(
            janela.findChild<QObject*>(QStringLiteral("ajuste_Barra_Status"), Qt::FindDirectChildrenOnly)))
        a->Ajusta();
}

QAction* Monta_Menus_Painel(QMainWindow& janela, Ui_Quiral_Apresentacao& ui, Vista_Painel& vista) {
    // Mnemonics: Alt and the underlined letter opens a menu; F10 opens the first.
    ui.menuFile->setTitle(QStringLiteral("&Arquivo"));
    ui.menuConfigure->setTitle(QString::fromUtf8("&Configuração"));
    ui.menuProduto->setTitle(QStringLiteral("&Produto"));
    ui.menuRun_Stop->setTitle(QStringLiteral("&Run / Stop"));
    ui.actionExit->setText(QStringLiteral("&Fechar"));
    ui.action_Status->setText(QStringLiteral("&Status"));
    ui.action_Tendencias->setText(QString::fromUtf8("&Tendências"));
    ui.action_Alarmes->setText(QStringLiteral("&Alarmes"));
    ui.action_Config->setText(QString::fromUtf8("C&omunicação"));
    ui.actionTime->setText(QStringLiteral("T&ime"));
    ui.action_Play->setText(QStringLiteral("&Play"));
    ui.action_Pause->setText(QStringLiteral("P&ause"));
    ui.action_Stop->setText(QStringLiteral("&Stop"));

    Atalho(ui.action_Play, QKeySequence(Qt::Key_F5));
    Atalho(ui.action_Pause, QKeySequence(Qt::Key_F6));
    Atalho(ui.action_Stop, QKeySequence(Qt::Key_F7));
    Atalho(ui.action_Alarmes, QKeySequence(Qt::Key_F8));
    Atalho(ui.action_Tendencias, QKeySequence(Qt::Key_F9));

    auto* exibir = new QMenu(QStringLiteral("&Exibir"), janela.menuBar());
    exibir->setObjectName(QStringLiteral("menuExibir"));
    auto* ajustar = new QAction(QString::fromUtf8("A&justar à janela"), &janela);
    ajustar->setObjectName(QStringLiteral("action_Ajustar_Janela"));
    ajustar->setCheckable(true);
    Atalho(ajustar, QKeySequence(Qt::CTRL + Qt::Key_0));
    // True when nothing is stored yet. The state is set before toggled is connected, so the view
    // is told directly and start-up writes nothing to the settings.
    ajustar->setChecked(QSettings().value(QLatin1String(CHAVE_AJUSTAR), true).toBool());
    vista.Define_Ajuste(ajustar->isChecked());
    QObject::connect(ajustar, &QAction::toggled, &vista, [&vista](bool ligado) {
        vista.Define_Ajuste(ligado);
        QSettings().setValue(QLatin1String(CHAVE_AJUSTAR), ligado);
    });
    exibir->addAction(ajustar);
    janela.menuBar()->insertMenu(ui.menuRun_Stop->menuAction(), exibir);
    // Every shortcut works even while its menu entry is out of sight.
    janela.addAction(ajustar);

    // F10 opens the first menu, as on most desktops.
    auto* f10 = new QAction(&janela);
    f10->setObjectName(QStringLiteral("action_Abre_Menu"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WindowShortcut);
    // The handler keeps references to the window and `ui`, so the form object must outlive the
    // action.
    QObject::connect(f10, &QAction::triggered, &janela, [&janela, &ui] {
        QMenuBar* barra = janela.menuBar();
        barra->setFocus(Qt::ShortcutFocusReason);
        barra->setActiveAction(ui.menuFile->menuAction());
    });
    janela.addAction(f10);

    // Play, Pause and Stop one click away, in the menu bar's corner (the panel keeps its place).
    auto* botoes = new QToolBar;
    botoes->setObjectName(QStringLiteral("barra_Run_Stop"));
    botoes->setIconSize(QSize(16, 16));
    botoes->setToolButtonStyle(Qt::ToolButtonIconOnly);
    botoes->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 2px; }"));
    for (QAction* a : {ui.action_Play, ui.action_Pause, ui.action_Stop}) {
        // Needs the texts and shortcuts set above: "&Play" with F5 gives "Play (F5)". text()
        // returns a copy, so the action keeps its mnemonic.
        a->setToolTip(a->text().remove(QLatin1Char('&')) + QStringLiteral(" (") +
                      a->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(")"));
        botoes->addAction(a);
    }
    // A corner already laid out as a row takes the buttons at its front; otherwise they become the
    // corner widget themselves.
    QWidget* canto = janela.menuBar()->cornerWidget(Qt::TopRightCorner);
    if (canto != nullptr && qobject_cast<QHBoxLayout*>(canto->layout()) != nullptr) {
        static_cast<QHBoxLayout*>(canto->layout())->insertWidget(0, botoes);
        canto->adjustSize();
    } else {
        janela.menuBar()->setCornerWidget(botoes, Qt::TopRightCorner);
    }
    return ajustar;
}

void Habilita_Run_Stop(Ui_Quiral_Apresentacao& ui, bool play, bool pause, bool stop) {
    ui.action_Pause->setEnabled(pause);
    ui.action_Stop->setEnabled(stop);
    ui.action_Play->setEnabled(play);
}
