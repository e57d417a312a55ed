// The lookup that the benchmark's own Xlib waiters share: the window is looked up once, by its
// exact title, among the managed clients (else the root's children); X errors are ignored.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace bench {

struct Awaited {
    Display* display = nullptr;
    Atom netWmName = None;
    Atom wmName = None;
    Window window = None;  // None when no window bears the title
};

// Opens the display and looks the window up; false when the display cannot be opened.
bool LookUp(const char* title, Awaited& awaited);

// The window's title, _NET_WM_NAME first, else WM_NAME; empty for a window that has gone.
std::string Title(const Awaited& awaited);

// Tells the benchmark that the wait has begun.
void ReportWaiting();

}  // namespace bench
