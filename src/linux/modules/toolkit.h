// The window toolkit and the HTTP client live in a module of their own (dunmoral-window.so),
// loaded only once the program has a window to show: a wait that ends at once or a title that
// no window bears never pays for loading Qt and libcurl.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main_form.h"
#include "services.h"
#include "types.h"
#include "window_system.h"

namespace dunmoral::linux_platform {

// Sets a taskbar text kept apart from the window's title (X11's WM_ICON_NAME); empty where the
// taskbar shows the title.
using IconNameSetter = std::function<void(WindowHandle window, const std::string& name)>;

// What the program hands the toolkit about X11; empty parts where it does not apply.
struct X11Hooks {
    IconNameSetter setIconName;  // used only where the window is an X11 one
    // Marks the window as the program's own for other Dunmorals' lookups (X11 only).
    std::function<void(WindowHandle window)> markOwn;
    // The program's Xlib handlers, put back over the ones the toolkit set at its start.
    void (*reinstallErrorHandlers)() = nullptr;
    // The lookup's connection to the display, whose end the toolkit may be the first to meet
    // (at the hand-over from the taskbar entry); -1 where X11 is not the lookup.
    int lookupConnection = -1;
    // Where the window's frame goes, when the user restored the batch wait's taskbar entry
    // there; unset: where the design puts it.
    std::optional<ScreenPoint> place;
    // Called from the loop once the window is shown (the taskbar entry then goes).
    std::function<void()> shown;
};

class Toolkit {
  public:
    virtual ~Toolkit() = default;
    virtual Desktop& GetDesktop() = 0;
    virtual HttpClient& GetHttp() = 0;
    // Whether a window can be shown here at all (a platform of the toolkit can start); false,
    // and why in `why`, where the toolkit would give up.
    virtual bool CanShowWindows(std::string& why) = 0;
    // Builds the window, shows it as the form asks and runs the loop until the quit; the
    // window is never torn down.
    virtual void Run(TApplication& application, TMainForm& form, LinuxWindowSystem& windows,
                     const X11Hooks& x11) = 0;
};

struct ProgramEndFunctions;

// The module's one entry: a toolkit for the program at `programPath`, never destroyed, that ends
// the program through the program's own functions.
using CreateToolkitFunction = Toolkit* (*)(const char* programPath,
                                           const ProgramEndFunctions* programsEnd);
inline constexpr char CreateToolkitSymbol[] = "dunmoral_create_toolkit";

}  // namespace dunmoral::linux_platform
