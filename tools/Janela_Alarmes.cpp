/*
 * Shows the alarm list and the event journal in one window and passes the operator's
 * acknowledgements and suspensions to the alarm service. A 250 ms timer calls Atualiza, which
 * rebuilds the list when the service's version number has moved and asks for the journal again
 * when it is stale and on screen. Journal queries and CSV exports run on Qt's thread pool with a
 * copy of the filter, and future watchers bring the answers to handlers set in the constructor.
 * Without a store, or when it can neither be read nor written, the journal rows come from the
 * recent events in memory. Models, widgets and flags are touched on the GUI thread alone, so they
 * carry no locks.
 */
#include "Janela_Alarmes.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "Banco_Dados.h"
#include "Diario_Recente.h"
#include "Qualidade.h"
#include "ui_Janela_Alarmes.h"

namespace {

QString Texto_Qt(const std::string& s) {
    return QString::fromStdString(s);
}

// Local time of an epoch count in milliseconds. Zero or less stands for "no such moment" and gives
// an empty text, so a cell stays blank instead of showing 1970.
QString Hora(std::int64_t ms) {
    if (ms <= 0) return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The list shows day, month and time; the year is in the tooltip.
QString Hora_Curta(std::int64_t ms) {
    if (ms <= 0) return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd/MM HH:mm:ss"));
}

// The journal's times, to the millisecond (events a few ms apart keep their order by eye).
QString Hora_Ms(std::int64_t ms) {
    if (ms <= 0) return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
}

// True for both unacknowledged states, active or already returned. The row colours, the bold font
// and the reduced view all rest on this test; a suspended alarm does not pass it.
bool Nao_Reconhecido(Estado_Alarme e) {
    return e == Estado_Alarme::Ativo_Nao_Reconhecido || e == Estado_Alarme::Retornou_Nao_Reconhecido;
}

// The colours of the list: an unacknowledged alarm stands out on its severity's colour; an
// acknowledged active one keeps the colour in its text; the rest is plain or greyed.
QColor Cor_Severidade(Severidade s) {
    switch (s) {
        case Severidade::Trip: return QColor(200, 0, 0);
        case Severidade::Alarme: return QColor(230, 120, 0);
        // Falha shares the default branch, so a severity outside the three named ones is drawn in
        // the same yellow.
        case Severidade::Falha:
        default: return QColor(190, 160, 0);
    }
}

}  // namespace

// ---- The alarm list ----------------------------------------------------------------------

class Modelo_Lista_Alarmes : public QAbstractTableModel {
  public:
    // COLUNAS comes last and so equals the number of columns. The headings below and the width
    // samples in the constructor follow this order: a column inserted here needs its entry in
    // both.
    enum Coluna { ESTADO, SEVERIDADE, EQUIPAMENTO, ALARME, ATIVO_DESDE, RETORNOU, RECONHECIDO, COLUNAS };

    // Replaces the whole content with a model reset, which also clears the selection of the
    // attached view. Atualiza therefore collects the selected ids before calling this and selects
    // them again afterwards.
    void Mostra(std::vector<Alarme_Na_Lista> lista) {
        beginResetModel();
        lista_ = std::move(lista);
        endResetModel();
    }
    // No range check here: callers test the row against rowCount() first.
    const Alarme_Na_Lista& Linha(int r) const { return lista_[static_cast<std::size_t>(r)]; }

    // A valid parent has no children, which is how a flat table answers Qt's tree-shaped
    // interface.
    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(lista_.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : COLUNAS; }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
        static const char* const titulos[COLUNAS] = {"Estado",      "Severidade", "Equipamento",  "Alarme",
                                                     "Ativo desde", "Retornou",   "Reconhecimento"};
        return QString::fromUtf8(titulos[secao]);
    }

    QVariant data(const QModelIndex& i, int papel) const override {
        // The row is checked because Linha indexes the vector directly. An unknown column needs no
        // check, as it falls through the switches to an empty value.
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const Alarme_Na_Lista& a = Linha(i.row());
        const Situacao_Alarme& s = a.situacao;
        const Definicao_Alarme& d = a.definicao;
        if (papel == Qt::DisplayRole) {
            switch (i.column()) {
                case ESTADO: {
                    // The state text gathers suffixes in a fixed order: a suspended alarm that
                    // also oscillates reads as the state, " até 05/03 14:00:00", then " ·
                    // oscilante".
                    QString t = QString::fromUtf8(Texto_Estado(s.estado));
                    // The reason is in the tooltip: a long one would crowd the column.
                    if (s.estado == Estado_Alarme::Suspenso) t += QStringLiteral(" até ") + Hora_Curta(s.suspenso_ate_ms);
                    if (a.oscilante) t += QStringLiteral(" · oscilante");
                    if (a.restaurado) t += QStringLiteral(" · restaurado");
                    return t;
                }
                case SEVERIDADE: return QString::fromUtf8(Texto_Severidade(d.severidade));
                case EQUIPAMENTO: return Texto_Qt(d.equipamento_nome);
                case ALARME: return Texto_Qt(d.texto);
                case ATIVO_DESDE: return Hora_Curta(s.ativo_desde_ms);
                // Blank while the alarm is active, whatever retornou_ms holds, so that a return
                // time is not read beside an alarm that is on.
                case RETORNOU: return s.ativo ? QString() : Hora_Curta(s.retornou_ms);
                case RECONHECIDO:
                    // An empty name means nobody has acknowledged it; the time is then left out as
                    // well.
                    return s.reconhecido_por.empty()
                               ? QString()
                               : Texto_Qt(s.reconhecido_por) + QStringLiteral(" ") + Hora_Curta(s.reconhecido_ms);
            }
            return {};
        }
        if (papel == Qt::ToolTipRole) {
            switch (i.column()) {
                case ATIVO_DESDE: return Hora(s.ativo_desde_ms);
                case RETORNOU: return s.ativo ? QString() : Hora(s.retornou_ms);
                case RECONHECIDO: return s.reconhecido_por.empty() ? QString() : Hora(s.reconhecido_ms);
                case ESTADO:
                    // Suspension is tested before restoration, so a row that is both explains the
                    // suspension. This tooltip is where the operator's reason is shown.
                    if (s.estado == Estado_Alarme::Suspenso)
                        return QString::fromUtf8(Texto_Estado(s.estado)) + QStringLiteral(" até ") +
                               Hora(s.suspenso_ate_ms) + QStringLiteral(": ") + Texto_Qt(s.motivo_suspensao);
                    if (a.restaurado)
                        return data(i, Qt::DisplayRole).toString() +
                               QString::fromUtf8(": estado guardado antes do reinício, à espera de uma leitura do "
                                                 "seu registro que o confirme ou o encerre");
                    return data(i, Qt::DisplayRole);
                default: return data(i, Qt::DisplayRole);
            }
        }
        if (papel == Qt::BackgroundRole && Nao_Reconhecido(s.estado)) {
            // lighter(175) multiplies the HSV value by 1.75 and takes what exceeds the maximum out
            // of the saturation. The trip red (200, 0, 0) would reach value 350, 95 above 255, so
            // its saturation drops from 255 to 160 and the result is about (255, 95, 95).
            QColor c = Cor_Severidade(d.severidade);
            // Returned to normal and still unacknowledged: the same colour, paler.
            if (s.estado == Estado_Alarme::Retornou_Nao_Reconhecido) c = c.lighter(175);
            return QBrush(c);
        }
        if (papel == Qt::ForegroundRole) {
            // White goes with the full severity colour behind an active unacknowledged row. A
            // returned unacknowledged row has the paler background and matches none of these
            // tests, so it keeps the default text colour.
            if (s.estado == Estado_Alarme::Ativo_Nao_Reconhecido) return QBrush(Qt::white);
            if (s.estado == Estado_Alarme::Ativo_Reconhecido) return QBrush(Cor_Severidade(d.severidade));
            if (s.estado == Estado_Alarme::Normal || s.estado == Estado_Alarme::Fora_De_Servico)
                return QBrush(QColor(120, 120, 120));
        }
        // Bold text is wider than the table's normal font, which is why column widths are measured
        // in bold in the constructor and in Alarga_Colunas.
        if (papel == Qt::FontRole && Nao_Reconhecido(s.estado)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }

  private:
    std::vector<Alarme_Na_Lista> lista_;
};

// ---- The journal -------------------------------------------------------------------------

class Modelo_Eventos : public QAbstractTableModel {
  public:
    // Column order of the journal, shared with the headings below and with the width samples in
    // the constructor; COLUNAS again serves as the count.
    enum Coluna { HORA, EQUIPAMENTO, TIPO, TEXTO, SEVERIDADE, ESTADO, USUARIO, DETALHE, COLUNAS };

    void Mostra(std::vector<Evento> eventos) {
        beginResetModel();
        eventos_ = std::move(eventos);
        endResetModel();
    }
    const std::vector<Evento>& Eventos() const { return eventos_; }

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(eventos_.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : COLUNAS; }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
        static const char* const titulos[COLUNAS] = {"Hora",   "Equipamento", "Tipo",    "Texto",
                                                     "Severidade", "Estado", "Usuário", "Detalhe"};
        return QString::fromUtf8(titulos[secao]);
    }

    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        // Other columns repeat their text as a tooltip so that a cut cell can still be read. The
        // time column has none, since it already shows the year and the milliseconds.
        if (papel == Qt::ToolTipRole && i.column() != HORA) return data(i, Qt::DisplayRole);
        if (papel != Qt::DisplayRole) return {};
        const Evento& e = eventos_[static_cast<std::size_t>(i.row())];
        switch (i.column()) {
            case HORA: return Hora_Ms(e.t_ms);
            case EQUIPAMENTO: return Texto_Qt(e.equipamento_nome);
            case TIPO: return QString::fromUtf8(Texto_Tipo_Evento(e.tipo));
            case TEXTO: return Texto_Qt(e.texto);
            case SEVERIDADE:
                // The severity is shown for events tied to an alarm; with an empty alarm id the
                // field says nothing about the event and the cell stays blank.
                return e.alarme_id.empty() ? QString() : QString::fromUtf8(Texto_Severidade(e.severidade));
            case ESTADO:
                // Transitions and operator actions carry an alarm state worth showing. For other
                // event types the cell is blank rather than showing whatever value the field
                // holds.
                return e.tipo == Evento::Tipo::Transicao || e.tipo == Evento::Tipo::Acao
                           ? QString::fromUtf8(Texto_Estado(e.estado))
                           : QString();
            case USUARIO: return Texto_Qt(e.usuario);
            case DETALHE: return Texto_Qt(e.detalhe);
        }
        return {};
    }

  private:
    std::vector<Evento> eventos_;
};

// ---- The window --------------------------------------------------------------------------

// The store's queries and exports run on Qt's pool; each answer comes back as a finished watcher
// on the GUI thread. An answer to a query asked before the latest one is dropped.
struct Janela_Alarmes::Trabalhos {
    QFutureWatcher<Resultado_Eventos> consulta;
    bool consultando = false;        // from the question until its answer is shown
    bool consulta_pendente = false;  // a newer filter came while one was running
    // One export at a time: unlike a second query, which is remembered as pending, a second export
    // is refused.
    bool exportando = false;
    QFutureWatcher<QString> exportacao;
    // The caller's callback for the running export, called with an empty text on success or the
    // error otherwise. It may be empty, and the next export replaces it.
    std::function<void(const QString&)> fim_exportacao;
};

// Suspension times offered to the operator, as label and milliseconds: "15 min" is 15 * 60,000 =
// 900,000. The constructor preselects by position, so a new entry placed before "1 h" would change
// the default.
const std::vector<std::pair<QString, std::int64_t>>& Janela_Alarmes::Duracoes() {
    static const std::vector<std::pair<QString, std::int64_t>> d{
        {QStringLiteral("15 min"), 15 * 60'000},      {QStringLiteral("1 h"), 60 * 60'000},
        {QStringLiteral("4 h"), 4 * 60 * 60'000},      {QStringLiteral("8 h"), 8 * 60 * 60'000},
        {QStringLiteral("24 h"), 24 * 60 * 60'000},
    };
    return d;
}

// The service, the recent events and the catalogue are held by reference and the store by plain
// pointer, so they must outlive the window. The store may be null, which means there is no record
// on disk.
Janela_Alarmes::Janela_Alarmes(Servico_Alarmes& alarmes, Banco_Dados* banco, const Diario_Recente& recentes,
                               const Catalogo& catalogo, std::string usuario)
    : alarmes_(alarmes),
      banco_(banco),
      recentes_(recentes),
      catalogo_(catalogo),
      usuario_(std::move(usuario)),
      janela_(std::make_unique<QMainWindow>()),
      ui_(std::make_unique<Ui_Janela_Alarmes>()),
      lista_(std::make_unique<Modelo_Lista_Alarmes>()),
      eventos_(std::make_unique<Modelo_Eventos>()),
      relogio_(std::make_unique<QTimer>()),
      trabalhos_(std::make_unique<Trabalhos>()) {
    ui_->setupUi(janela_.get());
    // Long figures and notes wrap rather than widen the window past a laptop's screen.
    for (QLabel* l : {ui_->label_Figuras, ui_->label_Banco}) l->setWordWrap(true);
    ui_->layout_Figuras->setStretch(0, 3);
    ui_->layout_Figuras->setStretch(2, 2);
    // The box is sized for twelve characters instead of its longest entry, so a long device name
    // does not widen the filter row.
    ui_->combo_Equipamento->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui_->combo_Equipamento->setMinimumContentsLength(12);
    // Which alarms the list shows, above it.
    auto* linha_vista = new QHBoxLayout;
    auto* rotulo_vista = new QLabel(QStringLiteral("Mostrar"));
    auto* combo_vista = new QComboBox;
    combo_vista->setObjectName(QStringLiteral("combo_Vista"));
    combo_vista->addItems({QString::fromUtf8("Ativos e não reconhecidos"), QStringLiteral("Todos")});
    combo_vista->setToolTip(QString::fromUtf8("Ativos e não reconhecidos: os alarmes ativos, os não reconhecidos e "
                                              "os suspensos. Todos: também os normais e os fora de serviço."));
    linha_vista->addWidget(rotulo_vista);
    linha_vista->addWidget(combo_vista);
    linha_vista->addStretch(1);
    ui_->layout_Alarmes->insertLayout(0, linha_vista);
    QObject::connect(combo_vista, QOverload<int>::of(&QComboBox::currentIndexChanged), janela_.get(),
                     [this](int i) { Define_Vista(i == 1 ? Vista::Todos : Vista::Ativos_Nao_Reconhecidos); });
    // "Silenciar" beside the acknowledgements.
    auto* silenciar = new QPushButton(QStringLiteral("Silenciar"));
    silenciar->setObjectName(QStringLiteral("botao_Silenciar"));
    silenciar->setToolTip(QString::fromUtf8("Cala o som e o piscar do aviso até o próximo alarme novo (Ctrl+M)"));
    ui_->layout_Acoes->insertWidget(2, silenciar);
    // The callback is tested at the click, not here, so it may be set after construction or not at
    // all.
    QObject::connect(silenciar, &QPushButton::clicked, janela_.get(), [this] {
        if (silenciar_) silenciar_();
    });
    ui_->botao_Reconhecer->setToolTip(QStringLiteral("Reconhece os alarmes selecionados (Ctrl+R)"));
    Monta_Menus();
    // The models are attached before the widths are set below, because a header has no sections to
    // resize until its model supplies columns. Attaching also creates the selection model used by
    // Selecionados.
    ui_->tabela_Alarmes->setModel(lista_.get());
    ui_->tabela_Eventos->setModel(eventos_.get());
    for (QTableView* t : {ui_->tabela_Alarmes, ui_->tabela_Eventos}) {
        t->verticalHeader()->setVisible(false);
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        // The last column takes the remaining width. That is why the loops below size six of the
        // seven alarm columns and seven of the eight journal columns.
        t->horizontalHeader()->setStretchLastSection(true);
    }
    // Columns as wide as the widest text they usually hold, whatever the font.
    // Measured in bold: the unacknowledged rows are.
    auto largura = [](QTableView* t, const char* amostra) {
        // Measures with a bold copy of the view's own font; the extra 14 pixels leave room around
        // the text inside the cell.
        QFont negrito = t->font();
        negrito.setBold(true);
        return QFontMetrics(negrito).horizontalAdvance(QString::fromUtf8(amostra)) + 14;
    };
    // The list's columns grow further to the longest text they hold (Alarga_Colunas).
    QTableView* a = ui_->tabela_Alarmes;
    // Samples in the column order of Modelo_Lista_Alarmes. The zeros stand for a time as
    // Hora_Curta writes it; the acknowledgement column has no sample because it stretches.
    const char* const amostras_alarmes[] = {"Retornou não reconhecido", "Severidade", "Equipamento",
                                            "Falha leitura da Coroa", "00/00 00:00:00", "00/00 00:00:00"};
    for (int c = 0; c < 6; ++c) {
        // Kept as well as applied: Alarga_Colunas starts from these minimums and takes from their
        // number which columns it may widen.
        largura_minima_.push_back(largura(a, amostras_alarmes[c]));
        a->setColumnWidth(c, largura_minima_.back());
    }
    QTableView* e = ui_->tabela_Eventos;
    const char* const amostras_eventos[] = {"00/00/0000 00:00:00.000", "Equipamento", "Transição",
                                            "Manut. do OLTC – Soma Corrente", "Severidade",
                                            "Retornou não reconhecido", "Usuário"};
    for (int c = 0; c < 7; ++c) e->setColumnWidth(c, largura(e, amostras_eventos[c]));

    // The milliseconds travel as item data, so Suspende_Selecionados reads the number back without
    // parsing the label.
    for (const auto& [texto, ms] : Duracoes()) ui_->combo_Duracao->addItem(texto, QVariant::fromValue<qlonglong>(ms));
    // Position 1 in Duracoes, one hour.
    ui_->combo_Duracao->setCurrentIndex(1);
    // The item data is the device filter: -1 lets every device through, a catalogue number picks
    // that device, and 0 picks the gateway's own events.
    ui_->combo_Equipamento->addItem(QStringLiteral("Todos"), -1);
    for (const Descricao_Equipamento* d : catalogo_.equipamentos())
        ui_->combo_Equipamento->addItem(QString::fromUtf8(d->nome), d->numero);
    ui_->combo_Equipamento->addItem(QStringLiteral("Gateway"), 0);
    const QDateTime agora = QDateTime::currentDateTime();
    // The period opens one day back and closes 24 hours ahead. With an end of "now", events
    // arriving after the window was built would already fall outside the filter.
    ui_->data_De->setDateTime(agora.addDays(-1));
    ui_->data_Ate->setDateTime(agora.addSecs(24 * 3600));

    QMainWindow* j = janela_.get();
    QObject::connect(ui_->botao_Reconhecer, &QPushButton::clicked, j, [this] { Reconhece_Selecionados(); });
    QObject::connect(ui_->botao_Reconhecer_Todos, &QPushButton::clicked, j, [this] { Reconhece_Todos(); });
    QObject::connect(ui_->botao_Suspender, &QPushButton::clicked, j, [this] { Suspende_Selecionados(); });
    QObject::connect(ui_->botao_Retirar_Suspensao, &QPushButton::clicked, j,
                     [this] { Retira_Suspensao_Selecionados(); });
    QObject::connect(ui_->botao_Filtrar, &QPushButton::clicked, j, [this] { Filtra_Eventos(); });
    QObject::connect(ui_->campo_Texto, &QLineEdit::returnPressed, j, [this] { Filtra_Eventos(); });
    QObject::connect(ui_->botao_Exportar, &QPushButton::clicked, j, [this] {
        const QString arquivo = QFileDialog::getSaveFileName(
            janela_.get(), QStringLiteral("Exportar eventos"), QDir(Pasta_Exportacao()).filePath(QStringLiteral("eventos.csv")),
            QStringLiteral("CSV (*.csv)"));
        // An empty name means the dialog was cancelled.
        if (arquivo.isEmpty()) return;
        // The folder is remembered as soon as it is chosen, whether or not the export then
        // succeeds; Pasta_Exportacao offers it next time.
        QSettings().setValue(QLatin1String(CHAVE_PASTA_EXPORTACAO), QFileInfo(arquivo).absolutePath());
        // The box appears on failure alone. Success is reported in the status bar by the export's
        // finished handler.
        Exporta_Eventos(arquivo, [this](const QString& erro) {
            if (!erro.isEmpty()) QMessageBox::warning(janela_.get(), QStringLiteral("Exportar eventos"), erro);
        });
    });
    QObject::connect(&trabalhos_->consulta, &QFutureWatcherBase::finished, j, [this] {
        // Cleared before anything else: Filtra_Eventos below would otherwise take the finished
        // query for a running one, mark itself pending again and start nothing.
        trabalhos_->consultando = false;
        if (trabalhos_->consulta_pendente) {
            trabalhos_->consulta_pendente = false;
            Filtra_Eventos();  // the filter changed meanwhile: this answer is old
            return;
        }
        Resultado_Eventos r = trabalhos_->consulta.result();
        if (!r.erro.empty()) {
            // A file that cannot be read while it cannot be written either: what memory holds.
            if (!banco_->Estado().gravando) return Mostra_Da_Memoria(Filtro());
            // The store is writing but this query failed: the error goes to the status bar and the
            // table keeps the rows it had.
            ui_->statusbar->showMessage(Texto_Qt(r.erro));
            return;
        }
        const std::size_t na_memoria = r.na_memoria;
        // From here r.eventos is moved away, so the counts in the messages below come from the
        // model.
        eventos_->Mostra(std::move(r.eventos));
        if (na_memoria > 0)
            ui_->statusbar->showMessage(QStringLiteral("%1 eventos (%2 na memória, ainda não gravados)")
                                            .arg(eventos_->rowCount())
                                            .arg(na_memoria));
        else
            ui_->statusbar->showMessage(QStringLiteral("%1 eventos").arg(eventos_->rowCount()));
    });
    QObject::connect(&trabalhos_->exportacao, &QFutureWatcherBase::finished, j, [this] {
        const QString erro = trabalhos_->exportacao.result();
        // The flag and the button are restored before the callback runs, because the callback may
        // open a message box that holds it up until the operator answers.
        trabalhos_->exportando = false;
        ui_->botao_Exportar->setEnabled(true);
        ui_->statusbar->showMessage(
            erro.isEmpty() ? QStringLiteral("Eventos exportados em %1").arg(QDir::toNativeSeparators(arquivo_exportado_))
                           : erro,
            10000);
        if (trabalhos_->fim_exportacao) trabalhos_->fim_exportacao(erro);
    });
    QObject::connect(ui_->abas, &QTabWidget::currentChanged, j, [this] {
        // Marks the journal stale so that entering its tab asks for it again. If the last query is
        // under a second old, Atualiza leaves the mark set and a later tick does the query.
        eventos_sujos_ = true;
        Atualiza();
    });
    // Only while the window is open: a closed window costs nothing.
    relogio_->setInterval(250);
    QObject::connect(relogio_.get(), &QTimer::timeout, j, [this] {
        if (!janela_->isVisible()) {
            // The first tick after the window is hidden stops the timer; Abre starts it again.
            relogio_->stop();
            return;
        }
        Atualiza();
    });
}

Janela_Alarmes::~Janela_Alarmes() {
    // No refresh may start once teardown begins, as it could launch another query after the waits
    // below.
    relogio_->stop();
    // A query or an export still running reads the store: it ends before the window goes.
    trabalhos_->consulta.waitForFinished();
    // Waiting does not cancel: the GUI thread blocks here until an export in progress has finished
    // its work.
    trabalhos_->exportacao.waitForFinished();
    // Widgets and models can emit signals while they are destroyed, and the connected lambdas use
    // members of this object. With the window and its children silenced, none of those lambdas
    // runs on a half-destroyed object.
    janela_->blockSignals(true);
    for (QObject* o : janela_->findChildren<QObject*>()) o->blockSignals(true);
}

// The window's menus: what its buttons do, with their shortcuts, the list's two views, the sound.
void Janela_Alarmes::Monta_Menus() {
    QMainWindow* j = janela_.get();
    // Adds one menu entry. The object name is not decoration: Define_Vista finds the two view
    // entries by it.
    auto entrada = [j](QMenu* menu, const QString& texto, const QKeySequence& tecla, const char* nome) {
        auto* a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        // The sound entry passes an empty sequence and so gets no shortcut.
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            // The shortcut works wherever the focus is within this window.
            a->setShortcutContext(Qt::WindowShortcut);
        }
        Q_UNUSED(j);
        return a;
    };
    QMenu* alarmes = j->menuBar()->addMenu(QStringLiteral("&Alarmes"));
    alarmes->setObjectName(QStringLiteral("menu_Alarmes"));
    QObject::connect(entrada(alarmes, QStringLiteral("&Reconhecer selecionados"), QKeySequence(Qt::CTRL + Qt::Key_R),
                             "acao_Reconhecer"),
                     &QAction::triggered, j, [this] { Reconhece_Selecionados(); });
    QObject::connect(entrada(alarmes, QStringLiteral("Reconhecer &todos"), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_R),
                             "acao_Reconhecer_Todos"),
                     &QAction::triggered, j, [this] { Reconhece_Todos(); });
    QObject::connect(entrada(alarmes, QStringLiteral("&Silenciar"), QKeySequence(Qt::CTRL + Qt::Key_M), "acao_Silenciar"),
                     &QAction::triggered, j, [this] {
                         if (silenciar_) silenciar_();
                     });
    alarmes->addSeparator();
    QAction* som = entrada(alarmes, QStringLiteral("S&om dos alarmes novos"), {}, "acao_Som_Alarmes");
    som->setCheckable(true);
    // Sound counts as on when the setting has not been written yet. The mark is set before the
    // connection below, so building the menu does not write the setting back.
    som->setChecked(QSettings().value(QLatin1String(CHAVE_SOM_ALARMES), true).toBool());
    QObject::connect(som, &QAction::toggled, j,
                     [](bool ligado) { QSettings().setValue(QLatin1String(CHAVE_SOM_ALARMES), ligado); });
    alarmes->addSeparator();
    QObject::connect(entrada(alarmes, QStringLiteral("&Fechar"), QKeySequence(Qt::Key_Escape), "acao_Fechar"),
                     &QAction::triggered, j, [j] { j->close(); });

    QMenu* exibir = j->menuBar()->addMenu(QStringLiteral("&Exibir"));
    exibir->setObjectName(QStringLiteral("menu_Exibir"));
    // An action group is exclusive by default: checking one view unchecks the other.
    auto* grupo = new QActionGroup(exibir);
    QAction* ativos = entrada(exibir, QString::fromUtf8("&Ativos e não reconhecidos"), QKeySequence(Qt::CTRL + Qt::Key_1),
                              "acao_Vista_Ativos");
    QAction* todos = entrada(exibir, QStringLiteral("&Todos"), QKeySequence(Qt::CTRL + Qt::Key_2), "acao_Vista_Todos");
    for (QAction* a : {ativos, todos}) {
        a->setCheckable(true);
        grupo->addAction(a);
    }
    ativos->setChecked(true);
    // Connected to triggered, which comes from the operator's choice, and not to toggled, which
    // setChecked also emits. Define_Vista can thus check an entry without being called back.
    QObject::connect(ativos, &QAction::triggered, j, [this] { Define_Vista(Vista::Ativos_Nao_Reconhecidos); });
    QObject::connect(todos, &QAction::triggered, j, [this] { Define_Vista(Vista::Todos); });
}

void Janela_Alarmes::Define_Vista(Vista v) {
    if (v == vista_) return;
    vista_ = v;
    const int indice = v == Vista::Todos ? 1 : 0;
    if (auto* combo = janela_->findChild<QComboBox*>(QStringLiteral("combo_Vista")); combo && combo->currentIndex() != indice)
        combo->setCurrentIndex(indice);
    // Keeps the menu mark in step when the choice came from the box; the name must match the one
    // given in Monta_Menus.
    if (auto* a = janela_->findChild<QAction*>(v == Vista::Todos ? QStringLiteral("acao_Vista_Todos")
                                                                 : QStringLiteral("acao_Vista_Ativos")))
        a->setChecked(true);
    // The service's version has not moved, but the rows to show have. The largest 64-bit value
    // serves as "nothing shown yet" and makes Atualiza rebuild the list.
    versao_mostrada_ = ~0ull;
    Atualiza();
}

// Tries the last export folder, then the user's documents folder, then the home folder.
QString Janela_Alarmes::Pasta_Exportacao() {
    const QString ultima = QSettings().value(QLatin1String(CHAVE_PASTA_EXPORTACAO)).toString();
    // The remembered folder may have been deleted or sit on a drive no longer attached, so it is
    // used only while it exists.
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir()) return ultima;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

// The list's columns as wide as their longest text, in the bold of the unacknowledged rows; never
// narrower than they were (the operator's own widths stay).
void Janela_Alarmes::Alarga_Colunas() {
    QTableView* t = ui_->tabela_Alarmes;
    QFont negrito = t->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    // Runs over the columns that were given a minimum, which leaves out the stretching last one.
    for (int c = 0; c < static_cast<int>(largura_minima_.size()); ++c) {
        int w = largura_minima_[static_cast<std::size_t>(c)];
        for (int r = 0; r < lista_->rowCount(); ++r)
            w = std::max(w, medida.horizontalAdvance(lista_->index(r, c).data().toString()) + 14);
        // Widens and does not narrow. A column the operator dragged to 300 pixels stays so when
        // its longest text needs 180, and grows to 320 when one needs 320.
        if (w > t->columnWidth(c)) t->setColumnWidth(c, w);
    }
}

QMainWindow* Janela_Alarmes::janela() const {
    return janela_.get();
}

void Janela_Alarmes::Abre() {
    // Forces a full rebuild of the list and, if its tab is in front, of the journal. This happens
    // before show(), so the window does not appear with rows from its last opening.
    versao_mostrada_ = ~0ull;
    eventos_sujos_ = true;
    Atualiza();
    janela_->show();
    janela_->raise();
    janela_->activateWindow();
    relogio_->start();
}

void Janela_Alarmes::Atualiza() {
    // Read before the list is fetched. Should an alarm change between the two calls, the stored
    // version is the older one and the next tick rebuilds; read afterwards, it could hide that
    // change.
    const std::uint64_t versao = alarmes_.versao();
    if (versao != versao_mostrada_) {
        // The selection follows the alarms, not the rows, which move as their states change.
        const std::vector<std::string> selecionados = Selecionados();
        std::vector<Alarme_Na_Lista> lista = alarmes_.Lista();
        if (vista_ == Vista::Ativos_Nao_Reconhecidos)
            lista.erase(std::remove_if(lista.begin(), lista.end(),
                                       [](const Alarme_Na_Lista& a) {
                                           const Estado_Alarme e = a.situacao.estado;
                                           // Out-of-service alarms are hidden from this view even
                                           // if their active flag is set, hence the test before
                                           // the others.
                                           if (e == Estado_Alarme::Fora_De_Servico) return true;
                                           // Kept are the active, the unacknowledged and the
                                           // suspended. An alarm that has returned and been
                                           // acknowledged meets none of these and leaves the list.
                                           return !(a.situacao.ativo || Nao_Reconhecido(e) || e == Estado_Alarme::Suspenso);
                                       }),
                        lista.end());
        // The reset drops the selection and may reorder the rows, so the loop below looks the
        // saved ids up again. A selected alarm that is no longer listed simply loses its
        // selection.
        lista_->Mostra(std::move(lista));
        Alarga_Colunas();
        for (int r = 0; r < lista_->rowCount(); ++r)
            if (std::find(selecionados.begin(), selecionados.end(), lista_->Linha(r).definicao.id) != selecionados.end())
                ui_->tabela_Alarmes->selectionModel()->select(
                    lista_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        versao_mostrada_ = versao;
        // A change in the alarms may have added lines to the journal.
        eventos_sujos_ = true;
    }
    // Outside the version test, because the store's condition shown there can change without any
    // alarm changing.
    Mostra_Figuras();
    const std::int64_t agora = Agora_ms();
    // Limits automatic queries to one a second. After a query at 10,000 ms and a change at 10,300,
    // the ticks at 10,500 and 10,750 pass by with the stale mark still set, and the one at 11,000
    // asks. The filter button calls Filtra_Eventos directly and is not held back.
    if (ui_->abas->currentWidget() == ui_->aba_Eventos && eventos_sujos_ && agora - eventos_consultados_ms_ >= 1000)
        Filtra_Eventos();
}

void Janela_Alarmes::Mostra_Figuras() {
    const Contagem_Alarmes c = alarmes_.Contagem();
    const Figuras_Alarmes f = alarmes_.Figuras();
    QString t = QStringLiteral("Não reconhecidos: %1   Ativos: %2   Suspensos: %3   Fora de serviço: %4   "
                               "Novos em 10 min: %5")
                    .arg(c.nao_reconhecidos)
                    .arg(c.ativos)
                    .arg(c.suspensos)
                    .arg(c.fora_de_servico)
                    .arg(f.novos_10_min);
    if (f.avalanche) t += QStringLiteral("   AVALANCHE DE ALARMES");
    if (f.oscilantes > 0) t += QStringLiteral("   Oscilantes: %1").arg(f.oscilantes);
    // The labels are touched only when the text differs, which spares a new layout and style four
    // times a second. The style can depend on this test because an avalanche also changes the
    // text.
    if (ui_->label_Figuras->text() != t) {
        ui_->label_Figuras->setText(t);
        ui_->label_Figuras->setStyleSheet(f.avalanche ? QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;")
                                                      : QString());
    }
    // The store's mark: nothing while it writes; why not while it cannot (alarms go on in memory).
    QString banco;
    QString estilo;
    // Tested first, as the other branches call the store.
    if (banco_ == nullptr) {
        banco = QStringLiteral("Registro em disco desligado: os eventos ficam só na memória");
        estilo = QStringLiteral("color: rgb(120, 120, 120);");
    } else {
        const Estado_Banco e = banco_->Estado();
        if (!e.gravando) {
            banco = QStringLiteral("Registro em disco com falha: ") + Texto_Qt(e.falha) +
                    QStringLiteral(" (alarmes seguem na memória)");
            // Not an alarm: the alarm reds stay for alarms.
            estilo = QStringLiteral("color: white; background-color: rgb(70, 70, 70); padding: 2px;");
        } else if (!e.aviso.empty()) {
            banco = Texto_Qt(e.aviso);
            estilo = QStringLiteral("color: rgb(160, 90, 0);");
        }
    }
    // While the store writes without a warning both texts are empty, so recovery from a fault
    // clears the message and its style together.
    if (ui_->label_Banco->text() != banco) {
        ui_->label_Banco->setText(banco);
        ui_->label_Banco->setStyleSheet(estilo);
    }
}

// Ids of the selected alarms, in the order the view reports them. They are copies, so callers can
// change alarms or rebuild the list while going through them.
std::vector<std::string> Janela_Alarmes::Selecionados() const {
    std::vector<std::string> ids;
    // A view has no selection model until a model is attached.
    if (ui_->tabela_Alarmes->selectionModel() == nullptr) return ids;
    for (const QModelIndex& i : ui_->tabela_Alarmes->selectionModel()->selectedRows())
        if (i.row() < lista_->rowCount()) ids.push_back(lista_->Linha(i.row()).definicao.id);
    return ids;
}

void Janela_Alarmes::Reconhece_Selecionados() {
    for (const std::string& id : Selecionados()) alarmes_.Reconhece(id, usuario_);
    // Shows the new states at once instead of at the next tick; the same holds for the other
    // actions below.
    Atualiza();
}

void Janela_Alarmes::Reconhece_Todos() {
    // The service gets no ids: neither the selection nor the current view narrows this.
    alarmes_.Reconhece_Todos(usuario_);
    Atualiza();
}

void Janela_Alarmes::Suspende_Selecionados() {
    // Trimmed, so a reason made of spaces counts as missing and nothing is suspended.
    const std::string motivo = ui_->campo_Motivo->text().trimmed().toStdString();
    if (motivo.empty()) {
        ui_->statusbar->showMessage(QStringLiteral("Diga o motivo da suspensão."), 5000);
        ui_->campo_Motivo->setFocus();
        return;
    }
    const std::int64_t duracao = ui_->combo_Duracao->currentData().toLongLong();
    int suspensos = 0;
    // Counts the suspensions the service accepted, not the rows selected.
    for (const std::string& id : Selecionados()) suspensos += alarmes_.Suspende(id, duracao, motivo, usuario_) ? 1 : 0;
    // The reason is cleared once it has been used. With no row selected, or every request refused,
    // it stays in the field for another try.
    if (suspensos > 0) ui_->campo_Motivo->clear();
    Atualiza();
}

void Janela_Alarmes::Retira_Suspensao_Selecionados() {
    for (const std::string& id : Selecionados()) alarmes_.Retira_Suspensao(id, usuario_);
    Atualiza();
}

// Reads the filter from the widgets, so it must run on the GUI thread; the worker threads get the
// finished copy. The row limit is left at its default, which Exporta_Eventos overrides.
Filtro_Eventos Janela_Alarmes::Filtro() const {
    Filtro_Eventos f;
    f.equipamento = ui_->combo_Equipamento->currentData().toInt();
    f.desde_ms = ui_->data_De->dateTime().toMSecsSinceEpoch();
    f.ate_ms = ui_->data_Ate->dateTime().toMSecsSinceEpoch();
    f.texto = ui_->campo_Texto->text().trimmed().toStdString();
    return f;
}

bool Janela_Alarmes::Consultando() const {
    // A pending query needs no test of its own, since it is set only while another is running.
    return trabalhos_->consultando || trabalhos_->exportando;
}

void Janela_Alarmes::Filtra_Eventos() {
    const Filtro_Eventos f = Filtro();
    // Noted when the question is asked, not when it is answered: a change that comes during the
    // query sets the stale mark again and is not lost.
    eventos_consultados_ms_ = Agora_ms();
    eventos_sujos_ = false;
    // The store answers during a fault too: what its file holds and what waits to be written.
    if (banco_ != nullptr) {
        if (trabalhos_->consultando) {
            // One flag is enough for any number of requests. Three clicks during a query lead to a
            // single further one, which reads the widgets again and so uses the last values.
            trabalhos_->consulta_pendente = true;
            return;
        }
        trabalhos_->consultando = true;
        ui_->statusbar->showMessage(QStringLiteral("Consultando o registro..."));
        // The worker captures this pointer and a copy of the filter, not the window, so it cannot
        // reach widgets or flags from the pool thread.
        Banco_Dados* banco = banco_;
        trabalhos_->consulta.setFuture(QtConcurrent::run([banco, f] { return banco->Consulta_Eventos(f); }));
        return;
    }
    Mostra_Da_Memoria(f);
}

void Janela_Alarmes::Mostra_Da_Memoria(const Filtro_Eventos& f) {
    std::vector<Evento> eventos;
    // No store, or one that cannot be read now: the newest lines kept in memory.
    const QString texto = QString::fromStdString(f.texto);
    // Matches are taken in the order the recent events are given, so when the limit is reached the
    // later ones are left out.
    for (const Evento& e : recentes_.Eventos()) {
        // A negative device means all of them; 0 is a real choice and lets only the gateway's
        // events through.
        if (f.equipamento >= 0 && e.equipamento != f.equipamento) continue;
        // Both ends of the period are included.
        if (e.t_ms < f.desde_ms || e.t_ms > f.ate_ms) continue;
        if (!texto.isEmpty()) {
            // The searched fields are joined with spaces so that the end of one and the start of
            // the next do not form a word found in neither. The search ignores case.
            const QString tudo = Texto_Qt(e.texto) + QLatin1Char(' ') + Texto_Qt(e.detalhe) + QLatin1Char(' ') +
                                 Texto_Qt(e.equipamento_nome) + QLatin1Char(' ') + Texto_Qt(e.usuario);
            if (!tudo.contains(texto, Qt::CaseInsensitive)) continue;
        }
        eventos.push_back(e);
        // A limit of 0 means no limit.
        if (f.limite != 0 && eventos.size() >= f.limite) break;
    }
    eventos_->Mostra(std::move(eventos));
    if (banco_ == nullptr || !banco_->Estado().gravando)
        ui_->statusbar->showMessage(QStringLiteral("%1 eventos (na memória)").arg(eventos_->rowCount()));
}

void Janela_Alarmes::Exporta_Eventos(const QString& arquivo, std::function<void(const QString&)> fim) {
    if (banco_ == nullptr || trabalhos_->exportando) {
        // A refusal calls fim before this method returns, whereas an accepted export calls it
        // later from the finished handler. Callers must cope with both.
        if (fim) fim(banco_ == nullptr ? QStringLiteral("Sem registro em disco: não há diário para exportar.")
                                       : QStringLiteral("Uma exportação já está em andamento."));
        return;
    }
    Filtro_Eventos f = Filtro();
    // The file takes every event that passes the filter, not just the number the table is limited
    // to.
    f.limite = 0;
    trabalhos_->fim_exportacao = std::move(fim);
    // Kept for the success message, which appears after this method has returned.
    arquivo_exportado_ = QFileInfo(arquivo).absoluteFilePath();
    trabalhos_->exportando = true;
    ui_->botao_Exportar->setEnabled(false);
    ui_->statusbar->showMessage(QStringLiteral("Exportando..."));
    // Same arrangement as for the query: the worker holds the pointer and its own copies. Queries
    // and exports have separate flags, so the store can be called by both at once.
    Banco_Dados* banco = banco_;
    const std::string destino = arquivo.toStdString();
    trabalhos_->exportacao.setFuture(
        QtConcurrent::run([banco, f, destino] { return Texto_Qt(banco->Exporta_Eventos_CSV(f, destino)); }));
}
