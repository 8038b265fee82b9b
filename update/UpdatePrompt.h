#pragma once
// What the operator sees of an available update: the yes/no question, the download's progress, and the
// notice of a package-managed install.

#include <cstdint>
#include <string>

class UpdatePrompt {
  public:
    virtual ~UpdatePrompt() = default;
    // False only when the operator answered No (or could not be asked at all).
    virtual bool Ask(const std::string& running_version, const std::string& new_version) = 0;
    // While the package arrives after Yes: received of size bytes. False when the operator cancelled.
    virtual bool Download_Progress(const std::string& /*new_version*/, std::uint64_t /*received*/,
                                   std::uint64_t /*size*/) {
        return true;
    }
    // The download ended, well or not: whatever showed its progress goes.
    virtual void Download_Finished() {}
    // The package manager owns this install: only say that a newer release exists.
    virtual void Inform(const std::string& /*running_version*/, const std::string& /*new_version*/) {}
};

inline constexpr const char* UPDATE_PROMPT_CAPTION = "Quiral Serial TCP Updater";

// "Você está executando a versão {running}, a versão {new} está disponível. Gostaria de atualizar?"
std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version);
// The same news for a package-managed install, which the package manager updates.
std::string Update_Managed_Text(const std::string& running_version, const std::string& new_version);
// "Baixando a versão {new} (6.2 MB)"
std::string Download_Progress_Text(const std::string& new_version, std::uint64_t size);
