// A device's screen: one object per device owns its detail window and form, the widgets of its
// main-panel section, its operator fields and their handlers, and its refresh routine. The
// controller knows devices only through this base: it builds one screen per entry of the
// registry (Registro_Equipamentos.h), refreshes the ones whose flag is raised, and opens them.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Descricao_Equipamento.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMainWindow;
class QWidget;
class Marca_Qualidade;
class Sinalizacao_Rele;

// The LED pictures, loaded once and shared by every LED. A missing file gives an empty picture.
struct Imagens_Led {
    Imagens_Led();
    QPixmap Imagem_Led_ON, Imagem_Led_OF;
    QPixmap Imagem_Led_VR;  // red
    QPixmap Imagem_Led_VD;  // green
    QPixmap Imagem_Led_CZ;  // grey
    QPixmap Imagem_Led_AM;  // yellow
};

// What every screen is given by the controller.
struct Contexto_Tela {
    Estado_Supervisao& estado;
    const Imagens_Led& leds;
    // The statistics head of every refresh routine: the device's row of the statistics window and
    // its status-bar field.
    std::function<void(int eq)> atualiza_estatistica;

    // The relay signalling dialog the two Tavix relays share (Tela_Tavix.h): made by the first
    // relay screen and kept as long as the context.
    std::shared_ptr<Sinalizacao_Rele> sinalizacao_rele;
};

// Where a device sits on the main panel: the menu entry and picture button that open its window,
// and the sections (frames) that show its values. Null names where it has none.
struct Lugar_No_Painel {
    const char* acao_menu = nullptr;  // null: an entry is added at the end of the Produto menu
    const char* botao = nullptr;
    std::vector<const char*> secoes;
};

class Tela_Equipamento {
  public:
    Tela_Equipamento(const Descricao_Equipamento& descricao, Contexto_Tela& contexto, Lugar_No_Painel lugar);
    virtual ~Tela_Equipamento();
    Tela_Equipamento(const Tela_Equipamento&) = delete;
    Tela_Equipamento& operator=(const Tela_Equipamento&) = delete;

    const Descricao_Equipamento& Descricao() const { return descricao_; }
    int Equipamento() const { return descricao_.numero; }
    // The detail window, built hidden with the screen; closing it only hides it.
    QMainWindow* Janela() const { return janela_.get(); }

    // The main panel exists: take the section's widgets, wire its buttons and fields, the menu
    // entry and the picture button, and put the quality marks on its sections and window.
    void Liga_Painel(QMainWindow& painel);
    // The refresh routine (the statistics head first) and the opener, under the names each device
    // gives them.
    virtual void Atualiza() = 0;
    virtual void Abre() = 0;
    // Runs at the end of every 10 ms tick, after the dispatch.
    virtual void Apos_Despacho() {}
    // Shows the device's sections and window as live or not.
    void Mostra_Qualidade();
    // What the device's sections show as live or not is no longer so (its values grew older than
    // its expected period, or the line stopped answering): the next refresh must show it.
    bool Qualidade_Mudou() const;
    // The program is ending: signals of its windows are blocked, so no handler runs on a screen
    // that is going.
    void Silencia();

  protected:
    Estado_Supervisao& estado() const { return contexto_.estado; }
    const Imagens_Led& leds() const { return contexto_.leds; }
    // Slot n's row of the catalogue.
    const Valor_Catalogo& Linha(int n) const { return contexto_.estado.catalogo().Slot(n); }
    // Slot n's value: as a number (an operator's echo may have a fraction) and as a whole number.
    double Valor(int n) const { return contexto_.estado.Read_Regitro_RS485[n].Value.num(); }
    long long Bits(int n) const { return contexto_.estado.Read_Regitro_RS485[n].Value.toInt(); }

    void Atualiza_Estatistica() { contexto_.atualiza_estatistica(Equipamento()); }
    // Opener: closes the window if open and shows it again (bringing it to the front); true the
    // first time, when the window's handlers are to be wired.
    bool Mostra_Janela();
    // The main panel's widget of that object name (a missing one is a programming error).
    template <typename W>
    W* Do_Painel(const QString& nome) const;
    // The detail window's widget of that object name (a missing one is a programming error).
    template <typename W>
    W* Da_Janela(const QString& nome) const;
    // The main panel, null before it exists.
    QWidget* Painel() const { return painel_; }
    // Wires the device's own main-panel buttons and fields; called once by Liga_Painel.
    virtual void Liga_Secao() = 0;
    // The window's central widget and its tabs: a tab that comes to the front is refreshed.
    void Liga_Abas();

    void Led(QLabel* led, bool aceso) const;
    // A command button whose write goes to slot `slot_escrita` (with `valor`; < 0: any value): its
    // mark says the write is queued, on the line or tried again until the device takes it, or given
    // up (until the next command of that slot).
    void Marca_Comando(QWidget* botao, int slot_escrita, long valor = -1) const;
    // A field that shows read slot `slot`: marked "Falha de leitura" while its latest read was
    // answered with an exception or 65535.
    void Marca_Valor(QWidget* campo, int slot) const;
    static void Conecta(QAbstractButton* botao, QObject* contexto, std::function<void()> acao);

  private:
    QWidget* Widget_Do_Painel(const QString& nome) const;
    QWidget* Widget_Da_Janela(const QString& nome) const;

    const Descricao_Equipamento& descricao_;
    Contexto_Tela& contexto_;
    const Lugar_No_Painel lugar_;
    std::unique_ptr<QMainWindow> janela_;
    QWidget* painel_ = nullptr;
    bool janela_ligada_ = false;
    std::unique_ptr<Marca_Qualidade> marca_;
};

template <typename W>
W* Tela_Equipamento::Do_Painel(const QString& nome) const {
    return static_cast<W*>(Widget_Do_Painel(nome));
}

template <typename W>
W* Tela_Equipamento::Da_Janela(const QString& nome) const {
    return static_cast<W*>(Widget_Da_Janela(nome));
}

// Writing into widgets: a text into a field, a picture into an LED, each only when it differs.
// A widget on a tab the operator is not looking at, in a window that is open, is left as it is:
// the window refreshes its device when another tab is shown, before it paints. Everything else is
// written (a closed window's widgets too, so a window always opens on current values).
bool Em_Aba_Oculta(const QWidget* w);
void Escreve_Campo(QLineEdit* campo, const QString& texto);
void Mostra_Led(QLabel* led, const QPixmap& imagem);
void Escreve_Estilo(QWidget* w, const QString& estilo);
inline QString Texto(const std::string& s) {
    return QString::fromStdString(s);
}
inline QString Texto(const char* s) {
    return QString::fromUtf8(s);
}
