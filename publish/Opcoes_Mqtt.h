// What the program is told at start about publishing: the broker's URL, the TLS files, the
// credentials file, the topic prefix and the station name, and `--play`. Reading them never
// stops the program: a bad option gives a console line and publishing stays off.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A broker address: mqtt://HOST[:PORT] (plain, 1883 by default) or mqtts://HOST[:PORT] (TLS,
// 8883 by default). HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct Url_Mqtt {
    bool tls = false;
    std::string host;  // as written, an IPv6 address without its brackets
    int porta = 0;
};

// False with the reason in `erro`. A URL that carries a user name or a password is refused and
// never repeated in the reason.
bool Le_Url_Mqtt(const std::string& texto, Url_Mqtt& url, std::string& erro);
// "mqtt://host:port", the way the console names the broker.
std::string Texto_Url(const Url_Mqtt& url);

// A user name and a password, read from a file that only its owner may read:
//     user=NAME
//     password=SECRET
// Blank lines and lines starting with '#' are skipped; the value runs to the end of the line.
struct Credenciais_Mqtt {
    std::string usuario;
    std::string senha;
};
// False with the reason in `erro`; the reason never holds a value from the file.
bool Le_Credenciais_Mqtt(const std::string& caminho, Credenciais_Mqtt& credenciais, std::string& erro);

// Whether `texto` may be a topic prefix (levels of letters, digits, '.', '_' and '-', joined
// by '/') or a station name (one such level).
bool Prefixo_Valido(const std::string& texto);
bool Estacao_Valida(const std::string& texto);
// This machine's host name as a station name (characters a topic level should not carry
// become '_'); "station" when it has none.
std::string Estacao_Padrao();

struct Config_Mqtt {
    Url_Mqtt url;
    std::string arquivo_ca;    // CA certificates (mqtts); empty: the system's
    std::string certificado;   // client certificate and its key (mqtts), both or neither
    std::string chave;
    std::optional<Credenciais_Mqtt> credenciais;
    std::string prefixo = "norvex";
    std::string estacao;       // the host name by default
};

struct Opcoes_Programa {
    bool play = false;                 // --play: start polling at once
    bool versao = false;               // --version: print the version and end
    bool ajuda = false;                // --help: print the usage and end
    std::vector<std::string> erros;    // unknown options and stray arguments: the program does not start
    std::optional<Config_Mqtt> mqtt;   // set when publishing is asked for and every option holds
    std::vector<std::string> mensagens;  // console lines about what was refused
};

// Reads the program's own options from the command line; `url_ambiente` is $NORVEX_MQTT (null
// when unset), used when --mqtt is not given. Qt's options are left to Qt; any other option, or an
// argument that is no option, goes to `erros`.
//   --play  --mqtt URL  --mqtt-cafile FILE  --mqtt-cert FILE  --mqtt-key FILE
//   --mqtt-credentials FILE  --mqtt-prefix PREFIX  --mqtt-station NAME   (also --option=value)
//   --version  --help
Opcoes_Programa Le_Opcoes_Programa(int argc, const char* const* argv, const char* url_ambiente);
// What --help prints: the options above, for the program called `nome`.
std::string Uso_Programa(const std::string& nome, const std::string& versao);
