// The window systems of Linux (X11, Wayland) behind one interface: the lookup services of the
// core, and a connection whose events the toolkit's loop reads to wake the wait at once.
#pragma once

#include "services.h"

namespace dunmoral::linux_platform {

class LinuxWindowSystem : public WindowSystem {
  public:
    // The descriptor of the service's own connection, readable when events have arrived.
    virtual int EventFd() const = 0;
    // Reads every event that has arrived, without blocking; true when the watched window may
    // have ended or changed its title since the last call (then the form checks it now).
    virtual bool TakeWatchEvents() = 0;
};

}  // namespace dunmoral::linux_platform
