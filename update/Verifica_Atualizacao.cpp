#include "Verifica_Atualizacao.h"

#include <exception>
#include <iostream>
#include <system_error>

#include "WxUpdatePrompt.h"

namespace fs = std::filesystem;

std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version) {
    return "Você está executando a versão " + running_version + ", a versão " + new_version +
           " está disponível. Gostaria de atualizar?";
}

bool Is_Installed_Build(const fs::path& program_dir) {
    std::error_code ec;
    return !program_dir.empty() && fs::is_regular_file(program_dir / INSTALL_MARKER, ec);
}

void Run_Update_Check(const ClientConfig& config, const InstallContext& context, bool installed,
                      UpdatePrompt& prompt, std::ostream& out) {
    UpdateClient client(config, context, true);
    std::unique_ptr<Update> update = client.Update_Check(PROGRAM_NAME, PROGRAM_VERSION, PROGRAM_CHANNEL);
    if (!update) return;

    out << "downloaded Disponivel" << std::endl;
    if (!prompt.Ask(update->Current_Version_Text(), update->Latest())) return;
    if (!installed) {
        out << "not frozen" << std::endl;
        return;
    }
    out << "Inicio downloaded" << std::endl;
    if (!update->Download()) {
        out << "erro downloaded" << std::endl;
        return;
    }
    out << "downloaded ok" << std::endl;
    try {
        update->Extract_Restart();
    } catch (const std::exception&) {
        out << "erro extract" << std::endl;
        return;
    }
    out << "extract ok" << std::endl;
}

void Executa_Verificacao_Atualizacao(int argc, char** argv) {
    try {
        const ClientConfig config;
        InstallContext context;
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            context.install_dir = program.parent_path();
            context.program_file = program.filename().string();
        }
        context.data_dir = Default_Data_Folder(config.COMPANY_NAME, config.APP_NAME);
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        if (args.size() > 1) context.args.assign(args.begin() + 1, args.end());

        WxUpdatePrompt prompt(args);
        Run_Update_Check(config, context, !ec && Is_Installed_Build(context.install_dir), prompt, std::cout);
    } catch (const std::exception&) {
        // Whatever went wrong, the program starts with the running version.
    }
}
