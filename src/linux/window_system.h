// The window systems of Linux (X11, Wayland compositors) behind one interface: the lookup
// services of the core, and a connection whose events the loop reads to wake the wait at once.
#pragma once

#include <memory>
#include <string>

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

// What a window system answers when asked whether it can serve this session.
enum class ServiceOffer {
    Absent,   // its desktop is not running here: the next one is asked
    Refused,  // its desktop runs but cannot serve; it has said why on standard error
    Ready,
};

// The names that --backend takes, in the order they are asked.
inline constexpr const char* WindowSystemNames[] = {"wlroots", "kwin", "gnome", "x11"};

class X11WindowSystem;

// The one place that chooses the window system.
struct WindowSystems {
    WindowSystems();
    ~WindowSystems();
    WindowSystems(const WindowSystems&) = delete;
    WindowSystems& operator=(const WindowSystems&) = delete;

    std::unique_ptr<LinuxWindowSystem> listed;  // a Wayland compositor's list of its windows
    std::unique_ptr<X11WindowSystem> x11;
    std::unique_ptr<LinuxWindowSystem> note;  // X11 in a Wayland session, which it sees in part
    LinuxWindowSystem* chosen = nullptr;
};

// Opens the window system named `forced` (one of WindowSystemNames), or when it is empty the
// first that serves the session: in a Wayland session the wlroots list, KWin, GNOME Shell, else
// X11 through XWayland; in an X11 session X11. False, with a message on standard error, when
// none can serve.
bool OpenWindowSystem(WindowSystems& systems, const std::string& forced);

}  // namespace dunmoral::linux_platform
