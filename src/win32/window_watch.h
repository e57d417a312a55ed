// What the system tells about the awaited window between two ticks: its destruction or a new
// title (a WinEvent hook), and the end of the process that owns it (a handle the message loop
// waits on). Either makes the loop check the window at once; the tick remains the rule.
#pragma once

#include <windows.h>

#include <array>

#include "scoped_handle.h"

namespace dunmoral::win32 {

class WindowWatch {
  public:
    WindowWatch() = default;
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Watches `window` instead of the one watched before; a window already gone counts as changed.
    void Start(HWND window);
    void Stop();
    // While on, a window of another program that is shown, renamed or destroyed counts as a
    // change too.
    void WatchNewWindows(bool on);
    // While on, another window becoming the foreground one counts as a change too.
    void WatchForeground(bool on);
    // True when the window may have ended or changed its title since the last call. The hook's
    // events arrive while the thread retrieves messages.
    bool TakeChange();
    // The owning process while the loop should wait for its end; null when there is none.
    HANDLE Process() const { return process_.Get(); }
    // The loop saw the process end: one more check, and the handle is not waited on again.
    void ProcessEnded();

  private:
    bool WatchingAllWindows() const;
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);

    HWND window_ = nullptr;
    std::array<HWINEVENTHOOK, 2> hooks_{};
    std::array<HWINEVENTHOOK, 3> newWindowHooks_{};
    std::array<HWINEVENTHOOK, 1> foregroundHooks_{};
    ScopedKernelHandle process_;
    bool changed_ = false;
};

}  // namespace dunmoral::win32
