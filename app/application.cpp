#include "application.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QAbstractButton>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Campo_Operador.h"
#include "Campo_Tela.h"
#include "Defaut_Setup.h"
#include "Equipamentos.h"
#include "Ferramentas_Texto.h"
#include "Mapa_RS485.h"
#include "Qualidade.h"
#include "Tendencias.h"
#include "ui_Display_Kalder.h"
#include "ui_Display_Lumo.h"
#include "ui_Display_Sorel1.h"
#include "ui_Display_Tavix_TR1.h"
#include "ui_Display_Tavix_TR2.h"
#include "ui_Display_Fiora.h"
#include "ui_Display_Hylo.h"
#include "ui_Display_Ostra.h"
#include "ui_Display_Quelt.h"
#include "ui_Display_Wexa.h"
#include "ui_Display_Zefra.h"
#include "ui_Menssagem_error.h"
#include "ui_Msg_Error_ok.h"
#include "ui_Config_Port.h"
#include "ui_Config_Time_Pull.h"
#include "ui_Sinaliza_Acionamento.h"
#include "ui_Statistica_Lista.h"
#include "ui_Tela_Inic_V03.h"

namespace {

const char* const ESTILO_OFF_LINE = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0);";
// Stop writes the style without the closing semicolon.
const char* const ESTILO_OFF_LINE_STOP = "color: rgb(255, 255, 255);\nbackground-color: rgb(255, 0, 0)";

}  // namespace

VisualizerApp::VisualizerApp(std::unique_ptr<Esperas> esperas) {
    // Register numbers and labels of every slot, before any other thread can see the tables.
    Carrega_Mapa_RS485();

    // 1. Windows, built hidden. Each form is applied where marked; the form's header is
    //    included at the top of this file.
    Tela_App_Config = Guarda(std::make_unique<QMainWindow>());  // Ui_Configuration is applied at each opening
    Tela_Status = Guarda(std::make_unique<QMainWindow>());
    App_Status = Guarda(std::make_unique<Ui_Estatistica>());
    App_Status->setupUi(Tela_Status);
    Config_Time = Guarda(std::make_unique<QMainWindow>());
    App_Time = Guarda(std::make_unique<Ui_Config_Time>());
    App_Time->setupUi(Config_Time);
    Tela_Error = Guarda(std::make_unique<QMainWindow>());
    App_Error = Guarda(std::make_unique<Ui_Messagem_error>());
    App_Error->setupUi(Tela_Error);
    Tela_Msg_Erro_ok = Guarda(std::make_unique<QMainWindow>());
    App_Error_ok = Guarda(std::make_unique<Ui_Mesg_erro_ok>());
    App_Error_ok->setupUi(Tela_Msg_Erro_ok);
    Tela_App_Kalder = Guarda(std::make_unique<QMainWindow>());
    App_Kalder = Guarda(std::make_unique<Ui_Display_Kalder>());
    App_Kalder->setupUi(Tela_App_Kalder);
    Tela_App_TAVIX_M = Guarda(std::make_unique<QMainWindow>());
    App_TAVIX_M = Guarda(std::make_unique<Ui_Display_Tavix_Mestre>());
    App_TAVIX_M->setupUi(Tela_App_TAVIX_M);
    Tela_App_TAVIX_S = Guarda(std::make_unique<QMainWindow>());
    App_TAVIX_S = Guarda(std::make_unique<Ui_Display_Tavix_TR2>());
    App_TAVIX_S->setupUi(Tela_App_TAVIX_S);
    Tela_App_Sorel = Guarda(std::make_unique<QMainWindow>());
    App_Sorel = Guarda(std::make_unique<Ui_Display_Sorel>());
    App_Sorel->setupUi(Tela_App_Sorel);
    Tela_App_LUMO = Guarda(std::make_unique<QMainWindow>());
    App_LUMO = Guarda(std::make_unique<Ui_Display_Lumo>());
    App_LUMO->setupUi(Tela_App_LUMO);
    Tela_App_OSTRA = Guarda(std::make_unique<QMainWindow>());
    App_OSTRA = Guarda(std::make_unique<Ui_Display_Ostra>());
    App_OSTRA->setupUi(Tela_App_OSTRA);
    Tela_App_QUELT = Guarda(std::make_unique<QMainWindow>());
    App_QUELT = Guarda(std::make_unique<Ui_Dispay_Quelt>());
    App_QUELT->setupUi(Tela_App_QUELT);
    Tela_App_Zefra = Guarda(std::make_unique<QMainWindow>());
    App_Zefra = Guarda(std::make_unique<Ui_Display_Zefra>());
    App_Zefra->setupUi(Tela_App_Zefra);
    Tela_App_HYLO = Guarda(std::make_unique<QMainWindow>());
    App_HYLO = Guarda(std::make_unique<Ui_Hylo>());
    App_HYLO->setupUi(Tela_App_HYLO);
    Tela_App_FIORA = Guarda(std::make_unique<QMainWindow>());
    App_FIORA = Guarda(std::make_unique<Ui_Display_Fiora>());
    App_FIORA->setupUi(Tela_App_FIORA);
    Tela_App_WEXA = Guarda(std::make_unique<QMainWindow>());
    App_WEXA = Guarda(std::make_unique<Ui_Display_Wexa>());
    App_WEXA->setupUi(Tela_App_WEXA);
    Conecta_Abas();

    // 2. The Wexa converter is polled only once the operator enables it.
    Desabilita_leitura_WEXA(false);

    // 3. Initial slot values, then unit addresses.
    Configura_Valores_Iniciais(this);
    Configura_Endereco_Equipamento(this);

    // 4. Our own pool for the scan task, and the engine that runs it there.
    dono_threadpool_ = std::make_unique<QThreadPool>();
    threadpool = dono_threadpool_.get();
    Motor = std::make_unique<Motor_Scan>(static_cast<Tela_Scan&>(*this), *threadpool, std::move(esperas));

    // The history of every value, fed by the scan engine's samples on a thread of its own.
    Trends = std::make_unique<Tendencias>();

    // 5. Refresh dispatch every 10 ms on the GUI thread.
    dono_timer_ = std::make_unique<QTimer>();
    timer = dono_timer_.get();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [this] { Manipula_Tela_Apresentacao(); });
    timer->start();
}

VisualizerApp::~VisualizerApp() {
    timer->stop();
    dono_timer_.reset();
    timer = nullptr;
    // The scan task ends after its current slot; the pool waits for it so the task
    // never outlives the windows and tables it uses.
    Set_Scan_Equipamento = false;
    dono_threadpool_.reset();
    threadpool = nullptr;
    Motor.reset();

    // Then every window and form, the newest first. Closing a window ends the edit of the field
    // that has its focus; the windows are silenced first, so no handler runs on a controller that
    // is going (it would read forms already freed).
    auto silencia = [](QObject* janela) {
        janela->blockSignals(true);
        for (QObject* o : janela->findChildren<QObject*>()) o->blockSignals(true);
    };
    for (QWidget* janela : janelas_) silencia(janela);
    if (dono_sinaliza_) silencia(dono_sinaliza_.get());
    dono_sinaliza_.reset();
    dono_form_sinaliza_.reset();
    dono_config_.reset();
    while (!posses_.empty()) posses_.pop_back();
}

void VisualizerApp::show_tela_escolha() {
    // 1. Main panel.
    tela_escolha = Guarda(std::make_unique<QMainWindow>());
    App_show = Guarda(std::make_unique<Ui_Quiral_Apresentacao>());
    App_show->setupUi(tela_escolha);

    // 2. Which counter the device status fields show.
    comboBox_Status_Escolha = new QComboBox;
    comboBox_Status_Escolha->setObjectName(QStringLiteral("comboBox_Status_Escolha"));
    comboBox_Status_Escolha->addItems({QStringLiteral("Msg. Tx"), QStringLiteral("Msg. Rx"),
                                       QStringLiteral("Msg Erro"), QStringLiteral("% Rx"),
                                       QStringLiteral("% Erro")});
    comboBox_Status_Escolha->setCurrentIndex(2);

    // 3. The Status pair, then each device's pair in status-bar order.
    label_Status_Super = new QLabel(QStringLiteral("Status: "));
    label_Status_Super->setObjectName(QStringLiteral("label_Status_Super"));
    lineEdit_Status_Super = new QLineEdit;
    lineEdit_Status_Super->setObjectName(QStringLiteral("lineEdit_Status_Super"));
    std::vector<int> ordem_barra;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) ordem_barra.push_back(eq);
    std::stable_sort(ordem_barra.begin(), ordem_barra.end(),
                     [](int a, int b) { return VINCULOS[a].posicao_barra < VINCULOS[b].posicao_barra; });
    for (int eq : ordem_barra) {
        const Vinculo_Equipamento& v = VINCULOS[eq];
        const QString sufixo = QString::fromLatin1(v.sufixo_status);
        QLabel*& label = this->*v.label_status;
        QLineEdit*& campo = this->*v.campo_status;
        label = new QLabel(QString::fromUtf8(EQUIPAMENTOS[eq].rotulo_status));
        label->setObjectName(QStringLiteral("label_Status_") + sufixo);
        campo = new QLineEdit;
        campo->setObjectName(QStringLiteral("lineEdit_Status_") + sufixo);
    }

    // 4. Status field: "Off Line" white on red until polling starts.
    QFont fonte;
    fonte.setPointSize(10);
    fonte.setBold(true);
    lineEdit_Status_Super->setFont(fonte);
    lineEdit_Status_Super->setAlignment(Qt::AlignCenter);
    lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE));
    lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
    lineEdit_Status_Super->setMinimumWidth(90);  // room for "Off Line" on a crowded bar

    // 5. Left to right: each label then its field, then the choice.
    QStatusBar* barra = tela_escolha->statusBar();
    barra->addWidget(label_Status_Super);
    barra->addWidget(lineEdit_Status_Super);
    for (int eq : ordem_barra) {
        barra->addWidget(this->*VINCULOS[eq].label_status);
        barra->addWidget(this->*VINCULOS[eq].campo_status);
    }
    barra->addWidget(comboBox_Status_Escolha);

    // 6.
    tela_escolha->showMaximized();

    // 7.
    Conecta_Tela_Apresentacao();

    // Nothing polls yet: every section shows that its values are not live.
    Monta_Marcas_Qualidade();
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Monta_Marcas_Qualidade() {
    Ui_Quiral_Apresentacao* ui = App_show;
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Vinculo_Equipamento& v = VINCULOS[eq];
        auto marca = std::make_unique<Marca_Qualidade>();
        for (QFrame* Ui_Quiral_Apresentacao::*quadro : v.quadros_painel)
            if (quadro != nullptr) marca->Adiciona(ui->*quadro);
        if (QMainWindow* janela = this->*v.janela) marca->Adiciona(janela->centralWidget());
        Marcas_Qualidade[eq] = std::move(marca);
    }
}

void VisualizerApp::Conecta_Abas() {
    // The refresh routines leave the fields of the hidden tabs of an open window alone; a tab
    // that comes to the front shows its device's current values before it paints.
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        QMainWindow* janela = this->*VINCULOS[eq].janela;
        if (janela == nullptr) continue;
        for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
            QObject::connect(abas, &QTabWidget::currentChanged, janela, [this, eq] {
                if (App_show != nullptr) (this->*VINCULOS[eq].atualiza)();
            });
        }
    }
}

void VisualizerApp::Mostra_Qualidade(int eq) {
    if (eq < 1 || eq > TOTAL_EQUIPAMENTOS || !Marcas_Qualidade[eq]) return;
    // The time of the last good read matters only to a section that is not live.
    const bool vivo = Equipamento_Vivo(eq);
    Marcas_Qualidade[eq]->Mostra(vivo, vivo ? 0 : Ultima_Leitura_Boa_Equipamento(eq), Equipamento_Desativado(eq));
}

void VisualizerApp::Mostra_Qualidade_Todos() {
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) Mostra_Qualidade(eq);
}

void VisualizerApp::Conecta_Tela_Apresentacao() {
    Ui_Quiral_Apresentacao* ui = App_show;
    // Every connection is tied to the main window, so none can outlive it.
    QObject* ctx = tela_escolha;
    auto acao = [&](QAction* a, void (VisualizerApp::*h)()) { Conecta_Acao(a, ctx, h); };
    auto botao = [&](QPushButton* b, void (VisualizerApp::*h)()) { Conecta_Botao(b, ctx, h); };

    acao(ui->action_Config, &VisualizerApp::Show_Tela_Configuracao);
    acao(ui->action_Status, &VisualizerApp::Show_Tela_Status);
    QObject::connect(ui->action_Tendencias, &QAction::triggered, ctx, [this] { Trends->Abre(); });
    acao(ui->actionTime, &VisualizerApp::Show_Config_Time);
    botao(ui->pushButton_Up, &VisualizerApp::AumentaCarga);
    botao(ui->pushButton_Low, &VisualizerApp::AbaixaCarga);

    // Each device's detail window opens from its menu entry and its panel button; its own panel
    // buttons and fields are wired by its file.
    for (int eq = 1; eq <= TOTAL_EQUIPAMENTOS; ++eq) {
        const Vinculo_Equipamento& v = VINCULOS[eq];
        if (v.acao_menu != nullptr) acao(ui->*v.acao_menu, v.abre_detalhe);
        if (v.botao_painel != nullptr) botao(ui->*v.botao_painel, v.abre_detalhe);
        if (v.conecta_painel != nullptr) (this->*v.conecta_painel)();
    }

    acao(ui->action_Play, &VisualizerApp::Set_Scan_Play);
    acao(ui->action_Pause, &VisualizerApp::Set_Scan_Pause);
    acao(ui->action_Stop, &VisualizerApp::Set_Scan_Stop);
    acao(ui->actionExit, &VisualizerApp::Show_Msg_Erro_ok);
}

void VisualizerApp::Conecta_Botao(QAbstractButton* b, QObject* ctx, void (VisualizerApp::*h)()) {
    QObject::connect(b, &QAbstractButton::clicked, ctx, [this, h] { (this->*h)(); });
}

void VisualizerApp::Conecta_Acao(QAction* a, QObject* ctx, void (VisualizerApp::*h)()) {
    QObject::connect(a, &QAction::triggered, ctx, [this, h] { (this->*h)(); });
}

void VisualizerApp::Conecta_Campo(QLineEdit* f, QObject* ctx, bool* trava_ativa, void (VisualizerApp::*trava)(),
                                  void (VisualizerApp::*grava)()) {
    Conecta_Campo_Operador(
        f, ctx, [this, trava] { (this->*trava)(); }, [this, grava] { (this->*grava)(); },
        [trava_ativa] { *trava_ativa = false; });
}

// ---- Polling control ---------------------------------------------------------------

void VisualizerApp::Set_Scan_Play() {
    App_show->action_Pause->setEnabled(true);
    App_show->action_Stop->setEnabled(true);
    App_show->action_Play->setEnabled(false);
    Set_Scan_Equipamento = true;
    Qualidade_Reinicia();  // live again only once read by the new task
    Set_Scan();
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Pause() {
    App_show->action_Pause->setEnabled(false);
    App_show->action_Stop->setEnabled(true);
    App_show->action_Play->setEnabled(true);
    // The task notices the cleared flag after its current slot.
    Set_Scan_Equipamento = false;
    Mostra_Qualidade_Todos();
}

void VisualizerApp::Set_Scan_Stop() {
    App_show->action_Pause->setEnabled(false);
    App_show->action_Stop->setEnabled(false);
    App_show->action_Play->setEnabled(true);
    Set_Scan_Equipamento = false;
    Configura_Valores_Iniciais(this);
    Configura_Endereco_Equipamento(this);
    Qualidade_Reinicia();
    Mostra_Qualidade_Todos();
    lineEdit_Status_Super->setStyleSheet(QString::fromLatin1(ESTILO_OFF_LINE_STOP));
    lineEdit_Status_Super->setText(QStringLiteral("Off Line"));
}

void VisualizerApp::Supervisorio_Pause() {
    Set_Scan_Stop();
    Escreve_Console("Pause!");
}

// ---- Refresh dispatch --------------------------------------------------------------

void VisualizerApp::Manipula_Tela_Apresentacao() {
    // A refresh routine needs the main panel's widgets.
    if (App_show != nullptr) {
        for (int i = 1; i <= TOTAL_EQUIPAMENTOS; ++i) {
            if (Atualiza_Equipamento[i].load()) {
                Atualiza_Equipamento[i] = false;
                (this->*VINCULOS[i].atualiza)();
                Mostra_Qualidade(i);
            }
        }
        Atualiza_Qualidadede_Vida();
    }
}

void VisualizerApp::Atualiza_Qualidadede_Vida() {
    const QPixmap* critico = &Imagem_Led_CZ;
    const QPixmap* ruim = &Imagem_Led_CZ;
    const QPixmap* bom = &Imagem_Led_CZ;
    // A trip outranks an alarm.
    if (Read_Regitro_RS485[Read_KALDER_ST_DTA].Value.num() != 0)
        critico = &Imagem_Led_VR;
    else if (Read_Regitro_RS485[Read_KALDER_ST_ATA].Value.num() != 0)
        ruim = &Imagem_Led_AM;
    else
        bom = &Imagem_Led_VD;
    Mostra_Led(App_show->Imagem_Quadidade_Critico, *critico);
    Mostra_Led(App_show->Imagem_Quadidade_Ruim, *ruim);
    Mostra_Led(App_show->Imagem_Quadidade_Bom, *bom);
}

// ---- Load demand -------------------------------------------------------------------

void VisualizerApp::AumentaCarga() {
    Enfileira_Escrita(Write_LUMO_NIVEL, 2, EQ_LUMO);
    Enfileira_Escrita(Write_KALDER_TEMP_S1, 1, EQ_KALDER);
    Enfileira_Escrita(Write_TAVIX1_TAP, 2, EQ_TAVIX1);
    Enfileira_Escrita(Write_TAVIX2_TAP, 2, EQ_TAVIX2);
}

void VisualizerApp::AbaixaCarga() {
    Enfileira_Escrita(Write_LUMO_NIVEL, 1, EQ_LUMO);
    Enfileira_Escrita(Write_KALDER_TEMP_S1, 2, EQ_KALDER);
    Enfileira_Escrita(Write_TAVIX1_TAP, 4, EQ_TAVIX1);
    Enfileira_Escrita(Write_TAVIX2_TAP, 4, EQ_TAVIX2);
}
