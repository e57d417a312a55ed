// The window systems of Linux (X11, Wayland) behind one interface: the lookup services of the
// core, and a connection whose events the toolkit's loop reads to wake the wait at once.
#pragma once

#include <memory>

#include "services.h"

namespace dunmoral::linux_platform {

class LinuxWindowSystem : public WindowSystem {
  public:
    // The descriptor of the service's own connection, readable when events have arrived.
    virtual int EventFd() const = 0;
    // Reads every event that has arrived, without blocking; true when the watched window may
    // have ended or changed its title since the last call (then the form checks it now).
    virtual bool TakeWatchEvents() = 0;
};

class X11WindowSystem;
class WaylandWindowSystem;
class XWaylandNote;

// The one place that chooses the window system: the compositor's window list in a Wayland
// session that offers it, else X11 (in a Wayland session only XWayland windows, with a note).
struct WindowSystems {
    WindowSystems();
    ~WindowSystems();
    WindowSystems(const WindowSystems&) = delete;
    WindowSystems& operator=(const WindowSystems&) = delete;

    std::unique_ptr<WaylandWindowSystem> wayland;
    std::unique_ptr<X11WindowSystem> x11;
    std::unique_ptr<XWaylandNote> note;
    LinuxWindowSystem* chosen = nullptr;
};

// Opens the window system that the session offers; false, with a message on standard error,
// when there is neither a Wayland compositor that lists its windows nor an X display.
bool OpenWindowSystem(WindowSystems& systems);

}  // namespace dunmoral::linux_platform
