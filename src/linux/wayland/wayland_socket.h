// The socket of the compositor that WAYLAND_DISPLAY names, reached as libwayland reaches it,
// for what must know of it without speaking its protocol: whether it answers, and whose it is.
#pragma once

namespace dunmoral::linux_platform {

// A connected socket (the caller closes it), or -1 when there is nothing to connect to. The name
// is WAYLAND_DISPLAY, else `whenUnset` (null: none), relative to XDG_RUNTIME_DIR unless it is
// absolute. `nonBlocking`: a compositor that does not accept yet still counts as connected.
int ConnectWaylandSocket(const char* whenUnset, bool nonBlocking);

}  // namespace dunmoral::linux_platform
