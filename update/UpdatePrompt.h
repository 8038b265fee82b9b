#pragma once
// The operator's yes/no answer to an available update.

#include <string>

class UpdatePrompt {
  public:
    virtual ~UpdatePrompt() = default;
    // False only when the operator answered No (or could not be asked at all).
    virtual bool Ask(const std::string& running_version, const std::string& new_version) = 0;
};

inline constexpr const char* UPDATE_PROMPT_CAPTION = "Quiral Serial TCP Updater";

// "Você está executando a versão {running}, a versão {new} está disponível. Gostaria de atualizar?"
std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version);
