// Prints "ready", then "found" as soon as a top-level window bears the title given (checked every
// millisecond through the program's own window-system service, and among the root's children,
// mapped or not: a minimised wait's entry stays unmapped without a window manager); gives up
// after 10 seconds.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "window_lookup.h"
#include "x11/x11_window_system.h"

namespace {

bool HasName(Display* display, Window window, Atom netWmName, const char* title) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
    const bool same =
        XGetWindowProperty(display, window, netWmName, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &bytesAfter, &data) == Success &&
        format == 8 && count == std::strlen(title) && std::memcmp(data, title, count) == 0;
    if (data) XFree(data);
    return same;
}

bool RootChildNamed(Display* display, const char* title) {
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = HasName(display, children[i], netWmName, title);
    }
    if (children) XFree(children);
    return found;
}

// Any window of the list, Dunmoral's own included (its lookup leaves them out): the taskbar
// entry of a wait is what is looked for.
bool Listed(dunmoral::linux_platform::X11WindowSystem& windows, const char* title) {
    for (const dunmoral::ListedWindow& window : windows.TopLevelWindows())
        if (dunmoral::TitleMatches(title, window.title)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto windows = dunmoral::linux_platform::X11WindowSystem::Open("x11");
    if (!windows) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (int waited = 0; waited < 10000; ++waited) {
        if (Listed(*windows, argv[1]) || RootChildNamed(windows->Connection(), argv[1])) {
            std::puts("found");
            return 0;
        }
        usleep(1000);
    }
    return 1;
}
