// Shows the real update question the way the program does (in a child process), prints the answer,
// then runs Qt's event loop in this process for a while, as the program does after the check: nothing
// of the dialogs may be left for Qt to run. With --progress it then shows the download's progress until
// the operator cancels it. Driven under Xvfb by prompt_xvfb.sh.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "Prompt_Processo_Separado.h"

int main(int argc, char** argv) {
    const bool progress = argc > 1 && std::strcmp(argv[1], "--progress") == 0;
    {
        std::vector<std::string> args(argv, argv + argc);
        Prompt_Processo_Separado prompt(args);
        const Oferta_Atualizacao oferta{"1.0.2", "1.0.3", 6'200'000,
                                        "Correções:\n- o painel principal abre mais depressa\n"
                                        "- a janela de estatísticas diz \"desativado\"\n"};
        const bool yes = prompt.Ask(oferta);
        std::cout << (yes ? "answer yes" : "answer no") << std::endl;
        if (progress && yes) {
            // A download that creeps along, as a stalled service would: only Cancel ends it.
            bool going = true;
            const std::uint64_t size = 6'200'000;
            for (std::uint64_t received = 0; going && received < size; received += 1000) {
                going = prompt.Download_Progress("1.0.3", received, size);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::cout << (going ? "download finished" : "download cancelled") << std::endl;
        }
        prompt.Download_Finished();
    }

    QApplication app(argc, argv);
    QWidget window;
    window.show();
    // Qt's loop runs on GLib, where wx in this process would have left its idle handler.
    QTimer::singleShot(1500, &app, &QApplication::quit);
    const int rc = app.exec();
    std::cout << "qt ok " << QApplication::arguments().size() << std::endl;
    return rc;
}
