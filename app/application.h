// The controller: builds the supervision state, the scan engine and one screen per device of the
// registry, shows the main panel with its status bar, drives the 10 ms refresh dispatch over the
// device screens and the Play / Pause / Stop control of polling, and opens the tool and message
// windows. It knows devices only through their screens' common base and the catalogue.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Defaut_Setup.h"
#include "Motor_Scan.h"
#include "Registro_Equipamentos.h"
#include "Tela_Equipamento.h"

#include "Composicao_Programa.h"
#include "Fim_Ao_Fechar.h"
#include "Indicador_Alarmes.h"
#include "Janelas_Mensagem.h"

class Aviso_Alarmes;
class Banco_Dados;
class Barra_Status;
class Diario_Recente;
class Janela_Alarmes;
class Publicador_Mqtt;
class Servico_Alarmes;
class QMainWindow;
class QTimer;
class Janela_Comunicacao;
class Janela_Estatistica;
class Janela_Tempo;
class Lugar_Janelas;
class Vista_Painel;
class Tendencias;
class Ui_Quiral_Apresentacao;

class VisualizerApp : private Tela_Scan {
  public:
    // The devices of `registro` (the case's by default); `esperas`: the waits of the scan task
    // (nullptr: real ones).
    explicit VisualizerApp(const Registro_Equipamentos& registro = Registro_Do_Caso(),
                           std::unique_ptr<Esperas> esperas = nullptr, Opcoes_Controlador opcoes = {});
    explicit VisualizerApp(std::unique_ptr<Esperas> esperas);
    ~VisualizerApp() override;
    VisualizerApp(const VisualizerApp&) = delete;
    VisualizerApp& operator=(const VisualizerApp&) = delete;

    // Builds, shows (maximised) and wires the main panel with its status bar.
    void show_tela_escolha();

    // ---- Polling control (the main panel's Run / Stop menu) ------------------------------
    void Set_Scan_Play();
    void Set_Scan_Pause();
    void Set_Scan_Stop();
    // Handler of the end of the scan task: the common stop routine.
    void Supervisorio_Pause();
    // Tasks started and not finished yet: 0 once the last task has ended and the GUI was told.
    int tarefas_scan() const;

    // ---- Refresh dispatch: every 10 ms tick -----------------------------------------------
    void Manipula_Tela_Apresentacao();

    // ---- Message windows ------------------------------------------------------------------
    // "Fechar": after a gateway failure, stops polling and shows the message; else nothing.
    void Show_Msg_Erro_ok();
    // Port error question: No closes it, Yes opens the communication settings.
    void Show_Tela_Error_Comunicacao();
    void Exit_Tela_Error();

    // ---- Tool windows ---------------------------------------------------------------------
    void Show_Tela_Configuracao();
    void Show_Tela_Status();
    void Show_Config_Time();
    void Show_Alarmes();

    // Publishing to an MQTT broker, as the options ask (nothing when they do not): every value,
    // and the alarms' states and the journal.
    void Inicia_Publicacao(const Opcoes_Programa& opcoes);
    // A note of the update check at the right end of the menu bar, the details in its tooltip (after
    // show_tela_escolha).
    void Mostra_Aviso_Atualizacao(const QString& texto, const QString& detalhe) {
        if (indicador_) indicador_->Mostra_Aviso_Atualizacao(texto, detalhe);
    }
    // ---- What it holds ----------------------------------------------------------------------
    QMainWindow* janela_principal() const { return tela_escolha_.get(); }  // null before show_tela_escolha
    Tela_Equipamento& tela(int eq) const { return *telas_.at(static_cast<std::size_t>(eq - 1)); }
    const std::vector<std::unique_ptr<Tela_Equipamento>>& telas() const { return telas_; }
    Estado_Supervisao& estado() { return estado_; }
    Supervisorio_Modbus& link() { return partes_->motor().supervisorio_Modbus; }
    Janela_Comunicacao& comunicacao() { return *comunicacao_; }
    Janela_Estatistica& estatistica() { return *estatistica_; }
    Janela_Tempo& tempo() { return *tempo_; }
    Vista_Painel* vista() const { return vista_; }         // the panel's drawing (after show_tela_escolha)
    Lugar_Janelas* lugares() const { return lugares_; }    // where the other windows open
    // The blink and tone of new alarms (after show_tela_escolha).
    Aviso_Alarmes* aviso() const { return indicador_ ? indicador_->aviso() : nullptr; }
    QMainWindow* janela_erro_ok() const { return mensagens_->erro(); }
    QMainWindow* janela_erro_porta() const { return mensagens_->pergunta(); }
    Tendencias& graficos() { return partes_->tendencias(); }  // the trends: history, collector and window
    Servico_Alarmes& alarmes() { return partes_->alarmes(); }
    Janela_Alarmes& tela_alarmes() { return partes_->janela_alarmes(); }
    const Diario_Recente& diario() const { return partes_->diario(); }  // the newest journal lines
    Banco_Dados* banco() { return partes_->banco(); }  // null without a data folder
    Publicador_Mqtt* publicador() { return partes_->publicador(); }
    QTimer& relogio() { return *timer_; }
    const Imagens_Led& leds() const { return leds_; }

  private:
    // The statistics refresh of one device: its row of the statistics window and its status-bar
    // field; the first step of every device refresh routine.
    void Atualiza_Linha_Estatistica(int eq);
    void Conecta_Tela_Apresentacao();
    void Mostra_Qualidade_Todos();
    // A note to the operator on the main window's status bar, for a few seconds.
    void Avisa_Operador(const QString& texto);

    // What the scan engine tells the GUI.
    void Mostra_Status_Scan(const QString& texto, const QString& estilo) override;
    void Prepara_Mensagem_Erro(const QString& texto) override;
    void Pergunta_Erro_Porta() override;
    void Para_Scan() override;
    void Fim_Do_Scan() override;
    void Escrita_Desistida(int n) override;

    const Catalogo catalogo_;
    Estado_Supervisao estado_;
    const Imagens_Led leds_;
    Contexto_Tela contexto_;
    std::vector<std::unique_ptr<Tela_Equipamento>> telas_;

    std::unique_ptr<QMainWindow> tela_escolha_;  // the main panel
    std::unique_ptr<Ui_Quiral_Apresentacao> App_show;
    std::unique_ptr<Barra_Status> barra_status_;          // in the main panel
    std::unique_ptr<Indicador_Alarmes> indicador_;        // in the main panel's menu bar

    std::unique_ptr<Janelas_Mensagem> mensagens_;  // the communication error and the port question

    const std::string usuario_;
    std::unique_ptr<Composicao_Programa> partes_;
    std::unique_ptr<Janela_Comunicacao> comunicacao_;
    std::unique_ptr<Janela_Estatistica> estatistica_;
    std::unique_ptr<Janela_Tempo> tempo_;
    Vista_Painel* vista_ = nullptr;        // in the main panel
    Lugar_Janelas* lugares_ = nullptr;     // owned by the main panel
    int tiques_qualidade_ = 0;             // ticks since the last look at every device's liveness
    // Polling ends with the main panel's close, not only when the event loop has ended.
    std::unique_ptr<Fim_Ao_Fechar> fim_ao_fechar_ =
        std::make_unique<Fim_Ao_Fechar>([this] { estado_.Set_Scan_Equipamento = false; });
    std::unique_ptr<QTimer> timer_;
};
