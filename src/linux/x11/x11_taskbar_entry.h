// The minimised batch wait's taskbar entry on X11: a plain window of the program's own on the
// lookup connection, iconic from the start, so that a wait nobody looks at loads no toolkit.
#pragma once

#include <optional>
#include <string>

#include "types.h"

struct _XDisplay;
union _XEvent;

namespace dunmoral::linux_platform {

class X11TaskbarEntry {
  public:
    // What one of the entry's events asks of the program.
    enum class Request { Nothing, Restore, Close };

    // Creates the entry with the window's texts and asks for it iconic. Without a window
    // manager nothing could show an entry, so the window stays unmapped until a client maps it.
    // `programPath` names the program in WM_CLASS, as the toolkit's window does.
    X11TaskbarEntry(_XDisplay* display, bool windowManagerRunning, const char* programPath,
                    const std::string& title, const std::string& taskbarText);
    // The window goes with the connection when the process ends; Destroy hands it over earlier.
    ~X11TaskbarEntry() = default;
    X11TaskbarEntry(const X11TaskbarEntry&) = delete;
    X11TaskbarEntry& operator=(const X11TaskbarEntry&) = delete;

    void SetTitle(const std::string& title);              // WM_NAME and _NET_WM_NAME
    void SetTaskbarText(const std::string& taskbarText);  // WM_ICON_NAME and _NET_WM_ICON_NAME
    // The user restored the entry (mapped, or no longer hidden), or closed it.
    Request Interpret(const _XEvent& event);
    // Back to the taskbar, after a restore that could not show the window.
    void Iconify();
    // Where the window manager's frame of the entry stood while it was hidden (else where it
    // stands now): the place for the window that replaces it; nullopt once it is gone.
    std::optional<ScreenPoint> RestorePlace();
    void Destroy();

  private:
    void InternAtoms();
    void SetIdentity(const char* programPath);
    void SetHints();
    void SetTextProperties(unsigned long icccmName, unsigned long netName, const std::string& text);
    bool IsHidden();
    std::optional<ScreenPoint> FramePlace();

    _XDisplay* display_;
    unsigned long window_ = 0;
    int screen_ = 0;
    bool windowManagerRunning_;
    bool seenHidden_ = false;  // the window manager has shown that it reads the hidden state
    std::optional<ScreenPoint> iconicPlace_;
    struct AtomValues {
        unsigned long wmProtocols, wmDeleteWindow, netWmName, netWmIconName, netWmState,
            netWmStateHidden, netWmPid, netWmIcon, netWmWindowType, netWmWindowTypeNormal,
            netFrameExtents, utf8String, ownWindow;
    } atoms_{};
};

}  // namespace dunmoral::linux_platform
