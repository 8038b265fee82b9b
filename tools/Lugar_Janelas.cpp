/*
 * Places the application's secondary top-level windows as they open and remembers where they were
 * left. An event filter on the whole application sees Show and Hide: a show runs the placement,
 * which reads the geometry stored under the window's object name and fits it to the usable area,
 * and a hide writes that geometry back to QSettings. Windows without a remembered place that still
 * fits are centred below the main window's menu bar. The first show also gives non-dialog windows
 * an Esc action, unless one of their actions has it already.
 */
#include "Lugar_Janelas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace {

// A window whose own menus already close it with Esc.
bool Tem_Esc(const QWidget* janela) {
    // findChildren searches recursively, so actions inside menus and nested widgets count too.
    for (const QAction* a : janela->findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::Key_Escape)) return true;
    return false;
}

// The object name is the whole identity: two windows with the same name share one stored place.
QString Chave(const QWidget* janela) {
    return QStringLiteral("janelas/") + janela->objectName() + QStringLiteral("/geometria");
}

}  // namespace

Lugar_Janelas::Lugar_Janelas(QMainWindow* principal)
    : QObject(principal), principal_(principal), janela_principal_(principal) {
    qApp->installEventFilter(this);
}

Lugar_Janelas::~Lugar_Janelas() {
    qApp->removeEventFilter(this);
}

QRect Lugar_Janelas::Area() const {
    QRect area = tela_;
    if (area.isNull()) {
        QScreen* tela = principal_ ? principal_->screen() : QGuiApplication::primaryScreen();
        if (tela == nullptr) return {};
        area = tela->availableGeometry();
    }
    if (principal_ && principal_->isVisible()) {
        const QMenuBar* barra = janela_principal_->menuBar();
        const int abaixo = barra->mapToGlobal(QPoint(0, barra->height())).y();
        // A bar whose lower edge falls outside the area, as on another screen, leaves the area
        // whole.
        if (abaixo > area.top() && abaixo < area.bottom()) area.setTop(abaixo);
    }
    return area;
}

// Windows with a parent are left alone, as are popups, tooltips and other types besides plain
// windows and dialogs.
bool Lugar_Janelas::Cuida_De(QWidget* janela) const {
    if (janela == principal_ || !janela->isWindow() || janela->parentWidget() != nullptr) return false;
    if (janela->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    const Qt::WindowType tipo = janela->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog;
}

void Lugar_Janelas::Posiciona(QWidget* janela) {
    const QRect area = Area();
    if (area.isEmpty()) return;
    // The frame the window system adds, as the main window has it (none off screen).
    QMargins moldura;
    if (principal_) {
        const QRect f = principal_->frameGeometry(), g = principal_->geometry();
        moldura = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const QRect util = area.marginsRemoved(moldura);
    QRect lugar(QPoint(0, 0), janela->size());
    bool lembrado = false;
    const QByteArray guardado = QSettings().value(Chave(janela)).toByteArray();
    if (!guardado.isEmpty()) {
        const QRect antes = janela->geometry();
        if (janela->restoreGeometry(guardado)) {
            lugar = janela->geometry();
            // A place even partly outside the usable area is dropped, but its size is still used
            // for the centred window.
            lembrado = util.contains(lugar);
        }
        // restoreGeometry is used only to decode the bytes, so the window goes back before the
        // final place is worked out.
        janela->setGeometry(antes);
    }
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
    // With 1000x700 usable, a stored 1200x300 and a minimum of 400x350 give 1000x350.
    QSize tamanho = lugar.size().boundedTo(util.size()).expandedTo(minimo.boundedTo(util.size()));
    tamanho = tamanho.boundedTo(janela->maximumSize());
    if (!lembrado) {
        lugar = QRect(QPoint(0, 0), tamanho);
        lugar.moveCenter(util.center());
    } else {
        lugar.setSize(tamanho);
    }
    // Inside the area whatever the size asked.
    lugar.moveLeft(std::max(util.left(), std::min(lugar.left(), util.right() - lugar.width() + 1)));
    // QRect::bottom() is inclusive, hence the + 1: for an area from 100 to 699, a window 200 high
    // may start at 500 at most.
    lugar.moveTop(std::max(util.top(), std::min(lugar.top(), util.bottom() - lugar.height() + 1)));
    // `lugar` is the window without its frame: the frame fits the area around it.
    if (janela->geometry() != lugar) janela->setGeometry(lugar);
}

void Lugar_Janelas::Guarda(QWidget* janela) {
    // Unnamed windows would all overwrite the same key.
    if (janela->objectName().isEmpty()) return;
    QSettings().setValue(Chave(janela), janela->saveGeometry());
}

void Lugar_Janelas::Guarda_Todas() {
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible() && Cuida_De(janela)) Guarda(janela);
}

bool Lugar_Janelas::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if ((tipo == QEvent::Show || tipo == QEvent::Hide) && objeto->isWidgetType()) {
        auto* janela = static_cast<QWidget*>(objeto);
        if (Cuida_De(janela)) {
            if (tipo == QEvent::Show) {
                Posiciona(janela);
                // Esc closes it, as its close button does.
                if (!com_esc_.contains(janela) && qobject_cast<QDialog*>(janela) == nullptr && !Tem_Esc(janela)) {
                    auto* fechar = new QAction(QStringLiteral("Fechar"), janela);
                    fechar->setObjectName(QStringLiteral("acao_Fechar_Esc"));
                    fechar->setShortcut(QKeySequence(Qt::Key_Escape));
                    fechar->setShortcutContext(Qt::WindowShortcut);
                    QObject::connect(fechar, &QAction::triggered, janela, [janela] { janela->close(); });
                    janela->addAction(fechar);
                    com_esc_.insert(janela);
                    // Forgets the pointer, since a later window may get the same address and would
                    // then miss its Esc action.
                    QObject::connect(janela, &QObject::destroyed, this,
                                     [this, janela] { com_esc_.remove(janela); });
                }
            } else if (!janela->isMinimized()) {
                Guarda(janela);
            }
        }
    }
    return QObject::eventFilter(objeto, evento);
}
