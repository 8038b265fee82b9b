// The program's parts behind the controller, built in the order they depend on each other and
// stopped in the order that loses nothing: the scan task's pool and engine, the trends (the history
// and its collector), the store, the alarm service with its sinks (the newest journal lines, the
// store, the publisher) and the alarm window, and MQTT publishing when the options ask for it.
#pragma once

#include <memory>
#include <string>

class Banco_Dados;
class Catalogo;
class Destino_Banco;
class Diario_Recente;
class Esperas;
class Estado_Supervisao;
class Fila_Amostras;
class Janela_Alarmes;
class Motor_Scan;
class Publicador_Mqtt;
class QThreadPool;
class Servico_Alarmes;
class Tela_Scan;
class Tendencias;
struct Opcoes_Programa;

struct Opcoes_Controlador {
    // The data folder, where the store keeps the alarm journal, the alarms' states and the trends
    // history across restarts. Empty: no store (the alarms and the journal live in memory only).
    std::string pasta_dados;
};

class Composicao_Programa {
  public:
    // `tela`: what the scan engine tells the GUI; `esperas`: the scan task's waits (nullptr: real
    // ones); `usuario`: the operator's name in the journal.
    Composicao_Programa(Estado_Supervisao& estado, const Catalogo& catalogo, Tela_Scan& tela,
                        std::unique_ptr<Esperas> esperas, const Opcoes_Controlador& opcoes,
                        const std::string& usuario);
    ~Composicao_Programa();
    Composicao_Programa(const Composicao_Programa&) = delete;
    Composicao_Programa& operator=(const Composicao_Programa&) = delete;

    // Publishing to an MQTT broker, as the options ask (nothing when they do not): every value,
    // and the alarms' states and the journal.
    void Inicia_Publicacao(const Opcoes_Programa& opcoes);

    // Stops polling and every service, each after what it feeds; the trends window stays until
    // the composition goes. Called once by the owner before it silences its windows (the
    // destructor calls it when the owner did not).
    void Encerra_Servicos();

    Motor_Scan& motor() { return *motor_; }
    const Motor_Scan& motor() const { return *motor_; }
    Tendencias& tendencias() { return *tendencias_; }
    Servico_Alarmes& alarmes() { return *alarmes_; }
    Janela_Alarmes& janela_alarmes() { return *janela_alarmes_; }
    const Diario_Recente& diario() const { return *diario_recente_; }
    Banco_Dados* banco() { return banco_.get(); }  // null without a data folder
    Publicador_Mqtt* publicador() { return publicador_.get(); }

  private:
    Estado_Supervisao& estado_;
    const Catalogo& catalogo_;
    std::unique_ptr<QThreadPool> pool_;
    std::unique_ptr<Motor_Scan> motor_;
    std::unique_ptr<Tendencias> tendencias_;
    std::unique_ptr<Banco_Dados> banco_;
    std::unique_ptr<Destino_Banco> destino_banco_;
    std::unique_ptr<Diario_Recente> diario_recente_;
    std::shared_ptr<Fila_Amostras> fila_alarmes_;
    std::unique_ptr<Servico_Alarmes> alarmes_;
    std::unique_ptr<Janela_Alarmes> janela_alarmes_;
    std::unique_ptr<Publicador_Mqtt> publicador_;
    bool encerrada_ = false;
};
