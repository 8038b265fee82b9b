// Quality of the values read from the devices: whether what a slot holds came from the device's
// latest read in the running polling task. Written by the scan thread, read by the GUI thread;
// every field is atomic. No widgets here.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Mapa_RS485.h"

enum class Qualidade : std::uint8_t {
    Sem_Leitura,  // not read in the running task (or no task runs): the initial or an old value
    Boa,          // the latest read succeeded
    Falha,        // the latest read failed: the slot keeps an older value
};

class Qualidade_Valores {
  public:
    // Every slot back to Sem_Leitura: a new polling task starts, or polling has stopped.
    void Reinicia();
    // The scan engine's verdict on one read of slot n; `agora_ms` is the wall clock in ms.
    void Leitura_Boa(int n, std::int64_t agora_ms);
    void Leitura_Falha(int n);
    // The device answered, but not with a value: an exception reply, or the devices' "error
    // reading" (65535). The slot is Falha (its value is not good) and marked bad; the device is
    // still answering.
    void Leitura_Ruim(int n, std::int64_t agora_ms);
    // Slot n back to Sem_Leitura: its device was switched on again and must be read anew.
    void Leitura_Esquecida(int n);

    Qualidade Do_Slot(int n) const;
    // The latest read of slot n was answered with an exception or 65535 (see Leitura_Ruim).
    bool Valor_Ruim(int n) const;
    // Wall-clock time of the latest answer of slot n's device to a read of it (a good value or a
    // bad one), in ms; 0 when none.
    std::int64_t Ultima_Resposta(int n) const;
    // Wall-clock time of slot n's last good read in this run of the program, in ms; 0 when none.
    std::int64_t Ultima_Leitura_Boa(int n) const;

  private:
    static bool Valido(int n) { return n >= 0 && n < DEFAULT_MAX_REGISTRE; }
    std::array<std::atomic<Qualidade>, DEFAULT_MAX_REGISTRE> qualidade_{};
    std::array<std::atomic<std::int64_t>, DEFAULT_MAX_REGISTRE> ultima_boa_{};
    std::array<std::atomic<std::int64_t>, DEFAULT_MAX_REGISTRE> ultima_resposta_{};
    std::array<std::atomic<bool>, DEFAULT_MAX_REGISTRE> ruim_{};
};

// The wall clock in ms, as the engine stamps reads.
std::int64_t Agora_ms();
