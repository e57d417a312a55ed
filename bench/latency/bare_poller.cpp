// The floor for a 50 ms poller: looks the window up once by its exact title, prints "waiting",
// then reads its title every 50 ms and ends (code 0) once the title is empty or the window gone.
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

Atom netWmName = None, wmName = None;

std::string Title(Display* display, Window window) {
    for (const Atom property : {netWmName, wmName}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status =
            XGetWindowProperty(display, window, property, 0, 64, False, AnyPropertyType, &type,
                               &format, &count, &after, &data);
        std::string title;
        if (status == Success && data) title.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        if (status != Success) return {};
        if (type != None) return title;
    }
    return {};
}

// The managed clients when a window manager lists them, else the root's children.
Window Find(Display* display, const std::string& title) {
    const Window root = XDefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 65536,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    Window* windows = reinterpret_cast<Window*>(data);
    unsigned int windowCount = static_cast<unsigned int>(count);
    if (!data || count == 0) {
        if (data) XFree(data);
        Window rootReturn = None, parent = None;
        XQueryTree(display, root, &rootReturn, &parent, &windows, &windowCount);
    }
    Window found = None;
    for (unsigned int i = 0; i < windowCount && found == None; ++i)
        if (Title(display, windows[i]) == title) found = windows[i];
    if (windows) XFree(windows);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler(&IgnoreError);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    wmName = XInternAtom(display, "WM_NAME", False);
    const Window window = Find(display, argv[1]);
    if (window == None) return 0;
    std::puts("waiting");
    std::fflush(stdout);
    const timespec interval{0, 50'000'000};
    do nanosleep(&interval, nullptr);
    while (!Title(display, window).empty());
    return 0;
}
