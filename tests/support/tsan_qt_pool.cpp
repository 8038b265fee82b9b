// Linked into the test programs of a ThreadSanitizer build only.
//
// Qt's own widgets hand work to Qt's global thread pool (QtGui converts large pictures in pieces
// on it) through QThreadPool::start(std::function). Qt is not instrumented and its locks are bare
// futexes, so the tool cannot see that a piece prepared by the GUI thread is run, and freed, by a
// pool thread after it was handed over: it reports every such piece as a race. This definition
// stands in for Qt's (QtGui calls it across libraries, so the program's copy is the one it
// reaches), states the hand-off with a release before the piece is queued and an acquire before
// it runs, and passes it on to Qt's own.
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

using Start = void (*)(QThreadPool*, std::function<void()>, int);

Start Qt_Start() {
    static const Start start = [] {
        void* s = dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi");
        if (s == nullptr) {
            std::fprintf(stderr, "QThreadPool::start(std::function) not found in Qt\n");
            std::abort();
        }
        return reinterpret_cast<Start>(s);
    }();
    return start;
}

// One synchronisation address for every hand-off: the piece's own data cannot serve, as reading
// it is what has to come after the acquire.
char entrega;

}  // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    std::function<void()> peca = [f = std::move(functionToRun)]() mutable {
        __tsan_acquire(&entrega);
        f();
        f = nullptr;  // what the GUI thread built is freed here, after the acquire
    };
    __tsan_release(&entrega);
    Qt_Start()(this, std::move(peca), priority);
}
