// The X11 service in a Wayland session whose compositor keeps its window list to itself: X11
// sees only the windows of programs that run through XWayland, so a title it cannot find says
// so on standard error, once, and is not taken for a window that has gone.
#pragma once

#include <cstdio>

#include "window_system.h"

namespace dunmoral::linux_platform {

class XWaylandNote final : public LinuxWindowSystem {
  public:
    explicit XWaylandNote(LinuxWindowSystem& x11) : x11_(x11) {}

    std::vector<ListedWindow> TopLevelWindows() override { return x11_.TopLevelWindows(); }
    void NothingFound() override {
        if (noted_) return;
        noted_ = true;
        std::fputs(
            "dunmoral: note: this Wayland compositor does not let programs see its windows "
            "(it offers neither the wlroots nor the ext window list, and it is neither KWin nor "
            "GNOME Shell with Dunmoral's extension); only the windows of X11 programs (XWayland) "
            "can be found\n",
            stderr);
    }
    bool SeesEveryWindow() const override { return false; }
    std::string Name() const override { return x11_.Name(); }
    bool IsOwnWindow(WindowHandle window) override { return x11_.IsOwnWindow(window); }
    std::vector<std::string> WindowClasses(WindowHandle window) override {
        return x11_.WindowClasses(window);
    }
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override {
        return x11_.WindowProcess(window);
    }
    std::string WindowTitle(WindowHandle window) override { return x11_.WindowTitle(window); }
    WindowHandle ForegroundWindow() override { return x11_.ForegroundWindow(); }
    void Watch(WindowHandle window) override { x11_.Watch(window); }
    void WatchNewWindows(bool on) override { x11_.WatchNewWindows(on); }
    int EventFd() const override { return x11_.EventFd(); }
    bool TakeWatchEvents() override { return x11_.TakeWatchEvents(); }
    bool HasQueuedEvents() override { return x11_.HasQueuedEvents(); }
    void WatchForeground(bool on) override { x11_.WatchForeground(on); }

  private:
    LinuxWindowSystem& x11_;
    bool noted_ = false;
};

}  // namespace dunmoral::linux_platform
