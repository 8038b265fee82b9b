#pragma once
// Update check at start: runs before any Qt object exists.

#include <filesystem>
#include <iosfwd>
#include <string>

#include "Config_TCP.h"
#include "UpdateClient.h"
#include "UpdatePrompt.h"

// What the check leaves for the program that starts after it.
struct Resultado_Verificacao {
    // A note for the main window (a newer release for a package install); empty: none.
    std::string aviso;
    std::string aviso_detalhe;  // the same note in full, for its tooltip
};

// Asks the update service for a newer release and, when the operator agrees, installs it and restarts.
// Returns when the program is to start normally; does not return once restarted into a new release.
// An unattended start (`sem_operador`: polling starts at once) asks nobody: it installs nothing.
// The question and the download's progress are shown by a child process (Prompt_Processo_Separado).
Resultado_Verificacao Executa_Verificacao_Atualizacao(int argc, char** argv, bool sem_operador = false);

// Called once the main panel is up: a per-user install that an update put in place is confirmed (the
// launcher will not put the old one back) and the old install goes. Never throws.
void Confirma_Inicio_Programa();

// The answer of an unattended start: No, with one console line that says why, so that a question
// nobody answers never holds the start of polling.
class Prompt_Sem_Operador : public UpdatePrompt {
  public:
    explicit Prompt_Sem_Operador(std::ostream& out) : out_(out) {}
    bool Ask(const Oferta_Atualizacao& oferta) override;
    std::string Sem_Pergunta() const override { return "--play"; }

  private:
    std::ostream& out_;
};

// The running program's version, as its executable's stamp (VERSION_STAMP_PREFIX) carries it: the
// version the update check runs as and the only one it confirms.
std::string Running_Program_Version();

// How the running program was installed, from the marker beside it.
enum class InstallKind {
    Development,  // run from a build folder: nothing is replaced ("not frozen")
    Installed,    // per-user install that owns its files and updates itself
    Packaged,     // Debian package: the package manager updates it, the check only tells
};

InstallKind Install_Kind_Of(const std::filesystem::path& program_dir);

// Where the running program is and what a restart gives it back: /proc/self/exe, argv after the name,
// and the per-user data folder.
InstallContext Running_Program_Context(const ClientConfig& config, int argc, char** argv);

// Appends one line, with the local time, to the update log (UPDATE_LOG_FILE) in data_dir. A log that
// cannot be written is skipped: it never stops the start.
void Registra_Atualizacao(const std::filesystem::path& data_dir, const std::string& linha);

// The check with its surroundings given; running_version is the program's own (PROGRAM_VERSION). Every
// event also goes to the update log in the data folder when a service is configured.
Resultado_Verificacao Run_Update_Check(const ClientConfig& config, const InstallContext& context,
                                       InstallKind kind, UpdatePrompt& prompt, std::ostream& out,
                                       const std::string& running_version = Running_Program_Version());
