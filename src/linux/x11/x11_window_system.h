// The window manager's view of top-level windows over Xlib and EWMH, on a connection of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "window_system.h"

struct _XDisplay;
union _XEvent;

namespace dunmoral::linux_platform {

class X11WindowSystem final : public LinuxWindowSystem {
  public:
    // Connects to the display named by DISPLAY as the window system `name`; null when there is
    // none. Its connection is the one whose vanished windows the error handlers tolerate.
    static std::unique_ptr<X11WindowSystem> Open(const char* name);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    std::vector<ListedWindow> TopLevelWindows() override;
    std::string WindowTitle(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle window) override;
    // Both parts of WM_CLASS: the instance name, then the class name.
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    // _NET_WM_PID, which most programs set.
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    WindowHandle ForegroundWindow() override;
    std::string Name() const override { return name_; }
    // Selects the window's destruction and property changes on this connection.
    void Watch(WindowHandle window) override;
    // Selects the root's client list, its children's mapping and end, and every listed client's
    // title on this connection.
    void WatchNewWindows(bool on) override;
    int EventFd() const override;
    bool TakeWatchEvents() override;
    bool HasQueuedEvents() override;

    // Marks a window of the program's own as one, whatever the program's file name.
    void MarkOwn(WindowHandle window);
    // Sets WM_ICON_NAME, the taskbar text of older window managers, which the toolkit leaves unset.
    void SetIconName(WindowHandle window, const std::string& name);

    // The connection, for a window of the program's own on it (the batch wait's taskbar entry).
    _XDisplay* Connection() const { return display_; }
    // A window manager runs: it owns the screen's manager selection or announces itself.
    bool WindowManagerRunning();
    // Every event that TakeWatchEvents reads is also handed to `listener` (empty: none).
    void SetEventListener(std::function<void(const _XEvent&)> listener);

  private:
    struct Atoms;  // the atoms that the service uses, interned once
    X11WindowSystem(const char* name, _XDisplay* display, std::unique_ptr<Atoms> atoms);

    bool Exists(unsigned long window);
    // The title as UTF-8, read up to maxBytes; nullopt when it cannot be read.
    std::optional<std::string> ReadTitle(unsigned long window, long maxBytes);
    bool CheckWindowLives();
    bool WindowManagerSupports(unsigned long feature);
    std::vector<unsigned long> TopLevelClients();
    unsigned long ClientOf(unsigned long frame, int depth);
    unsigned long TopLevelOf(unsigned long window);
    bool EndsOrRetitlesWatched(const _XEvent& event) const;
    bool ShowsNewWindow(const _XEvent& event) const;
    bool RenamesListed(const _XEvent& event) const;
    bool IsTitle(unsigned long property) const;
    void FollowClientTitles();

    std::string name_;
    _XDisplay* display_;
    unsigned long root_;
    std::unique_ptr<Atoms> atoms_;
    unsigned long watched_ = 0;
    bool watchedChanged_ = false;  // seen before the loop could read it (gone at the start)
    bool watchingNewWindows_ = false;
    std::set<unsigned long> renameWatched_;  // clients whose title changes wake a search
    std::function<void(const _XEvent&)> eventListener_;
};

}  // namespace dunmoral::linux_platform
