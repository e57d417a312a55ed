// The window system of a Wayland session whose compositor tells its windows (the wlroots list,
// a KWin script of ours, our GNOME Shell extension): the lookup from the windows reported, the
// protocol behind it its own.
#pragma once

#include <memory>
#include <string>

#include "window_list/window_list.h"
#include "window_system.h"

namespace dunmoral::linux_platform {

class ListedWindowSystem final : public LinuxWindowSystem {
  public:
    // `name` is the window system's, as --backend and --list call it.
    ListedWindowSystem(std::string name, std::unique_ptr<WindowList> list,
                       std::unique_ptr<WindowListProtocol> protocol);
    ~ListedWindowSystem() override;

    // Handles are numbers of our own, counted from 1 in the order the windows are reported and
    // never given twice in one run.
    std::vector<ListedWindow> TopLevelWindows() override;
    std::string WindowTitle(WindowHandle window) override;
    // Ours bear the program's app id (as every Dunmoral window does) or belong to our process.
    bool IsOwnWindow(WindowHandle window) override;
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    bool KnowsProcesses() const override { return protocol_->KnowsProcesses(); }
    WindowHandle ForegroundWindow() override;
    std::string Name() const override { return name_; }
    void Watch(WindowHandle window) override { list_->Watch(window); }
    void WatchNewWindows(bool on) override { list_->WatchNewWindows(on); }
    bool KnowsForeground() const override { return protocol_->KnowsActive(); }
    void WatchForeground(bool on) override { list_->WatchForeground(on); }
    int EventFd() const override { return protocol_->EventFd(); }
    bool TakeWatchEvents() override;

  private:
    std::string name_;
    std::unique_ptr<WindowList> list_;
    std::unique_ptr<WindowListProtocol> protocol_;
};

}  // namespace dunmoral::linux_platform
