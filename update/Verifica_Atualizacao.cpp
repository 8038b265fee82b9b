#include "Verifica_Atualizacao.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <system_error>

#include "WxUpdatePrompt.h"

namespace fs = std::filesystem;

std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version) {
    return "Você está executando a versão " + running_version + ", a versão " + new_version +
           " está disponível. Gostaria de atualizar?";
}

std::string Update_Managed_Text(const std::string& running_version, const std::string& new_version) {
    return "Você está executando a versão " + running_version + ", a versão " + new_version +
           " está disponível. Atualize pelo gerenciador de pacotes do sistema.";
}

std::string Download_Progress_Text(const std::string& new_version, std::uint64_t size) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(size) / 1e6);
    return "Baixando a versão " + new_version + " (" + megabytes + " MB)";
}

InstallKind Install_Kind_Of(const fs::path& program_dir) {
    std::error_code ec;
    if (program_dir.empty()) return InstallKind::Development;
    if (fs::is_regular_file(program_dir / PACKAGE_MARKER, ec)) return InstallKind::Packaged;
    if (fs::is_regular_file(program_dir / INSTALL_MARKER, ec)) return InstallKind::Installed;
    return InstallKind::Development;
}

InstallContext Running_Program_Context(const ClientConfig& config, int argc, char** argv) {
    InstallContext context;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        context.install_dir = program.parent_path();
        context.program_file = program.filename().string();
    }
    context.data_dir = Default_Data_Folder(config.COMPANY_NAME, config.APP_NAME);
    for (int i = 1; i < argc; ++i) context.args.emplace_back(argv[i] ? argv[i] : "");
    return context;
}

void Run_Update_Check(const ClientConfig& config, const InstallContext& context, InstallKind kind,
                      UpdatePrompt& prompt, std::ostream& out, const std::string& running_version) {
    // This program is running, so the old install kept by the last update has done its job.
    if (kind == InstallKind::Installed) Clean_Update_Leftovers(context);

    UpdateClient client(config, context, true);
    std::unique_ptr<Update> update = client.Update_Check(PROGRAM_NAME, running_version, PROGRAM_CHANNEL);
    if (!update) {
        if (client.Configured() && !client.Last_Error().empty())
            out << "motivo: " << client.Last_Error() << std::endl;
        return;
    }

    out << "downloaded Disponivel" << std::endl;
    if (kind == InstallKind::Packaged) {
        out << "versao " << update->Latest() << " disponivel pelo gerenciador de pacotes" << std::endl;
        prompt.Inform(update->Current_Version_Text(), update->Latest());
        return;
    }
    if (!prompt.Ask(update->Current_Version_Text(), update->Latest())) return;
    if (kind != InstallKind::Installed) {
        out << "not frozen" << std::endl;
        return;
    }
    out << "Inicio downloaded" << std::endl;
    const std::string latest = update->Latest();
    const bool downloaded = update->Download([&prompt, &latest](std::uint64_t received, std::uint64_t size) {
        return prompt.Download_Progress(latest, received, size);
    });
    prompt.Download_Finished();
    if (!downloaded) {
        out << "erro downloaded" << std::endl;
        out << "motivo: " << update->Last_Error() << std::endl;
        return;
    }
    out << "downloaded ok" << std::endl;
    try {
        update->Extract_Restart();
    } catch (const std::exception&) {
        out << "erro extract" << std::endl;
        out << "motivo: " << update->Last_Error() << std::endl;
        return;
    }
    out << "extract ok" << std::endl;
}

bool Prompt_Sem_Operador::Ask(const std::string& /*running_version*/, const std::string& new_version) {
    out_ << "versao " << new_version << " disponivel, nao instalada: inicio sem operador (--play)" << std::endl;
    return false;
}

void Executa_Verificacao_Atualizacao(int argc, char** argv, bool sem_operador) {
    try {
        const ClientConfig config;
        const InstallContext context = Running_Program_Context(config, argc, argv);
        const InstallKind kind = Install_Kind_Of(context.install_dir);
        if (sem_operador) {
            Prompt_Sem_Operador prompt(std::cout);
            Run_Update_Check(config, context, kind, prompt, std::cout);
            return;
        }
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        // Ends wx before the Qt application is created.
        WxUpdatePrompt prompt(args);
        Run_Update_Check(config, context, kind, prompt, std::cout);
    } catch (const std::exception& e) {
        // Whatever went wrong, the program starts with the running version.
        std::cout << "motivo: " << e.what() << std::endl;
    }
}
