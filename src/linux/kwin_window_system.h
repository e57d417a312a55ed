// The windows of KDE Plasma's compositor, KWin, told by a script of ours that KWin runs.
#pragma once

#include <memory>

#include "window_system.h"

namespace dunmoral::linux_platform {

// Absent when the session bus has no KWin.
std::unique_ptr<LinuxWindowSystem> OpenKWinWindowSystem(ServiceOffer& offer);

}  // namespace dunmoral::linux_platform
