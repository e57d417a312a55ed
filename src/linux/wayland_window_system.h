// The window manager's view of top-level windows on a Wayland compositor that lists them
// (zwlr_foreign_toplevel_manager_v1, offered by the wlroots family), on a connection of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_system.h"

struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;

namespace dunmoral::linux_platform {

class WaylandWindowSystem final : public LinuxWindowSystem {
  public:
    enum class Availability { NoCompositor, NoWindowList, Ready };

    // Connects to the compositor named by WAYLAND_DISPLAY and learns its toplevels; null
    // when there is no compositor or it does not list its windows (`availability` says which).
    static std::unique_ptr<WaylandWindowSystem> Open(Availability& availability);
    // Ends the program with its message about the lost compositor and exit code 1; `why` says
    // what broke. Whichever connection notices the loss first calls it.
    [[noreturn]] static void EndForLostCompositor(const std::string& why);
    ~WaylandWindowSystem() override;
    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

    // Handles are numbers of our own, counted from 1 in the order the toplevels are announced
    // and never given twice in one run.
    std::vector<ListedWindow> TopLevelWindows() override;
    std::string WindowTitle(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle window) override;
    // The app id; the protocol names no process.
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    std::optional<std::uint32_t> WindowProcess(WindowHandle) override { return std::nullopt; }
    bool KnowsProcesses() const override { return false; }
    WindowHandle ForegroundWindow() override;
    void Watch(WindowHandle window) override;
    void WatchNewWindows(bool on) override;
    int EventFd() const override;
    bool TakeWatchEvents() override;

  private:
    struct Toplevel;
    struct Listeners;  // the protocol's callbacks, which reach into the members below

    explicit WaylandWindowSystem(wl_display* display);
    bool BindWindowList();
    // Brings the toplevels up to date with everything the compositor has sent so far.
    void Synchronise();
    // Handles the events that have arrived, without waiting for more.
    void DispatchArrived();
    const Toplevel* Find(WindowHandle window) const;

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;  // in the order they were announced
    WindowHandle nextId_ = 1;
    WindowHandle watched_ = NoWindow;
    bool watchedChanged_ = false;
    bool watchingNewWindows_ = false;
};

}  // namespace dunmoral::linux_platform
