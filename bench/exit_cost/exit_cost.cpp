// Where a waiter's end goes, once its window has gone: a process shows a window (bare Xlib, or
// Qt Widgets as the program's toolkit does), then answers a byte on its standard input, as the
// awaited window's event would reach it, and ends with _exit, as the program does. It prints
// the monotonic time at which its loop saw the byte and the time at which it called _exit; the
// driver stamps the write and the moment the kernel reports the end.
//   dunmoral_exit_cost_bare bare | dunmoral_exit_cost toolkit
// Built twice: with the toolkit, and bare (EXIT_COST_BARE) without a byte of Qt mapped.
#ifndef EXIT_COST_BARE
// Qt's headers go before Xlib's, whose macros (Status, Bool) they would not survive.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#endif
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

[[noreturn]] void Answer(long long seen) {
    char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) < 0) _exit(2);
    std::printf("seen %lld\nexit %lld\n", seen, Now());
    std::fflush(stdout);
    _exit(0);
}

int Bare() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (poll(&input, 1, -1) <= 0) {
    }
    Answer(Now());
}

#ifndef EXIT_COST_BARE
int Toolkit(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { Answer(Now()); });
    QMetaObject::invokeMethod(
        &application,
        [] {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return application.exec();
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0) return Bare();
#ifndef EXIT_COST_BARE
    if (argc == 2 && std::strcmp(argv[1], "toolkit") == 0) return Toolkit(argc, argv);
#endif
    return 2;
}
