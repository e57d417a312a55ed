#include "wlroots/wlroots_window_system.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foreign-toplevel-management-v1-client.h"
#include "program_end.h"
#include "window_list/listed_window_system.h"

namespace dunmoral::linux_platform {

namespace {

// The version our description of the protocol knows; a compositor may offer less.
constexpr std::uint32_t WindowListVersion = 3;

[[noreturn]] void ReportLostConnection(wl_display* display) {
    const int error = wl_display_get_error(display);
    EndForLostCompositor(std::strerror(error != 0 ? error : EPIPE));
}

// The protocol's toplevels, reported to the window list once the compositor says that their
// details are complete.
class WlrootsWindowList final : public WindowListProtocol {
  public:
    WlrootsWindowList(wl_display* display, WindowList& list);
    ~WlrootsWindowList() override;
    WlrootsWindowList(const WlrootsWindowList&) = delete;
    WlrootsWindowList& operator=(const WlrootsWindowList&) = delete;

    // Binds the list and learns the toplevels; false when the compositor offers no list.
    bool Bind();
    int EventFd() const override { return wl_display_get_fd(display_); }
    void DispatchArrived() override;
    void Synchronise() override;
    // The protocol names no process.
    bool KnowsProcesses() const override { return false; }

  private:
    struct Toplevel;
    struct Listeners;  // the protocol's callbacks, which reach into the members below

    wl_display* display_;
    WindowList& list_;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    std::uint64_t nextKey_ = 1;
};

}  // namespace

struct WlrootsWindowList::Toplevel {
    zwlr_foreign_toplevel_handle_v1* proxy;
    std::string key;
    WlrootsWindowList* owner;
    // What the compositor has said since its last done.
    std::string title, appId;
    bool activated = false;
};

struct WlrootsWindowList::Listeners {
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<WlrootsWindowList*>(data);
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
        auto* self = static_cast<WlrootsWindowList*>(data);
        self->toplevels_.push_back(std::make_unique<Toplevel>(
            Toplevel{proxy, std::to_string(self->nextKey_++), self, {}, {}, false}));
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &Handle, self->toplevels_.back().get());
    }
    static void Finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        // The compositor announces no more toplevels; those known still report their changes.
        auto* self = static_cast<WlrootsWindowList*>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        self->manager_ = nullptr;
    }

    static void Title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Toplevel*>(data)->title = title;
    }
    static void AppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->appId = appId;
    }
    static void State(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        const auto* begin = static_cast<const std::uint32_t*>(states->data);
        const auto* end = begin + states->size / sizeof(std::uint32_t);
        static_cast<Toplevel*>(data)->activated =
            std::find(begin, end, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != end;
    }
    static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
        const auto& toplevel = *static_cast<Toplevel*>(data);
        WindowList& list = toplevel.owner->list_;
        list.Report(toplevel.key, toplevel.title, toplevel.appId, std::nullopt);
        if (toplevel.activated) {
            list.ReportActive(toplevel.key);
        } else if (const ReportedWindow* active = list.Find(list.Active());
                   active && active->key == toplevel.key) {
            list.ReportActive({});
        }
    }
    static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* proxy) {
        auto* toplevel = static_cast<Toplevel*>(data);
        WlrootsWindowList& self = *toplevel->owner;
        self.list_.ReportClosed(toplevel->key);
        zwlr_foreign_toplevel_handle_v1_destroy(proxy);
        std::erase_if(self.toplevels_, [toplevel](const auto& t) { return t.get() == toplevel; });
    }
    static void Output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr wl_registry_listener Registry{&Global, &GlobalRemove};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener Manager{&NewToplevel, &Finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener Handle{
        &Title, &AppId, &Output, &Output, &State, &Done, &Closed, &Parent};
};

WlrootsWindowList::WlrootsWindowList(wl_display* display, WindowList& list)
    : display_(display), list_(list), registry_(wl_display_get_registry(display)) {
    wl_registry_add_listener(registry_, &Listeners::Registry, this);
}

WlrootsWindowList::~WlrootsWindowList() {
    for (const auto& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->proxy);
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

// The globals come with the first round trip, the toplevels and their details with the second:
// all of them are known before the first lookup.
bool WlrootsWindowList::Bind() {
    if (wl_display_roundtrip(display_) < 0 || !manager_) return false;
    return wl_display_roundtrip(display_) >= 0;
}

void WlrootsWindowList::Synchronise() {
    if (wl_display_roundtrip(display_) < 0) ReportLostConnection(display_);
}

void WlrootsWindowList::DispatchArrived() {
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

std::unique_ptr<LinuxWindowSystem> OpenWlrootsWindowSystem(const char* name, ServiceOffer& offer,
                                                           bool& compositorAnswered) {
    offer = ServiceOffer::Absent;
    compositorAnswered = false;
    // Only in a Wayland session: without WAYLAND_DISPLAY libwayland would guess a socket name.
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (!socket || !*socket) return nullptr;
    wl_display* display = wl_display_connect(socket);
    if (!display) return nullptr;
    compositorAnswered = true;
    auto list = std::make_unique<WindowList>();
    auto protocol = std::make_unique<WlrootsWindowList>(display, *list);
    if (!protocol->Bind()) return nullptr;
    offer = ServiceOffer::Ready;
    return std::make_unique<ListedWindowSystem>(name, std::move(list), std::move(protocol));
}

bool WaylandCompositorAnswers() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = name && *name ? wl_display_connect(name) : nullptr;
    if (display) wl_display_disconnect(display);
    return display != nullptr;
}

}  // namespace dunmoral::linux_platform
