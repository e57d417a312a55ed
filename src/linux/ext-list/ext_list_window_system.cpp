#include "ext-list/ext_list_window_system.h"

#include <wayland-client.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ext-foreign-toplevel-list-v1-client.h"
#include "wayland/open_window_list.h"
#include "wayland/wayland_connection.h"

namespace dunmoral::linux_platform {

namespace {

// The version our description of the protocol knows; a compositor may offer less.
constexpr std::uint32_t WindowListVersion = 1;

// The protocol's toplevels, reported to the window list once the compositor says that their
// details are complete. No window is ever reported active: the foreground stays unknown.
class ExtWindowList final : public WindowListProtocol {
  public:
    ExtWindowList(std::unique_ptr<WaylandConnection> connection, WindowList& list)
        : connection_(std::move(connection)), list_(list) {}
    ~ExtWindowList() override;
    ExtWindowList(const ExtWindowList&) = delete;
    ExtWindowList& operator=(const ExtWindowList&) = delete;

    // Binds the list and learns the toplevels; false when the compositor offers no list.
    bool Bind();
    int EventFd() const override { return connection_->Fd(); }
    void DispatchArrived() override { connection_->DispatchArrived(); }
    void Synchronise() override { connection_->Synchronise(); }
    // The protocol names no process.
    bool KnowsProcesses() const override { return false; }
    // Nor which window is active.
    bool KnowsActive() const override { return false; }

  private:
    struct Toplevel;
    struct Listeners;  // the protocol's callbacks, which reach into the members below

    std::unique_ptr<WaylandConnection> connection_;  // the last to go
    WindowList& list_;
    ext_foreign_toplevel_list_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    std::uint64_t nextKey_ = 1;
};

}  // namespace

struct ExtWindowList::Toplevel {
    ext_foreign_toplevel_handle_v1* proxy;
    std::string key;
    ExtWindowList* owner;
    // What the compositor has said since the toplevel appeared: each done reports it all.
    std::string title, appId;
};

struct ExtWindowList::Listeners {
    static void NewToplevel(void* data, ext_foreign_toplevel_list_v1*,
                            ext_foreign_toplevel_handle_v1* proxy) {
        auto* self = static_cast<ExtWindowList*>(data);
        self->toplevels_.push_back(std::make_unique<Toplevel>(
            Toplevel{proxy, std::to_string(self->nextKey_++), self, {}, {}}));
        ext_foreign_toplevel_handle_v1_add_listener(proxy, &Handle, self->toplevels_.back().get());
    }
    static void Finished(void* data, ext_foreign_toplevel_list_v1* manager) {
        // The compositor announces no more toplevels; those known still report their changes.
        auto* self = static_cast<ExtWindowList*>(data);
        ext_foreign_toplevel_list_v1_destroy(manager);
        self->manager_ = nullptr;
    }

    static void Title(void* data, ext_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Toplevel*>(data)->title = title;
    }
    static void AppId(void* data, ext_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->appId = appId;
    }
    // The compositor's own name for the toplevel: ours serves as well.
    static void Identifier(void*, ext_foreign_toplevel_handle_v1*, const char*) {}
    static void Done(void* data, ext_foreign_toplevel_handle_v1*) {
        const auto& toplevel = *static_cast<Toplevel*>(data);
        toplevel.owner->list_.Report(toplevel.key, toplevel.title, toplevel.appId, std::nullopt);
    }
    static void Closed(void* data, ext_foreign_toplevel_handle_v1* proxy) {
        auto* toplevel = static_cast<Toplevel*>(data);
        ExtWindowList& self = *toplevel->owner;
        self.list_.ReportClosed(toplevel->key);
        ext_foreign_toplevel_handle_v1_destroy(proxy);
        std::erase_if(self.toplevels_, [toplevel](const auto& t) { return t.get() == toplevel; });
    }

    static constexpr ext_foreign_toplevel_list_v1_listener Manager{&NewToplevel, &Finished};
    static constexpr ext_foreign_toplevel_handle_v1_listener Handle{&Closed, &Done, &Title, &AppId,
                                                                    &Identifier};
};

ExtWindowList::~ExtWindowList() {
    for (const auto& toplevel : toplevels_) ext_foreign_toplevel_handle_v1_destroy(toplevel->proxy);
    if (manager_) ext_foreign_toplevel_list_v1_destroy(manager_);
}

// The toplevels and their details come with the round trip after the bind: all of them are
// known before the first lookup.
bool ExtWindowList::Bind() {
    manager_ = static_cast<ext_foreign_toplevel_list_v1*>(
        connection_->Bind(ext_foreign_toplevel_list_v1_interface, WindowListVersion));
    if (!manager_) return false;
    ext_foreign_toplevel_list_v1_add_listener(manager_, &Listeners::Manager, this);
    return connection_->RoundTrip();
}

std::unique_ptr<LinuxWindowSystem> OpenExtListWindowSystem(const char* name, ServiceOffer& offer,
                                                           bool& compositorAnswered) {
    return OpenWaylandWindowList<ExtWindowList>(name, offer, compositorAnswered);
}

}  // namespace dunmoral::linux_platform
