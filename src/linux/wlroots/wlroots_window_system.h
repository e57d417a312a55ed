// The window list of a Wayland compositor of the wlroots family
// (zwlr_foreign_toplevel_manager_v1), on a connection of its own.
#pragma once

#include <memory>

#include "window_system.h"

namespace dunmoral::linux_platform {

// Connects to the compositor that WAYLAND_DISPLAY names and learns its toplevels, as the window
// system `name`. Absent when there is no compositor or it does not offer the list;
// `compositorAnswered` tells which.
std::unique_ptr<LinuxWindowSystem> OpenWlrootsWindowSystem(const char* name, ServiceOffer& offer,
                                                           bool& compositorAnswered);

}  // namespace dunmoral::linux_platform
