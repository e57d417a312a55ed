#include "x11/x11_error_trap.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <utility>

#include "program_end.h"

namespace dunmoral::linux_platform {

namespace {

// The errors of a window that vanished between two requests: they fail only the request at hand.
bool IsVanishedWindowError(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable ||
           error.error_code == BadMatch;
}

// Xlib's handlers are global to the process, and the toolkit installs its own as it starts.
// The program's one handler tolerates a vanished window on the lookup connection and passes
// every other error on to the handler that it replaced: the toolkit's connection keeps its
// handling. It is put in front once for the whole process and again, for a while, around the
// lookup's requests, in case another library has replaced it since.
Display* lookupDisplay = nullptr;
XErrorHandler replacedHandler = nullptr;
bool passingOn = false;

int HandleXError(Display* display, XErrorEvent* error) {
    if (display == lookupDisplay && IsVanishedWindowError(*error)) return 0;
    // A handler that replaced ours may hand an error back to it as to its predecessor: it has
    // had the error then, and passing it on again would never end.
    if (passingOn || !replacedHandler) return 0;
    passingOn = true;
    const int result = replacedHandler(display, error);
    passingOn = false;
    return result;
}

// Puts the program's handler in front; returns the handler that was in front before.
XErrorHandler PutHandlerInFront() {
    const XErrorHandler previous = XSetErrorHandler(&HandleXError);
    if (previous != &HandleXError) replacedHandler = previous;
    return previous;
}

// Xlib calls this when the server goes away; returning would make Xlib end the process anyway.
int ReportLostConnection(Display* /*display*/) {
    EndForLostDisplay();
}

// A library that crashes on the display's end (the toolkit, at the hand-over from the taskbar
// entry) ends the program as the lost display. Any other crash goes to the handler there was
// before (the sanitizers', or the default): the faulting instruction runs again under it.
std::atomic<int> lookupConnection{-1};
struct sigaction crashedBefore[2];

void OnCrash(int number) {
    if (ClosedByPeer(lookupConnection)) {
        static constexpr char Message[] = "dunmoral: lost the connection to the X display\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Message, sizeof Message - 1);
        _exit(1);
    }
    sigaction(number, &crashedBefore[number == SIGSEGV ? 0 : 1], nullptr);
}

void EndCrashesOfTheLostDisplay() {
    static bool installed = false;
    if (std::exchange(installed, true)) return;
    struct sigaction action {};
    action.sa_handler = &OnCrash;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &crashedBefore[0]);
    sigaction(SIGBUS, &action, &crashedBefore[1]);
}

}  // namespace

void SetLookupDisplay(Display* display) {
    lookupDisplay = display;
    lookupConnection = display ? ConnectionNumber(display) : -1;
}

Display* LookupDisplay() {
    return lookupDisplay;
}

void InstallX11ErrorHandlers() {
    XSetIOErrorHandler(&ReportLostConnection);
    PutHandlerInFront();
    EndCrashesOfTheLostDisplay();
}

ErrorTrap::ErrorTrap() : outerReplaced_(replacedHandler), outerHandler_(PutHandlerInFront()) {}

ErrorTrap::~ErrorTrap() {
    XSetErrorHandler(outerHandler_);
    replacedHandler = outerReplaced_;
}

}  // namespace dunmoral::linux_platform
