#pragma once
// The update question and the download's progress as wxWidgets dialogs. They run in a process of their
// own (Prompt_Processo_Separado): wx and GTK leave state behind in GLib that Qt's event loop would
// later run, so they never share a process with Qt.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "UpdatePrompt.h"

class wxFrame;
class wxEventLoopBase;

namespace wx_prompt {
class Dialogo_Progresso;
}

class WxUpdatePrompt : public UpdatePrompt {
  public:
    // args: the process's arguments; wx gets a copy.
    explicit WxUpdatePrompt(std::vector<std::string> args) : args_(std::move(args)) {}
    ~WxUpdatePrompt() override;
    WxUpdatePrompt(const WxUpdatePrompt&) = delete;
    WxUpdatePrompt& operator=(const WxUpdatePrompt&) = delete;

    // Starts wx; false when no dialog can be shown (no display).
    bool Start();
    // The question with the size and the release notes, buttons "Sim" and "Não" ("Sim" the default).
    // Only "Sim" is yes: Esc and the window's close button answer no, as does a missing display.
    bool Ask(const Oferta_Atualizacao& oferta) override;
    // A progress dialog with the size, what has arrived, the time taken and a "Cancelar" button; Esc
    // and the close button cancel too.
    bool Download_Progress(const std::string& new_version, std::uint64_t received,
                           std::uint64_t size) override;
    // Runs the progress dialog's events while nothing new arrives; false once the operator cancelled.
    bool Keep_Progress_Alive();
    void Download_Finished() override;

  private:
    void Stop();

    std::vector<std::string> args_;
    std::vector<std::string> wx_args_;  // wx keeps pointers into these
    std::vector<char*> wx_argv_;
    bool started_ = false;
    wxFrame* frame_ = nullptr;
    wxEventLoopBase* loop_ = nullptr;  // for the progress dialog, shown while no loop runs
    wx_prompt::Dialogo_Progresso* progress_ = nullptr;
};
