/*
 * Opens the X display, finds a window once by its title and reads that title again on request.
 * LookUp fills the Awaited that Title reads, so it must succeed first, and it leaves the
 * connection open there for the caller. The search and the later reads share TitleOf, so both
 * judge a title alike.
 */
#include "x_lookup.h"

#include <cstdio>

namespace bench {
namespace {

// Xlib's default handler ends the process on an error such as BadWindow; returning lets the failed
// read come back as a status.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

std::string TitleOf(const Awaited& awaited, Window window) {
    for (const Atom property : {awaited.netWmName, awaited.wmName}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units: a title is cut at 256 bytes before it is compared.
        const int status =
            XGetWindowProperty(awaited.display, window, property, 0, 64, False, AnyPropertyType,
                               &type, &format, &count, &after, &data);
        std::string title;
        if (status == Success && data) title.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        if (status != Success) return {};
        // A property that exists but is empty also ends here, so an emptied _NET_WM_NAME gives an
        // empty title even while WM_NAME still holds text.
        if (type != None) return title;
    }
    return {};
}

// The managed clients when a window manager lists them, else the root's children.
Window Find(const Awaited& awaited, const std::string& title) {
    Display* display = awaited.display;
    const Window root = XDefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 65536,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    Window* windows = reinterpret_cast<Window*>(data);
    unsigned int windowCount = static_cast<unsigned int>(count);
    // A list that is present but empty is treated like a missing one.
    if (!data || count == 0) {
        if (data) XFree(data);
        Window rootReturn = None, parent = None;
        XQueryTree(display, root, &rootReturn, &parent, &windows, &windowCount);
    }
    Window found = None;
    for (unsigned int i = 0; i < windowCount && found == None; ++i)
        if (TitleOf(awaited, windows[i]) == title) found = windows[i];
    if (windows) XFree(windows);
    return found;
}

}  // namespace

bool LookUp(const char* title, Awaited& awaited) {
    awaited.display = XOpenDisplay(nullptr);
    if (!awaited.display) return false;
    XSetErrorHandler(&IgnoreError);
    awaited.netWmName = XInternAtom(awaited.display, "_NET_WM_NAME", False);
    awaited.wmName = XInternAtom(awaited.display, "WM_NAME", False);
    awaited.window = Find(awaited, title);
    return true;
}

std::string Title(const Awaited& awaited) {
    return TitleOf(awaited, awaited.window);
}

void ReportWaiting() {
    std::puts("waiting");
    std::fflush(stdout);
}

}  // namespace bench
