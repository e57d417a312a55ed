// Makes a window the active one, as a pager does: `ewmh WINDOW` asks the window manager with a
// _NET_ACTIVE_WINDOW message to the root, `focus WINDOW` sets the input focus itself (no window
// manager). Prints the monotonic time just before the request was sent.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const bool ewmh = std::strcmp(argv[1], "ewmh") == 0;
    const Window window = std::strtoul(argv[2], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display || window == None) return 1;
    const Window root = XDefaultRootWindow(display);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;  // from a pager: no focus-stealing prevention applies
    message.xclient.data.l[1] = CurrentTime;
    // The atom is interned first: its round trip is not part of the activation.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (ewmh)
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &message);
    else
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    XCloseDisplay(display);
    return 0;
}
