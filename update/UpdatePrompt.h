#pragma once
// What the operator sees of an available update: the yes/no question and the download's progress.

#include <cstdint>
#include <string>

// What the question offers.
struct Oferta_Atualizacao {
    std::string versao_atual;   // the running version, as shown
    std::string versao_nova;
    std::uint64_t tamanho = 0;  // of the package, bytes
    std::string notas;          // release notes, UTF-8; empty when the release has none
};

class UpdatePrompt {
  public:
    virtual ~UpdatePrompt() = default;
    // True only when the operator answered Yes: No, a dismissed question and a question that could
    // not be shown all mean no.
    virtual bool Ask(const Oferta_Atualizacao& oferta) = 0;
    // After Ask: why nobody was asked ("--play", no display); empty when the operator saw the question.
    virtual std::string Sem_Pergunta() const { return ""; }
    // While the package arrives after Yes: received of size bytes. False when the operator cancelled.
    virtual bool Download_Progress(const std::string& /*new_version*/, std::uint64_t /*received*/,
                                   std::uint64_t /*size*/) {
        return true;
    }
    // The download ended, well or not: whatever showed its progress goes.
    virtual void Download_Finished() {}
};

inline constexpr const char* UPDATE_PROMPT_CAPTION = "Quiral Serial TCP Updater";

// "Você está executando a versão {running}, a versão {new} está disponível. Gostaria de atualizar?"
std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version);
// The same news for a package-managed install, short enough for a corner of the main window: "Versão {new}
// disponível: instale o pacote"; and what it means in full, for its tooltip.
std::string Update_Managed_Text(const std::string& new_version);
std::string Update_Managed_Detail(const std::string& running_version, const std::string& new_version);
// "Baixando a versão {new} (6,2 MB)"
std::string Download_Progress_Text(const std::string& new_version, std::uint64_t size);
// "6,2 MB": bytes in megabytes with one decimal (a decimal comma, as Portuguese writes it), as the
// question, the progress and the update log show sizes.
std::string Texto_Megabytes(std::uint64_t bytes);
