// The window systems of Linux (X11, Wayland compositors) behind one interface: the lookup
// services of the core, and a connection whose events the loop reads to wake the wait at once.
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
    // Sends what the connection has buffered; true when events have been read from it already
    // and wait in the library's queue, where polling the descriptor would not see them.
    virtual bool HasQueuedEvents() { return false; }
};

// What a window system answers when asked whether it can serve this session.
enum class ServiceOffer {
    Absent,   // its desktop is not running here: the next one is asked
    Refused,  // its desktop runs but cannot serve; it has said why on standard error
    Ready,
};

}  // namespace dunmoral::linux_platform
