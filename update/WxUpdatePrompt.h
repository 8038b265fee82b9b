#pragma once
// The update question and the download's progress as wxWidgets dialogs, shown before the Qt application
// exists.

#include <memory>
#include <string>
#include <vector>

#include "UpdatePrompt.h"

class wxFrame;
class wxProgressDialog;

class WxUpdatePrompt : public UpdatePrompt {
  public:
    // args: the process's arguments; wx gets a copy, so it cannot take any away from Qt.
    explicit WxUpdatePrompt(std::vector<std::string> args) : args_(std::move(args)) {}
    // Ends wx, so that Qt can start afterwards.
    ~WxUpdatePrompt() override;
    WxUpdatePrompt(const WxUpdatePrompt&) = delete;
    WxUpdatePrompt& operator=(const WxUpdatePrompt&) = delete;

    // Without a display no dialog can be shown: that counts as No.
    bool Ask(const std::string& running_version, const std::string& new_version) override;
    // A progress dialog with the size and a Cancel button.
    bool Download_Progress(const std::string& new_version, std::uint64_t received,
                           std::uint64_t size) override;
    void Download_Finished() override;
    void Inform(const std::string& running_version, const std::string& new_version) override;

  private:
    bool Start();
    void Stop();

    std::vector<std::string> args_;
    std::vector<std::string> wx_args_;  // wx keeps pointers into these
    std::vector<char*> wx_argv_;
    bool started_ = false;
    wxFrame* frame_ = nullptr;
    wxProgressDialog* progress_ = nullptr;
};
