/*
 * Runs one update pass before the program starts, and confirms a new install once the program is
 * up. Executa_Verificacao_Atualizacao works out where the program lives and how it was installed,
 * picks who answers the question, and hands all of it to Run_Update_Check, which goes from refresh
 * to offer, download and restart, returning early at each step that ends the pass.
 * Confirma_Inicio_Programa is called later and rebuilds the same context for itself. The two share
 * nothing in memory: what links them is on disk, in the marker beside the program and in the data
 * folder.
 */
#include "Verifica_Atualizacao.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <system_error>

#include "Prompt_Processo_Separado.h"

namespace fs = std::filesystem;

std::string Update_Prompt_Text(const std::string& running_version, const std::string& new_version) {
    return "Você está executando a versão " + running_version + ", a versão " + new_version +
           " está disponível. Gostaria de atualizar?";
}

std::string Update_Managed_Text(const std::string& new_version) {
    return "Versão " + new_version + " disponível: instale o pacote";
}

// The package name is spelled out here and again in the console line of Run_Update_Check, so both
// must change together: 2.1.0 gives supervisorio-norvex_2.1.0_amd64.deb.
std::string Update_Managed_Detail(const std::string& running_version, const std::string& new_version) {
    return "Em uso: versão " + running_version + ". Esta instalação é do pacote Debian: ela não se atualiza "
           "sozinha; instale o pacote supervisorio-norvex_" + new_version + "_amd64.deb.";
}

// Decimal megabytes, not units of 1048576 bytes: 12345678 gives "12.3 MB". The largest 64-bit size
// needs 19 characters, so the buffer cannot truncate it.
std::string Texto_Megabytes(std::uint64_t bytes) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return megabytes;
}

std::string Download_Progress_Text(const std::string& new_version, std::uint64_t size) {
    return "Baixando a versão " + new_version + " (" + Texto_Megabytes(size) + ")";
}

InstallKind Install_Kind_Of(const fs::path& program_dir) {
    std::error_code ec;
    // An empty folder would turn the marker paths below into relative ones, looked up in the
    // current directory.
    if (program_dir.empty()) return InstallKind::Development;
    // Tested first, so a folder holding both markers counts as Packaged and does not update
    // itself. A marker that cannot be examined reads as absent, which ends at Development, where
    // nothing is replaced.
    if (fs::is_regular_file(program_dir / PACKAGE_MARKER, ec)) return InstallKind::Packaged;
    if (fs::is_regular_file(program_dir / INSTALL_MARKER, ec)) return InstallKind::Installed;
    return InstallKind::Development;
}

InstallContext Running_Program_Context(const ClientConfig& config, int argc, char** argv) {
    InstallContext context;
    std::error_code ec;
    // Independent of argv[0] and of the current directory. On failure install_dir stays empty, and
    // Install_Kind_Of then answers Development.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        context.install_dir = program.parent_path();
        context.program_file = program.filename().string();
    }
    context.data_dir = Default_Data_Folder(config.COMPANY_NAME, config.APP_NAME);
    context.ca_file = config.CA_FILE;
    // The program name is left out. With argc 0 the loop does not run, so a null argv is
    // acceptable, as Confirma_Inicio_Programa passes it.
    for (int i = 1; i < argc; ++i) context.args.emplace_back(argv[i] ? argv[i] : "");
    return context;
}

void Registra_Atualizacao(const fs::path& data_dir, const std::string& linha) {
    if (data_dir.empty()) return;
    std::error_code ec;
    // The error is dropped on purpose: if the folder is missing the stream below fails to open,
    // and writing to it does nothing.
    fs::create_directories(data_dir, ec);
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char quando[40];
    std::strftime(quando, sizeof quando, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string tempo = quando;
    // The length test keeps size() - 2 from wrapping around on a short string.
    if (tempo.size() > 5) tempo.insert(tempo.size() - 2, ":");  // -0300 -> -03:00, as ISO 8601 writes it
    // Opened for each line and closed at once: a program killed later keeps every line written.
    std::ofstream log(data_dir / UPDATE_LOG_FILE, std::ios::app);
    log << tempo << " " << linha << "\n";
}

Resultado_Verificacao Run_Update_Check(const ClientConfig& config, const InstallContext& context,
                                       InstallKind kind, UpdatePrompt& prompt, std::ostream& out,
                                       const std::string& running_version) {
    Resultado_Verificacao resultado;
    UpdateClient client(config, context, false);
    // Without a configured service the console still gets its lines, but the log file is not
    // touched.
    const bool registra = client.Configured();
    // On the console and in the log; note() in the log only.
    auto note = [&](const std::string& linha) {
        if (registra) Registra_Atualizacao(context.data_dir, linha);
    };
    auto say = [&](const std::string& linha) {
        out << linha << std::endl;
        note(linha);
    };

    if (kind == InstallKind::Installed) {
        // This program is running, so what an earlier update left may go (the old install only once
        // this one is confirmed).
        Clean_Update_Leftovers(context);
        if (registra && Install_Unconfirmed(context.install_dir)) {
            // An install that has not shown it starts is no base for another: the launcher may yet put
            // the old one back.
            say("motivo: a versao " + running_version +
                " ainda nao chegou ao painel principal desde que foi instalada: nenhuma atualizacao antes disso");
            return resultado;
        }
    }

    client.Refresh();
    std::unique_ptr<Update> update = client.Update_Check(PROGRAM_NAME, running_version, PROGRAM_CHANNEL);
    if (!update) {
        // No update has two meanings: with an error text the reason goes to the console too,
        // otherwise being up to date is noted in the log alone.
        if (registra && !client.Last_Error().empty()) {
            say("motivo: " + client.Last_Error());
        } else {
            note("nenhuma versao mais nova que " + running_version);
        }
        return resultado;
    }

    say("downloaded Disponivel");
    note("versao " + update->Latest() + " disponivel (em uso " + running_version + ", pacote " +
         Texto_Megabytes(update->Size()) + ")");
    const std::vector<std::string> revertidas = Read_Rolled_Back_Versions(context.data_dir);
    // Versions are compared as exact text, before the install kind is considered, so a package
    // install is not told of a reverted version either. With 1.2.0 in the list, 1.2.0 is refused
    // and 1.2.1 is still offered.
    if (std::find(revertidas.begin(), revertidas.end(), update->Latest()) != revertidas.end()) {
        say("motivo: a versao " + update->Latest() +
            " foi revertida antes (nao chegou ao painel principal): nao e oferecida de novo");
        return resultado;
    }
    if (kind == InstallKind::Packaged) {
        // No dialog: the operator cannot act on it, and the package manager has no repository to fetch
        // it from. The console and a note in the main window say it once.
        say("versao " + update->Latest() + " disponivel; esta instalacao e do pacote Debian: instale o pacote novo " +
            "(sudo apt-get install ./supervisorio-norvex_" + update->Latest() + "_amd64.deb)");
        resultado.aviso = Update_Managed_Text(update->Latest());
        resultado.aviso_detalhe = Update_Managed_Detail(update->Current_Version_Text(), update->Latest());
        return resultado;
    }
    Oferta_Atualizacao oferta;
    oferta.versao_atual = update->Current_Version_Text();
    oferta.versao_nova = update->Latest();
    oferta.tamanho = update->Size();
    oferta.notas = update->Notes();
    const bool sim = prompt.Ask(oferta);
    note(sim ? "resposta: sim" : "resposta: nao");
    if (!sim) return resultado;
    // A development run gets as far as the question and stops here, even after a yes, so the build
    // folder stays as it is.
    if (kind != InstallKind::Installed) {
        say("not frozen");
        return resultado;
    }
    say("Inicio downloaded");
    const std::string latest = update->Latest();
    // The prompt's answer goes back to Download on each call; WxUpdatePrompt gives false once the
    // operator has cancelled.
    const bool downloaded = update->Download([&prompt, &latest](std::uint64_t received, std::uint64_t size) {
        return prompt.Download_Progress(latest, received, size);
    });
    // Comes before the result is tested, so the progress display closes after a failed or
    // cancelled download as well.
    prompt.Download_Finished();
    if (!downloaded) {
        say("erro downloaded");
        say("motivo: " + update->Last_Error());
        return resultado;
    }
    say("downloaded ok");
    // Logged beforehand, because a successful restart does not come back to this function.
    note("instalando a versao " + latest + " e reiniciando nela");
    try {
        update->Extract_Restart();
    } catch (const std::exception&) {
        say("erro extract");
        say("motivo: " + update->Last_Error());
        return resultado;
    }
    say("extract ok");
    return resultado;
}

bool Prompt_Sem_Operador::Ask(const Oferta_Atualizacao& oferta) {
    out_ << "versao " << oferta.versao_nova << " disponivel, nao instalada: inicio sem operador (--play)"
         << std::endl;
    // Run_Update_Check treats this like an operator's No: it logs the answer and returns before
    // any download.
    return false;
}

Resultado_Verificacao Executa_Verificacao_Atualizacao(int argc, char** argv, bool sem_operador) {
    try {
        const ClientConfig config;
        const InstallContext context = Running_Program_Context(config, argc, argv);
        const InstallKind kind = Install_Kind_Of(context.install_dir);
        if (sem_operador) {
            Prompt_Sem_Operador prompt(std::cout);
            return Run_Update_Check(config, context, kind, prompt, std::cout);
        }
        std::vector<std::string> args;
        // Starts at 0, unlike the context's arguments: the prompt receives the program name too.
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        Prompt_Processo_Separado prompt(args);
        return Run_Update_Check(config, context, kind, prompt, std::cout);
    } catch (const std::exception& e) {
        // Whatever went wrong, the program starts with the running version.
        std::cout << "motivo: " << e.what() << std::endl;
    }
    // Reached after an exception: both note texts are empty, so the main window has nothing to
    // show.
    return {};
}

void Confirma_Inicio_Programa() {
    try {
        const ClientConfig config;
        const InstallContext context = Running_Program_Context(config, 0, nullptr);
        if (Install_Kind_Of(context.install_dir) != InstallKind::Installed) return;
        // The version the install step or the update wrote into the marker: the one being confirmed.
        std::string versao = Read_Marker_Version(context.install_dir / INSTALL_MARKER);
        // A marker without a readable version still gets confirmed, under the version compiled
        // into this program.
        if (versao.empty()) versao = PROGRAM_VERSION;
        if (Confirm_Install(context.install_dir, versao)) {
            const std::string linha = "versao " + versao + " confirmada: chegou ao painel principal";
            std::cout << linha << std::endl;
            // Written whether or not an update service is configured, unlike the lines of
            // Run_Update_Check.
            Registra_Atualizacao(context.data_dir, linha);
        }
    } catch (const std::exception& e) {
        // The launcher may put the old install back at the next start; this run goes on.
        std::cout << "motivo: " << e.what() << std::endl;
    }
}
