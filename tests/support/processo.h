// Another program run by a test: started with its arguments, its output read or sent to files,
// stopped by a signal. A process still there when the object goes is killed (SIGKILL).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class Processo {
  public:
    struct Opcoes {
        std::string pasta;                  // working folder; empty: the test's
        std::vector<std::string> ambiente;  // "NAME=value" sets NAME, "NAME" removes it; the rest is inherited
        std::string saida;                  // standard output appended to this file; empty: a pipe (Linha)
        std::string erros;                  // standard error likewise (the same file as saida: both there); empty: a pipe (Le_Erros)
        bool entrada = false;               // standard input on a pipe (Escreve, Fecha_Entrada); else the test's
    };

    Processo() = default;
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    // Starts `programa` (a path) with `argumentos`; false with the reason in Erro(). A second
    // start of the same object is refused while the first still runs.
    bool Inicia(const std::string& programa, const std::vector<std::string>& argumentos, const Opcoes& opcoes);
    bool Inicia(const std::string& programa, const std::vector<std::string>& argumentos) {
        return Inicia(programa, argumentos, Opcoes());
    }
    const std::string& Erro() const { return erro_; }
    pid_t Pid() const { return pid_; }
    // Still running (an ended process is reaped here).
    bool Vivo();

    // The next line of its standard output (the pipe), without the newline; nothing when none
    // came within `ms` or the output ended (then Saida_Terminou()).
    std::optional<std::string> Linha(int ms = 10'000);
    bool Saida_Terminou() const { return saida_terminou_; }
    // What its standard error (the pipe) holds, read until it is silent for `ms`.
    std::string Le_Erros(int ms = 200);

    bool Escreve(const std::string& texto);
    void Fecha_Entrada();

    // Sends a signal and goes on (SIGSTOP, SIGCONT).
    void Sinal(int sinal);
    // Exit statuses below: the exit code, or 128 + the signal that ended it; -1 when there was no
    // process, or when it had to be killed after waiting `ms`.
    // Sends `sinal` (a stopped process is woken to receive it) and waits for the end.
    int Para(int sinal, int ms = 10'000);
    // SIGKILL, and its end.
    int Mata();
    // Waits for it to end by itself.
    int Espera_Fim(int ms = 10'000);

  private:
    void Fecha_Tubos();

    pid_t pid_ = -1;
    int saida_fd_ = -1;
    int erros_fd_ = -1;
    int entrada_fd_ = -1;
    std::string lido_;  // output read past the last line given
    bool saida_terminou_ = false;
    std::string erro_;
};
