// The user's session bus, as the KWin and GNOME Shell services speak to their compositor over
// it: read from the loop without blocking, the program's end when the bus or the peer goes, and
// the proof that a peer on the bus is the compositor of this session.
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dunmoral::linux_platform {

// A compositor answers within milliseconds; one that hangs must not hang the program for the
// bus's default of 25 s.
inline constexpr std::uint64_t CallTimeoutUsec = 5'000'000;

// The bus daemon's own name: the sender of every message that the daemon itself sends (no
// client can send under it).
inline constexpr char BusDaemonName[] = "org.freedesktop.DBus";

// The process at the other end of this session's Wayland socket (WAYLAND_DISPLAY, a name in
// XDG_RUNTIME_DIR or a full path): the compositor, as the kernel tells (SO_PEERCRED). None
// when there is no such socket or nobody listens on it.
std::optional<pid_t> WaylandCompositorProcess();

// The parent of process `pid` and the name the kernel keeps for it (/proc/PID/stat); none
// when the process is gone.
struct ProcessFacts {
    pid_t parent = 0;
    std::string name;  // at most 15 characters, as the kernel cuts it
};
std::optional<ProcessFacts> ReadProcessFacts(pid_t pid);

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
    // The process of the connection `unique` (a unique name), as the bus daemon tells it; none
    // when the connection is gone or the daemon does not tell.
    std::optional<pid_t> ConnectionProcess(const std::string& unique);
    // Handles every message that has arrived, without waiting for more; a lost bus ends the
    // program with code 1.
    void DispatchArrived();

    // From now on, each change of `name`'s owner that the bus daemon announces calls `changed`
    // with the new owner's unique name (empty: nobody owns it). A NameOwnerChanged from anyone
    // but the daemon is ignored. False when the bus refused the watch.
    using OwnerChanged = std::function<void(const std::string& newOwner)>;
    bool WatchName(const std::string& name, OwnerChanged changed);
    // From now on, the connection `unique` leaving the bus ends the program with code 1, naming
    // `peer` ("KWin"). False when the bus refused the watch or the connection has gone already.
    bool EndWhenPeerGone(const std::string& unique, const std::string& peer);

  private:
    explicit SessionBus(sd_bus* bus) : bus_(bus) {}
    static int NameOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*);

    struct Watch {
        std::string name;
        OwnerChanged changed;
    };

    sd_bus* bus_;
    std::vector<sd_bus_slot*> watchSlots_;
    std::vector<std::unique_ptr<Watch>> watches_;
};

}  // namespace dunmoral::linux_platform
