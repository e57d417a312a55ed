#include "wayland/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "program_end.h"

namespace dunmoral::linux_platform {

namespace {

[[noreturn]] void ReportLostConnection(wl_display* display) {
    const int error = wl_display_get_error(display);
    EndForLostCompositor(std::strerror(error != 0 ? error : EPIPE));
}

wl_display* ConnectToSession() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    return socket && *socket ? wl_display_connect(socket) : nullptr;
}

}  // namespace

struct WaylandConnection::Listeners {
    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        static_cast<WaylandConnection*>(data)->globals_.push_back({name, interface, version});
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        std::erase_if(static_cast<WaylandConnection*>(data)->globals_,
                      [name](const auto& global) { return global.name == name; });
    }
    static constexpr wl_registry_listener Registry{&Global, &GlobalRemove};
};

WaylandConnection::WaylandConnection(wl_display* display)
    : display_(display), registry_(wl_display_get_registry(display)) {
    wl_registry_add_listener(registry_, &Listeners::Registry, this);
}

WaylandConnection::~WaylandConnection() {
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

std::unique_ptr<WaylandConnection> WaylandConnection::Open() {
    wl_display* display = ConnectToSession();
    if (!display) return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // A failed round trip leaves no globals: then no list serves.
    connection->RoundTrip();
    return connection;
}

void* WaylandConnection::Bind(const wl_interface& interface, std::uint32_t version) {
    const auto found = std::find_if(globals_.begin(), globals_.end(), [&interface](const auto& g) {
        return g.interface == interface.name;
    });
    if (found == globals_.end()) return nullptr;
    return wl_registry_bind(registry_, found->name, &interface, std::min(version, found->version));
}

bool WaylandConnection::RoundTrip() {
    return wl_display_roundtrip(display_) >= 0;
}

void WaylandConnection::Synchronise() {
    if (!RoundTrip()) ReportLostConnection(display_);
}

void WaylandConnection::DispatchArrived() {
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

int WaylandConnection::Fd() const {
    return wl_display_get_fd(display_);
}

bool WaylandCompositorAnswers() {
    wl_display* display = ConnectToSession();
    if (display) wl_display_disconnect(display);
    return display != nullptr;
}

}  // namespace dunmoral::linux_platform
