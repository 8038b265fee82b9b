// Scan engine: the polling task on the controller's thread pool. It talks to the devices only
// through the link adapter, stores what it reads in the slot tables, counts every message,
// prints and logs it, raises the refresh flag of each device it read in the supervision state,
// and hands what else the GUI must show to a Tela_Scan, as queued calls on the GUI thread.
#pragma once

#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Defaut_Setup.h"
#include "Esperas.h"
#include "Tela_Scan.h"
#include "supervisorio_Modbus.h"

class QThreadPool;
class Receptor_Chamadas;

class Motor_Scan {
  public:
    // Built on the GUI thread. The engine polls the devices of `estado`'s catalogue and keeps
    // `estado`'s tables, flags and counters; tasks run on `pool`; `esperas` paces every task
    // (nullptr: real waits) and is handed to the link adapter for its own waits.
    Motor_Scan(Estado_Supervisao& estado, Tela_Scan& tela, QThreadPool& pool,
               std::unique_ptr<Esperas> esperas = nullptr);
    ~Motor_Scan();
    Motor_Scan(const Motor_Scan&) = delete;
    Motor_Scan& operator=(const Motor_Scan&) = delete;

    // ---- GUI thread --------------------------------------------------------------------
    // Starts a task (the scan flag is already set), or marks it to start once the task that is
    // still ending has ended.
    void Set_Scan();
    // Tasks started and not finished yet.
    int tarefas_scan() const { return tarefas_; }

    // The one link adapter: its connection settings (the settings window's), the current client.
    Supervisorio_Modbus supervisorio_Modbus;

    // ---- Scan thread -------------------------------------------------------------------
    QVariant execute_this_fn(std::function<void(int)> progress_callback);
    void Scan_Eddress_Serial();
    void Scan_Equipamentos_Serial();
    void Scan_Equipamentos_Write_Serial();
    void Scan_Eddress_TCP();
    void Scan_Equipamentos_TCP();
    void Scan_Equipamentos_Write_TCP();
    // Counts a TX for the device with unit address Eddress (a finished slot counts for the unit
    // last selected).
    void Set_Atualiza_Tela(int Eddress);
    // Counts an RX (Tipo 0) or an Error (any other Tipo) for the device with unit address Eddress.
    void Atualiza_Msg_RX_Error(int Eddress, int Tipo = 0);

  private:
    // How the serial line and the gateway differ, in one place: log files, line formats and
    // write rules (Motor_Scan.cpp holds the two rows).
    struct Estilo_Link;
    static const Estilo_Link SERIAL;
    static const Estilo_Link GATEWAY;
    class Arquivo_Log;

    void Inicia_Tarefa();
    void Fim_Tarefa();
    bool Continua_Scan() const;
    void Na_Tela(std::function<void()> chamada);
    void Repete_Ciclos(void (Motor_Scan::*ciclo)());
    void Passo_Escrita(const Estilo_Link& link);
    void Envia_Escrita(int n, int enviado, const Estilo_Link& link);
    // How a read ended: a value, an answer without a value (an exception reply or 65535: the
    // device is there, that value is bad), or no answer (time-out, no reply, CRC failure).
    enum class Resposta { Valor, Valor_Ruim, Sem_Resposta };
    void Registra_Leitura(int n, const long* valor, Resposta resposta, Arquivo_Log& log, const Estilo_Link& link);
    // The slot was not asked in this cycle: its unit did not answer a read of this cycle before.
    void Pula_Leitura(int n);
    // Raises the refresh flag of slot n's device in the supervision state.
    void Marca_Slot(int n);
    // The write request `pedido` of slot n is given up: the screens and the operator learn of it.
    void Desiste(int n, unsigned pedido);
    // The engine's verdict on the line as a whole; told once per change.
    void Linha_Responde(bool responde);
    // Serial: a read of unit `endereco` went unanswered or was answered.
    void Unidade_Respondeu(int endereco, bool respondeu);
    std::size_t Unidades_Polidas() const;  // distinct units of the slots polled
    void Falha_Gateway();
    int Total_Slots() const;
    void Publica_Leitura_Falha(int n, std::int64_t t_ms);
    void Publica_Gateway(Amostra::Tipo tipo);
    void Publica_Escrita(int n, Numero valor, Amostra::Resultado_Escrita resultado);

    Estado_Supervisao& estado_;
    Tela_Scan& tela_;
    QThreadPool& pool_;
    const std::unique_ptr<Esperas> esperas_;
    std::unique_ptr<Receptor_Chamadas> contexto_;  // GUI-thread receiver of the task's queued calls
    int tarefas_ = 0;                               // GUI thread
    bool play_pendente_ = false;                    // Play came while the previous task was ending
    std::atomic<int> geracao_scan_{0};              // bumped by every Play
    std::atomic<int> geracao_tarefa_{0};            // the Play the running task belongs to
    std::set<std::string> logs_com_falha_;          // scan thread: reported once per task
    // Scan thread: units that did not answer a read of the current cycle (their other slots of the
    // cycle are not asked), and the distinct units that did not answer since the last answer.
    std::set<int> mudas_no_ciclo_;
    std::set<int> mudas_seguidas_;
    // Scan thread: units whose latest turn went unanswered. Such a unit silent again is that
    // device, not news of the line: two devices switched off side by side in the cycle would
    // otherwise be taken for a dead line at every cycle.
    std::set<int> mudas_na_vez_anterior_;
    std::set<int> mudas_novas_;  // of mudas_seguidas_, those that answered at their previous turn
    bool ciclo_completo_ = false;  // the current cycle went through every slot
};
