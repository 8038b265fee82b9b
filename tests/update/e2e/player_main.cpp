// Plays the installed program for the end-to-end update test: the real update check at start, with the
// service key built in at build time and the test service's port and certificate from the environment.
// Its version is the VERSION file beside it, so that a package can carry a newer one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Verifica_Atualizacao.h"

namespace {

// The operator's answer comes from NORVEX_TEST_ANSWER (yes / no).
class EnvironmentAnswer : public UpdatePrompt {
  public:
    bool Ask(const Oferta_Atualizacao& oferta) override {
        const char* answer = std::getenv("NORVEX_TEST_ANSWER");
        std::cout << "asked " << oferta.versao_atual << " -> " << oferta.versao_nova << std::endl;
        if (!oferta.notas.empty()) std::cout << "notes " << oferta.notas << std::endl;
        return answer && std::string(answer) == "yes";
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string version;
    std::ifstream(self.parent_path() / "VERSION") >> version;
    std::cout << "player " << version;
    for (int i = 1; i < argc; ++i) std::cout << " " << argv[i];
    std::cout << std::endl;

    const ClientConfig config;
    InstallContext context = Running_Program_Context(config, argc, argv);
    if (const char* ca = std::getenv("NORVEX_UPDATE_TEST_CA")) context.ca_file = ca;
    EnvironmentAnswer prompt;
    const InstallKind kind = Install_Kind_Of(context.install_dir);
    Run_Update_Check(config, context, kind, prompt, std::cout, version);
    std::cout << "started " << version << std::endl;
    // As the program does once its main panel is up.
    if (kind == InstallKind::Installed && Confirm_Install(context.install_dir, version))
        std::cout << "confirmed " << version << std::endl;
    return 0;
}
