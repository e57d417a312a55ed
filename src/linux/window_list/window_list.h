// The windows that a Wayland-side window system reports, kept for the lookup: what the wlroots
// list, KWin and GNOME Shell services share. Each service only turns its protocol into reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services.h"

namespace dunmoral::linux_platform {

struct ReportedWindow {
    std::string key;  // the service's own name for the window
    WindowHandle handle = NoWindow;
    std::string title;
    std::string appClass;  // a Wayland app id or an X11 class; empty when not known
    std::optional<std::uint32_t> process;
};

// Every report is complete when made: a protocol that sends a window's facts one by one holds
// them until it says they are complete. Texts that are not UTF-8 are kept with U+FFFD for each
// bad byte, so they can be shown and compared.
class WindowList {
  public:
    // Adds the window, or replaces every fact of one already listed.
    void Report(const std::string& key, const std::string& title, const std::string& appClass,
                std::optional<std::uint32_t> process);
    void ReportTitle(const std::string& key, const std::string& title);
    // The window the user works in now; an empty key or an unknown one: none.
    void ReportActive(const std::string& key);
    void ReportClosed(const std::string& key);

    // In the order the windows were first reported.
    const std::vector<ReportedWindow>& Windows() const { return windows_; }
    const ReportedWindow* Find(WindowHandle window) const;
    WindowHandle Active() const { return active_; }

    // Watches `window` for its end and its title changes (NoWindow ends the watch); a window
    // that is not listed counts as changed at once.
    void Watch(WindowHandle window);
    // While on, a window that appears, is renamed or ends counts as a change too.
    void WatchNewWindows(bool on) { watchingNewWindows_ = on; }
    // While on, a change of the active window counts as a change too.
    void WatchForeground(bool on) { watchingForeground_ = on; }
    // True once, when a watched change has been reported since the last call.
    bool TakeChange();

  private:
    ReportedWindow* FindKey(const std::string& key);
    void NoteChange(WindowHandle window);

    std::vector<ReportedWindow> windows_;
    WindowHandle nextHandle_ = 1;
    WindowHandle active_ = NoWindow;
    WindowHandle watched_ = NoWindow;
    bool watchingNewWindows_ = false;
    bool watchingForeground_ = false;
    bool changed_ = false;
};

// What a Wayland-side service speaks to its compositor; it reports into a WindowList.
class WindowListProtocol {
  public:
    virtual ~WindowListProtocol() = default;
    // Readable when something has arrived from the compositor.
    virtual int EventFd() const = 0;
    // Reports whatever has arrived; never blocks. A lost connection ends the program.
    virtual void DispatchArrived() = 0;
    // Returns once everything the compositor had said when it was called has been reported.
    virtual void Synchronise() = 0;
    virtual bool KnowsProcesses() const = 0;
    // Whether the compositor tells which window is active.
    virtual bool KnowsActive() const { return true; }
};

}  // namespace dunmoral::linux_platform
