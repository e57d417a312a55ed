// The floor of an --until wait: a program that only listens, ends (code 0) at the moment it
// waits for, and prints "waiting" once it listens.
//   present TITLE: a window bearing the title appears: with a window manager the root's
//     _NET_CLIENT_LIST changes, without one the root reports a child's MapNotify.
//   active TITLE: with a window manager the root's _NET_ACTIVE_WINDOW names the window; without
//     one nothing announces a focus change to a bystander, so the focus is read every 50 ms.
//   focus-events TITLE: the window, which exists already, reports its own FocusIn (the limit
//     without a window manager, open only to a program that knows the window beforehand).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

Display* display;
Window root;

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

Atom Intern(const char* name) {
    return XInternAtom(display, name, False);
}

// The 32-bit items of a property (windows, cardinals); empty when it is not set.
std::vector<unsigned long> Items(Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

bool Bears(Window window, const std::string& title) {
    for (const Atom property : {Intern("_NET_WM_NAME"), Intern("WM_NAME")}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status =
            XGetWindowProperty(display, window, property, 0, 64, False, AnyPropertyType, &type,
                               &format, &count, &after, &data);
        const bool same =
            status == Success && data && title == std::string(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        if (status != Success) return false;
        if (type != None) return same;
    }
    return false;
}

bool AnyBears(const std::vector<unsigned long>& windows, const std::string& title) {
    for (const unsigned long window : windows)
        if (Bears(window, title)) return true;
    return false;
}

bool HasWindowManager() {
    return !Items(root, Intern("_NET_SUPPORTING_WM_CHECK")).empty();
}

bool FocusBears(const std::string& title) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus != None && focus != PointerRoot && Bears(focus, title);
}

void ReportWaiting() {
    std::puts("waiting");
    std::fflush(stdout);
}

int Present(const std::string& title) {
    const bool managed = HasWindowManager();
    const Atom clientList = Intern("_NET_CLIENT_LIST");
    XSelectInput(display, root, managed ? PropertyChangeMask : SubstructureNotifyMask);
    if (managed && AnyBears(Items(root, clientList), title)) return 0;
    ReportWaiting();
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (managed && event.type == PropertyNotify && event.xproperty.atom == clientList &&
            AnyBears(Items(root, clientList), title))
            return 0;
        if (!managed && event.type == MapNotify && Bears(event.xmap.window, title)) return 0;
    }
}

int Active(const std::string& title) {
    if (!HasWindowManager()) {
        ReportWaiting();
        const timespec interval{0, 50'000'000};
        while (!FocusBears(title)) nanosleep(&interval, nullptr);
        return 0;
    }
    const Atom active = Intern("_NET_ACTIVE_WINDOW");
    XSelectInput(display, root, PropertyChangeMask);
    if (AnyBears(Items(root, active), title)) return 0;
    ReportWaiting();
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == active &&
            AnyBears(Items(root, active), title))
            return 0;
    }
}

int FocusEvents(const std::string& title) {
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, root, &rootReturn, &parent, &children, &count);
    Window window = None;
    for (unsigned int i = 0; i < count && window == None; ++i)
        if (Bears(children[i], title)) window = children[i];
    if (children) XFree(children);
    if (window == None) return 1;
    XSelectInput(display, window, FocusChangeMask);
    if (FocusBears(title)) return 0;
    ReportWaiting();
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == FocusIn && event.xfocus.window == window) return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler(&IgnoreError);
    root = XDefaultRootWindow(display);
    const std::string title = argv[2];
    if (std::strcmp(argv[1], "present") == 0) return Present(title);
    if (std::strcmp(argv[1], "active") == 0) return Active(title);
    if (std::strcmp(argv[1], "focus-events") == 0) return FocusEvents(title);
    return 2;
}
