// The one place that chooses the window system, from one table of their names, order and
// openers: --help, --backend and the session bus module read them from there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window_system.h"

namespace dunmoral::linux_platform {

class X11WindowSystem;

// The names that --backend takes, in the order they are asked.
std::vector<std::string> WindowSystemNames();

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
// first that serves the session: in a Wayland session the wlroots list, the ext list, KWin,
// GNOME Shell, else X11 through XWayland; in an X11 session X11. False, with a message on
// standard error, when none can serve.
bool OpenWindowSystem(WindowSystems& systems, const std::string& forced);

}  // namespace dunmoral::linux_platform
