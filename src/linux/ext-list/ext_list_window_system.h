// The window list of the Wayland protocol ext_foreign_toplevel_list_v1, which compositors
// outside the wlroots family offer (and wlroots 0.18 ones besides their own), on a connection of
// its own. It tells titles and app ids only: neither processes nor which window is active.
#pragma once

#include <memory>

#include "window_system.h"

namespace dunmoral::linux_platform {

// Connects to the compositor that WAYLAND_DISPLAY names and learns its toplevels, as the window
// system `name`. Absent when there is no compositor or it does not offer the list;
// `compositorAnswered` tells which.
std::unique_ptr<LinuxWindowSystem> OpenExtListWindowSystem(const char* name, ServiceOffer& offer,
                                                           bool& compositorAnswered);

}  // namespace dunmoral::linux_platform
