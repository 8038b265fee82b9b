// Publishes every value the scan engine reads, with its quality, to an MQTT broker.
//
// The scan thread only appends to the publisher's bounded sample queue (core/Fluxo_Amostras.h);
// nothing here ever makes a read wait. Two threads of its own:
//  - the network thread connects, keeps the connection (libmosquitto's loop), reconnects with a
//    doubling wait, and prints one console line when the connection comes and one when it goes;
//  - the queue thread drains the samples, keeps the latest state of every slot and publishes a
//    slot when its value or quality changes, and once a minute otherwise. While the broker is
//    away it only keeps the latest state, and publishes all of it when the connection is back.
//    While the connection is behind (a slow broker), it leaves the samples in the queue: when
//    the queue is full the oldest go, and Descartadas() counts them.
// Messages are retained. "<prefix>/<station>/status" is "online" while connected, and "offline"
// when the program ends or, as the broker's last will, when the connection drops.
// The publisher subscribes to nothing: no message from the broker ever reaches a device.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Catalogo.h"
#include "Servico_Alarmes.h"
#include "Fluxo_Amostras.h"
#include "Opcoes_Mqtt.h"

// Also a sink of the alarm service: each alarm's state retained on
// "<prefix>/<station>/alarms/<device>/<alarm>", each journal line on "<prefix>/<station>/events"
// (QoS 1, not retained). It receives nothing: acknowledging stays in the program.
class Publicador_Mqtt : public Destino_Alarmes {
  public:
    struct Ajustes {
        std::size_t capacidade_fila = 8192;               // samples waiting for the queue thread
        std::chrono::milliseconds repeticao{60000};       // an unchanged value goes out again after this
        std::chrono::milliseconds espera_minima{1000};    // first wait before reconnecting; it doubles
        std::chrono::milliseconds espera_maxima{30000};   // up to this
        int keepalive_s = 30;  // a broker silent this long (5 s at least) is left and joined again
        std::size_t atraso_maximo = 1024;  // messages handed to the connection and not yet written
        std::function<void(const std::string&)> console;  // console lines; Escreve_Console when empty
    };

    // Subscribes to the samples of `fluxo` (the values of `catalogo`'s slots) and starts
    // connecting; null, after a console line saying why, when the client cannot be set up. Both
    // must outlive the publisher.
    static std::unique_ptr<Publicador_Mqtt> Inicia(const Config_Mqtt& config, Fluxo_Amostras& fluxo,
                                                   const Catalogo& catalogo);
    static std::unique_ptr<Publicador_Mqtt> Inicia(const Config_Mqtt& config, Fluxo_Amostras& fluxo,
                                                   const Catalogo& catalogo, Ajustes ajustes);
    // Publishes what is pending and "offline", then disconnects (a few seconds at most).
    ~Publicador_Mqtt() override;

    // The alarms whose states it publishes (their texts, severities and devices).
    void Define_Alarmes(const std::vector<Definicao_Alarme>& alarmes);
    // Alarm thread: only queued here; the queue thread publishes them.
    void Recebe_Eventos(const std::vector<Evento>& eventos) override;
    void Recebe_Situacoes(const std::vector<Situacao_Alarme>& situacoes) override;
    Publicador_Mqtt(const Publicador_Mqtt&) = delete;
    Publicador_Mqtt& operator=(const Publicador_Mqtt&) = delete;

    bool conectado() const;
    // Samples dropped because the queue was full, since the start.
    std::uint64_t Descartadas() const;
    // Value messages handed to the connection, since the start.
    std::uint64_t mensagens() const;
    // Most messages ever waiting in the connection at once.
    std::size_t maior_atraso() const;

    struct Interno;

  private:
    explicit Publicador_Mqtt(std::unique_ptr<Interno> interno);
    std::unique_ptr<Interno> interno_;
};

// The program's start: prints the lines about refused options and starts publishing when it is
// asked for and every option holds; null otherwise. Polling never depends on it.
// The console lines of the options, then the publisher they ask for (null when none).
std::unique_ptr<Publicador_Mqtt> Inicia_Publicacao(const Opcoes_Programa& opcoes, Fluxo_Amostras& fluxo,
                                                   const Catalogo& catalogo);
