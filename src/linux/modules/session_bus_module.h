// KWin's and GNOME Shell's window systems speak D-Bus, whose library would cost every start of
// the program some milliseconds: they live in a module of their own (dunmoral-session-bus.so),
// loaded only in a Wayland session without the wlroots or the ext window list.
#pragma once

#include <memory>

#include "program_end.h"
#include "window_system.h"

namespace dunmoral::linux_platform {

// The window systems that the module holds.
enum class BusWindowSystem { KWin, Gnome };

// The module's one entry: the window system `which` if it serves the session, which takes `name`
// as its own.
using OpenBusWindowSystemFunction = LinuxWindowSystem* (*)(BusWindowSystem which, const char* name,
                                                           ServiceOffer* offer,
                                                           const ProgramEndFunctions* programsEnd);
inline constexpr char OpenBusWindowSystemSymbol[] = "dunmoral_open_bus_window_system";

// Loads the module and asks it; Refused, with a message, when the module cannot be loaded.
std::unique_ptr<LinuxWindowSystem> OpenBusWindowSystem(BusWindowSystem which, const char* name,
                                                       ServiceOffer& offer);

}  // namespace dunmoral::linux_platform
