#pragma once
// Update check at start: runs before any Qt object exists.

#include <filesystem>
#include <iosfwd>

#include "Config_TCP.h"
#include "UpdateClient.h"
#include "UpdatePrompt.h"

// Written by the install step beside the installed program; a build run from its build folder has none.
inline constexpr const char* INSTALL_MARKER = "norvex-installed";

// Asks the update service for a newer release and, when the operator agrees, installs it and restarts.
// Returns when the program is to start normally; does not return once restarted into a new release.
void Executa_Verificacao_Atualizacao(int argc, char** argv);

// The check with its surroundings given: installed tells whether the program runs as an installed build.
void Run_Update_Check(const ClientConfig& config, const InstallContext& context, bool installed,
                      UpdatePrompt& prompt, std::ostream& out);

bool Is_Installed_Build(const std::filesystem::path& program_dir);
