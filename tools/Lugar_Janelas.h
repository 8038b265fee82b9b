// Where the program's windows open: on the screen of the main window, centred in the part of it
// that lies below the main window's menu bar, never larger than that part; a window the operator
// moved or resized opens again where it was left (kept across runs, as long as it still fits).
// Every window also closes with Esc. It watches the application's windows as they are shown, so
// no window has to place itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

class QMainWindow;
class QWidget;

class Lugar_Janelas : public QObject {
  public:
    explicit Lugar_Janelas(QMainWindow* principal);
    ~Lugar_Janelas() override;

    // The area windows may use, in global coordinates: the main window's screen's available
    // area, below the main window's menu bar.
    QRect Area() const;
    // A screen of this size in place of the real one (pictures and tests of a given desk).
    void Define_Tela(const QRect& tela) { tela_ = tela; }
    // Where `janela` goes now (its frame inside the area; remembered place first).
    void Posiciona(QWidget* janela);
    // Remembers where every open window is (the program ends with them open).
    void Guarda_Todas();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool Cuida_De(QWidget* janela) const;
    void Guarda(QWidget* janela);

    QPointer<QWidget> principal_;
    QMainWindow* const janela_principal_;  // the same, as the main window it is
    QRect tela_;
    QSet<QWidget*> com_esc_;
};
