#include "window_system.h"

#include <cstdio>

#include "session_bus_module.h"
#include "wayland_window_system.h"
#include "x11_window_system.h"
#include "xwayland_note.h"

namespace dunmoral::linux_platform {

namespace {

// A Wayland compositor's own list of its windows, asked in this order.
struct ListedService {
    const char* name;
    std::unique_ptr<LinuxWindowSystem> (*open)(ServiceOffer& offer, bool& compositorAnswered);
};

std::unique_ptr<LinuxWindowSystem> OpenKWin(ServiceOffer& offer, bool&) {
    return OpenBusWindowSystem("kwin", offer);
}

std::unique_ptr<LinuxWindowSystem> OpenGnome(ServiceOffer& offer, bool&) {
    return OpenBusWindowSystem("gnome", offer);
}

constexpr ListedService ListedServices[] = {
    {"wlroots", &OpenWlrootsWindowSystem}, {"kwin", &OpenKWin}, {"gnome", &OpenGnome}};

// X11, and in a Wayland session X11 through XWayland, which sees only part of the windows.
bool OpenX11(WindowSystems& systems, bool waylandSession) {
    systems.x11 = X11WindowSystem::Open();
    if (!systems.x11) {
        std::fputs(waylandSession
                       ? "dunmoral: this Wayland compositor does not let programs see its windows "
                         "(it offers no wlroots window list, and it is neither KWin nor GNOME "
                         "Shell), and there is no X display\n"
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

WindowSystems::WindowSystems() = default;
WindowSystems::~WindowSystems() = default;

bool OpenWindowSystem(WindowSystems& systems, const std::string& forced) {
    bool waylandSession = false;
    for (const ListedService& service : ListedServices) {
        // An X11 session keeps X11, whatever desktop runs in it.
        const bool asked = forced.empty()
                               ? service.open == &OpenWlrootsWindowSystem || waylandSession
                               : forced == service.name;
        if (!asked) continue;
        auto offer = ServiceOffer::Absent;
        bool answered = false;
        systems.listed = service.open(offer, answered);
        waylandSession = waylandSession || answered;
        if (offer == ServiceOffer::Ready) {
            systems.chosen = systems.listed.get();
            return true;
        }
        if (offer == ServiceOffer::Refused) return false;
        if (!forced.empty()) {
            std::fprintf(stderr, "dunmoral: the window system '%s' does not serve this session\n",
                         service.name);
            return false;
        }
    }
    // Asked for by name, X11 still sees only part of a Wayland session.
    if (forced == "x11") waylandSession = WaylandCompositorAnswers();
    return OpenX11(systems, waylandSession);
}

}  // namespace dunmoral::linux_platform
