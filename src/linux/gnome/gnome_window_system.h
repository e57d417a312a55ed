// The windows of GNOME Shell, told by our extension of the Shell on the session bus.
#pragma once

#include <memory>

#include "window_system.h"

namespace dunmoral::linux_platform {

// The window system `name`: Absent when the session bus has no GNOME Shell; Refused when our
// extension is not enabled.
std::unique_ptr<LinuxWindowSystem> OpenGnomeWindowSystem(const char* name, ServiceOffer& offer);

}  // namespace dunmoral::linux_platform
