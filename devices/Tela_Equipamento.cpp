/*
 * Drives one device's screen: its detail window, the button or menu entry that opens it, and the
 * marks that tell live values from stale ones. Liga_Painel needs the main panel already built; it
 * wires the opening actions, registers the sections to be marked and shows the first quality. The
 * helpers at the end write only what has changed, and two of them skip hidden tabs; a tab brought
 * to the front calls Atualiza to catch up.
 */
#include "Tela_Equipamento.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "Marca_Campo.h"
#include "Marca_Qualidade.h"

// Each picture is loaded once, and its copies keep the cache key that Mostra_Led compares. QPixmap
// needs the QGuiApplication to exist first.
Imagens_Led::Imagens_Led()
    : Imagem_Led_ON(QStringLiteral("Imagem/led_on.png")),
      Imagem_Led_OF(QStringLiteral("Imagem/led_of.png")),
      Imagem_Led_VR(QStringLiteral("Imagem/led_vermelho.png")),
      Imagem_Led_VD(QStringLiteral("Imagem/led_verde.png")),
      Imagem_Led_CZ(QStringLiteral("Imagem/led_cinza.png")),
      Imagem_Led_AM(QStringLiteral("Imagem/led_amarelo.png")) {}

Tela_Equipamento::Tela_Equipamento(const Descricao_Equipamento& descricao, Contexto_Tela& contexto,
                                   Lugar_No_Painel lugar)
    : descricao_(descricao),
      contexto_(contexto),
      lugar_(std::move(lugar)),
      janela_(std::make_unique<QMainWindow>()),
      marca_(std::make_unique<Marca_Qualidade>()) {}

Tela_Equipamento::~Tela_Equipamento() = default;

void Tela_Equipamento::Liga_Painel(QMainWindow& painel) {
    // Set first, because Widget_Do_Painel aborts while painel_ is null.
    painel_ = &painel;
    QAction* acao = nullptr;
    if (lugar_.acao_menu != nullptr) {
        acao = painel.findChild<QAction*>(QString::fromLatin1(lugar_.acao_menu));
        if (acao == nullptr) Widget_Do_Painel(QString::fromLatin1(lugar_.acao_menu));  // reports it
    } else if (auto* produto = painel.findChild<QMenu*>(QStringLiteral("menuProduto"))) {
        // A device the panel's form does not know gets its entry at the end of the menu, worded
        // as the others ("12 - <full name>").
        acao = produto->addAction(QStringLiteral("%1 - %2")
                                      .arg(descricao_.numero, 2, 10, QLatin1Char('0'))
                                      .arg(QString::fromUtf8(descricao_.descricao)));
        acao->setObjectName(QStringLiteral("action_") + QString::fromLatin1(descricao_.sufixo_status));
    }
    // The panel is the context object, so the connection ends with it; the lambda keeps this, so
    // the screen must outlive any trigger.
    if (acao != nullptr) QObject::connect(acao, &QAction::triggered, &painel, [this] { Abre(); });
    if (lugar_.botao != nullptr)
        Conecta(Do_Painel<QAbstractButton>(QString::fromLatin1(lugar_.botao)), &painel, [this] { Abre(); });
    Liga_Secao();
    for (const char* secao : lugar_.secoes) marca_->Adiciona(Do_Painel<QWidget>(QString::fromLatin1(secao)));
    // The window's content must be in place by now, since Adiciona ignores a null widget.
    marca_->Adiciona(janela_->centralWidget());
    Liga_Abas();
    Mostra_Qualidade();
}

void Tela_Equipamento::Liga_Abas() {
    // The refresh routine leaves the fields of the hidden tabs of an open window alone; a tab that
    // comes to the front shows the device's current values before it paints.
    for (QTabWidget* abas : janela_->findChildren<QTabWidget*>())
        QObject::connect(abas, &QTabWidget::currentChanged, janela_.get(), [this] { Atualiza(); });
}

void Tela_Equipamento::Mostra_Qualidade() {
    Estado_Supervisao& e = contexto_.estado;
    // The time of the last good read matters only to a section that is not live.
    const bool vivo = e.Equipamento_Vivo(Equipamento());
    marca_->Mostra(vivo, vivo ? 0 : e.Ultima_Leitura_Boa_Equipamento(Equipamento()),
                   e.Equipamento_Desativado(Equipamento()));
}

void Tela_Equipamento::Marca_Comando(QWidget* botao, int slot_escrita, long valor) const {
    if (botao == nullptr || slot_escrita < 0 || slot_escrita >= DEFAULT_MAX_REGISTRE) return;
    const Write_Registro_Dic& w = contexto_.estado.Write_Registro_RS485[slot_escrita];
    // A negative valor matches whatever the slot holds; otherwise, of several buttons writing to
    // one slot, only those whose value is the one held there take the mark.
    const bool deste = valor < 0 || w.Value.load() == Numero(valor);
    // A pending write on the line wins over its retry count; off the line, Retry 2 gives Repetindo
    // and Retry 3 gives Na_Fila. A give-up counts only for the current request: Desistido 4 with
    // Pedido 4 gives Desistiu, with Pedido 5 Normal.
    Situacao_Campo s = Situacao_Campo::Normal;
    if (deste && w.Flag.load())
        s = w.Na_Linha.load() != 0 ? Situacao_Campo::Na_Linha
            : w.Retry.load() < 3   ? Situacao_Campo::Repetindo
                                   : Situacao_Campo::Na_Fila;
    else if (deste && w.Desistido.load() != 0 && w.Desistido.load() == w.Pedido.load())
        s = Situacao_Campo::Desistiu;
    Marca_Campo(botao, s);
}

void Tela_Equipamento::Marca_Valor(QWidget* campo, int slot) const {
    if (campo == nullptr) return;
    Marca_Campo(campo, contexto_.estado.qualidade.Valor_Ruim(slot) ? Situacao_Campo::Falha_Leitura : Situacao_Campo::Normal);
}

bool Tela_Equipamento::Qualidade_Mudou() const {
    // Empty until the first Mostra, which counts as a change so that the look gets applied.
    const std::optional<bool> mostrado = marca_->mostrado();
    return !mostrado || *mostrado != contexto_.estado.Equipamento_Vivo(Equipamento());
}

void Tela_Equipamento::Silencia() {
    auto silencia = [](QObject* janela) {
        // findChildren reaches every depth but leaves out the window itself, hence this line;
        // objects created later stay unblocked.
        janela->blockSignals(true);
        for (QObject* o : janela->findChildren<QObject*>()) o->blockSignals(true);
    };
    silencia(janela_.get());
}

// True only at the first opening, so a caller can do one-time wiring then. Closing first makes
// show act even on a window already open.
bool Tela_Equipamento::Mostra_Janela() {
    janela_->close();
    janela_->show();
    if (janela_ligada_) return false;
    janela_ligada_ = true;
    return true;
}

QWidget* Tela_Equipamento::Widget_Do_Painel(const QString& nome) const {
    QObject* o = painel_ != nullptr ? painel_->findChild<QObject*>(nome) : nullptr;
    // A missing name ends the program, so callers get a non-null widget; the isWidgetType test
    // makes the static_cast below valid.
    if (o == nullptr || !o->isWidgetType()) {
        std::fprintf(stderr, "%s: the main panel has no widget %s\n", descricao_.nome, qPrintable(nome));
        std::abort();
    }
    return static_cast<QWidget*>(o);
}

QWidget* Tela_Equipamento::Widget_Da_Janela(const QString& nome) const {
    QWidget* w = janela_->findChild<QWidget*>(nome);
    if (w == nullptr) {
        std::fprintf(stderr, "%s: the detail window has no widget %s\n", descricao_.nome, qPrintable(nome));
        std::abort();
    }
    return w;
}

void Tela_Equipamento::Led(QLabel* led, bool aceso) const {
    Mostra_Led(led, aceso ? contexto_.leds.Imagem_Led_ON : contexto_.leds.Imagem_Led_OF);
}

// The connection ends when contexto is destroyed. An empty acao would throw at the click.
void Tela_Equipamento::Conecta(QAbstractButton* botao, QObject* contexto, std::function<void()> acao) {
    QObject::connect(botao, &QAbstractButton::clicked, contexto, [acao = std::move(acao)] { acao(); });
}

// In a closed window both are invisible and the answer is false, so its fields are still written.
bool Em_Aba_Oculta(const QWidget* w) {
    return !w->isVisible() && w->window()->isVisible();
}

// An unchanged text is not written again, but the field shows a value all the same: what the
// operator typed before it no longer counts as typed (setText would have cleared that too).
void Escreve_Campo(QLineEdit* campo, const QString& texto) {
    // Skipped fields catch up through currentChanged, which Liga_Abas ties to Atualiza.
    if (campo == nullptr || Em_Aba_Oculta(campo)) return;
    if (campo->text() != texto)
        campo->setText(texto);
    else
        campo->setModified(false);
}

// Copies of one picture share its cache key; empty pictures all have key 0.
void Mostra_Led(QLabel* led, const QPixmap& imagem) {
    if (Em_Aba_Oculta(led)) return;
    if (led->pixmap(Qt::ReturnByValue).cacheKey() != imagem.cacheKey()) led->setPixmap(imagem);
}

// Does not skip hidden tabs, so a style can be up to date before its tab shows.
void Escreve_Estilo(QWidget* w, const QString& estilo) {
    if (w->styleSheet() != estilo) w->setStyleSheet(estilo);
}
