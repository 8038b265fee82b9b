// Every test program works in a folder of its own: before main() runs it moves into a fresh
// temporary folder holding a link to the pictures (Imagem/, which the program finds from its
// working folder), so the log files and whatever else a test writes never land in the source
// tree, and two test programs running side by side never share a file. The folder goes when
// the program ends normally; one that crashes leaves it under $TMPDIR for a look. It also names the
// source and build folders in NORVEX_SOURCE_DIR and NORVEX_BINARY_DIR unless they are set already.
#include <unistd.h>

#include <cstdio>
#include <stdlib.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::string& Pasta() {
    static std::string pasta;
    return pasta;
}

void Apaga_Pasta() {
    if (Pasta().empty()) return;
    std::error_code erro;
    fs::current_path(fs::temp_directory_path(erro), erro);
    fs::remove_all(Pasta(), erro);
}

struct Pasta_Propria {
    Pasta_Propria() {
        std::error_code erro;
        std::string modelo = (fs::temp_directory_path(erro) / "norvex-teste-XXXXXX").string();
        if (erro || !mkdtemp(modelo.data())) {
            std::perror("norvex tests: no working folder of their own");
            return;
        }
        Pasta() = modelo;
        // The source and build folders, for the tests that run scripts or programs from them.
        setenv("NORVEX_SOURCE_DIR", NORVEX_PASTA_FONTE, 0);
        setenv("NORVEX_BINARY_DIR", NORVEX_PASTA_BUILD, 0);
        const fs::path imagens = fs::path(std::getenv("NORVEX_SOURCE_DIR")) / "Imagem";
        fs::create_directory_symlink(imagens, fs::path(modelo) / "Imagem", erro);
        fs::current_path(modelo, erro);
        std::atexit(Apaga_Pasta);
    }
};

const Pasta_Propria pasta_propria;

}  // namespace
