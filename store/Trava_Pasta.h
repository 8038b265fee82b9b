// One writer per data folder: an advisory lock (flock) on a small file beside the store, taken by
// the store's writer before it opens the file for writing and held until it closes. A second
// program on the same folder finds it held and does not write; the lock goes with the process
// that held it, however that process ends (a crash or a kill leaves no stale lock).
#pragma once

#include <string>

class Trava_Pasta {
  public:
    enum class Resultado { Tomada, Com_Outro, Erro };

    explicit Trava_Pasta(std::string arquivo) : arquivo_(std::move(arquivo)) {}
    ~Trava_Pasta() { Solta(); }
    Trava_Pasta(const Trava_Pasta&) = delete;
    Trava_Pasta& operator=(const Trava_Pasta&) = delete;

    // Takes the lock when nobody holds it (never waits). Com_Outro: another program (or another
    // store in this one) holds it, Dono() says who; Erro: the lock file could not be opened or
    // made, Erro_Sistema() says why.
    Resultado Toma();
    void Solta();
    bool Tomada() const { return fd_ >= 0; }
    // "PID n" of the holder as its lock file says, after Com_Outro (empty when unknown).
    const std::string& dono() const { return dono_; }
    int erro_sistema() const { return erro_; }
    const std::string& arquivo() const { return arquivo_; }

  private:
    std::string arquivo_;
    std::string dono_;
    int fd_ = -1;
    int erro_ = 0;
};
