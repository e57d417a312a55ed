// The user's session bus, as the KWin and GNOME Shell services speak to their compositor over
// it: read from the loop without blocking, and the program's end when the bus or the peer goes.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dunmoral::linux_platform {

// A compositor answers within milliseconds; one that hangs must not hang the program for the
// bus's default of 25 s.
inline constexpr std::uint64_t CallTimeoutUsec = 5'000'000;

class SessionBus {
  public:
    // Null when the session has no bus that answers.
    static std::unique_ptr<SessionBus> Open();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    sd_bus* Bus() const { return bus_; }
    // Readable when messages have arrived.
    int EventFd() const;
    // The unique name of the connection that owns `name`; none when nobody owns it.
    std::optional<std::string> NameOwner(const char* name);
    // Handles every message that has arrived, without waiting for more; a lost bus ends the
    // program with code 1.
    void DispatchArrived();
    // From now on, `name` losing its owner ends the program with code 1, naming `peer` ("KWin").
    // False when the bus refused the watch.
    bool EndWhenNameGone(const char* name, std::string peer);

  private:
    explicit SessionBus(sd_bus* bus) : bus_(bus) {}
    static int NameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*);

    sd_bus* bus_;
    sd_bus_slot* nameWatch_ = nullptr;
    std::string watchedName_, peer_;
};

}  // namespace dunmoral::linux_platform
