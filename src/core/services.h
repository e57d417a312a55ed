// The narrow interfaces through which the core reaches the operating system.
// Each platform implements them once; the unit tests implement them with fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "types.h"

namespace dunmoral {

// A top-level window as the window manager lists it.
struct ListedWindow {
    WindowHandle handle = NoWindow;
    // UTF-8; at least its first 255 characters when it is longer (the core cuts it), so that
    // a title longer than the title buffer can be told from one that fills it.
    std::string title;
};

// What a lookup may need to know of a window besides its title; each is read only when asked.
enum WindowFact : unsigned {
    FactClasses = 1u,  // WindowClasses
    FactProcess = 2u,  // WindowProcess
    FactOwn = 4u,      // IsOwnWindow
};
struct WindowFacts {
    std::vector<std::string> classes;
    std::optional<std::uint32_t> process;
    bool own = false;
};

// A listed window with the facts read of it; of a window that a lookup found, those that the
// criteria and the own-window check needed, and those the caller asked for besides.
struct FoundWindow : ListedWindow {
    WindowFacts facts;
};

// The window manager's view of top-level windows; titles are UTF-8. It reports what the
// session says of its windows; which of them match what is looked for is the core's rule.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // The top-level windows that the window manager lists, topmost first where it tells the
    // order. A window that vanishes while the list is read is left out.
    virtual std::vector<ListedWindow> TopLevelWindows() = 0;
    // The window's title as ListedWindow holds it; empty when the window is gone, untitled or
    // unreadable.
    virtual std::string WindowTitle(WindowHandle window) = 0;
    // True for a window of this program (its own windows never match a lookup).
    virtual bool IsOwnWindow(WindowHandle window) = 0;
    // The window's class names: X11's WM_CLASS instance and class, a Wayland app id, the Windows
    // class name; none when it is gone or has none.
    virtual std::vector<std::string> WindowClasses(WindowHandle window) = 0;
    // The process that owns the window; nullopt when the session does not tell.
    virtual std::optional<std::uint32_t> WindowProcess(WindowHandle window) = 0;
    // The facts in `wanted` (WindowFact bits) of many windows at once, in their order, each as
    // the calls above read it. A window system that can ask for them together does: one window
    // at a time, a lookup among thousands would wait for thousands of answers in turn.
    virtual std::vector<WindowFacts> ReadFacts(const std::vector<WindowHandle>& windows,
                                               unsigned wanted);
    // The titles of many windows at once, as WindowTitle reads each.
    virtual std::vector<std::string> WindowTitles(const std::vector<WindowHandle>& windows);
    // The windows of TopLevelWindows for which `keep` holds, which is given their handles, in
    // the list's order, before any title is read: where each title costs a request of its own
    // (X11), a lookup by class or process alone then reads the titles of only the windows it
    // keeps. By default the list is read whole, then filtered.
    using WindowFilter = std::function<std::vector<bool>(const std::vector<WindowHandle>&)>;
    virtual std::vector<ListedWindow> TopLevelWindowsWhere(const WindowFilter& keep);
    // The windows of TopLevelWindows with the facts in `wanted` of each, as ReadFacts reads them.
    // A window system that can ask for the titles and the facts together does (X11: one batch
    // of requests rather than the titles' and then the facts').
    virtual std::vector<FoundWindow> TopLevelWindowsWithFacts(unsigned wanted);
    // While a list is kept up to date from the session's events (see WatchNewWindows): its
    // version, which changes whenever the list or a listed title or fact may have changed, so
    // that a lookup repeated over the same list can keep its answer. Pending changes are read
    // first. Nullopt while the list is read anew for every lookup.
    virtual std::optional<std::uint64_t> KeptListVersion() { return std::nullopt; }
    // False where the session never tells a window's process (the wlroots and ext lists).
    virtual bool KnowsProcesses() const { return true; }
    // The window the user works in now; 0 when there is none.
    virtual WindowHandle ForegroundWindow() = 0;
    // A lookup found no window: a window system that sees only part of the session's windows
    // may say so.
    virtual void NothingFound() {}
    // False where only part of the session's windows can be seen (X11 in a Wayland session): a
    // window not found there may well be open.
    virtual bool SeesEveryWindow() const { return true; }
    // The name that --list gives and --backend takes; empty where the platform has one only.
    virtual std::string Name() const { return {}; }
    // Watches `window` for its end and its title changes, so that the platform can ask the form
    // to check it at once rather than at the next tick; NoWindow ends the watch. A window that is
    // already gone when the watch starts counts as changed. Without events, the tick alone works.
    virtual void Watch(WindowHandle /*window*/) {}
    // While on, also asks for a check when a top-level window appears, is renamed or goes away
    // (the wait for a window that is not there yet, or for every window that matches).
    virtual void WatchNewWindows(bool /*on*/) {}
    // False where the session never tells which window is active (the ext window list).
    virtual bool KnowsForeground() const { return true; }
    // While on, also asks for a check when the active window changes (the wait for a window to
    // become active or to lose the focus). Without events, the tick alone works.
    virtual void WatchForeground(bool /*on*/) {}
};

// How the process was started.
class CommandLineSource {
  public:
    virtual ~CommandLineSource() = default;
    // The shell's split of the command line, program name first; nullopt when it gives no list.
    virtual std::optional<std::vector<std::string>> ShellArguments() = 0;
    // The command line as saved at process start, in UTF-8 (empty when there was none).
    virtual std::string SavedCommandLine() = 0;
    // The full path of the running program's file.
    virtual std::string ModulePath() = 0;
};

// One open HTTP response whose body is handed out in order.
class HttpResponse {
  public:
    virtual ~HttpResponse() = default;
    // Copies up to `size` bytes of the body into `buffer`: the count, 0 at the end, -1 on failure.
    virtual int Read(char* buffer, int size) = 0;
};

// What one fetch may cost at most, so that a dead or hostile server can neither freeze the
// program nor exhaust its memory. Hitting a limit fails the fetch (or the read at that point).
// One decision for every platform: the release page is a few KB, fetched while the user waits.
struct HttpLimits {
    std::int64_t connectMilliseconds = 10'000;
    std::int64_t stalledMilliseconds = 10'000;  // no byte sent or received for this long
    std::int64_t totalMilliseconds = 20'000;    // from the request to the body's last byte
    std::int64_t maxBodyBytes = 16LL * 1024 * 1024;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Sends a GET for `url` with the given agent name; null when no response can be had.
    virtual std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) = 0;
};

// The buttons a message box offers, and the one the user pressed.
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };
using MessageAnswered = std::function<void(MessageAnswer)>;

// The user's browser and mail program, message boxes, the busy cursor, work done away from the
// loop and the loop's quit. Nothing here blocks the loop: the wait's checks go on meanwhile.
class Desktop {
  public:
    virtual ~Desktop() = default;
    // Hands a web or mail address to the program the user chose for it; true when it was
    // handed on (whether that program then opened it is not known).
    virtual bool OpenUrl(const std::string& url) = 0;
    // A modal box owned by the main window once it exists. Returns at once: the loop shows the
    // box and goes on handling the timer and the watch while it is open; once the user closes
    // it, the loop calls `answered` (when given). A box with Yes and No that is closed any other
    // way answers No. Before the main window exists, the box may be shown and answered within
    // the call (nothing else runs yet).
    virtual void ShowMessageBox(const std::string& message, const std::string& caption,
                                MessageButtons buttons, MessageAnswered answered) = 0;
    // Runs `work` on a thread of its own, then `done` from the loop; `work` must touch nothing
    // that the loop's handlers use. False, with neither run, when no thread can be had. The end
    // of the program waits for neither.
    virtual bool RunInBackground(std::function<void()> work, std::function<void()> done) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Asks the message loop to end, the program with `exitCode`; works before the loop runs.
    // While a box is open the process may end within the call: nothing after it may matter.
    virtual void PostQuitMessage(int exitCode) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeOfDay LocalTimeOfDay() = 0;
    // A steady count of milliseconds, for time limits; it never goes back and goes on while the
    // machine is suspended.
    virtual std::int64_t MonotonicMilliseconds() = 0;
};

// The caller's standard output and error: the answers to --help, --version and --list, the
// windows --print names, and the faults of a command line.
class Console {
  public:
    virtual ~Console() = default;
    // False when the text could not be written whole where it was to go (a reader that has
    // gone, a full disk): a script that asked for it must not take the run for a success.
    virtual bool WriteOut(const std::string& text) = 0;
    virtual bool WriteError(const std::string& text) = 0;
};

// Everything the form needs from the platform, handed over in one piece.
struct Services {
    WindowSystem& windows;
    CommandLineSource& commandLine;
    HttpClient& http;
    Desktop& desktop;
    Clock& clock;
    Console& console;
};

}  // namespace dunmoral
