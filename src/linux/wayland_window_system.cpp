#include "wayland_window_system.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "fatal_exit.h"
#include "foreign-toplevel-management-v1-client.h"
#include "utf8_text.h"

namespace dunmoral::linux_platform {

namespace {

// The version our description of the protocol knows; a compositor may offer less.
constexpr std::uint32_t WindowListVersion = 3;
constexpr char OwnAppId[] = "dunmoral";

[[noreturn]] void ReportLostConnection(wl_display* display) {
    const int error = wl_display_get_error(display);
    WaylandWindowSystem::EndForLostCompositor(std::strerror(error != 0 ? error : EPIPE));
}

}  // namespace

struct WaylandWindowSystem::Toplevel {
    zwlr_foreign_toplevel_handle_v1* proxy;
    WindowHandle id;
    WaylandWindowSystem* owner;
    // What the compositor has said since its last done, and what holds since then.
    std::string title, pendingTitle;
    bool activated = false, pendingActivated = false;
    std::string appId;
};

struct WaylandWindowSystem::Listeners {
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<WaylandWindowSystem*>(data);
        if (self->manager_ ||
            std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name))
            return;
        self->manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(version, WindowListVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(self->manager_, &Manager, self);
    }
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

    static void NewToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                            zwlr_foreign_toplevel_handle_v1* proxy) {
        auto* self = static_cast<WaylandWindowSystem*>(data);
        // Never 0, which means no window, and never reused within the run.
        const WindowHandle id = self->nextId_++;
        if (self->nextId_ == NoWindow) self->nextId_ = 1;
        self->toplevels_.push_back(
            std::make_unique<Toplevel>(Toplevel{proxy, id, self, {}, {}, false, false, {}}));
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &Handle, self->toplevels_.back().get());
    }
    static void Finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        // The compositor announces no more toplevels; those known still report their changes.
        auto* self = static_cast<WaylandWindowSystem*>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        self->manager_ = nullptr;
    }

    static void Title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        // Clients should send UTF-8, but nothing makes them; a bad byte becomes U+FFFD here.
        static_cast<Toplevel*>(data)->pendingTitle = ValidUtf8(title);
    }
    static void State(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        const auto* begin = static_cast<const std::uint32_t*>(states->data);
        const auto* end = begin + states->size / sizeof(std::uint32_t);
        static_cast<Toplevel*>(data)->pendingActivated =
            std::find(begin, end, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != end;
    }
    static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto& toplevel = *static_cast<Toplevel*>(data);
        WaylandWindowSystem& self = *toplevel.owner;
        // A new or renamed toplevel may be the one looked for; the watched one may be renamed.
        const bool renamed = toplevel.title != toplevel.pendingTitle;
        if (renamed && (toplevel.id == self.watched_ || self.watchingNewWindows_))
            self.watchedChanged_ = true;
        toplevel.title = toplevel.pendingTitle;
        toplevel.activated = toplevel.pendingActivated;
    }
    static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* proxy) {
        auto* toplevel = static_cast<Toplevel*>(data);
        WaylandWindowSystem& self = *toplevel->owner;
        if (toplevel->id == self.watched_) self.watchedChanged_ = true;
        zwlr_foreign_toplevel_handle_v1_destroy(proxy);
        std::erase_if(self.toplevels_, [toplevel](const auto& t) { return t.get() == toplevel; });
    }
    static void AppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->appId = ValidUtf8(appId);
    }
    static void Output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr wl_registry_listener Registry{&Global, &GlobalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener Manager{&NewToplevel, &Finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener Handle{
        &Title, &AppId, &Output, &Output, &State, &Done, &Closed, &Parent};
};

std::unique_ptr<WaylandWindowSystem> WaylandWindowSystem::Open(Availability& availability) {
    availability = Availability::NoCompositor;
    // Only in a Wayland session: without WAYLAND_DISPLAY libwayland would guess a socket name.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return nullptr;
    wl_display* display = wl_display_connect(name);
    if (!display) return nullptr;
    std::unique_ptr<WaylandWindowSystem> windows(new WaylandWindowSystem(display));
    // The globals come with the first round trip, the toplevels and their details with the
    // second: all of them are known before the first lookup.
    if (wl_display_roundtrip(display) < 0) return nullptr;
    if (!windows->manager_) {
        availability = Availability::NoWindowList;
        return nullptr;
    }
    if (wl_display_roundtrip(display) < 0) return nullptr;
    availability = Availability::Ready;
    return windows;
}

// As with a lost X display: nothing can be looked up any more, so the wait cannot go on.
void WaylandWindowSystem::EndForLostCompositor(const std::string& why) {
    EndProgram("lost the connection to the Wayland compositor (" + why + ")");
}

WaylandWindowSystem::WaylandWindowSystem(wl_display* display)
    : display_(display), registry_(wl_display_get_registry(display)) {
    wl_registry_add_listener(registry_, &Listeners::Registry, this);
}

WaylandWindowSystem::~WaylandWindowSystem() {
    for (const auto& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->proxy);
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandWindowSystem::Synchronise() {
    if (wl_display_roundtrip(display_) < 0) ReportLostConnection(display_);
}

void WaylandWindowSystem::DispatchArrived() {
    // libwayland's way to read without blocking: announce the read, then read or cancel it.
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) ReportLostConnection(display_);
    wl_display_flush(display_);
    pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0) {
        if (wl_display_read_events(display_) < 0) ReportLostConnection(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) ReportLostConnection(display_);
}

const WaylandWindowSystem::Toplevel* WaylandWindowSystem::Find(WindowHandle window) const {
    const auto found = std::find_if(toplevels_.begin(), toplevels_.end(),
                                    [window](const auto& t) { return t->id == window; });
    return found == toplevels_.end() ? nullptr : found->get();
}

std::vector<ListedWindow> WaylandWindowSystem::TopLevelWindows() {
    Synchronise();
    std::vector<ListedWindow> windows;
    for (const auto& toplevel : toplevels_) windows.push_back({toplevel->id, toplevel->title});
    return windows;
}

std::string WaylandWindowSystem::WindowTitle(WindowHandle window) {
    if (window == NoWindow) return {};
    Synchronise();
    const Toplevel* toplevel = Find(window);
    return toplevel ? toplevel->title : std::string();
}

// The protocol names no process; the toolkit gives our windows the program's name as app id.
bool WaylandWindowSystem::IsOwnWindow(WindowHandle window) {
    const Toplevel* toplevel = Find(window);
    return toplevel && toplevel->appId == OwnAppId;
}

std::vector<std::string> WaylandWindowSystem::WindowClasses(WindowHandle window) {
    const Toplevel* toplevel = Find(window);
    if (!toplevel || toplevel->appId.empty()) return {};
    return {toplevel->appId};
}

WindowHandle WaylandWindowSystem::ForegroundWindow() {
    // The switch that made another window active may still be on its way: wait for it.
    Synchronise();
    for (const auto& toplevel : toplevels_)
        if (toplevel->activated) return toplevel->id;
    return NoWindow;
}

void WaylandWindowSystem::Watch(WindowHandle window) {
    watched_ = window;
    // Its closed event has already come and gone: nothing more will say so.
    watchedChanged_ = window != NoWindow && !Find(window);
}

int WaylandWindowSystem::EventFd() const {
    return wl_display_get_fd(display_);
}

bool WaylandWindowSystem::TakeWatchEvents() {
    DispatchArrived();
    return std::exchange(watchedChanged_, false) && (watched_ != NoWindow || watchingNewWindows_);
}

void WaylandWindowSystem::WatchNewWindows(bool on) {
    watchingNewWindows_ = on;
}

}  // namespace dunmoral::linux_platform
