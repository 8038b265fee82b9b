#include "application.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#include "Alarmes_Do_Catalogo.h"
#include "Aviso_Alarmes.h"
#include "Banco_Dados.h"
#include "Config_Port.h"
#include "Config_Time_Pull.h"
#include "Destino_Banco.h"
#include "Diario_Recente.h"
#include "Ferramentas_Texto.h"
#include "Janela_Alarmes.h"
#include "Lugar_Janelas.h"
#include "Menus_Painel.h"
#include "Publicador_Mqtt.h"
#include "Servico_Alarmes.h"
#include "Statistica_Lista.h"
#include "Tendencias.h"
#include "Toque_Alarme.h"
#include "Usuario.h"
#include "Vista_Painel.h"
#include "ui_Menssagem_error.h"
#include "ui_Msg_Error_ok.h"
#include "ui_Tela_Inic_V03.h"

namespace {

const char* const ESTILO_OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);";
// Stop writes the style without the closing semicolon.
const char* const ESTILO_OFF_LINE_STOP = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";

}  // namespace

VisualizerApp::VisualizerApp(std::unique_ptr<Esperas> esperas) : VisualizerApp(Registro_Do_Caso(), std::move(esperas)) {}

VisualizerApp::VisualizerApp(const Registro_Equipamentos& registro, std::unique_ptr<Esperas> esperas,
                             Opcoes_Controlador opcoes)
    : catalogo_(Descricoes(registro)),
      // Registers and labels of every slot, initial values and unit addresses; the Wexa is polled
      // only once the operator enables it.
      estado_(catalogo_),
      contexto_{estado_, leds_, [this](int eq) { Atualiza_Linha_Estatistica(eq); }, {}},
      usuario_(Nome_Usuario_Login()) {
    // Every window is built hidden; closing one only hides it.
    for (const Registro_Equipamento& r : registro) telas_.push_back(r.cria_tela(contexto_));
    Tela_Error_ = std::make_unique<QMainWindow>();
    App_Error = std::make_unique<Ui_Messagem_error>();
    App_Error->setupUi(Tela_Error_.get());
    Tela_Msg_Erro_ok_ = std::make_unique<QMainWindow>();
    App_Error_ok = std::make_unique<Ui_Mesg_erro_ok>();
    App_Error_ok->setupUi(Tela_Msg_Erro_ok_.get());

    // Our own pool for the scan task, and the engine that runs it there.
    threadpool_ = std::make_unique<QThreadPool>();
    motor_ = std::make_unique<Motor_Scan>(estado_, static_cast<Tela_Scan&>(*this), *threadpool_, std::move(esperas));

    comunicacao_ = std::make_unique<Janela_Comunicacao>(
        motor_->supervisorio_Modbus,
        [this] {
            Exit_Tela_Error();
            // A running scan ends its loop; the usual stop handling follows when the task ends.
            estado_.Set_Scan_Equipamento = false;
        },
        [this] { Show_Tela_Error_Comunicacao(); });
    estatistica_ = std::make_unique<Janela_Estatistica>(estado_, [this](int eq) { Tela(eq).Mostra_Qualidade(); });
    tempo_ = std::make_unique<Janela_Tempo>(estado_);

    // The history of every value, fed by the scan engine's samples on a thread of its own; with a
    // data folder, the hours before a restart come back from the store, and what it stores goes
    // there too.
    tendencias_ = std::make_unique<Tendencias>(estado_);
    std::vector<Situacao_Alarme> situacoes;
    if (!opcoes.pasta_dados.empty()) {
        Config_Banco config;
        config.pasta = opcoes.pasta_dados;
        banco_ = std::make_unique<Banco_Dados>(std::move(config));
        banco_->Carrega_Historico(tendencias_->Historia(), Agora_ms() - Config_Banco::DIA_MS);
        banco_->Liga_Historico(tendencias_->Historia());
        situacoes = banco_->Carrega_Situacoes();
        destino_banco_ = std::make_unique<Destino_Banco>(*banco_);
    }

    // The alarms of the devices' descriptions, evaluated on the scan's samples on a thread of
    // their own; as the program left them, until the first read says otherwise.
    std::vector<bool> polling(static_cast<std::size_t>(catalogo_.Total_Equipamentos()) + 1, false);
    for (int eq = 1; eq <= catalogo_.Total_Equipamentos(); ++eq)
        polling[static_cast<std::size_t>(eq)] = estado_.Leitura_Habilitada(eq);
    Alarmes_Do_Catalogo definicoes = Monta_Alarmes(catalogo_, polling);
    diario_recente_ = std::make_unique<Diario_Recente>();
    fila_alarmes_ = std::make_shared<Fila_Amostras>(Servico_Alarmes::CAPACIDADE_FILA);
    estado_.amostras.Assina(fila_alarmes_);
    std::vector<Destino_Alarmes*> destinos{diario_recente_.get()};
    if (destino_banco_) destinos.push_back(destino_banco_.get());
    alarmes_ = std::make_unique<Servico_Alarmes>(std::move(definicoes.alarmes), std::move(definicoes.equipamentos),
                                                 fila_alarmes_, situacoes, destinos);
    alarmes_->Registra_Sistema("Programa iniciado");
    janela_alarmes_ = std::make_unique<Janela_Alarmes>(*alarmes_, banco_.get(), *diario_recente_, catalogo_, usuario_);
    // Every write an operator queues goes to the journal with the operator's name.
    estado_.ao_pedir_escrita = [this](int slot, Numero valor, int eq) { Registra_Escrita(slot, valor, eq); };
    estado_.ao_avisar_operador = [this](const std::string& texto) { Avisa_Operador(QString::fromStdString(texto)); };

    // Refresh dispatch every 10 ms on the GUI thread.
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(10);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Manipula_Tela_Apresentacao(); });
    timer_->start();
}

bool Fim_Ao_Fechar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Close && objeto->isWidgetType()) {
        // After the close itself: then every other window closes and the event loop ends, as when
        // the last window closes (the scan task stops at the application's end).
        if (ao_fechar_) ao_fechar_();
        QTimer::singleShot(0, this, [] {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
    }
    return false;
}

VisualizerApp::~VisualizerApp() {
    timer_->stop();
    // The windows' places are kept; then nothing watches the windows as they close.
    if (lugares_ != nullptr) lugares_->Guarda_Todas();
    delete lugares_;
    lugares_ = nullptr;
    estado_.ao_pedir_escrita = nullptr;
    estado_.ao_avisar_operador = nullptr;
    // The scan task ends after its current slot; the pool waits for it so the task never outlives
    // the windows and tables it uses. Its end tells every consumer that polling has ended.
    estado_.Set_Scan_Equipamento = false;
    threadpool_.reset();
    motor_.reset();
    // Then the consumers, each after what it feeds: the alarms hand their last changes to the
    // publisher and the store; the history's collector stores its last samples before the store
    // lets go of the history.
    janela_alarmes_.reset();
    alarmes_->Registra_Sistema("Programa encerrado");
    alarmes_.reset();
    estado_.amostras.Cancela(fila_alarmes_);
    publicador_.reset();
    tendencias_->Encerra_Coleta();
    banco_.reset();
    // Closing a window ends the edit of the field that has its focus: every window is silenced
    // first, so no handler runs on a controller that is going.
    auto silencia = [](QObject* janela) {
        if (janela == nullptr) return;
        janela->blockSignals(true);
        for (QObject* o : janela->findChildren<QObject*>()) o->blockSignals(true);
    };
    for (auto& t : telas_) t->Silencia();
    for (QObject* janela : {static_cast<QObject*>(tela_escolha_.get()), static_cast<QObject*>(Tela_Error_.get()),
                            static_cast<QObject*>(Tela_Msg_Erro_ok_.get()),
                            static_cast<QObject*>(comunicacao_->Tela_App_Config()),
                            static_cast<QObject*>(estatistica_->Tela_Status()),
                            static_cast<QObject*>(tempo_->Config_Time())})
        silencia(janela);
    tendencias_.reset();
    tela_escolha_.reset();
    telas_.clear();
}

void VisualizerApp::show_tela_escolha() {
    // 1. Main panel.
    tela_escolha_ = std::make_unique<QMainWindow>();
    App_show = std::make_unique<Ui_Quiral_Apresentacao>();
    App_show->setupUi(tela_escolha_.get());
    // The drawing goes from the form's scroll area into a view that can also fit it to the window.
    QWidget* desenho = App_show->scrollArea->takeWidget();
    vista_ = new Vista_Painel(desenho, App_show->centralwidget);
    delete App_show->gridLayout->replaceWidget(App_show->scrollArea, vista_);
    delete App_show->scrollArea;
    App_show->scrollArea = nullptr;

    // 2. to 5. The status bar.
    Monta_Barra_Status();
    Monta_Menus_Painel(*tela_escolha_, *App_show, *vista_);

    // 6. As large as the screen before it is maximised: where no window manager maximises it (or
    // before one does), the form's own size would run past a laptop's screen.
    if (QScreen* tela = QGuiApplication::primaryScreen()) tela_escolha_->setGeometry(tela->availableGeometry());
    tela_escolha_->showMaximized();
    // Every other window opens on this one's screen, below its menu bar.
    lugares_ = new Lugar_Janelas(tela_escolha_.get());
    // Closing the main panel ends the program, whatever else is open: with the panel gone nothing
    // leads back to it, and polling would go on unseen.
    tela_escolha_->installEventFilter(fim_ao_fechar_.get());

    // 7. Its menus and buttons; each device wires its own section.
    Conecta_Tela_Apresentacao();
}

void VisualizerApp::Monta_Barra_Status() {
    // The compact alarm indicator, in the menu bar's free corner: it moves no widget of the panel.
    indicador_alarmes_ = new QPushButton;
    indicador_alarmes_->setObjectName(QStringLiteral("botao_Indicador_Alarmes"));
    indicador_alarmes_->setCursor(Qt::PointingHandCursor);
    indicador_alarmes_->setToolTip(QStringLiteral("Abre a janela de alarmes"));
    QObject::connect(indicador_alarmes_, &QPushButton::clicked, tela_escolha_.get(), [this] { Show_Alarmes(); });
    // A new alarm makes it blink and a tone sound until acknowledged or silenced.
    aviso_ = new Aviso_Alarmes(*indicador_alarmes_, std::make_unique<Toque_Alarme>(), tela_escolha_.get());
    janela_alarmes_->Ao_Silenciar([this] {
        if (aviso_ != nullptr) aviso_->Silencia();
    });
    // Beside it, a note of the update check when there is one (hidden until then).
    auto* canto = new QWidget;
    canto->setObjectName(QStringLiteral("canto_Menu"));
    auto* linha = new QHBoxLayout(canto);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);
    aviso_atualizacao_ = new QLabel;
    aviso_atualizacao_->setObjectName(QStringLiteral("label_Aviso_Atualizacao"));
    aviso_atualizacao_->hide();
    linha->addWidget(aviso_atualizacao_);
    linha->addWidget(indicador_alarmes_);
    tela_escolha_->menuBar()->setCornerWidget(canto, Qt::TopRightCorner);
    Mostra_Indicador_Alarmes();

    // Which counter the device status fields show.
    comboBox_Status_Escolha = new QComboBox;
    comboBox_Status_Escolha->setObjectName(QStringLiteral("comboBox_Status_Escolha"));
    comboBox_Status_Escolha->addItems({QStringLiteral("Msg. Tx"), QStringLiteral("Msg. Rx"), QStringLiteral("Msg Erro"),
                                       QStringLiteral("% Rx"), QStringLiteral("% Erro")});
    comboBox_Status_Escolha->setCurrentIndex(2);

    // The Status pair: "Off Line" white on red until polling starts.
    auto* label_Status_Super = new QLabel(QStringLiteral("Status: "));
    label_Status_Super->setObjectName(QStringLiteral("label_Status_Super"));
    lineEdit_Status_Super = new QLineEdit;
    lineEdit_Status_Super->setObjectName(QStringLiteral("lineEdit_Status_Super"));
    QFont fonte;
    fonte.setPointSize(10);
    fonte.setBold(true);
    lineEdit_Status_Super->setFont(fonte);
    lineEdit_Status_Super->setAlignment(Qt::AlignCenter);
    lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE));
    lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
    lineEdit_Status_Super->setMinimumWidth(90);  // room for "Off Line" on a crowded bar

    // Left to right: each label then its field, the devices in their status-bar order, then the choice.
    QStatusBar* barra = tela_escolha_->statusBar();
    // At the right end, the operator's notes (an entry refused, a write given up), for a few
    // seconds each; the status fields stay where they are.
    aviso_operador_ = new QLabel;
    aviso_operador_->setObjectName(QStringLiteral("label_Aviso_Operador"));
    aviso_operador_->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); font-weight: bold; padding: 0 6px; }"));
    aviso_operador_->setMaximumWidth(600);  // a long note never widens the window; its tooltip has it whole
    barra->addPermanentWidget(aviso_operador_);
    barra->addWidget(label_Status_Super);
    barra->addWidget(lineEdit_Status_Super);
    std::vector<const Descricao_Equipamento*> ordem = catalogo_.Equipamentos();
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const auto* a, const auto* b) { return a->posicao_barra < b->posicao_barra; });
    campos_status_.assign(static_cast<std::size_t>(catalogo_.Total_Equipamentos()) + 1, nullptr);
    for (const Descricao_Equipamento* d : ordem) {
        const QString sufixo = QString::fromLatin1(d->sufixo_status);
        auto* label = new QLabel(QString::fromUtf8(d->rotulo_status));
        label->setObjectName(QStringLiteral("label_Status_") + sufixo);
        auto* campo = new QLineEdit;
        campo->setObjectName(QStringLiteral("lineEdit_Status_") + sufixo);
        barra->addWidget(label);
        barra->addWidget(campo);
        campos_status_[static_cast<std::size_t>(d->numero)] = campo;
    }
    barra->addWidget(comboBox_Status_Escolha);
    // A laptop's screen holds the whole bar (its font gets smaller as the window gets narrower).
    Ajusta_Barra_Status(*tela_escolha_);
}

void VisualizerApp::Mostra_Aviso_Atualizacao(const QString& texto, const QString& detalhe) {
    if (aviso_atualizacao_ == nullptr) return;  // no main panel yet
    aviso_atualizacao_->setText(texto);
    aviso_atualizacao_->setToolTip(detalhe);
    aviso_atualizacao_->show();
    Ajusta_Canto_Menu();
}

void VisualizerApp::Conecta_Tela_Apresentacao() {
    Ui_Quiral_Apresentacao* ui = App_show.get();
    // Every connection is tied to the main window, so none can outlive it.
    QObject* ctx = tela_escolha_.get();
    auto acao = [ctx](QAction* a, auto&& h) { QObject::connect(a, &QAction::triggered, ctx, h); };
    acao(ui->action_Config, [this] { Show_Tela_Configuracao(); });
    acao(ui->action_Status, [this] { Show_Tela_Status(); });
    acao(ui->action_Tendencias, [this] { tendencias_->Abre(); });
    acao(ui->action_Alarmes, [this] { Show_Alarmes(); });
    acao(ui->actionTime, [this] { Show_Config_Time(); });
    // Each device: its menu entry and picture button open its window; its own section's buttons
    // and fields; the quality marks of its sections. Nothing polls yet: none is live.
    for (auto& t : telas_) t->Liga_Painel(*tela_escolha_);
    acao(ui->action_Play, [this] { Set_Scan_Play(); });
    acao(ui->action_Pause, [this] { Set_Scan_Pause(); });
    acao(ui->action_Stop, [this] { Set_Scan_Stop(); });
    acao(ui->actionExit, [this] { Show_Msg_Erro_ok(); });
}

void VisualizerApp::Mostra_Qualidade_Todos() {
    for (auto& t : telas_) t->Mostra_Qualidade();
}

// ---- Polling control ---------------------------------------------------------------

void VisualizerApp::Set_Scan_Play() {
    App_show->action_Pause->setEnabled(true);
    App_show->action_Stop->setEnabled(true);
    App_show->action_Play->setEnabled(false);
    estado_.Set_Scan_Equipamento = true;
    estado_.qualidade.Reinicia();  // live again only once read by the new task
    motor_->Set_Scan();
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Pause() {
    App_show->action_Pause->setEnabled(false);
    App_show->action_Stop->setEnabled(true);
    App_show->action_Play->setEnabled(true);
    // The task notices the cleared flag after its current slot.
    estado_.Set_Scan_Equipamento = false;
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Stop() {
    App_show->action_Pause->setEnabled(false);
    App_show->action_Stop->setEnabled(false);
    App_show->action_Play->setEnabled(true);
    estado_.Set_Scan_Equipamento = false;
    estado_.Configura_Valores_Iniciais();
    estado_.Configura_Endereco_Equipamento();
    estado_.qualidade.Reinicia();
    Mostra_Qualidade_Todos();
    Status_Off_Line(ESTILO_OFF_LINE_STOP);
}

void VisualizerApp::Status_Off_Line(const char* estilo) {
    lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(estilo));
    lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
}

void VisualizerApp::Supervisorio_Pause() {
    Set_Scan_Stop();
    Escreve_Console("Pause!");
}

int VisualizerApp::Tarefas_Scan() const {
    return motor_->Tarefas_Scan();
}

// ---- Refresh dispatch --------------------------------------------------------------

void VisualizerApp::Avisa_Operador(const QString& texto) {
    if (aviso_operador_ == nullptr) return;
    aviso_operador_->setText(texto);
    aviso_operador_->setToolTip(texto);
    aviso_ate_ms_ = Agora_ms() + AVISO_MS;
}

void VisualizerApp::Escrita_Desistida(int n) {
    const Valor_Catalogo& linha = catalogo_.Slot(n);
    const int eq = linha.equipamento;
    const std::string nome = eq >= 1 && eq <= catalogo_.Total_Equipamentos() ? catalogo_.Equipamento(eq).nome : "";
    Avisa_Operador(QString::fromUtf8("%1 · %2: escrita não aceita pelo equipamento, sem novas tentativas")
                       .arg(QString::fromStdString(nome), QString::fromUtf8(linha.grandeza != nullptr ? linha.grandeza : "")));
    if (eq >= 1 && eq <= catalogo_.Total_Equipamentos()) estado_.Atualiza_Equipamento[static_cast<std::size_t>(eq)] = true;
}

void VisualizerApp::Manipula_Tela_Apresentacao() {
    // A refresh routine needs the main panel's widgets.
    if (!tela_escolha_) return;
    // Ten times a second: a device whose values grew old without a failed read (its turn is late,
    // the line went silent) is shown so even though nothing raised its flag.
    if (++tiques_qualidade_ >= 10) {
        tiques_qualidade_ = 0;
        for (auto& t : telas_)
            if (t->Qualidade_Mudou()) estado_.Atualiza_Equipamento[static_cast<std::size_t>(t->Equipamento())] = true;
    }
    for (auto& t : telas_) {
        // Taken and cleared in one step: a read that lands meanwhile raises it for the next tick.
        if (estado_.Atualiza_Equipamento[static_cast<std::size_t>(t->Equipamento())].exchange(false)) {
            t->Atualiza();
            t->Mostra_Qualidade();
        }
    }
    for (auto& t : telas_) t->Apos_Despacho();
    Mostra_Indicador_Alarmes();
    if (aviso_ate_ms_ != 0 && Agora_ms() >= aviso_ate_ms_) {
        aviso_ate_ms_ = 0;
        if (aviso_operador_ != nullptr) {
            aviso_operador_->clear();
            aviso_operador_->setToolTip(QString());
        }
    }
}

// The count of unacknowledged alarms and the newest one's text; redrawn only when the alarms changed.
void VisualizerApp::Mostra_Indicador_Alarmes() {
    if (indicador_alarmes_ == nullptr) return;
    const std::uint64_t versao = alarmes_->Versao();
    if (versao == versao_indicador_) return;
    versao_indicador_ = versao;
    const Contagem_Alarmes c = alarmes_->Contagem();
    QString texto;
    QString estilo;
    if (c.nao_reconhecidos == 0) {
        texto = c.ativos == 0 ? QStringLiteral("Alarmes: nenhum")
                              : QStringLiteral("Alarmes: %1 ativo%2, reconhecido%2").arg(c.ativos).arg(c.ativos == 1 ? "" : "s");
        estilo = QStringLiteral("QPushButton { padding: 1px 8px; }");
    } else {
        // A returned alarm does not read like an active one; one restored from the store says so
        // until a read of its register confirms or clears it.
        QString estado_mais_novo;
        if (c.mais_novo_retornou) estado_mais_novo += QStringLiteral(" (retornou)");
        if (c.mais_novo_restaurado) estado_mais_novo += QStringLiteral(" (restaurado)");
        texto = QStringLiteral("Alarmes: %1 não reconhecido%2 · %3")
                    .arg(c.nao_reconhecidos)
                    .arg(c.nao_reconhecidos == 1 ? "" : "s")
                    .arg(QString::fromStdString(c.mais_novo_texto) + estado_mais_novo);
        estilo = QStringLiteral(
            "QPushButton { color: white; background-color: rgb(200, 0, 0); border: 1px solid rgb(140, 0, 0);"
            " border-radius: 3px; font-weight: bold; padding: 1px 8px; }");
    }
    if (indicador_alarmes_->text() != texto) indicador_alarmes_->setText(texto);
    if (indicador_alarmes_->styleSheet() != estilo) indicador_alarmes_->setStyleSheet(estilo);
    if (aviso_ != nullptr) aviso_->Atualiza(c, estilo);
    Ajusta_Canto_Menu();
}

// The menu bar places its corner only when the bar is resized: a corner whose text grew would be
// cut, so it is placed anew.
void VisualizerApp::Ajusta_Canto_Menu() {
    QMenuBar* barra = tela_escolha_->menuBar();
    QWidget* canto = barra->cornerWidget(Qt::TopRightCorner);
    if (canto == nullptr || canto->size() == canto->sizeHint()) return;
    canto->adjustSize();
    QResizeEvent mesmo_tamanho(barra->size(), barra->size());
    QCoreApplication::sendEvent(barra, &mesmo_tamanho);
}

void VisualizerApp::Registra_Escrita(int slot, Numero valor, int eq) {
    const Valor_Catalogo& linha = catalogo_.Slot(slot);
    if (linha.registro == nullptr) return;
    const Descricao_Registro& r = *linha.registro;
    // A write names what it writes: its own label, else the quantity read at its slot; the value as
    // the panels show it where the register is a measurement or a setting, else as sent.
    // In the panel's words: the device, the field's label as the panel shows it and the value with
    // its unit ("Kalder · Temp. Óleo = 55.0 °C"); the register and the raw value in the detail.
    const std::string nome = eq >= 1 && eq <= catalogo_.Total_Equipamentos() ? catalogo_.Equipamento(eq).nome : "";
    const std::string texto = nome.empty() ? std::string(r.grandeza) : nome + " · " + r.grandeza;
    const long bruto = Valor_Registro(valor.toDouble());
    std::string valor_texto;
    if ((linha.tipo == Tipo_Valor::Medicao || linha.tipo == Tipo_Valor::Ajuste) && linha.regra == nullptr) {
        valor_texto = Texto_Valor(linha, valor.toDouble());
        if (linha.unidade != nullptr && *linha.unidade != '\0') valor_texto += std::string(" ") + linha.unidade;
    } else {
        valor_texto = std::to_string(bruto);
    }
    const std::string detalhe = "Enfileirada · registro " +
                                std::to_string(r.escrita.nome != nullptr ? r.escrita.registro : r.registro) +
                                ", valor " + std::to_string(bruto);
    alarmes_->Registra_Escrita(eq, texto, valor_texto, usuario_, slot, detalhe);
}

void VisualizerApp::Atualiza_Linha_Estatistica(int eq) {
    const Janela_Estatistica::Leitura l =
        Janela_Estatistica::Le_Contadores(estado_.Contadores_Equipamento[static_cast<std::size_t>(eq)]);
    estatistica_->Atualiza_Linha(eq, l);

    // The status bar exists once the main panel is built.
    if (comboBox_Status_Escolha == nullptr || eq >= static_cast<int>(campos_status_.size())) return;
    QLineEdit* campo = campos_status_[static_cast<std::size_t>(eq)];
    if (campo == nullptr) return;
    QString texto;
    switch (comboBox_Status_Escolha->currentIndex()) {
        case 0: texto = QString::fromStdString(Texto_Inteiro(l.tx)); break;
        case 1: texto = QString::fromStdString(Texto_Inteiro(l.rx)); break;
        case 2: texto = QString::fromStdString(Texto_Inteiro(l.erro)); break;
        case 3: texto = l.perc_rx; break;
        case 4: texto = l.perc_erro; break;
        default: return;  // no choice: the field keeps its text
    }
    if (campo->text() != texto) campo->setText(texto);
}

// ---- Message windows ---------------------------------------------------------------

void VisualizerApp::Show_Msg_Erro_ok() {
    // Only a gateway failure not shown yet has something to say.
    Supervisorio_Modbus& link = motor_->supervisorio_Modbus;
    if (link.viewError() != 1) return;
    Set_Scan_Stop();
    Tela_Msg_Erro_ok_->show();
    if (!Msg_Erro_ok_conectado) {
        QObject::connect(App_Error_ok->pushButton_ok, &QPushButton::clicked, Tela_Msg_Erro_ok_.get(),
                         [this] { Tela_Msg_Erro_ok_->close(); });
        Msg_Erro_ok_conectado = true;
    }
    link.viewError(0);
    Escreve_Console("Pause Error!");
}

void VisualizerApp::Show_Tela_Error_Comunicacao() {
    if (!Tela_Error_conectado) {
        QObject::connect(App_Error->pushButton_Error_No, &QPushButton::clicked, Tela_Error_.get(),
                         [this] { Exit_Tela_Error(); });
        QObject::connect(App_Error->pushButton_Error_Yes, &QPushButton::clicked, Tela_Error_.get(),
                         [this] { Show_Tela_Configuracao(); });
        Tela_Error_conectado = true;
    }
    Tela_Error_->show();
}

void VisualizerApp::Exit_Tela_Error() {
    Tela_Error_->close();
}

// ---- Tool windows ------------------------------------------------------------------

void VisualizerApp::Show_Tela_Configuracao() {
    comunicacao_->Show_Tela_Configuracao();
}

void VisualizerApp::Show_Tela_Status() {
    estatistica_->Show_Tela_Status();
}

void VisualizerApp::Show_Config_Time() {
    tempo_->Show_Config_Time();
}

void VisualizerApp::Show_Alarmes() {
    janela_alarmes_->Abre();
}

void VisualizerApp::Inicia_Publicacao(const Opcoes_Programa& opcoes) {
    publicador_ = ::Inicia_Publicacao(opcoes, estado_.amostras, catalogo_);
    if (!publicador_) return;
    publicador_->Define_Alarmes(Monta_Alarmes(catalogo_, {}).alarmes);
    alarmes_->Adiciona_Destino(publicador_.get());
}

// ---- What the scan engine tells the GUI --------------------------------------------

void VisualizerApp::Mostra_Status_Scan(const QString& texto, const QString& estilo) {
    lineEdit_Status_Super->setStyleSheet(estilo);
    lineEdit_Status_Super->setText(texto);
}

void VisualizerApp::Prepara_Mensagem_Erro(const QString& texto) {
    App_Error_ok->label_Msg->setText(texto);
}

void VisualizerApp::Pergunta_Erro_Porta() {
    Show_Tela_Error_Comunicacao();
}

void VisualizerApp::Para_Scan() {
    Set_Scan_Stop();
}

// The task runner has printed the report already, and the end of the task follows.
void VisualizerApp::Falha_Do_Scan(const QString&) {}

void VisualizerApp::Fim_Do_Scan() {
    Supervisorio_Pause();
}

void VisualizerApp::Marca_Atualizacao(int eq) {
    estado_.Atualiza_Equipamento[static_cast<std::size_t>(eq)] = true;
}
