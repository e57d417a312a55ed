// Windows as a window manager without EWMH leaves them, or as none does, for the lookup on the
// root's children:
//   framing_fixture frame TITLE   holds the root's redirection as a window manager does, and
//                                 puts the client TITLE (with WM_STATE) inside a frame of its own
//   framing_fixture iconic TITLE  an unmapped window with WM_STATE (Iconic), as one left iconic
//   framing_fixture hidden TITLE  an unmapped window without WM_STATE, which no one lists
// Prints "ready CLIENT FRAME" (the frame 0 but for frame), then keeps its windows until ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool redirectRefused = false;

int NoteRefusal(Display* /*display*/, XErrorEvent* error) {
    redirectRefused = error->error_code == BadAccess;
    return 0;
}

Window TitledWindow(Display* display, Window parent, const char* title, long state) {
    const Window window = XCreateSimpleWindow(display, parent, 10, 10, 200, 60, 0, 0, 0xFFFFFF);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title);
    const int length = static_cast<int>(std::strlen(title));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, bytes, length);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    if (state != WithdrawnState) {
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long value[2] = {state, None};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), 2);
    }
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s frame|iconic|hidden TITLE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const std::string kind = argv[1];
    const Window root = XDefaultRootWindow(display);
    Window client = 0, frame = 0;
    if (kind == "frame") {
        XSetErrorHandler(&NoteRefusal);
        XSelectInput(display, root, SubstructureRedirectMask);
        XSync(display, False);
        if (redirectRefused) {
            std::fprintf(stderr, "another window manager holds the root\n");
            return 1;
        }
        frame = XCreateSimpleWindow(display, root, 40, 40, 220, 80, 0, 0, 0xFFFFFF);
        client = TitledWindow(display, frame, argv[2], NormalState);
        XMapWindow(display, client);
        XMapWindow(display, frame);  // its own: the redirection is of others' requests
    } else if (kind == "iconic" || kind == "hidden") {
        client =
            TitledWindow(display, root, argv[2], kind == "iconic" ? IconicState : WithdrawnState);
    } else {
        return 2;
    }
    XSync(display, False);
    std::printf("ready %lu %lu\n", client, frame);
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
    }
}
