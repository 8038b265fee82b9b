// The controller: owns every window, wires every widget to its handler, drives the
// 10 ms refresh dispatch and the Play / Pause / Stop control of polling.
//
// The handlers of each device and tool window are declared in that device's section
// below and defined in its own source file (devices/<Device>.cpp, tools/<Tool>.cpp).
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "Mapa_RS485.h"
#include "Marca_Qualidade.h"
#include "Motor_Scan.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QPushButton;
class QLabel;
class QLineEdit;
class QMainWindow;
class QThreadPool;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QTreeWidgetItem;
class QVariant;

// Forms, one per window (generated from the .ui files).
class Ui_Quiral_Apresentacao;
class Ui_Configuration;
class Ui_Estatistica;
class Ui_Config_Time;
class Ui_Messagem_error;
class Ui_Mesg_erro_ok;
class Ui_Display_Kalder;
class Ui_Display_Tavix_Mestre;
class Ui_Display_Tavix_TR2;
class Ui_Display_Sorel;
class Ui_Display_Lumo;
class Ui_Display_Ostra;
class Ui_Dispay_Quelt;
class Ui_Display_Zefra;
class Ui_Hylo;
class Ui_Display_Fiora;
class Ui_Display_Wexa;
class Ui_Sinalizacao;
class Tendencias;

// The controller is the scan engine's GUI: it implements what the engine tells it (Tela_Scan).
class VisualizerApp : private Tela_Scan {
  public:
    // `esperas`: the waits of the scan task (nullptr: real ones).
    explicit VisualizerApp(std::unique_ptr<Esperas> esperas = nullptr);
    ~VisualizerApp();
    VisualizerApp(const VisualizerApp&) = delete;
    VisualizerApp& operator=(const VisualizerApp&) = delete;

    // ---- Main panel and status bar ---------------------------------------------------
    void show_tela_escolha();

    // ---- Polling control -------------------------------------------------------------
    void Set_Scan_Play();
    void Set_Scan_Pause();
    void Set_Scan_Stop();
    // Starts the scan task on the thread pool.
    void Set_Scan();
    // Handler of the scan task's `finished`: the common stop routine.
    void Supervisorio_Pause();

    // ---- Refresh dispatch (every 10 ms tick) -----------------------------------------
    void Manipula_Tela_Apresentacao();
    // Transformer health LEDs, from the Kalder trip and alarm.
    void Atualiza_Qualidadede_Vida();

    // ---- Load demand -----------------------------------------------------------------
    void AumentaCarga();
    void AbaixaCarga();

    // ---- Message windows (app/Mensagens.cpp) -----------------------------------------
    // "Fechar": after a gateway failure, stops polling and shows the message; else nothing.
    void Show_Msg_Erro_ok();
    // Port error question: No closes it, Yes opens the communication settings.
    void Show_Tela_Error_Comunicacao();
    void Exit_Tela_Error();

    // ---- Scan engine (core/Motor_Scan.*), forwarded (app/Scan.cpp) -------------------
    // Everything below but Set_Scan runs on the scan task's pool thread.
    QVariant execute_this_fn(std::function<void(int)> progress_callback);
    void Scan_Eddress_Serial();
    void Scan_Equipamentos_Serial();
    void Scan_Equipamentos_Write_Serial();
    void Scan_Eddress_TCP();
    void Scan_Equipamentos_TCP();
    void Scan_Equipamentos_Write_TCP();
    // Raises the refresh flag of the device with unit address Eddress and counts a TX for it.
    void Set_Atualiza_Tela(int Eddress);
    // Counts an RX (Tipo 0) or an Error (any other Tipo) for the device with unit address Eddress.
    void Atualiza_Msg_RX_Error(int Eddress, int Tipo = 0);
    // Tasks started and not finished yet (GUI thread): 0 once the last task has ended and the
    // GUI has been told, which nothing on screen tells apart from a task still ending.
    int Tarefas_Scan() const;

    // ---- 01 Kalder (devices/Kalder.cpp) ----------------------------------------------
    void show_Tela_Scan_Kalder();
    void Atualiza_tela_Kalder();
    void Set_Ventilacao_Kalder_GR1();
    void Set_Ventilacao_Kalder_GR2();
    void Set_Ventilacao_Kalder_GR3();
    void TravaEscritaKalder_S1();
    void GravaEscritaKalder_S1();
    void TravaEscritaKalder_S2();
    void GravaEscritaKalder_S2();
    void TravaEscritaKalder_TC1();
    void GravaEscritaKalder_TC1();
    void TravaEscritaKalder_TC2();
    void GravaEscritaKalder_TC2();
    void TravaEscritaKalder_TC3();
    void GravaEscritaKalder_TC3();

    // ---- 02 / 03 Tavix TR1 and TR2 (devices/Tavix.cpp) -------------------------------
    void show_Tela_Scan_TAVIX_Mestre();
    void Atualiza_Tela_TAVIX_Mestre();
    void Sobe_Tensao_TAVIX1();
    void Desce_Tensao_TAVIX1();
    void TravaEscritaTavix1_TAP();
    void GravaEscritaTavix1_TAP();
    void show_Tela_Scan_TAVIX_Seguidor();
    void Atualiza_Tela_TAVIX_Seguidor();
    void Sobe_Tensao_TAVIX2();
    void Desce_Tensao_TAVIX2();
    void TravaEscritaTavix2_TAP();
    void GravaEscritaTavix2_TAP();
    // Detail windows: secondary current (TC) and voltage (TP) fields, combos, reset.
    void TravaEscritaTAVIX1_TC_A();
    void TravaEscritaTAVIX1_TC_B();
    void TravaEscritaTAVIX1_TC_C();
    void GravaEscritaTAVIX1_TC_A();
    void GravaEscritaTAVIX1_TC_B();
    void GravaEscritaTAVIX1_TC_C();
    void TravaEscritaTAVIX1_TP_A();
    void TravaEscritaTAVIX1_TP_B();
    void TravaEscritaTAVIX1_TP_C();
    void GravaEscritaTAVIX1_TP_A();
    void GravaEscritaTAVIX1_TP_B();
    void GravaEscritaTAVIX1_TP_C();
    void GravaEscritaTAVIX1_ModoOperacao();
    void GravaEscritaTAVIX1_Paralelismo();
    void Comando_Reset_TAVIX1();
    void TravaEscritaTAVIX2_TC_A();
    void TravaEscritaTAVIX2_TC_B();
    void TravaEscritaTAVIX2_TC_C();
    void GravaEscritaTAVIX2_TC_A();
    void GravaEscritaTAVIX2_TC_B();
    void GravaEscritaTAVIX2_TC_C();
    void TravaEscritaTAVIX2_TP_A();
    void TravaEscritaTAVIX2_TP_B();
    void TravaEscritaTAVIX2_TP_C();
    void GravaEscritaTAVIX2_TP_A();
    void GravaEscritaTAVIX2_TP_B();
    void GravaEscritaTAVIX2_TP_C();
    void GravaEscritaTAVIX2_ModoOperacao();
    void GravaEscritaTAVIX2_Paralelismo();
    void Comando_Reset_TAVIX2();
    // Relay signalling dialog: opened by a relay LED click with that relay's status word.
    void Sinaliza_Acionamento_Rele(long long Valor, int Opcao);
    // Fills the open dialog: Opcao 1 the alarm texts, any other the failure texts.
    void Sinaliza_Falha_Rele(int Opcao = 1, long long Status = 0);

    // ---- 04 Sorel (devices/Sorel.cpp) ------------------------------------------------
    void show_Tela_Scan_Sorel();
    void Atualiza_Tela_Sorel();
    void Set_Ventilacao_Sorel_GR1();
    void Set_Ventilacao_Sorel_GR2();
    void TravaEscritaSorel_S1();
    void GravaEscritaSorel_S1();
    void TravaEscritaSorel_S2();
    void GravaEscritaSorel_S2();
    void TravaEscritaSorel_Cor_TC();
    void GravaEscritaSorel_TC();

    // ---- 05 Lumo (devices/Lumo.cpp) --------------------------------------------------
    void show_Tela_Scan_LUMO();
    void Atualiza_Tela_LUMO();
    void TravaEscritaLUMO_Nivel();
    void GravaEscritaLUMO_Nivel();

    // ---- 06 Ostra (devices/Ostra.cpp) ------------------------------------------------
    void show_Tela_Scan_OSTRA();
    void Atualiza_tela_OSTRA();
    void TravaEscritaOSTRA_TAP();
    void GravaEscritaOSTRA_TAP();
    void Sobe_TAP_OSTRA();
    void Desce_TAP_OSTRA();
    // Detail window: mode and parallelism combos, reset command.
    void GravaEscritaOSTRA_ModoOperacao();
    void GravaEscritaOSTRA_Paralelismo();
    void Reset_TAP_OSTRA();

    // ---- 07 Quelt (devices/Quelt.cpp) ------------------------------------------------
    void show_Tela_Scan_QUELT();
    void Atualiza_tela_QUELT();
    void TravaEscritaQUELT_TAP();
    void GravaEscritaQUELT_TAP();

    // ---- 08 Zefra (devices/Zefra.cpp) ------------------------------------------------
    void show_Tela_Scan_Zefra();
    void Atualiza_tela_Zefra();
    void TravaEscritaZefra_S1();
    void GravaEscritaZefra_S1();
    void TravaEscritaZefra_S2();
    void GravaEscritaZefra_S2();
    void TravaEscritaZefra_S3();
    void GravaEscritaZefra_S3();

    // ---- 09 Hylo (devices/Hylo.cpp) --------------------------------------------------
    void show_Tela_Scan_HYLO();
    void Atualiza_tela_HYLO();

    // ---- 10 Fiora (devices/Fiora.cpp) ------------------------------------------------
    void show_Tela_Scan_FIORA();
    void Atualiza_tela_FIORA();

    // ---- 11 Wexa (devices/Wexa.cpp) --------------------------------------------------
    void show_Tela_Scan_WEXA();
    void Atualiza_tela_WEXA();

    // ---- Communication settings (tools/Config_Port.cpp) ------------------------------
    // Opening stops polling and applies a fresh form filled from the link adapter.
    void Show_Tela_Configuracao();
    void init_serial_com_port_combo_box();
    // The two groups exclude each other; the mode reaches the adapter at once.
    void Desabilita_Habilita_TCP_IP();  // serial group clicked
    void Desabilita_Habilita_Serial();  // TCP group clicked
    // Exit: writes the fields back to the adapter and closes the window.
    void Configura_Porta_Comunicacao();

    // ---- Statistics (tools/Statistica_Lista.cpp) -------------------------------------
    void Show_Tela_Status();
    // Address and counter columns of every row.
    void Atualiza_Tele_Status();
    // Check box of column 0: switches the polling of that row's device.
    void Habilita_Desabilita_Eqipamento(QTreeWidgetItem* item, int column);
    void Reset_Statisca_Kalder();
    void Reset_Statisca_TAVIX1();
    void Reset_Statisca_TAVIX2();
    void Reset_Statisca_Sorel();
    void Reset_Statisca_LUMO();
    void Reset_Statisca_OSTRA();
    void Reset_Statisca_QUELT();
    void Reset_Statisca_Zefra();
    void Reset_Statisca_HYLO();
    void Reset_Statisca_FIORA();
    void Reset_Statisca_WEXA();
    void Reset_Statisca_All();

    // ---- Poll delays (tools/Config_Time_Pull.cpp) ------------------------------------
    void Show_Config_Time();
    // A delay cell was edited: `item` is the changed cell (the current cell when null).
    void Configura_TimeOut_PollTime(QTableWidget* treeItem, QTableWidgetItem* item = nullptr);

    // ---- Windows and their forms -----------------------------------------------------
    // Every window is built hidden at construction; closing one only hides it.
    QMainWindow* tela_escolha = nullptr;  // main panel, built in show_tela_escolha
    Ui_Quiral_Apresentacao* App_show = nullptr;

    QMainWindow* Tela_App_Config = nullptr;  // form applied at each opening
    Ui_Configuration* Config = nullptr;
    QMainWindow* Tela_Status = nullptr;
    Ui_Estatistica* App_Status = nullptr;
    QMainWindow* Config_Time = nullptr;
    Ui_Config_Time* App_Time = nullptr;
    QMainWindow* Tela_Error = nullptr;
    Ui_Messagem_error* App_Error = nullptr;
    QMainWindow* Tela_Msg_Erro_ok = nullptr;
    Ui_Mesg_erro_ok* App_Error_ok = nullptr;
    QMainWindow* Tela_App_Kalder = nullptr;
    Ui_Display_Kalder* App_Kalder = nullptr;
    QMainWindow* Tela_App_TAVIX_M = nullptr;
    Ui_Display_Tavix_Mestre* App_TAVIX_M = nullptr;
    QMainWindow* Tela_App_TAVIX_S = nullptr;
    Ui_Display_Tavix_TR2* App_TAVIX_S = nullptr;
    QMainWindow* Tela_App_Sorel = nullptr;
    Ui_Display_Sorel* App_Sorel = nullptr;
    QMainWindow* Tela_App_LUMO = nullptr;
    Ui_Display_Lumo* App_LUMO = nullptr;
    QMainWindow* Tela_App_OSTRA = nullptr;
    Ui_Display_Ostra* App_OSTRA = nullptr;
    QMainWindow* Tela_App_QUELT = nullptr;
    Ui_Dispay_Quelt* App_QUELT = nullptr;
    QMainWindow* Tela_App_Zefra = nullptr;
    Ui_Display_Zefra* App_Zefra = nullptr;
    QMainWindow* Tela_App_HYLO = nullptr;
    Ui_Hylo* App_HYLO = nullptr;
    QMainWindow* Tela_App_FIORA = nullptr;
    Ui_Display_Fiora* App_FIORA = nullptr;
    QMainWindow* Tela_App_WEXA = nullptr;
    Ui_Display_Wexa* App_WEXA = nullptr;
    // Relay signalling window: built anew each time a relay LED is clicked.
    QDialog* Tela_Sinaliza_Rele = nullptr;
    Ui_Sinalizacao* App_Sinaliza_Rele = nullptr;

    // ---- Status bar (built in show_tela_escolha) -------------------------------------
    QComboBox* comboBox_Status_Escolha = nullptr;
    QLabel* label_Status_Super = nullptr;
    QLineEdit* lineEdit_Status_Super = nullptr;
    QLabel* label_Status_Kalder = nullptr;
    QLineEdit* lineEdit_Status_Kalder = nullptr;
    QLabel* label_Status_TAVIX1 = nullptr;
    QLineEdit* lineEdit_Status_TAVIX1 = nullptr;
    QLabel* label_Status_TAVIX2 = nullptr;
    QLineEdit* lineEdit_Status_TAVIX2 = nullptr;
    QLabel* label_Status_Sorel = nullptr;
    QLineEdit* lineEdit_Status_Sorel = nullptr;
    QLabel* label_Status_LUMO = nullptr;
    QLineEdit* lineEdit_Status_LUMO = nullptr;
    QLabel* label_Status_OSTRA = nullptr;
    QLineEdit* lineEdit_Status_OSTRA = nullptr;
    QLabel* label_Status_QUELT = nullptr;
    QLineEdit* lineEdit_Status_QUELT = nullptr;
    QLabel* label_Status_Zefra = nullptr;
    QLineEdit* lineEdit_Status_Zefra = nullptr;
    QLabel* label_Status_FIORA = nullptr;
    QLineEdit* lineEdit_Status_FIORA = nullptr;
    QLabel* label_Status_WEXA = nullptr;
    QLineEdit* lineEdit_Status_WEXA = nullptr;
    QLabel* label_Status_HYLO = nullptr;
    QLineEdit* lineEdit_Status_HYLO = nullptr;

    // ---- Trends (trends/): the history records from the first Play; Arquivo → Tendências
    std::unique_ptr<Tendencias> Trends;

    // ---- Scan task and refresh timer -------------------------------------------------
    QThreadPool* threadpool = nullptr;
    QTimer* timer = nullptr;

    // ---- LED pictures: loaded once, shared by every LED ------------------------------
    // A missing file gives an empty picture.
    const QPixmap Imagem_Led_ON{QString::fromLatin1(ARQUIVO_LED_ON)};
    const QPixmap Imagem_Led_OF{QString::fromLatin1(ARQUIVO_LED_OF)};
    const QPixmap Imagem_Led_VR{QString::fromLatin1(ARQUIVO_LED_VR)};  // red
    const QPixmap Imagem_Led_VD{QString::fromLatin1(ARQUIVO_LED_VD)};  // green
    const QPixmap Imagem_Led_CZ{QString::fromLatin1(ARQUIVO_LED_CZ)};  // grey
    const QPixmap Imagem_Led_AM{QString::fromLatin1(ARQUIVO_LED_AM)};  // yellow


  private:
    // ---- Ownership ---------------------------------------------------------------------
    // Every window and form the controller builds is held by a unique_ptr here; the named
    // members above only point at them. Guarda keeps one for the controller's lifetime (they go
    // in the reverse order of their making); the form of the settings window and the relay
    // signalling dialog are replaced while the program runs, so each has its own.
    struct Posse {
        virtual ~Posse() = default;
    };
    template <class T>
    struct Posse_De : Posse {
        explicit Posse_De(std::unique_ptr<T> o) : objeto(std::move(o)) {}
        std::unique_ptr<T> objeto;
    };
    template <class T>
    T* Guarda(std::unique_ptr<T> objeto) {
        T* p = objeto.get();
        if constexpr (std::is_base_of_v<QWidget, T>) janelas_.push_back(p);
        posses_.push_back(std::make_unique<Posse_De<T>>(std::move(objeto)));
        return p;
    }
    std::vector<std::unique_ptr<Posse>> posses_;
    std::vector<QWidget*> janelas_;  // the windows among them
    std::unique_ptr<Ui_Configuration> dono_config_;
    std::unique_ptr<QDialog> dono_sinaliza_;
    std::unique_ptr<Ui_Sinalizacao> dono_form_sinaliza_;
    std::unique_ptr<QThreadPool> dono_threadpool_;
    std::unique_ptr<QTimer> dono_timer_;

    // ---- Refresh and quality helpers -------------------------------------------------
    // Shows device eq's sections as live or not (value quality), and every device's at once.
    void Mostra_Qualidade(int eq);
    void Mostra_Qualidade_Todos();
    // Statistics refresh of one device (its row and its status-bar field); the first
    // step of every device refresh routine. `eq` is the device's EQ_ number.
    void Atualiza_Linha_Estatistica(int eq);

    // ---- Windows wired on their first showing -----------------------------------------
    bool Msg_Erro_ok_conectado = false;  // Ok button
    bool Tela_Error_conectado = false;   // Yes / No
    bool Status_conectado = false;       // statistics tree and reset actions
    bool Config_Time_conectado = false;  // poll delay table
    bool Kalder_conectado = false;       // detail windows' signals
    bool TAVIX_M_conectado = false;
    bool TAVIX_S_conectado = false;
    bool Sorel_conectado = false;
    bool OSTRA_conectado = false;

    // The LED pictures' files, relative to the working folder.
    static constexpr const char* ARQUIVO_LED_ON = "Imagem/led_on.png";
    static constexpr const char* ARQUIVO_LED_OF = "Imagem/led_of.png";
    static constexpr const char* ARQUIVO_LED_VR = "Imagem/led_vermelho.png";
    static constexpr const char* ARQUIVO_LED_VD = "Imagem/led_verde.png";
    static constexpr const char* ARQUIVO_LED_CZ = "Imagem/led_cinza.png";
    static constexpr const char* ARQUIVO_LED_AM = "Imagem/led_amarelo.png";

    // The controller's side of a device catalogue row (app/Vinculos_Equipamentos.cpp). A device
    // without a section on the main panel leaves its panel members null.
    struct Vinculo_Equipamento {
        void (VisualizerApp::*atualiza)() = nullptr;      // refresh routine of the 10 ms tick
        void (VisualizerApp::*abre_detalhe)() = nullptr;  // opens its detail window
        QMainWindow* VisualizerApp::*janela = nullptr;    // its detail window
        void (VisualizerApp::*reset_estatistica)() = nullptr;
        QAction* Ui_Estatistica::*acao_reset = nullptr;   // Reset menu entry of the statistics window
        QLabel* VisualizerApp::*label_status = nullptr;   // its status-bar caption and field
        QLineEdit* VisualizerApp::*campo_status = nullptr;
        const char* sufixo_status = "";  // object names label_Status_<sufixo>, lineEdit_Status_<sufixo>
        int posicao_barra = 0;           // place on the status bar, after the Status field
        QAction* Ui_Quiral_Apresentacao::*acao_menu = nullptr;
        QPushButton* Ui_Quiral_Apresentacao::*botao_painel = nullptr;
        // Its main-panel sections: its own frame and any other that shows its values.
        std::array<QFrame* Ui_Quiral_Apresentacao::*, 3> quadros_painel{};
        void (VisualizerApp::*conecta_painel)() = nullptr;  // its own panel buttons and fields
    };
    static const std::array<Vinculo_Equipamento, TOTAL_EQUIPAMENTOS + 1> VINCULOS;

    void Conecta_Tela_Apresentacao();
    // A device's buttons and operator fields on the main panel, wired in its own file.
    void Conecta_Painel_Kalder();
    void Conecta_Painel_TAVIX1();
    void Conecta_Painel_TAVIX2();
    void Conecta_Painel_Sorel();
    void Conecta_Painel_LUMO();
    void Conecta_Painel_OSTRA();
    void Conecta_Painel_QUELT();
    void Conecta_Painel_Zefra();
    // A button's or action's click runs handler h; an operator field gets its lock and commit
    // handlers (Conecta_Campo_Operador). Every connection is tied to ctx.
    void Conecta_Botao(QAbstractButton* b, QObject* ctx, void (VisualizerApp::*h)());
    void Conecta_Acao(QAction* a, QObject* ctx, void (VisualizerApp::*h)());
    void Conecta_Campo(QLineEdit* f, QObject* ctx, bool* trava_ativa, void (VisualizerApp::*trava)(),
                       void (VisualizerApp::*grava)());
    void Monta_Marcas_Qualidade();
    void Conecta_Abas();
    std::array<std::unique_ptr<Marca_Qualidade>, TOTAL_EQUIPAMENTOS + 1> Marcas_Qualidade;

    // ---- What the scan engine tells the GUI (app/Scan.cpp) ----------------------------
    void Mostra_Status_Scan(const QString& texto, const QString& estilo) override;
    void Prepara_Mensagem_Erro(const QString& texto) override;
    void Pergunta_Erro_Porta() override;
    void Para_Scan() override;
    void Falha_Do_Scan(const QString& relatorio) override;
    void Fim_Do_Scan() override;
    void Marca_Atualizacao(int eq) override;  // scan thread
    std::unique_ptr<Motor_Scan> Motor;    // built with the thread pool
};
