// Shows the real update question, prints the answer, then starts Qt in the same process, as the program
// does at start. With --progress it then shows the download progress until the operator cancels it.
// Driven under Xvfb by prompt_xvfb.sh.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "WxUpdatePrompt.h"

int main(int argc, char** argv) {
    const bool progress = argc > 1 && std::strcmp(argv[1], "--progress") == 0;
    {
        std::vector<std::string> args(argv, argv + argc);
        WxUpdatePrompt prompt(args);
        const bool yes = prompt.Ask("1.0.2", "1.0.3");
        std::cout << (yes ? "answer yes" : "answer no") << std::endl;
        if (progress && yes) {
            // A download that creeps along, as a stalled service would: only Cancel ends it.
            bool going = true;
            const std::uint64_t size = 6'200'000;
            for (std::uint64_t received = 0; going && received < size; received += 1000) {
                going = prompt.Download_Progress("1.0.3", received, size);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            prompt.Download_Finished();
            std::cout << (going ? "download finished" : "download cancelled") << std::endl;
        }
    }  // wx ends here, before Qt starts

    QApplication app(argc, argv);
    QWidget window;
    window.show();
    std::cout << "qt ok " << QApplication::arguments().size() << std::endl;
    return 0;
}
