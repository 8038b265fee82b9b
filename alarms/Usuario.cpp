#include "Usuario.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string Nome_Usuario_Login() {
    // getpwuid_r: the GUI and the alarm thread may ask at the same time.
    long tamanho = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(tamanho > 0 ? tamanho : 16384));
    passwd pw{};
    passwd* achado = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &achado) == 0 && achado && achado->pw_name &&
        *achado->pw_name)
        return achado->pw_name;
    for (const char* variavel : {"USER", "LOGNAME"}) {
        const char* v = std::getenv(variavel);
        if (v && *v) return v;
    }
    return "?";
}
