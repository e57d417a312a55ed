// The window manager's lookup, title read and foreground window, and the watch of a window.
#pragma once

#include <windows.h>

#include "services.h"
#include "window_watch.h"

namespace dunmoral::win32 {

// Window handles are 32-bit values on every Windows, also in 64-bit processes, where a
// handle is the sign-extended 32-bit value; the core keeps the low 32 bits.
WindowHandle ToWindowHandle(HWND window);
HWND ToHwnd(WindowHandle window);

// The class of the program's main window, by which another Dunmoral's window is known too.
inline constexpr wchar_t MainWindowClass[] = L"DunmoralMainWindow";

class Win32WindowSystem : public WindowSystem {
  public:
    std::vector<ListedWindow> TopLevelWindows() override;
    std::string WindowTitle(WindowHandle window) override;
    bool IsOwnWindow(WindowHandle window) override;
    std::vector<std::string> WindowClasses(WindowHandle window) override;
    std::optional<std::uint32_t> WindowProcess(WindowHandle window) override;
    WindowHandle ForegroundWindow() override;
    void Watch(WindowHandle window) override;
    void WatchNewWindows(bool on) override { watch_.WatchNewWindows(on); }
    void WatchForeground(bool on) override { watch_.WatchForeground(on); }
    // The watch of the awaited window, which the message loop serves.
    WindowWatch& CurrentWatch() { return watch_; }

  private:
    WindowWatch watch_;
};

}  // namespace dunmoral::win32
