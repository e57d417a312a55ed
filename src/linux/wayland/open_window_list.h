// The opening that the window lists over libwayland share: connect to the compositor that
// WAYLAND_DISPLAY names, bind the list's global and learn its toplevels.
#pragma once

#include <memory>

#include "wayland/wayland_connection.h"
#include "window_list/listed_window_system.h"

namespace dunmoral::linux_platform {

// `Protocol` is made from the connection and the window list it reports into; its Bind() is
// false when the compositor offers no such list (Absent). `compositorAnswered` tells whether a
// compositor answered at all.
template <class Protocol>
std::unique_ptr<LinuxWindowSystem> OpenWaylandWindowList(const char* name, ServiceOffer& offer,
                                                         bool& compositorAnswered) {
    offer = ServiceOffer::Absent;
    auto connection = WaylandConnection::Open();
    compositorAnswered = connection != nullptr;
    if (!connection) return nullptr;
    auto list = std::make_unique<WindowList>();
    auto protocol = std::make_unique<Protocol>(std::move(connection), *list);
    if (!protocol->Bind()) return nullptr;
    offer = ServiceOffer::Ready;
    return std::make_unique<ListedWindowSystem>(name, std::move(list), std::move(protocol));
}

}  // namespace dunmoral::linux_platform
