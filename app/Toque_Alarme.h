// The short tone of a new alarm, played off the GUI thread on the sound card (ALSA, loaded when
// the program runs: a machine without it beeps through the window system instead). The device is
// $NORVEX_SOM when set ("null" plays into nothing), else the system's default.
#pragma once

#include <QFuture>
#include <atomic>
#include <string>

class Toque_Alarme {
  public:
    explicit Toque_Alarme(std::string dispositivo = Dispositivo_Padrao());
    ~Toque_Alarme();
    Toque_Alarme(const Toque_Alarme&) = delete;
    Toque_Alarme& operator=(const Toque_Alarme&) = delete;

    // One tone, now; nothing when the previous one is still playing.
    void Toca();
    // Tones asked and played so far (a tone skipped because one was playing is not counted).
    int tocados() const { return tocados_.load(); }
    bool Tocando() const { return tocando_.isRunning(); }
    // Whether the last tone went to the sound card (false: the window system's beep).
    bool pela_placa() const { return pela_placa_.load(); }
    static std::string Dispositivo_Padrao();

  private:
    const std::string dispositivo_;
    QFuture<void> tocando_;
    std::atomic<int> tocados_{0};
    std::atomic<bool> pela_placa_{false};
};
