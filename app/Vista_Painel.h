// The main panel's drawing in a view that either fits it to the window (the whole case visible,
// scaled, keeping every widget where the form puts it) or shows it at the form's own size with
// scroll bars. The panel's widgets stay real widgets: they are embedded in the view's scene, so
// they keep taking clicks, focus and typing at any scale, and their text is drawn at the scaled
// size (crisp, not a stretched picture). The panel stays a child of the view, so the main window
// still finds each widget by its object name.
#pragma once

#include <QGraphicsView>

class QGraphicsProxyWidget;
class Ui_Quiral_Apresentacao;

class Vista_Painel : public QGraphicsView {
  public:
    // Takes `painel` (a widget of fixed size, usually the scroll area's contents) into the view.
    Vista_Painel(QWidget* painel, QWidget* pai);
    // Takes the main panel form's drawing out of its scroll area into a view put in the area's place.
    static Vista_Painel* Do_Formulario(Ui_Quiral_Apresentacao& ui);
    ~Vista_Painel() override;

    // true: the panel scales to the view; false: the form's own size, with scroll bars.
    void Define_Ajuste(bool ajustar);
    bool ajustado() const { return ajustar_; }
    // The scale the panel is drawn at now (1 at the form's own size).
    double Escala() const;
    QWidget* painel() const { return painel_; }

  protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    void Aplica_Escala();

    QWidget* painel_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    bool ajustar_ = true;
};
