// Quality of the values read from the devices: whether what a slot holds came from the device's
// latest read in the running polling task. Written by the scan thread, read by the GUI thread;
// every field is atomic. No widgets here.
#pragma once

#include <cstdint>

#include "Mapa_RS485.h"

enum class Qualidade : std::uint8_t {
    Sem_Leitura,  // not read in the running task (or no task runs): the initial or an old value
    Boa,          // the latest read succeeded
    Falha,        // the latest read failed: the slot keeps an older value
};

// Every slot back to Sem_Leitura: a new polling task starts, or polling has stopped.
void Qualidade_Reinicia();
// The scan engine's verdict on one read of slot n; `agora_ms` is the wall clock in ms.
void Qualidade_Leitura_Boa(int n, std::int64_t agora_ms);
void Qualidade_Leitura_Falha(int n);

Qualidade Qualidade_Slot(int n);
// Wall-clock time of slot n's last good read in this run of the program, in ms; 0 when none.
std::int64_t Ultima_Leitura_Boa(int n);

// A device's values are live while polling runs and the latest read of every one of its enabled
// read slots in the running task succeeded. A device with no enabled slot is never live.
bool Equipamento_Vivo(int eq);
// A device none of whose read slots is enabled is not polled (switched off in the statistics
// window): not live, and not a communication failure either.
bool Equipamento_Desativado(int eq);
// The device's slots back to Sem_Leitura: switched on again, it is live only once read anew.
void Qualidade_Reinicia_Equipamento(int eq);
// Newest good read of the device's slots (ms, wall clock); 0 when none.
std::int64_t Ultima_Leitura_Boa_Equipamento(int eq);

// The wall clock in ms, as the engine stamps reads.
std::int64_t Agora_ms();
