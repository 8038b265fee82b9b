#include "application.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "Aviso_Alarmes.h"
#include "Barra_Status.h"
#include "Config_Port.h"
#include "Config_Time_Pull.h"
#include "Escrita_No_Diario.h"
#include "Ferramentas_Texto.h"
#include "Indicador_Alarmes.h"
#include "Janela_Alarmes.h"
#include "Lugar_Janelas.h"
#include "Menus_Painel.h"
#include "Statistica_Lista.h"
#include "Tendencias.h"
#include "Usuario.h"
#include "Vista_Painel.h"
#include "ui_Tela_Inic_V03.h"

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
    mensagens_ = std::make_unique<Janelas_Mensagem>();

    partes_ = std::make_unique<Composicao_Programa>(estado_, catalogo_, static_cast<Tela_Scan&>(*this),
                                                    std::move(esperas), opcoes, usuario_);
    comunicacao_ = std::make_unique<Janela_Comunicacao>(
        link(),
        [this] {
            Exit_Tela_Error();
            // A running scan ends its loop; the usual stop handling follows when the task ends.
            estado_.Set_Scan_Equipamento = false;
        },
        [this] { Show_Tela_Error_Comunicacao(); });
    estatistica_ = std::make_unique<Janela_Estatistica>(estado_, [this](int eq) { tela(eq).Mostra_Qualidade(); });
    tempo_ = std::make_unique<Janela_Tempo>(estado_);

    // Every write an operator queues goes to the journal with the operator's name.
    estado_.ao_pedir_escrita = [this](int slot, Numero valor, int eq) {
        Registra_Escrita_Operador(alarmes(), catalogo_, slot, valor, eq, usuario_);
    };
    estado_.ao_avisar_operador = [this](const std::string& texto) { Avisa_Operador(QString::fromStdString(texto)); };

    // Refresh dispatch every 10 ms on the GUI thread.
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(10);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Manipula_Tela_Apresentacao(); });
    timer_->start();
}

VisualizerApp::~VisualizerApp() {
    timer_->stop();
    // The windows' places are kept; then nothing watches the windows as they close.
    if (lugares_ != nullptr) lugares_->Guarda_Todas();
    delete lugares_;
    lugares_ = nullptr;
    estado_.ao_pedir_escrita = nullptr;
    estado_.ao_avisar_operador = nullptr;
    partes_->Encerra_Servicos();
    // Every window is silenced before it goes (closing one ends the edit of its focused field).
    for (auto& t : telas_) t->Silencia();
    for (QObject* janela : std::initializer_list<QObject*>{tela_escolha_.get(), janela_erro_porta(), janela_erro_ok(),
                                                          comunicacao_->Tela_App_Config(), estatistica_->Tela_Status(),
                                                          tempo_->Config_Time()})
        Silencia_Janela(janela);
    partes_.reset();
    tela_escolha_.reset();
    telas_.clear();
}

void VisualizerApp::show_tela_escolha() {
    tela_escolha_ = std::make_unique<QMainWindow>();
    App_show = std::make_unique<Ui_Quiral_Apresentacao>();
    App_show->setupUi(tela_escolha_.get());
    vista_ = Vista_Painel::Do_Formulario(*App_show);  // the drawing, fitted to the window or not

    // The menu bar's corner (the alarm indicator, then the run buttons beside it) and the status bar.
    indicador_ = std::make_unique<Indicador_Alarmes>(*tela_escolha_, alarmes(), [this] { Show_Alarmes(); });
    tela_alarmes().Ao_Silenciar([this] {
        if (Aviso_Alarmes* aviso_alarmes = aviso()) aviso_alarmes->Silencia();
    });
    barra_status_ = std::make_unique<Barra_Status>(*tela_escolha_, catalogo_);
    Monta_Menus_Painel(*tela_escolha_, *App_show, *vista_);

    // As large as the screen before it is maximised: where no window manager maximises it (or
    // before one does), the form's own size would run past a laptop's screen.
    if (QScreen* tela = QGuiApplication::primaryScreen()) tela_escolha_->setGeometry(tela->availableGeometry());
    tela_escolha_->showMaximized();
    // Every other window opens on this one's screen, below its menu bar.
    lugares_ = new Lugar_Janelas(tela_escolha_.get());
    // Closing the main panel ends the program, whatever else is open: with the panel gone nothing
    // leads back to it, and polling would go on unseen.
    tela_escolha_->installEventFilter(fim_ao_fechar_.get());

    // Its menus and buttons; each device wires its own section.
    Conecta_Tela_Apresentacao();
}

void VisualizerApp::Conecta_Tela_Apresentacao() {
    Ui_Quiral_Apresentacao* ui = App_show.get();
    // Every connection is tied to the main window, so none can outlive it.
    QObject* ctx = tela_escolha_.get();
    auto acao = [ctx](QAction* a, auto&& h) { QObject::connect(a, &QAction::triggered, ctx, h); };
    acao(ui->action_Config, [this] { Show_Tela_Configuracao(); });
    acao(ui->action_Status, [this] { Show_Tela_Status(); });
    acao(ui->action_Tendencias, [this] { graficos().Abre(); });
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
    Habilita_Run_Stop(*App_show, false, true, true);
    estado_.Set_Scan_Equipamento = true;
    estado_.qualidade.Reinicia();  // live again only once read by the new task
    partes_->motor().Set_Scan();
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Pause() {
    Habilita_Run_Stop(*App_show, true, false, true);
    // The task notices the cleared flag after its current slot.
    estado_.Set_Scan_Equipamento = false;
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Stop() {
    Habilita_Run_Stop(*App_show, true, false, false);
    estado_.Set_Scan_Equipamento = false;
    estado_.Configura_Valores_Iniciais();
    estado_.Configura_Endereco_Equipamento();
    estado_.qualidade.Reinicia();
    Mostra_Qualidade_Todos();
    barra_status_->Off_Line(Barra_Status::ESTILO_OFF_LINE_STOP);
}

void VisualizerApp::Supervisorio_Pause() {
    Set_Scan_Stop();
    Escreve_Console("Pause!");
}

int VisualizerApp::tarefas_scan() const {
    return partes_->motor().tarefas_scan();
}

// ---- Refresh dispatch --------------------------------------------------------------

void VisualizerApp::Avisa_Operador(const QString& texto) {
    if (barra_status_) barra_status_->Avisa(texto, Agora_ms());
}

void VisualizerApp::Escrita_Desistida(int n) {
    Avisa_Operador(Barra_Status::Texto_Escrita_Desistida(catalogo_, n));
    estado_.Marca_Atualizacao(catalogo_.Slot(n).equipamento);
}

void VisualizerApp::Manipula_Tela_Apresentacao() {
    // A refresh routine needs the main panel's widgets.
    if (!tela_escolha_) return;
    // Ten times a second: a device whose values grew old without a failed read (its turn is late,
    // the line went silent) is shown so even though nothing raised its flag.
    if (++tiques_qualidade_ >= 10) {
        tiques_qualidade_ = 0;
        for (auto& t : telas_)
            if (t->Qualidade_Mudou()) estado_.Marca_Atualizacao(t->Equipamento());
    }
    for (auto& t : telas_) {
        // Taken and cleared in one step: a read that lands meanwhile raises it for the next tick.
        if (estado_.Atualiza_Equipamento[static_cast<std::size_t>(t->Equipamento())].exchange(false)) {
            t->Atualiza();
            t->Mostra_Qualidade();
        }
    }
    for (auto& t : telas_) t->Apos_Despacho();
    indicador_->Mostra();
    barra_status_->Tique(Agora_ms());
}

void VisualizerApp::Atualiza_Linha_Estatistica(int eq) {
    const Janela_Estatistica::Leitura l =
        Janela_Estatistica::Le_Contadores(estado_.Contadores_Equipamento[static_cast<std::size_t>(eq)]);
    estatistica_->Atualiza_Linha(eq, l);
    // The status bar exists once the main panel is built.
    if (barra_status_) barra_status_->Atualiza_Campo(eq, l);
}

// ---- Message windows ---------------------------------------------------------------

void VisualizerApp::Show_Msg_Erro_ok() {
    // Only a gateway failure not shown yet has something to say.
    Supervisorio_Modbus& supervisorio = link();
    if (supervisorio.viewError() != 1) return;
    Set_Scan_Stop();
    mensagens_->Mostra_Erro();
    supervisorio.viewError(0);
    Escreve_Console("Pause Error!");
}

void VisualizerApp::Show_Tela_Error_Comunicacao() {
    mensagens_->Pergunta_Porta([this] { Show_Tela_Configuracao(); });
}

void VisualizerApp::Exit_Tela_Error() { mensagens_->Fecha_Pergunta(); }

// ---- Tool windows ------------------------------------------------------------------

void VisualizerApp::Show_Tela_Configuracao() { comunicacao_->Show_Tela_Configuracao(); }
void VisualizerApp::Show_Tela_Status() { estatistica_->Show_Tela_Status(); }
void VisualizerApp::Show_Config_Time() { tempo_->Show_Config_Time(); }
void VisualizerApp::Show_Alarmes() { tela_alarmes().Abre(); }
void VisualizerApp::Inicia_Publicacao(const Opcoes_Programa& opcoes) { partes_->Inicia_Publicacao(opcoes); }

// ---- What the scan engine tells the GUI --------------------------------------------

void VisualizerApp::Mostra_Status_Scan(const QString& texto, const QString& estilo) {
    barra_status_->Mostra_Status(texto, estilo);
}

void VisualizerApp::Prepara_Mensagem_Erro(const QString& texto) { mensagens_->Texto_Erro(texto); }
void VisualizerApp::Pergunta_Erro_Porta() { Show_Tela_Error_Comunicacao(); }
void VisualizerApp::Para_Scan() { Set_Scan_Stop(); }
void VisualizerApp::Fim_Do_Scan() { Supervisorio_Pause(); }
