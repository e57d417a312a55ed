// The limit for a waiter: looks the window up once by its exact title, prints "waiting", then
// sleeps in XNextEvent and ends (code 0) when the window is destroyed or its title empties.
#include "x_lookup.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    bench::Awaited awaited;
    if (!bench::LookUp(argv[1], awaited)) return 1;
    if (awaited.window == None) return 0;
    // The client window itself: its destruction is reported even inside a manager's frame.
    XSelectInput(awaited.display, awaited.window, StructureNotifyMask | PropertyChangeMask);
    // A window that went before the selection took effect sends nothing: look once after it.
    if (bench::Title(awaited).empty()) return 0;
    bench::ReportWaiting();
    for (;;) {
        XEvent event{};
        XNextEvent(awaited.display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == awaited.window) return 0;
        const bool titleChanged =
            event.type == PropertyNotify &&
            (event.xproperty.atom == awaited.netWmName || event.xproperty.atom == awaited.wmName);
        if (titleChanged && bench::Title(awaited).empty()) return 0;
    }
}
