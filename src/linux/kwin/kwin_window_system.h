// The windows of KDE Plasma's compositor, KWin, told by a script of ours that KWin runs.
#pragma once

#include <memory>
#include <string>

#include "window_system.h"

namespace dunmoral::linux_platform {

// The window system `name`: Absent outside a Wayland session and when the session bus has no
// KWin that is this session's compositor (the process that owns org.kde.KWin serves the Wayland
// socket, or was started by KWin's wrapper that does); Refused (with its message written) when
// KWin does not run our script or it does not report.
std::unique_ptr<LinuxWindowSystem> OpenKWinWindowSystem(const char* name, ServiceOffer& offer);

// The script as KWin gets it: reporting to the bus name `ourName`, which must be a bus name,
// each report bearing `secret` (hex digits).
std::string KWinScriptFor(const std::string& ourName, const std::string& secret);

}  // namespace dunmoral::linux_platform
