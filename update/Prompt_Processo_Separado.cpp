#include "Prompt_Processo_Separado.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "WxUpdatePrompt.h"

// Messages, one per packet (SOCK_SEQPACKET keeps their bounds), fields on lines:
//   to the child:   "ask" atual nova tamanho notas (the notes run to the end)
//                   "progress" versao recebido tamanho
//                   "finished"
//   to the parent:  "answer yes" | "answer no" | "answer unshown", "cancel"

namespace {

constexpr std::size_t MAX_MESSAGE = 64 * 1024;
// The progress goes at most this often: libcurl reports far more often than anyone reads.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);
// While the progress dialog is up and nothing arrives, the child runs its events this often.
constexpr int CHILD_TICK_MS = 50;
// A child that does not end this long after its channel closed is killed.
constexpr auto CHILD_END_WAIT = std::chrono::seconds(3);

std::vector<std::string> Campos(const std::string& mensagem, std::size_t quantos) {
    std::vector<std::string> campos;
    std::size_t inicio = 0;
    while (campos.size() + 1 < quantos) {
        const std::size_t fim = mensagem.find('\n', inicio);
        if (fim == std::string::npos) break;
        campos.push_back(mensagem.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    campos.push_back(mensagem.substr(inicio));
    return campos;
}

bool Envia_Pacote(int canal, const std::string& mensagem, int flags) {
    while (true) {
        const ssize_t n = ::send(canal, mensagem.data(), mensagem.size(), MSG_NOSIGNAL | flags);
        if (n == static_cast<ssize_t>(mensagem.size())) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// nullopt: closed or failed; "" with *vazio: nothing there yet (non-blocking).
std::optional<std::string> Recebe_Pacote(int canal, int flags, bool* vazio) {
    std::string buffer(MAX_MESSAGE, '\0');
    while (true) {
        const ssize_t n = ::recv(canal, buffer.data(), buffer.size(), flags);
        if (n > 0) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && vazio) {
            *vazio = true;
            return std::string();
        }
        return std::nullopt;
    }
}

}  // namespace

[[noreturn]] void Executa_Prompt_Filho(int canal, const std::vector<std::string>& args) {
    WxUpdatePrompt wx(args);
    bool progresso = false;
    bool cancelamento_dito = false;
    auto diz_cancelado = [&] {
        if (!cancelamento_dito) cancelamento_dito = Envia_Pacote(canal, "cancel", 0);
    };
    while (true) {
        if (progresso) {
            pollfd p{canal, POLLIN, 0};
            const int r = ::poll(&p, 1, CHILD_TICK_MS);
            if (r == 0) {
                if (!wx.Keep_Progress_Alive()) diz_cancelado();
                continue;
            }
        }
        const std::optional<std::string> mensagem = Recebe_Pacote(canal, 0, nullptr);
        if (!mensagem) break;  // the parent closed the channel, or is gone
        const std::string tipo = mensagem->substr(0, mensagem->find('\n'));
        if (tipo == "ask") {
            const std::vector<std::string> c = Campos(*mensagem, 5);
            if (c.size() != 5) break;
            Oferta_Atualizacao oferta;
            oferta.versao_atual = c[1];
            oferta.versao_nova = c[2];
            oferta.tamanho = std::strtoull(c[3].c_str(), nullptr, 10);
            oferta.notas = c[4];
            const char* resposta = !wx.Start() ? "answer unshown" : wx.Ask(oferta) ? "answer yes" : "answer no";
            if (!Envia_Pacote(canal, resposta, 0)) break;
        } else if (tipo == "progress") {
            const std::vector<std::string> c = Campos(*mensagem, 4);
            if (c.size() != 4) break;
            progresso = true;
            if (!wx.Download_Progress(c[1], std::strtoull(c[2].c_str(), nullptr, 10),
                                      std::strtoull(c[3].c_str(), nullptr, 10)))
                diz_cancelado();
        } else if (tipo == "finished") {
            wx.Download_Finished();
            progresso = false;
        }
    }
    // Nothing of this process is wanted any more: no destructor, no exit handler of the parent's copy.
    ::_exit(0);
}

Prompt_Processo_Separado::~Prompt_Processo_Separado() {
    Encerra();
}

bool Prompt_Processo_Separado::Inicia() {
    if (canal_ >= 0) return true;
    if (falhou_) return false;
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, par) != 0) {
        falhou_ = true;
        return false;
    }
    // What waits in the output buffers would otherwise be written twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(par[0]);
        ::close(par[1]);
        falhou_ = true;
        return false;
    }
    if (pid == 0) {
        ::close(par[0]);
        // The dialogs go with the program, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != pai) ::_exit(0);
        Executa_Prompt_Filho(par[1], args_);
    }
    ::close(par[1]);
    canal_ = par[0];
    filho_ = pid;
    return true;
}

void Prompt_Processo_Separado::Encerra() {
    if (canal_ >= 0) {
        ::close(canal_);
        canal_ = -1;
    }
    if (filho_ <= 0) return;
    const auto limite = std::chrono::steady_clock::now() + CHILD_END_WAIT;
    while (true) {
        int status = 0;
        const pid_t r = ::waitpid(filho_, &status, WNOHANG);
        if (r == filho_ || (r < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= limite) {
            ::kill(filho_, SIGKILL);
            ::waitpid(filho_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    filho_ = -1;
}

bool Prompt_Processo_Separado::Envia(const std::string& mensagem) {
    return canal_ >= 0 && Envia_Pacote(canal_, mensagem, 0);
}

std::optional<std::string> Prompt_Processo_Separado::Recebe(int wait_ms) {
    if (canal_ < 0) return std::nullopt;
    if (wait_ms >= 0) {
        pollfd p{canal_, POLLIN, 0};
        int r = 0;
        do {
            r = ::poll(&p, 1, wait_ms);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return std::string();
    }
    return Recebe_Pacote(canal_, 0, nullptr);
}

bool Prompt_Processo_Separado::Ask(const Oferta_Atualizacao& oferta) {
    pergunta_mostrada_ = false;
    if (!Inicia()) return false;
    if (!Envia("ask\n" + oferta.versao_atual + "\n" + oferta.versao_nova + "\n" + std::to_string(oferta.tamanho) +
               "\n" + oferta.notas)) {
        Encerra();
        return false;
    }
    while (true) {
        const std::optional<std::string> resposta = Recebe(-1);  // the operator takes the time needed
        if (!resposta) break;
        if (resposta->rfind("answer ", 0) != 0) continue;
        pergunta_mostrada_ = *resposta != "answer unshown";
        if (*resposta == "answer yes") return true;
        break;
    }
    Encerra();  // nothing more to show
    return false;
}

bool Prompt_Processo_Separado::Download_Progress(const std::string& new_version, std::uint64_t received,
                                                 std::uint64_t size) {
    if (cancelado_) return false;
    if (canal_ < 0) return true;  // no dialog: nobody to cancel
    const auto agora = std::chrono::steady_clock::now();
    if (agora - ultimo_envio_ >= PROGRESS_INTERVAL) {
        // Dropped when the channel is full: the next one says as much.
        if (Envia_Pacote(canal_, "progress\n" + new_version + "\n" + std::to_string(received) + "\n" +
                                     std::to_string(size),
                         MSG_DONTWAIT))
            ultimo_envio_ = agora;
    }
    while (true) {
        bool vazio = false;
        const std::optional<std::string> mensagem = Recebe_Pacote(canal_, MSG_DONTWAIT, &vazio);
        if (!mensagem) {
            Encerra();  // the dialog is gone: the download goes on without it
            return true;
        }
        if (vazio) return true;
        if (*mensagem == "cancel") {
            cancelado_ = true;
            return false;
        }
    }
}

void Prompt_Processo_Separado::Download_Finished() {
    if (canal_ >= 0) Envia("finished");
    Encerra();
}
