#include "window_system.h"

#include <cstdio>

#include "wayland_window_system.h"
#include "x11_window_system.h"
#include "xwayland_note.h"

namespace dunmoral::linux_platform {

// Defined here because deleting through the unique_ptr needs the full X11WindowSystem, which the
// header only declares.
WindowSystems::WindowSystems() = default;
WindowSystems::~WindowSystems() = default;

bool OpenWindowSystem(WindowSystems& systems) {
    auto availability = WaylandWindowSystem::Availability::NoCompositor;
    systems.wayland = WaylandWindowSystem::Open(availability);
    if (systems.wayland) {
        systems.chosen = systems.wayland.get();
        return true;
    }
    const bool waylandSession = availability == WaylandWindowSystem::Availability::NoWindowList;
    systems.x11 = X11WindowSystem::Open();
    if (!systems.x11) {
        std::fputs(waylandSession
                       ? "dunmoral: this Wayland compositor does not let programs see its windows "
                         "(no zwlr_foreign_toplevel_manager_v1), and there is no X display\n"
                       : "dunmoral: cannot open a Wayland or X display (is WAYLAND_DISPLAY or "
                         "DISPLAY set?)\n",
                   stderr);
        return false;
    }
    systems.chosen = systems.x11.get();
    if (waylandSession) {
        systems.note = std::make_unique<XWaylandNote>(*systems.x11);
        systems.chosen = systems.note.get();
    }
    return true;
}

}  // namespace dunmoral::linux_platform
