// Plays the installed program for the end-to-end update test: the real update check at start, with the
// service key built in at build time and the test service's port and certificate from the environment.
// Its version is its executable's stamp (carimba_versao.py gives a copy another one), so that a package
// can carry a newer one. What a release does before its main panel comes from the environment, for the
// version it names only:
//   NORVEX_TEST_ANSWER      yes / no: the operator's answer
//   NORVEX_TEST_ASK_WAIT    FILE: the answer comes once FILE exists
//   NORVEX_TEST_KILL_AT     STEP:before|after: killed (SIGKILL) at that step of the swap
//   NORVEX_TEST_FAIL        VERSION:STATUS: exits with STATUS (crash: aborts) before its main panel
//   NORVEX_TEST_HANG        VERSION: never reaches its main panel
//   NORVEX_TEST_HOLD        VERSION:FILE: reaches its main panel only once FILE exists
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "Verifica_Atualizacao.h"

namespace {

// The operator's answer comes from NORVEX_TEST_ANSWER (yes / no).
class EnvironmentAnswer : public UpdatePrompt {
  public:
    bool Ask(const Oferta_Atualizacao& oferta) override {
        const char* answer = std::getenv("NORVEX_TEST_ANSWER");
        std::cout << "asked " << oferta.versao_atual << " -> " << oferta.versao_nova << std::endl;
        // The operator takes his time: the answer comes once that file exists.
        if (const char* wait = std::getenv("NORVEX_TEST_ASK_WAIT"))
            for (int i = 0; i < 1200 && !std::filesystem::exists(wait); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!oferta.notas.empty()) std::cout << "notes " << oferta.notas << std::endl;
        return answer && std::string(answer) == "yes";
    }
};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "VERSION:REST" for this version: REST; otherwise nullopt-like empty with found false.
bool For_Version(const char* name, const std::string& version, std::string* rest) {
    const std::string value = Environment(name);
    const std::size_t colon = value.find(':');
    if (value.substr(0, colon) != version) return false;
    *rest = colon == std::string::npos ? "" : value.substr(colon + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string version = Running_Program_Version();
    std::cout << "player " << version;
    for (int i = 1; i < argc; ++i) std::cout << " " << argv[i];
    std::cout << std::endl;

    const ClientConfig config;
    InstallContext context = Running_Program_Context(config, argc, argv);
    if (const char* ca = std::getenv("NORVEX_UPDATE_TEST_CA")) context.ca_file = ca;
    if (const std::string kill_at = Environment("NORVEX_TEST_KILL_AT"); !kill_at.empty()) {
        context.on_swap_step = [kill_at](const std::string& step) {
            if (step != kill_at) return;
            std::cout << "killed at " << step << std::endl;
            std::raise(SIGKILL);
        };
    }
    EnvironmentAnswer prompt;
    const InstallKind kind = Install_Kind_Of(context.install_dir);
    Run_Update_Check(config, context, kind, prompt, std::cout, version);
    std::cout << "started " << version << std::endl;

    std::string rest;
    if (For_Version("NORVEX_TEST_FAIL", version, &rest)) {
        std::cout << "failing " << version << " with " << rest << std::endl;
        if (rest == "crash") std::abort();
        return std::atoi(rest.c_str());
    }
    if (For_Version("NORVEX_TEST_HANG", version, &rest)) {
        std::cout << "hanging " << version << " pid " << ::getpid() << std::endl;
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (For_Version("NORVEX_TEST_HOLD", version, &rest)) {
        std::cout << "holding " << version << std::endl;
        for (int i = 0; i < 1200 && !std::filesystem::exists(rest); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // As the program does once its main panel is up.
    if (kind == InstallKind::Installed && Confirm_Install(context.install_dir, version))
        std::cout << "confirmed " << version << std::endl;
    return 0;
}
