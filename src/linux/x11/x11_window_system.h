// The window manager's view of top-level windows over EWMH, on a connection of its own: opened
// by Xlib, whose connection the taskbar entry and the toolkit's hooks use, and read over xcb
// in batches (x11_reader.h); while a wait looks for a window or follows every match, the list
// is kept from the events (x11_kept_list.h).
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
struct xcb_connection_t;

namespace dunmoral::linux_platform {

class X11Reader;
class KeptWindowList;

class X11WindowSystem final : public LinuxWindowSystem {
  public:
    // Connects to the display named by DISPLAY as the window system `name`; null when there is
    // none. Its connection is the one whose vanished windows the error handlers tolerate.
    static std::unique_ptr<X11WindowSystem> Open(const char* name);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    std::vector<ListedWindow> TopLevelWindows() override;
    // Outside a kept list, the clients are filtered before their titles are read.
    std::vector<ListedWindow> TopLevelWindowsWhere(const WindowFilter& keep) override;
    // Outside a kept list, the titles and the facts in one batch.
    std::vector<FoundWindow> TopLevelWindowsWithFacts(unsigned wanted) override;
    std::string WindowTitle(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle window) override;
    // Both parts of WM_CLASS: the instance name, then the class name.
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    // _NET_WM_PID, which most programs set.
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    std::vector<WindowFacts> ReadFacts(const std::vector<WindowHandle>& windows,
                                       unsigned wanted) override;
    std::vector<std::string> WindowTitles(const std::vector<WindowHandle>& windows) override;
    std::optional<std::uint64_t> KeptListVersion() override;
    WindowHandle ForegroundWindow() override;
    std::string Name() const override { return name_; }
    // Selects the window's destruction and property changes on this connection.
    void Watch(WindowHandle window) override;
    // Selects the root's client list, its children's mapping and end, and every listed client's
    // title on this connection.
    void WatchNewWindows(bool on) override;
    void WatchForeground(bool on) override;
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
    X11WindowSystem(const char* name, _XDisplay* display);

    std::vector<ListedWindow> Titled(const std::vector<unsigned int>& clients);
    std::uint32_t MaskFor(unsigned long window) const;
    std::uint32_t RootMask() const;
    std::vector<bool> SelectFor(const std::vector<unsigned int>& windows);
    bool OfThisConnection(unsigned long window) const;
    void FollowManagerCheck();
    bool Take(const _XEvent& event);
    bool TakeProperty(const _XEvent& event);
    bool IsTitle(unsigned long property) const;
    bool IsFact(unsigned long property) const;
    unsigned long TopLevelOf(unsigned long window);

    std::string name_;
    _XDisplay* display_;
    xcb_connection_t* connection_;
    std::unique_ptr<X11Reader> reader_;
    std::unique_ptr<KeptWindowList> kept_;
    unsigned long watched_ = 0;
    bool watchedChanged_ = false;  // seen before the loop could read it (gone at the start)
    bool watchingNewWindows_ = false;
    bool watchingForeground_ = false;
    unsigned long managerCheck_ = 0;  // the window manager's check window, its end selected
    std::function<void(const _XEvent&)> eventListener_;
};

}  // namespace dunmoral::linux_platform
