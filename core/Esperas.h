// The waits that pace the line. The scan engine owns one waits object and hands it to the link
// adapter, so every wait of a polling task, the adapter's included, goes through it.
#pragma once

#include <condition_variable>
#include <mutex>

class Esperas {
  public:
    virtual ~Esperas();

    // Waits `segundos` (nothing for 0 or less), or less once the waits are interrupted.
    virtual void Espera_Linha(double segundos) = 0;
    // The program is ending: every wait, running or to come, returns at once, for good.
    virtual void Interrompe() = 0;
    // True once interrupted: no further request may go out on the link.
    virtual bool Interrompidas() const = 0;
};

// Waiting for real on the calling thread.
class Esperas_Reais : public Esperas {
  public:
    void Espera_Linha(double segundos) override;
    void Interrompe() override;
    bool Interrompidas() const override;

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool interrompidas_ = false;
};
