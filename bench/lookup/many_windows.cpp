// Maps COUNT top-level windows for the lookup benchmark: the target first, then the others
// (bench_windows.h), each with a title, WM_CLASS and _NET_WM_PID. The target is lowered beneath
// them all, so that it is the last window listed. Prints "ready" and the target's id once every
// window is mapped (under a window manager: once it has managed them), then serves its
// connection until it is ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_windows.h"

namespace {

using namespace dunmoral::bench;

struct Atoms {
    Atom netWmName, wmName, utf8String, netWmPid, cardinal;
};

Atoms Intern(Display* display) {
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return {atom("_NET_WM_NAME"), atom("WM_NAME"), atom("UTF8_STRING"), atom("_NET_WM_PID"),
            atom("CARDINAL")};
}

// A window in a grid, its place given (USPosition), so that a window manager need not search
// for a free place 500 times.
Window CreateWindow(Display* display, const Atoms& atoms, int index, const std::string& title,
                    const char* instance, const char* className, long process) {
    const int x = index % 20 * 60, y = index / 20 % 25 * 40;
    const Window window =
        XCreateSimpleWindow(display, XDefaultRootWindow(display), x, y, 200, 60, 1, 0, 0xFFFFFF);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    for (const Atom property : {atoms.wmName, atoms.netWmName})
        XChangeProperty(display, window, property, atoms.utf8String, 8, PropModeReplace, bytes,
                        static_cast<int>(title.size()));
    XClassHint classHint{const_cast<char*>(instance), const_cast<char*>(className)};
    XSetClassHint(display, window, &classHint);
    XChangeProperty(display, window, atoms.netWmPid, atoms.cardinal, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&process), 1);
    XSizeHints hints{};
    hints.flags = USPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    return window;
}

void WaitUntilAllMapped(Display* display, int count) {
    for (int mapped = 0; mapped < count;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == MapNotify) ++mapped;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc == 2 ? std::atoi(argv[1]) : 0;
    if (count < 1) {
        std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Atoms atoms = Intern(display);
    const Window target =
        CreateWindow(display, atoms, 0, TargetTitle, TargetInstance, TargetClass, getpid());
    for (int i = 1; i < count; ++i)
        CreateWindow(display, atoms, i, OtherTitle(i), OtherInstance, OtherClass, OtherProcess(i));
    WaitUntilAllMapped(display, count);
    XLowerWindow(display, target);
    XSync(display, False);
    std::printf("ready %lu\n", target);
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
    }
}
