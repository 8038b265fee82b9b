/*
 * Turns the command line and an environment URL into a checked publishing configuration, or into
 * console lines saying why there is none. Arguments are first gathered as raw text, then checked
 * together, so one start can report several mistakes. Helpers for the URL, the credentials file
 * and the names return false on bad input, and the two that parse write their result only on
 * success. A refused publishing value turns publishing off, while an unknown option or stray
 * argument goes to a separate error list. The configuration is handed over only when no check has
 * failed.
 */
#include "Opcoes_Mqtt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* USO_URL = "use mqtt://HOST:PORT or mqtts://HOST:PORT";

// Compares ASCII ranges directly, so the locale has no say. '/', '+' and '#', which have a meaning
// in MQTT topics and filters, are left out, as are spaces and the bytes of accented letters.
bool Letra_Nome(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// 253 is the longest a DNS name can be in text form. IPv4 addresses pass too, being digits and
// dots; '_' does not, unlike in Letra_Nome.
bool Host_Valido(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    for (char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return h.front() != '-' && h.front() != '.';
}

// A screen of length and characters, not a full parse. Two colons are the least an IPv6 address
// has ("::1"); 45 characters is the longest form, with an IPv4 tail.
bool Ipv6_Valido(const std::string& h) {
    if (h.size() < 2 || h.size() > 45) return false;
    int dois_pontos = 0;
    for (char c : h) {
        if (c == ':') ++dois_pontos;
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.'))
            return false;
    }
    return dois_pontos >= 2;
}

std::string Texto_Modo(mode_t modo) {
    char buf[8];
    // st_mode also carries the file type: a regular file of mode 0644 has 0100644, and the mask
    // leaves "0644".
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(modo & 07777));
    return buf;
}

// The file can be opened for reading; false with the reason. Opened without waiting, so a named
// pipe in its place cannot hold the start.
bool Legivel(const std::string& caminho, std::string& erro) {
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        erro = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // A directory can be opened read-only without an error, so this type check is what refuses it.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!ok) erro = "not a regular file";
    return ok;
}

// Options Qt's application takes (QGuiApplication, QApplication and the X11 platform): -1 not one
// of them, 0 without a value, 1 with one. Qt reads them with one dash or two.
int Opcao_Qt(std::string nome) {
    // Drops one of two dashes, so "--style" and "-style" both match the single-dash names below.
    if (nome.rfind("--", 0) == 0) nome.erase(0, 1);
    // A name in this list makes the caller skip the argument after it; in the wrong list, its
    // value would be reported as a stray argument.
    static const char* const com_valor[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                            "-qwindowgeometry", "-geometry", "-qwindowtitle", "-title",
                                            "-qwindowicon", "-icon", "-session", "-style", "-stylesheet",
                                            "-display", "-name", "-qmljsdebugger"};
    static const char* const sem_valor[] = {"-reverse", "-widgetcount", "-testability", "-nograb", "-dograb",
                                            "-sync"};
    for (const char* o : com_valor)
        if (nome == o) return 1;
    for (const char* o : sem_valor)
        if (nome == o) return 0;
    return -1;
}

}  // namespace

bool Le_Url_Mqtt(const std::string& texto, Url_Mqtt& url, std::string& erro) {
    // Filled in locally and copied to `url` at the end, so a refusal leaves the caller's value as
    // it was.
    Url_Mqtt u;
    std::string resto;
    if (texto.rfind("mqtt://", 0) == 0) {
        resto = texto.substr(7);
    } else if (texto.rfind("mqtts://", 0) == 0) {
        u.tls = true;
        resto = texto.substr(8);
    } else {
        erro = "the scheme must be mqtt:// or mqtts:// (" + std::string(USO_URL) + ")";
        return false;
    }
    // Comes before the other checks of the remainder, so a password holding '/' or ':' gets this
    // reason and not one about paths or ports.
    if (resto.find('@') != std::string::npos) {
        erro = "a user name and a password go in a file named by --mqtt-credentials, never in the URL";
        return false;
    }
    if (!resto.empty() && resto.back() == '/') resto.pop_back();  // "mqtt://host:1883/" is the same broker
    if (resto.find_first_of("/?#") != std::string::npos) {
        erro = "a broker URL has no path, query or fragment (" + std::string(USO_URL) + ")";
        return false;
    }
    std::string porta;
    bool tem_porta = false;
    if (!resto.empty() && resto.front() == '[') {
        // The bracket tells the address's colons from the port's. For "[::1]:8883", `fecha` is 4,
        // the host is "::1" and `depois` is ":8883", which leaves "8883" as the port.
        const auto fecha = resto.find(']');
        if (fecha == std::string::npos) {
            erro = "an IPv6 address in brackets lacks its ']'";
            return false;
        }
        u.host = resto.substr(1, fecha - 1);
        const std::string depois = resto.substr(fecha + 1);
        if (!depois.empty()) {
            if (depois.front() != ':') {
                erro = "unexpected text after the address (" + std::string(USO_URL) + ")";
                return false;
            }
            tem_porta = true;
            porta = depois.substr(1);
        }
        if (!Ipv6_Valido(u.host)) {
            erro = "the host is not a valid IPv6 address";
            return false;
        }
    } else {
        // Splits at the first colon; with none, `dp` is npos and the whole text is the host. An
        // IPv6 address without brackets fails here: "::1" gives an empty host, and "fe80::1" gives
        // the host "fe80" with the port text ":1", refused further down.
        const auto dp = resto.find(':');
        u.host = resto.substr(0, dp);
        if (dp != std::string::npos) {
            tem_porta = true;
            porta = resto.substr(dp + 1);
        }
        if (u.host.empty()) {
            erro = "the host is missing (" + std::string(USO_URL) + ")";
            return false;
        }
        if (!Host_Valido(u.host)) {
            erro = "the host may hold only letters, digits, '.' and '-' (an IPv6 address goes in brackets)";
            return false;
        }
    }
    // The flag tells "host:" from "host": the first has an empty port and is refused, the second
    // gets the default.
    if (tem_porta) {
        int p = 0;
        const char* fim = porta.data() + porta.size();
        const auto r = std::from_chars(porta.data(), fim, p);
        // from_chars stops at the first character that is no digit, so comparing with `fim`
        // refuses "1883x". A number too large for int sets `ec`; "-1" parses and is caught by the
        // range.
        if (porta.empty() || r.ec != std::errc() || r.ptr != fim || p < 1 || p > 65535) {
            erro = "the port must be a number from 1 to 65535";
            return false;
        }
        u.porta = p;
    } else {
        u.porta = u.tls ? 8883 : 1883;
    }
    url = u;
    return true;
}

std::string Texto_Url(const Url_Mqtt& url) {
    // Le_Url_Mqtt lets a colon into the host only for an IPv6 address, so a colon is enough to put
    // the brackets back. The port is spelled out even when it was the default.
    const bool v6 = url.host.find(':') != std::string::npos;
    return std::string(url.tls ? "mqtts://" : "mqtt://") + (v6 ? "[" + url.host + "]" : url.host) + ":" +
           std::to_string(url.porta);
}

bool Le_Credenciais_Mqtt(const std::string& caminho, Credenciais_Mqtt& credenciais, std::string& erro) {
    const std::string nome = "the credentials file " + caminho;
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        erro = "cannot read " + nome + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Type and mode are taken from the open descriptor, not from the path, so they describe the
    // very file that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        erro = "cannot read " + nome + ": not a regular file";
        return false;
    }
    // Any permission bit for group or others is enough to refuse, write and execute included: 0640
    // fails, 0600 and 0400 pass.
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        erro = nome + " can be read by other users (mode " + Texto_Modo(st.st_mode) +
               "); it must be mode 0600 (chmod 600 " + caminho + ")";
        return false;
    }
    constexpr std::size_t MAXIMO = 64 * 1024;
    std::string conteudo;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (errno == EINTR) continue;
            // The text is built before close, which may change errno.
            erro = "cannot read " + nome + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        conteudo.append(buf, static_cast<std::size_t>(n));
        // Checked after each block, so a huge file costs at most the limit plus one buffer of
        // memory.
        if (conteudo.size() > MAXIMO) {
            ::close(fd);
            erro = nome + " is too large for a user name and a password";
            return false;
        }
    }
    ::close(fd);

    std::optional<std::string> usuario, senha;
    std::size_t inicio = 0;
    int numero = 0;
    while (inicio < conteudo.size()) {
        auto fim = conteudo.find('\n', inicio);
        // A last line without a newline still counts; `inicio` then passes the end and the loop
        // stops.
        if (fim == std::string::npos) fim = conteudo.size();
        std::string linha = conteudo.substr(inicio, fim - inicio);
        inicio = fim + 1;
        // Skipped lines are counted too, so the number in an error matches what an editor shows.
        ++numero;
        // Files with CRLF line ends would otherwise keep the '\r' as part of the password. Nothing
        // else is trimmed: spaces belong to the value.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty() || linha.front() == '#') continue;
        // The first '=' splits the line, so "password=a=b" gives the password "a=b". Without one,
        // `chave` is the whole line, and a bare "user" would match; hence the npos test below.
        const auto igual = linha.find('=');
        const std::string chave = linha.substr(0, igual);
        std::optional<std::string>* destino = chave == "user" ? &usuario : chave == "password" ? &senha : nullptr;
        if (igual == std::string::npos || destino == nullptr) {
            // Names the line by number only, as its text may be a misspelt password line.
            erro = nome + ", line " + std::to_string(numero) + ": expected user=NAME or password=SECRET";
            return false;
        }
        if (destino->has_value()) {
            erro = nome + ", line " + std::to_string(numero) + ": " + chave + " is given twice";
            return false;
        }
        *destino = linha.substr(igual + 1);
    }
    // An empty user name counts as missing, but "password=" is accepted as an empty password.
    if (!usuario || usuario->empty()) {
        erro = nome + " has no user=NAME line";
        return false;
    }
    if (!senha) {
        erro = nome + " has no password=SECRET line";
        return false;
    }
    credenciais.usuario = *usuario;
    credenciais.senha = *senha;
    return true;
}

bool Estacao_Valida(const std::string& texto) {
    // Sizes count bytes. Refusing the empty text also makes Prefixo_Valido refuse an empty level.
    if (texto.empty() || texto.size() > 64) return false;
    for (char c : texto)
        if (!Letra_Nome(c)) return false;
    return true;
}

bool Prefixo_Valido(const std::string& texto) {
    if (texto.empty() || texto.size() > 128) return false;
    std::size_t inicio = 0;
    for (;;) {
        const auto barra = texto.find('/', inicio);
        // Each piece between slashes must be a valid level by itself, so "a//b", "/a" and "a/"
        // fail on their empty piece. After a final slash `inicio` equals the size, which substr
        // accepts and turns into that empty piece.
        const std::string nivel = texto.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio);
        if (!Estacao_Valida(nivel)) return false;
        if (barra == std::string::npos) return true;
        inicio = barra + 1;
    }
}

std::string Estacao_Padrao() {
    char buf[256] = {};
    // The buffer starts zeroed and its last byte is not offered, so the text is terminated even if
    // a long name is cut.
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "station";
    std::string s(buf);
    // "sala 3" becomes "sala_3". With the cut to 64 after it, the result meets the rules of
    // Estacao_Valida, which is not called on this default.
    for (char& c : s)
        if (!Letra_Nome(c)) c = '_';
    if (s.size() > 64) s.resize(64);
    return s;
}

Opcoes_Programa Le_Opcoes_Programa(int argc, const char* const* argv, const char* url_ambiente) {
    Opcoes_Programa o;
    std::optional<std::string> url, ca, cert, chave, credenciais, prefixo, estacao;
    bool valido = true;
    // Records a reason and lowers `valido` without stopping, so later checks still run and add
    // theirs.
    auto recusa = [&](const std::string& texto) {
        o.mensagens.push_back("MQTT: " + texto);
        valido = false;
    };

    struct Opcao {
        const char* nome;
        std::optional<std::string>* destino;
    };
    // Each name points at the local that receives its raw text; an option given twice keeps the
    // last value.
    const Opcao opcoes[] = {
        {"--mqtt", &url},           {"--mqtt-cafile", &ca},          {"--mqtt-cert", &cert},
        {"--mqtt-key", &chave},     {"--mqtt-credentials", &credenciais}, {"--mqtt-prefix", &prefixo},
        {"--mqtt-station", &estacao},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        if (a == "--play") {
            o.play = true;
            continue;
        }
        if (a == "--version") {
            o.versao = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.ajuda = true;
            continue;
        }
        const auto igual = a.find('=');
        const std::string nome = a.substr(0, igual);
        // A lone "-", an empty argument and a null entry, read above as empty, all count as stray
        // arguments.
        if (a.size() < 2 || a[0] != '-') {
            o.erros.push_back("argumento inesperado: " + a);
            continue;
        }
        // The prefix decides whose option it is: a misspelt "--mqtt-..." name fails the table
        // lookup below instead of being tried as one of Qt's.
        if (a.rfind("--mqtt", 0) != 0) {
            // Qt's own options are Qt's; any other is a mistake the operator should see.
            const int qt = Opcao_Qt(nome);
            // "-style fusion" takes two arguments, so the second is skipped here; "-style=fusion"
            // holds its value already.
            if (qt < 0) o.erros.push_back("opção desconhecida: " + nome);
            else if (qt == 1 && igual == std::string::npos && i + 1 < argc) ++i;  // its value
            continue;
        }
        const Opcao* achada = nullptr;
        for (const Opcao& op : opcoes)
            if (nome == op.nome) achada = &op;
        if (achada == nullptr) {
            o.erros.push_back("opção desconhecida: " + nome);
            continue;
        }
        std::string valor;
        // Only the first '=' splits, so the value may hold others. "--mqtt-prefix=" gives an empty
        // value, which the later checks refuse, not a missing one.
        if (igual != std::string::npos) {
            valor = a.substr(igual + 1);
        } else if (i + 1 < argc && argv[i + 1]) {
            valor = argv[++i];
        } else {
            recusa(nome + " needs a value");
            continue;
        }
        *achada->destino = valor;
    }
    // Noted before the environment can fill `url`, so an error can say where the URL came from.
    // The command line wins, and an empty variable counts as unset.
    const bool da_linha = url.has_value();
    if (!url && url_ambiente && *url_ambiente) url = std::string(url_ambiente);

    if (!url) {
        // With no broker and no publishing option the program simply does not publish, and nothing
        // is printed.
        if (ca || cert || chave || credenciais || prefixo || estacao)
            recusa("publishing options given without a broker (--mqtt URL or NORVEX_MQTT)");
        if (!valido) o.mensagens.push_back("MQTT: publishing is off");
        return o;
    }

    Config_Mqtt c;
    std::string erro;
    if (!Le_Url_Mqtt(*url, c.url, erro)) {
        // The text is repeated only when it cannot hold a password.
        const bool mostra = url->find('@') == std::string::npos;
        recusa(std::string("invalid broker URL") + (mostra ? " \"" + *url + "\"" : "") +
               (da_linha ? "" : " in NORVEX_MQTT") + ": " + erro);
    }
    if (!c.url.tls && (ca || cert || chave) && valido)
        recusa("--mqtt-cafile, --mqtt-cert and --mqtt-key are for an mqtts:// broker");
    // True when exactly one of the two was given.
    if (cert.has_value() != chave.has_value()) recusa("--mqtt-cert and --mqtt-key go together");
    struct Arquivo {
        const std::optional<std::string>& caminho;
        const char* que;
        std::string* destino;
    };
    for (const Arquivo& f : {Arquivo{ca, "CA file", &c.arquivo_ca}, Arquivo{cert, "client certificate", &c.certificado},
                             Arquivo{chave, "client key", &c.chave}}) {
        if (!f.caminho) continue;
        // Only tests that the file opens and is a regular one; the configuration keeps the path,
        // and the contents are not looked at here.
        if (!Legivel(*f.caminho, erro)) recusa("cannot read the " + std::string(f.que) + " " + *f.caminho + ": " + erro);
        *f.destino = *f.caminho;
    }
    if (credenciais) {
        // The file is read now and its contents go into the configuration, which does not keep the
        // path.
        Credenciais_Mqtt lidas;
        if (Le_Credenciais_Mqtt(*credenciais, lidas, erro)) c.credenciais = lidas;
        else recusa(erro);
    }
    if (prefixo) {
        if (Prefixo_Valido(*prefixo)) c.prefixo = *prefixo;
        else recusa("the topic prefix may hold only levels of letters, digits, '.', '_' and '-' joined by '/'");
    }
    if (estacao) {
        if (Estacao_Valida(*estacao)) c.estacao = *estacao;
        else recusa("the station name may hold only letters, digits, '.', '_' and '-'");
    } else {
        // Used only when no station was given: a bad --mqtt-station turns publishing off instead
        // of falling back to the host name.
        c.estacao = Estacao_Padrao();
    }

    // The only place that sets `o.mqtt`. Entries in `erros` do not touch `valido`, so a
    // configuration may be present beside them.
    if (valido) o.mqtt = std::move(c);
    else o.mensagens.push_back("MQTT: publishing is off");
    return o;
}

// The option names and the "norvex" prefix are repeated here by hand; a change in the option table
// or in Config_Mqtt needs the same change in this text.
std::string Uso_Programa(const std::string& nome, const std::string& versao) {
    return "Uso: " + nome + " [opções]\n"
           "Supervisório Norvex " + versao + ": supervisão Modbus dos equipamentos de monitoramento dos\n"
           "transformadores do caso Norvex.\n"
           "\n"
           "  --play                      começa a varredura assim que o painel principal abre (estação sem\n"
           "                              operador); a verificação de atualização não pergunta nem instala\n"
           "  --mqtt URL                  publica os valores num broker MQTT: mqtt://HOST[:PORTA] ou\n"
           "                              mqtts://HOST[:PORTA] (também NORVEX_MQTT)\n"
           "  --mqtt-cafile ARQUIVO       certificados de CA que assinam o do broker (mqtts)\n"
           "  --mqtt-cert ARQUIVO         certificado do cliente (mqtts, com --mqtt-key)\n"
           "  --mqtt-key ARQUIVO          chave do certificado do cliente (mqtts, com --mqtt-cert)\n"
           "  --mqtt-credentials ARQUIVO  usuário e senha (user=..., password=...; modo 0600)\n"
           "  --mqtt-prefix PREFIXO       primeiros níveis dos tópicos (norvex)\n"
           "  --mqtt-station NOME         nível da estação nos tópicos (o nome desta máquina)\n"
           "  --version                   mostra a versão e sai\n"
           "  --help                      mostra esta ajuda e sai\n"
           "\n"
           "As opções do Qt (-platform, -style, ...) também valem. NORVEX_SERIAL_PORT dá a porta serial\n"
           "padrão; QT_QPA_PLATFORM=offscreen roda sem tela. No código-fonte, scripts/run --demo abre o\n"
           "programa com o simulador do caso.\n";
}
