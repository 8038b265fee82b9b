#pragma once
// The update question as a wxWidgets dialog, shown before the Qt application exists.

#include <string>
#include <vector>

#include "UpdatePrompt.h"

class WxUpdatePrompt : public UpdatePrompt {
  public:
    // args: the process's arguments; wx gets a copy, so it cannot take any away from Qt.
    explicit WxUpdatePrompt(std::vector<std::string> args) : args_(std::move(args)) {}
    // Without a display no dialog can be shown: that counts as No.
    bool Ask(const std::string& running_version, const std::string& new_version) override;

  private:
    std::vector<std::string> args_;
};
