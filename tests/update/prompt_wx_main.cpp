// Shows the real update question, prints the answer, then starts Qt in the same process, as the program
// does at start. Driven under Xvfb by prompt_xvfb.sh.
#include <QApplication>
#include <QWidget>
#include <iostream>

#include "WxUpdatePrompt.h"

int main(int argc, char** argv) {
    {
        std::vector<std::string> args(argv, argv + argc);
        WxUpdatePrompt prompt(args);
        const bool yes = prompt.Ask("1.0.2", "1.0.3");
        std::cout << (yes ? "answer yes" : "answer no") << std::endl;
    }  // wx ends here, before Qt starts

    QApplication app(argc, argv);
    QWidget window;
    window.show();
    std::cout << "qt ok " << QApplication::arguments().size() << std::endl;
    return 0;
}
