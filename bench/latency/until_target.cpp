// The window that an --until wait looks for: created with its title but unmapped ("ready ID"),
// mapped when a line arrives on standard input ("mapped NS", the monotonic time just before
// XMapWindow, then "viewable" once the server has mapped it); it ends when its input closes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void SetTitle(Display* display, Window window, const char* title) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* property : {"WM_NAME", "_NET_WM_NAME"})
        XChangeProperty(display, window, XInternAtom(display, property, False), utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                        static_cast<int>(std::strlen(title)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window =
        XCreateSimpleWindow(display, XDefaultRootWindow(display), 40, 40, 320, 80, 1, 0, 0xFFFFFF);
    SetTitle(display, window, argv[1]);
    XClassHint classHint{const_cast<char*>("target"), const_cast<char*>("DunmoralTarget")};
    XSetClassHint(display, window, &classHint);
    // The window manager gives the focus only to a window that accepts it.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False),
                    XInternAtom(display, "CARDINAL", False), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
    std::printf("ready %lu\n", window);
    std::fflush(stdout);

    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {XConnectionNumber(display), POLLIN, 0}};
    bool mapped = false;
    for (;;) {
        while (XPending(display)) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.window == window) {
                std::puts("viewable");
                std::fflush(stdout);
            }
        }
        if (poll(watched, 2, -1) < 0) return 1;
        if (!(watched[0].revents & (POLLIN | POLLHUP))) continue;
        char line[64];
        if (read(STDIN_FILENO, line, sizeof line) <= 0) break;
        if (mapped) continue;
        mapped = true;
        const long long askedAt = MonotonicNanoseconds();
        XMapWindow(display, window);
        XFlush(display);
        std::printf("mapped %lld\n", askedAt);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
