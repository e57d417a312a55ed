// The program's window-system service from the command line, for the tests:
//   find TITLE | title WINDOW | foreground | poll WINDOW (until untitled or gone)
//   chain WINDOW (a toolkit's connection keeps its error handler under the program's)
//   close WINDOW (as a window manager's close button asks: WM_DELETE_WINDOW)
//   await TITLE (woken only by the service's events, until a window bears TITLE; 10 s at most)

//   | replaced WINDOW (another library's handler over the program's) | handback WINDOW
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_lookup.h"
#include "x11/x11_error_trap.h"
#include "x11/x11_window_system.h"

namespace {

int toolkitErrors = 0;

int CountToolkitError(Display* /*display*/, XErrorEvent* /*error*/) {
    ++toolkitErrors;
    return 0;
}

// A toolkit's connection whose handler was there before the program's: an error of its own
// requests still reaches it, while the service reads a window that is gone without one.
void CheckChainedHandler(dunmoral::linux_platform::X11WindowSystem& windows, unsigned long gone) {
    Display* toolkit = XOpenDisplay(nullptr);
    if (!toolkit) return;
    XSetErrorHandler(&CountToolkitError);
    dunmoral::linux_platform::InstallX11ErrorHandlers();
    XMapWindow(toolkit, gone);
    XSync(toolkit, False);
    const std::string title = windows.WindowTitle(static_cast<dunmoral::WindowHandle>(gone));
    std::printf("toolkit errors %d, title \"%s\"\n", toolkitErrors, title.c_str());
    XCloseDisplay(toolkit);
}

// ICCCM: the window manager asks a client to close a window with a WM_PROTOCOLS message.
void AskToClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

// Waits for TITLE on the service's events alone, never by polling: a window that appears or is
// renamed without waking the service is never found.
int Await(dunmoral::linux_platform::X11WindowSystem& windows, const char* title) {
    windows.WatchNewWindows(true);
    std::printf("watching\n");
    std::fflush(stdout);
    pollfd connection{windows.EventFd(), POLLIN, 0};
    while (poll(&connection, 1, 10000) > 0) {
        if (windows.TakeWatchEvents() &&
            dunmoral::zusatz::FindWindowByTitle(windows, title) != dunmoral::NoWindow) {
            std::printf("found\n");
            return 0;
        }
    }
    std::printf("not woken\n");
    return 1;
}

// Another library has put its handler over the program's since: Xlib's own, which ends the
// process on any error. The service still reads a window that is gone, and the library's
// handler is in front again afterwards.
void CheckReplacedHandler(dunmoral::linux_platform::X11WindowSystem& windows, unsigned long gone) {
    XSetErrorHandler(nullptr);
    const XErrorHandler xlibHandler = XSetErrorHandler(nullptr);
    const std::string title = windows.WindowTitle(static_cast<dunmoral::WindowHandle>(gone));
    const bool inFront = XSetErrorHandler(nullptr) == xlibHandler;
    std::printf("title \"%s\", the library's handler %s\n", title.c_str(),
                inFront ? "in front" : "gone");
}

int handedBack = 0;
XErrorHandler libraryPredecessor = nullptr;

int HandBackError(Display* display, XErrorEvent* error) {
    ++handedBack;
    return libraryPredecessor ? libraryPredecessor(display, error) : 0;
}

// A library's handler that hands every error on to the one it replaced (the program's), and the
// program's put over it again, as once the toolkit has started: an error of the library's
// connection reaches it once instead of going round for ever, and the service still reads a
// window that is gone.
void CheckHandBack(dunmoral::linux_platform::X11WindowSystem& windows, unsigned long gone) {
    Display* library = XOpenDisplay(nullptr);
    if (!library) return;
    libraryPredecessor = XSetErrorHandler(&HandBackError);
    dunmoral::linux_platform::InstallX11ErrorHandlers();
    XMapWindow(library, gone);
    XSync(library, False);
    const std::string title = windows.WindowTitle(static_cast<dunmoral::WindowHandle>(gone));
    std::printf("library errors %d, title \"%s\"\n", handedBack, title.c_str());
    XCloseDisplay(library);
}

}  // namespace

int main(int argc, char** argv) {
    auto windows = dunmoral::linux_platform::X11WindowSystem::Open("x11");
    if (!windows || argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "find" && argc == 3) {
        std::printf("%u\n", dunmoral::zusatz::FindWindowByTitle(*windows, argv[2]));
    } else if (command == "title" && argc == 3) {
        const auto window = static_cast<dunmoral::WindowHandle>(std::strtoul(argv[2], nullptr, 0));
        std::printf("%s\n", dunmoral::CutTitle(windows->WindowTitle(window)).c_str());
    } else if (command == "poll" && argc == 3) {
        const auto window = static_cast<dunmoral::WindowHandle>(std::strtoul(argv[2], nullptr, 0));
        std::printf("polling\n");
        std::fflush(stdout);
        while (!windows->WindowTitle(window).empty()) usleep(50000);
        std::printf("gone\n");
    } else if (command == "chain" && argc == 3) {
        CheckChainedHandler(*windows, std::strtoul(argv[2], nullptr, 0));
    } else if (command == "close" && argc == 3) {
        AskToClose(std::strtoul(argv[2], nullptr, 0));
    } else if (command == "await" && argc == 3) {
        return Await(*windows, argv[2]);

    } else if (command == "replaced" && argc == 3) {
        CheckReplacedHandler(*windows, std::strtoul(argv[2], nullptr, 0));
    } else if (command == "handback" && argc == 3) {
        CheckHandBack(*windows, std::strtoul(argv[2], nullptr, 0));
    } else if (command == "foreground" && argc == 2) {
        std::printf("%u\n", windows->ForegroundWindow());
    } else {
        return 2;
    }
    return 0;
}
