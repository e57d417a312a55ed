#include "window_system_choice.h"

#include <cstdio>
#include <iterator>

#include "ext-list/ext_list_window_system.h"
#include "modules/session_bus_module.h"
#include "wayland/wayland_connection.h"
#include "wlroots/wlroots_window_system.h"
#include "x11/x11_window_system.h"
#include "x11/xwayland_note.h"

namespace dunmoral::linux_platform {

namespace {

// Asks one window system whether it serves the session; it takes `name`, its name in the table,
// as its own. One that reached a Wayland compositor says so in `compositorAnswered`.
using Opener = std::unique_ptr<LinuxWindowSystem> (*)(const char* name, ServiceOffer& offer,
                                                      bool& compositorAnswered);

std::unique_ptr<LinuxWindowSystem> OpenKWin(const char* name, ServiceOffer& offer, bool&) {
    return OpenBusWindowSystem(BusWindowSystem::KWin, name, offer);
}

std::unique_ptr<LinuxWindowSystem> OpenGnome(const char* name, ServiceOffer& offer, bool&) {
    return OpenBusWindowSystem(BusWindowSystem::Gnome, name, offer);
}

struct WindowSystemEntry {
    const char* name;
    Opener open;  // null for X11, the last one, which the choice opens itself
};

// In the order they are asked. The first one finds out whether this is a Wayland session at
// all: an X11 session keeps X11, whatever desktop runs in it. Where a compositor offers both
// lists, the wlroots one serves: it also tells which window is active.
constexpr WindowSystemEntry WindowSystemTable[] = {
    {"wlroots", &OpenWlrootsWindowSystem},
    {"ext-list", &OpenExtListWindowSystem},
    {"kwin", &OpenKWin},
    {"gnome", &OpenGnome},
    {"x11", nullptr},
};
constexpr const WindowSystemEntry& X11Entry = WindowSystemTable[std::size(WindowSystemTable) - 1];

// X11, and in a Wayland session X11 through XWayland, which sees only part of the windows.
bool OpenX11(WindowSystems& systems, bool waylandSession) {
    systems.x11 = X11WindowSystem::Open(X11Entry.name);
    if (!systems.x11) {
        std::fputs(waylandSession
                       ? "dunmoral: this Wayland compositor does not let programs see its windows "
                         "(it offers neither the wlroots nor the ext window list, and it is "
                         "neither KWin nor GNOME Shell), and there is no X display\n"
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

}  // namespace

std::vector<std::string> WindowSystemNames() {
    std::vector<std::string> names;
    for (const WindowSystemEntry& entry : WindowSystemTable) names.emplace_back(entry.name);
    return names;
}

WindowSystems::WindowSystems() = default;
WindowSystems::~WindowSystems() = default;

bool OpenWindowSystem(WindowSystems& systems, const std::string& forced) {
    bool waylandSession = false;
    for (const WindowSystemEntry& entry : WindowSystemTable) {
        if (!entry.open) break;
        const bool asked =
            forced.empty() ? &entry == WindowSystemTable || waylandSession : forced == entry.name;
        if (!asked) continue;
        auto offer = ServiceOffer::Absent;
        bool answered = false;
        systems.listed = entry.open(entry.name, offer, answered);
        waylandSession = waylandSession || answered;
        if (offer == ServiceOffer::Ready) {
            systems.chosen = systems.listed.get();
            return true;
        }
        if (offer == ServiceOffer::Refused) return false;
        if (!forced.empty()) {
            std::fprintf(stderr, "dunmoral: the window system '%s' does not serve this session\n",
                         entry.name);
            return false;
        }
    }
    // Asked for by name, X11 still sees only part of a Wayland session.
    if (forced == X11Entry.name) waylandSession = WaylandCompositorAnswers();
    return OpenX11(systems, waylandSession);
}

}  // namespace dunmoral::linux_platform
