// The trends window: the operator checks values in a tree (device, then quantity) and sees them
// plotted against clock time in engineering units, one vertical axis per unit, with a legend of
// the current values, a cursor that reads every curve at the mouse's time, wheel zoom and drag
// to pan, a pause of the live scroll and a choice of time span. It only reads the history; while
// it is hidden it does nothing at all.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Catalogo.h"
#include "Historico.h"

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPItemLine;
class QLabel;
class QMouseEvent;
class QTreeWidgetItem;
class Ui_Janela_Tendencias;

class Janela_Tendencias : public QMainWindow {
    Q_OBJECT
  public:
    // Indices of the span box.
    enum Periodo { Cinco_Minutos = 0, Uma_Hora = 1, Oito_Horas = 2, Tudo = 3 };
    static constexpr int ATUALIZACAO_MS = 1000;

    Janela_Tendencias(const Catalogo& catalogo, const Historico& historico, QWidget* parent = nullptr);
    ~Janela_Tendencias() override;

    // Checks or clears a value in the tree (as the operator's click does).
    void Seleciona(int slot, bool mostrar);
    // Values plotted, in tree order.
    std::vector<int> Selecionados() const;
    // The tree row of a value; null for a value the tree leaves out (status bits).
    QTreeWidgetItem* Item_Do_Slot(int slot) const;

    void Define_Periodo(Periodo p);
    // Pausing holds the time axis where it is; resuming follows the clock again. Zooming or
    // dragging the plot pauses too.
    void Pausa(bool pausar);
    bool Pausado() const;
    // Reads the history again and replots (the window does this every second while shown).
    void Redesenha();
    // Time span shown, ms since the epoch.
    std::pair<std::int64_t, std::int64_t> Intervalo() const;
    void Mostra_Intervalo(std::int64_t t0_ms, std::int64_t t1_ms);  // pauses

    // The cursor: a vertical line at t and the value of every curve at t below the plot.
    void Posiciona_Cursor(std::int64_t t_ms);
    QString Texto_Cursor() const;

    // Exports of what is shown (values and span). Empty on success, else the reason.
    QString Exporta_CSV(const QString& arquivo) const;
    QString Exporta_PNG(const QString& arquivo);

    QCustomPlot* grafico() const;
    // The curve of a plotted value; null when not plotted.
    QCPGraph* Curva(int slot) const;
    // The vertical axis of a plotted value.
    QCPAxis* Eixo(int slot) const;

  protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    struct Curva_Mostrada {
        int slot;
        QCPGraph* grafico;
        QCPAxis* eixo;
        QColor cor;
    };
    void Monta_Arvore();
    void Monta_Grafico();
    void Refaz_Curvas();
    void Ajusta_Eixos_Y();
    void Ajusta_Formato_Tempo(double segundos);
    void Atualiza_Legenda();
    void Atualiza_Cursor();
    void Atualiza_Barra();
    void Pede_Redesenho();
    void Mouse_Movido(QMouseEvent* e);
    void Escolhe_Arquivo(const QString& tipo, const std::function<QString(const QString&)>& exporta);
    // The value of a slot at t as the history knows it: the latest point at or before t.
    std::optional<Ponto_Historico> Ponto_Em(int slot, std::int64_t t_ms) const;

    const Catalogo& catalogo_;
    const Historico& historico_;
    std::unique_ptr<Ui_Janela_Tendencias> ui_;
    QTimer relogio_;
    std::vector<Curva_Mostrada> curvas_;
    std::map<QString, QCPAxis*> eixos_;
    QCPItemLine* cursor_ = nullptr;
    class QCPItemText* aviso_vazio_ = nullptr;  // what to do while nothing is checked
    bool legenda_no_grafico_ = true;
    void Mostra_Legenda(bool mostrar);
    // The exported picture's title: the station, the values (wrapped to `largura`), the period.
    QString Titulo_Exportacao(const QFontMetrics& medida, int largura) const;
    QLabel* label_historia_ = nullptr;
    std::int64_t t_cursor_ = 0;
    bool tem_cursor_ = false;
    bool redesenho_pedido_ = false;
    bool ajustando_ = false;  // the window itself moves the time axis
};
