// A libwayland client's connection to the compositor that WAYLAND_DISPLAY names, as the window
// lists of the compositors use it, each on a connection of its own: the globals offered, round
// trips and the read that never blocks. Once a list serves, a lost connection ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace dunmoral::linux_platform {

class WaylandConnection {
  public:
    // Null without WAYLAND_DISPLAY (libwayland would guess a socket name) or when no compositor
    // answers there. The globals are known when it returns.
    static std::unique_ptr<WaylandConnection> Open();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // The first global of this interface, bound at the version offered but at most `version`;
    // null when the compositor offers none.
    void* Bind(const wl_interface& interface, std::uint32_t version);
    // False when the connection has failed: while a list is being learnt, it does not serve.
    bool RoundTrip();
    // A round trip once the list serves: a lost connection ends the program.
    void Synchronise();
    // Dispatches whatever has arrived, without blocking; a lost connection ends the program.
    void DispatchArrived();
    int Fd() const;

  private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    struct Listeners;

    explicit WaylandConnection(wl_display* display);

    wl_display* display_;
    wl_registry* registry_;
    std::vector<Global> globals_;
};

// True when WAYLAND_DISPLAY names a compositor that answers: a Wayland session.
bool WaylandCompositorAnswers();

}  // namespace dunmoral::linux_platform
