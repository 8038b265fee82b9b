#pragma once
// The update question and the download's progress shown by a child process. wx and GTK leave their
// idle handler in GLib's main context when they end, and Qt's event loop, which runs on GLib, would
// run it after them and crash: in a child of its own the wx side never touches the process that later
// runs Qt, whatever the answer and however the download ends. The download itself, the checks and the
// install stay here; the child only shows and answers.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "UpdatePrompt.h"

class Prompt_Processo_Separado : public UpdatePrompt {
  public:
    // args: the process's arguments, handed to wx in the child.
    explicit Prompt_Processo_Separado(std::vector<std::string> args) : args_(std::move(args)) {}
    // Ends the child, if still there.
    ~Prompt_Processo_Separado() override;
    Prompt_Processo_Separado(const Prompt_Processo_Separado&) = delete;
    Prompt_Processo_Separado& operator=(const Prompt_Processo_Separado&) = delete;

    // Blocks until the operator answers. No when the child could not show the question (no display)
    // or ended without an answer.
    bool Ask(const Oferta_Atualizacao& oferta) override;
    // Never waits for the child: the progress goes when the channel has room, Cancel is read when it
    // has come. A child that is gone leaves the download to go on without a dialog.
    bool Download_Progress(const std::string& new_version, std::uint64_t received, std::uint64_t size) override;
    void Download_Finished() override;

    // Whether the last question could be shown (false: no display); for the record of the check.
    bool question_shown() const { return pergunta_mostrada_; }
    std::string Sem_Pergunta() const override {
        return pergunta_mostrada_ ? "" : "a pergunta nao pode ser mostrada";
    }

  private:
    bool Inicia();
    void Encerra();
    bool Envia(const std::string& mensagem);
    // One message of the child; nullopt when it has gone. wait_ms < 0 waits as long as it takes.
    std::optional<std::string> Recebe(int wait_ms);

    std::vector<std::string> args_;
    pid_t filho_ = -1;
    int canal_ = -1;
    bool falhou_ = false;
    bool cancelado_ = false;
    bool pergunta_mostrada_ = false;
    std::chrono::steady_clock::time_point ultimo_envio_{};
};

// The child's side: shows what the channel asks for until it closes, then ends the process.
[[noreturn]] void Executa_Prompt_Filho(int canal, const std::vector<std::string>& args);
