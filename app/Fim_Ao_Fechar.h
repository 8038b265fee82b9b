// Watches the main panel: its close ends the program, whatever other windows are open.
#pragma once

#include <QObject>
#include <functional>

class Fim_Ao_Fechar : public QObject {
  public:
    // `ao_fechar` runs at the close itself (polling stops there); every other window then closes
    // and the event loop ends.
    explicit Fim_Ao_Fechar(std::function<void()> ao_fechar) : ao_fechar_(std::move(ao_fechar)) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    std::function<void()> ao_fechar_;
};

// Blocks the signals of `janela` and of everything in it: closing a window ends the edit of the
// field that has its focus, and no handler may then run on a controller that is going.
void Silencia_Janela(QObject* janela);
