#include "wlroots/wlroots_window_system.h"

#include <wayland-client.h>

#include <algorithm>

#include "foreign-toplevel-management-v1-client.h"
#include "wayland/open_window_list.h"
#include "wayland/wayland_connection.h"

namespace dunmoral::linux_platform {

namespace {

// The version our description of the protocol knows; a compositor may offer less.
constexpr std::uint32_t WindowListVersion = 3;

// The protocol's toplevels, reported to the window list once the compositor says that their
// details are complete.
class WlrootsWindowList final : public WindowListProtocol {
  public:
    WlrootsWindowList(std::unique_ptr<WaylandConnection> connection, WindowList& list);
    ~WlrootsWindowList() override;
    WlrootsWindowList(const WlrootsWindowList&) = delete;
    WlrootsWindowList& operator=(const WlrootsWindowList&) = delete;

    // Binds the list and learns the toplevels; false when the compositor offers no list.
    bool Bind();
    int EventFd() const override { return connection_->Fd(); }
    void DispatchArrived() override { connection_->DispatchArrived(); }
    void Synchronise() override { connection_->Synchronise(); }
    // The protocol names no process.
    bool KnowsProcesses() const override { return false; }

  private:
    struct Toplevel;
    struct Listeners;  // the protocol's callbacks, which reach into the members below

    std::unique_ptr<WaylandConnection> connection_;  // the last to go
    WindowList& list_;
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

    static constexpr zwlr_foreign_toplevel_manager_v1_listener Manager{&NewToplevel, &Finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener Handle{
        &Title, &AppId, &Output, &Output, &State, &Done, &Closed, &Parent};
};

WlrootsWindowList::WlrootsWindowList(std::unique_ptr<WaylandConnection> connection,
                                     WindowList& list)
    : connection_(std::move(connection)), list_(list) {}

WlrootsWindowList::~WlrootsWindowList() {
    for (const auto& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->proxy);
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
}

// The toplevels and their details come with the round trip after the bind: all of them are
// known before the first lookup.
bool WlrootsWindowList::Bind() {
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection_->Bind(zwlr_foreign_toplevel_manager_v1_interface, WindowListVersion));
    if (!manager_) return false;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &Listeners::Manager, this);
    return connection_->RoundTrip();
}

std::unique_ptr<LinuxWindowSystem> OpenWlrootsWindowSystem(const char* name, ServiceOffer& offer,
                                                           bool& compositorAnswered) {
    return OpenWaylandWindowList<WlrootsWindowList>(name, offer, compositorAnswered);
}

}  // namespace dunmoral::linux_platform
