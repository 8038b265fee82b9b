/*
 * Starts a child program with posix_spawn, joins its standard streams to pipes or files, and
 * follows it until its end has been collected. Inicia sets up the pipes, environment and file
 * actions; Linha, Le_Erros and Escreve then work on the parent's pipe ends. The object's state
 * rests on pid_: it is positive while a child has still to be reaped, and whichever of Vivo, Mata
 * and Espera_Fim reaps it sets it back to -1, so that no later signal goes to a reused process
 * number.
 */
#include "processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds left, held at 0 once the limit has passed, because poll takes a negative timeout as
// waiting forever.
int Ms_Ate(Relogio::time_point limite) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    return resta > 0 ? static_cast<int>(resta) : 0;
}

// Without '=' find gives npos and substr returns the whole text, so "NAME" and "NAME=value" both
// give "NAME".
std::string Nome_Variavel(const std::string& v) {
    return v.substr(0, v.find('='));
}

// An exit code of 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
int Status_De(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Processo::~Processo() {
    if (pid_ > 0) Mata();
    Fecha_Tubos();
}

// Setting each descriptor to -1 makes a second call harmless and tells the reading and writing
// methods that there is no pipe.
void Processo::Fecha_Tubos() {
    for (int* fd : {&saida_fd_, &erros_fd_, &entrada_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool Processo::Inicia(const std::string& programa, const std::vector<std::string>& argumentos, const Opcoes& opcoes) {
    if (pid_ > 0 && Vivo()) {
        erro_ = programa + " is running already";
        return false;
    }
    // Pipes and unread output of an earlier run go only now, after the refusal above, so a refused
    // start leaves the running child's streams alone.
    Fecha_Tubos();
    lido_.clear();
    saida_terminou_ = false;
    erro_.clear();

    // The environment: the test's, less what is set or removed here, then what is set.
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        bool trocada = false;
        // Compares names only, so an inherited variable is dropped both when it is replaced and
        // when it is just removed.
        for (const std::string& o : opcoes.ambiente) trocada = trocada || Nome_Variavel(o) == Nome_Variavel(v);
        if (!trocada) ambiente.push_back(v);
    }
    // An entry without '=' only removes its variable, which the loop above has done already.
    for (const std::string& o : opcoes.ambiente)
        if (o.find('=') != std::string::npos) ambiente.push_back(o);
    std::vector<std::string> args{programa};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv, envp;
    // argv and envp point into the strings of args and ambiente, so neither vector may change or
    // go before posix_spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : ambiente) envp.push_back(v.data());
    envp.push_back(nullptr);

    int tubo_saida[2] = {-1, -1}, tubo_erros[2] = {-1, -1}, tubo_entrada[2] = {-1, -1};
    auto fecha = [](int (&t)[2]) {
        for (int& fd : t)
            if (fd >= 0) ::close(fd), fd = -1;
    };
    // Close-on-exec keeps these descriptors out of the started program and of other children; the
    // copies made by dup2 below do not inherit the flag and stay open as its standard streams.
    if ((opcoes.saida.empty() && ::pipe2(tubo_saida, O_CLOEXEC) != 0) ||
        (opcoes.erros.empty() && ::pipe2(tubo_erros, O_CLOEXEC) != 0) ||
        (opcoes.entrada && ::pipe2(tubo_entrada, O_CLOEXEC) != 0)) {
        erro_ = std::string("pipe: ") + std::strerror(errno);
        fecha(tubo_saida), fecha(tubo_erros), fecha(tubo_entrada);
        return false;
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // File actions run in the order they are added, so relative paths in saida and erros are
    // resolved inside pasta.
    if (!opcoes.pasta.empty()) posix_spawn_file_actions_addchdir_np(&acoes, opcoes.pasta.c_str());
    constexpr int ARQUIVO = O_WRONLY | O_CREAT | O_APPEND;
    if (opcoes.saida.empty())
        posix_spawn_file_actions_adddup2(&acoes, tubo_saida[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, opcoes.saida.c_str(), ARQUIVO, 0644);
    // With the same file for both, standard error duplicates the already redirected standard
    // output, so this action has to follow the one for standard output.
    if (opcoes.erros.empty())
        posix_spawn_file_actions_adddup2(&acoes, tubo_erros[1], STDERR_FILENO);
    else if (opcoes.erros == opcoes.saida)
        posix_spawn_file_actions_adddup2(&acoes, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, opcoes.erros.c_str(), ARQUIVO, 0644);
    if (opcoes.entrada) posix_spawn_file_actions_adddup2(&acoes, tubo_entrada[0], STDIN_FILENO);
    // posix_spawn returns the error number instead of setting errno, and it does not search PATH.
    const int rc = posix_spawn(&pid_, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    // The child's ends are its own now.
    for (int* fd : {&tubo_saida[1], &tubo_erros[1], &tubo_entrada[0]})
        if (*fd >= 0) ::close(*fd), *fd = -1;
    // A stream without a pipe leaves -1 here. With the parent's copies of the write ends closed, a
    // read can report the end of output once no process holds them.
    saida_fd_ = tubo_saida[0];
    erros_fd_ = tubo_erros[0];
    entrada_fd_ = tubo_entrada[1];
    if (rc != 0) {
        pid_ = -1;
        erro_ = "cannot start " + programa + ": " + std::strerror(rc);
        Fecha_Tubos();
        return false;
    }
    return true;
}

// Reaping here discards the exit status: after this has returned false, Para, Mata and Espera_Fim
// return -1.
bool Processo::Vivo() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

// Serves lines from lido_ before reading more: if one read brings "a\nb\nc", the calls give "a",
// then "b" without polling, and "c" waits for its newline. The limit is fixed at the start, so
// partial lines arriving do not extend it.
std::optional<std::string> Processo::Linha(int ms) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto fim = lido_.find('\n');
        if (fim != std::string::npos) {
            std::string l = lido_.substr(0, fim);
            lido_.erase(0, fim + 1);
            return l;
        }
        if (saida_fd_ < 0 || saida_terminou_) return std::nullopt;
        pollfd p{saida_fd_, POLLIN, 0};
        const int pronto = ::poll(&p, 1, Ms_Ate(limite));
        if (pronto < 0 && errno == EINTR) continue;
        if (pronto <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = ::read(saida_fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes is the end of the output; remembering it makes later calls return at
        // once when no full line is left.
        if (n <= 0) {
            saida_terminou_ = true;
            return std::nullopt;
        }
        lido_.append(buf, static_cast<std::size_t>(n));
    }
}

// The wait of `ms` starts again after each piece, so it measures silence, not total time. The end
// of the pipe stops the loop at once.
std::string Processo::Le_Erros(int ms) {
    std::string texto;
    char buf[4096];
    pollfd p{erros_fd_, POLLIN, 0};
    while (erros_fd_ >= 0 && ::poll(&p, 1, ms) > 0) {
        const ssize_t n = ::read(erros_fd_, buf, sizeof buf);
        if (n <= 0) break;
        texto.append(buf, static_cast<std::size_t>(n));
    }
    return texto;
}

// A pipe may accept only part of the text, so feito counts what has gone and the loop writes the
// rest. Without an input pipe the result is false, even for empty text.
bool Processo::Escreve(const std::string& texto) {
    std::size_t feito = 0;
    while (entrada_fd_ >= 0 && feito < texto.size()) {
        const ssize_t n = ::write(entrada_fd_, texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        feito += static_cast<std::size_t>(n);
    }
    return entrada_fd_ >= 0;
}

// Once the last write end is closed, the child reads end of input; later calls to Escreve return
// false.
void Processo::Fecha_Entrada() {
    if (entrada_fd_ >= 0) ::close(entrada_fd_);
    entrada_fd_ = -1;
}

void Processo::Sinal(int sinal) {
    if (pid_ > 0) ::kill(pid_, sinal);
}

// The signal goes before SIGCONT, so it is already pending when a stopped process wakes.
int Processo::Para(int sinal, int ms) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, sinal);
    ::kill(pid_, SIGCONT);
    return Espera_Fim(ms);
}

// SIGKILL cannot be caught or ignored, so this waits without a limit.
int Processo::Mata() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return Status_De(status);
}

// waitpid has no timeout of its own, hence the 5 ms polling. After the limit the child is killed
// and the result is -1 rather than 137, which tells a timeout from a SIGKILL sent by someone else.
int Processo::Espera_Fim(int ms) {
    if (pid_ <= 0) return -1;
    const auto limite = Relogio::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (Relogio::now() > limite) {
            Mata();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return Status_De(status);
}
