#include "Verifica_Atualizacao.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

std::string Texto_Megabytes(std::uint64_t bytes) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB", static_cast<double>(bytes) / 1e6);
    std::string texto = megabytes;
    std::replace(texto.begin(), texto.end(), '.', ',');
    return texto;
}

namespace {

struct Carimbo_Versao {
    char texto[VERSION_STAMP_SIZE];
};

constexpr Carimbo_Versao Faz_Carimbo() {
    Carimbo_Versao carimbo{};
    std::size_t n = 0;
    for (const char* c = VERSION_STAMP_PREFIX; *c; ++c) carimbo.texto[n++] = *c;
    for (const char* c = PROGRAM_VERSION; *c && n + 1 < VERSION_STAMP_SIZE; ++c) carimbo.texto[n++] = *c;
    return carimbo;
}

}  // namespace

// Writable and with external linkage: it stays in the executable as written here, and every read of
// the version reads it there, never a copy the compiler folded in.
extern "C" {
[[gnu::used]] Carimbo_Versao norvex_carimbo_versao = Faz_Carimbo();
}

std::string Running_Program_Version() {
    const std::size_t prefixo = std::char_traits<char>::length(VERSION_STAMP_PREFIX);
    const char* versao = norvex_carimbo_versao.texto + prefixo;
    return std::string(versao, ::strnlen(versao, VERSION_STAMP_SIZE - prefixo));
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
        // One update at a time: whoever holds the install's lock may change it. Another start holds it
        // (its update, or its program running on this install): this one changes nothing.
        if (!Take_Install_Lock(context.install_dir)) {
            say("sem atualizacao: outro inicio do programa esta com a instalacao (" +
                Install_Lock_File(context.install_dir).string() + "): este inicio segue sem atualizar");
            return resultado;
        }
        // This program is running, so what an earlier update left may go (the old install only once
        // this one is confirmed).
        Clean_Update_Leftovers(context);
        if (Install_Unconfirmed(context.install_dir)) {
            const std::string instalada = Read_Marker_Version(context.install_dir / INSTALL_MARKER);
            if (!instalada.empty() && instalada != running_version) {
                say("motivo: esta instalacao diz versao " + instalada + ", mas o programa e a versao " +
                    running_version + ": a versao " + instalada + " nao sera confirmada");
                return resultado;
            }
            // An install that has not shown it starts is no base for another: the launcher may yet put
            // the old one back.
            if (registra)
                say("primeiro inicio da versao " + running_version +
                    " depois da atualizacao: a busca por versao nova volta no proximo inicio");
            return resultado;
        }
    }

    client.Refresh();
    std::unique_ptr<Update> update = client.Update_Check(PROGRAM_NAME, running_version, PROGRAM_CHANNEL);
    if (!update) {
        if (registra && !client.last_error().empty()) {
            say("motivo: " + client.last_error());
        } else {
            note("nenhuma versao mais nova que " + running_version);
        }
        return resultado;
    }

    say("downloaded Disponivel");
    note("versao " + update->latest() + " disponivel (em uso " + running_version + ", pacote " +
         Texto_Megabytes(update->size()) + ")");
    const std::vector<std::string> revertidas = Read_Rolled_Back_Versions(context.data_dir);
    if (std::find(revertidas.begin(), revertidas.end(), update->latest()) != revertidas.end()) {
        say("motivo: a versao " + update->latest() +
            " foi revertida antes (nao chegou ao painel principal): nao e oferecida de novo");
        return resultado;
    }
    if (kind == InstallKind::Packaged) {
        // No dialog: the operator cannot act on it, and the package manager has no repository to fetch
        // it from. The console and a note in the main window say it once.
        say("versao " + update->latest() + " disponivel; esta instalacao e do pacote Debian: instale o pacote novo " +
            "(sudo apt-get install ./supervisorio-norvex_" + update->latest() + "_amd64.deb)");
        resultado.aviso = Update_Managed_Text(update->latest());
        resultado.aviso_detalhe = Update_Managed_Detail(update->current_version_text(), update->latest());
        return resultado;
    }
    Oferta_Atualizacao oferta;
    oferta.versao_atual = update->current_version_text();
    oferta.versao_nova = update->latest();
    oferta.tamanho = update->size();
    oferta.notas = update->notes();
    const bool sim = prompt.Ask(oferta);
    const std::string sem_pergunta = prompt.Sem_Pergunta();
    note(!sem_pergunta.empty() ? "sem pergunta: " + sem_pergunta : sim ? "resposta: sim" : "resposta: nao");
    if (!sim) return resultado;
    if (kind != InstallKind::Installed) {
        say("not frozen");
        return resultado;
    }
    say("Inicio downloaded");
    const std::string latest = update->latest();
    const bool downloaded = update->Download([&prompt, &latest](std::uint64_t received, std::uint64_t size) {
        return prompt.Download_Progress(latest, received, size);
    });
    prompt.Download_Finished();
    if (!downloaded) {
        say("erro downloaded");
        say("motivo: " + update->last_error());
        return resultado;
    }
    say("downloaded ok");
    note("instalando a versao " + latest + " e reiniciando nela");
    try {
        update->Extract_Restart();
    } catch (const std::exception&) {
        say("erro extract");
        say("motivo: " + update->last_error());
        return resultado;
    }
    say("extract ok");
    return resultado;
}

namespace {

// A package labelled with another version than its program's: the install is not confirmed, and, when
// an update put it in place, the mark tells the launcher to put the old one back now rather than wait.
void Recusa_Confirmacao(const InstallContext& context, const std::string& versao, const std::string& programa,
                        bool atualizacao) {
    const std::string linha = "motivo: a versao " + versao +
                              " nao foi confirmada: o programa instalado e a versao " + programa +
                              " (pacote com a versao errada)";
    std::cout << linha << std::endl;
    Registra_Atualizacao(context.data_dir, linha);
    if (!atualizacao) return;
    const fs::path mark = context.install_dir / REFUSED_MARK;
    const fs::path next = mark.string() + ".new";
    {
        std::ofstream out(next, std::ios::trunc);
        out << "version " << versao << "\nprogram " << programa << "\n";
    }
    std::error_code ec;
    fs::rename(next, mark, ec);
}

}  // namespace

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
            return Run_Update_Check(config, context, kind, prompt, std::cout, Running_Program_Version());
        }
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
        Prompt_Processo_Separado prompt(args);
        return Run_Update_Check(config, context, kind, prompt, std::cout, Running_Program_Version());
    } catch (const std::exception& e) {
        // Whatever went wrong, the program starts with the running version.
        std::cout << "motivo: " << e.what() << std::endl;
    }
    return {};
}

void Confirma_Inicio_Programa() {
    try {
        const ClientConfig config;
        const InstallContext context = Running_Program_Context(config, 0, nullptr);
        if (Install_Kind_Of(context.install_dir) != InstallKind::Installed) return;
        const std::string programa = Running_Program_Version();
        // The version the install step or the update wrote into the marker: the one being confirmed,
        // and only by a program that is that version.
        std::string versao = Read_Marker_Version(context.install_dir / INSTALL_MARKER);
        if (versao.empty()) versao = programa;
        if (versao != programa) {
            Recusa_Confirmacao(context, versao, programa, Install_Unconfirmed(context.install_dir));
            return;
        }
        if (Confirm_Install(context.install_dir, versao)) {
            const std::string linha = "versao " + versao + " confirmada: chegou ao painel principal";
            std::cout << linha << std::endl;
            Registra_Atualizacao(context.data_dir, linha);
        }
    } catch (const std::exception& e) {
        // The launcher may put the old install back at the next start; this run goes on.
        std::cout << "motivo: " << e.what() << std::endl;
    }
}
