// The narrow interfaces through which the core reaches the operating system.
// Each platform implements them once; the unit tests implement them with fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "types.h"

namespace dunmoral {

// The window manager's view of top-level windows; titles are UTF-8.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    // A top-level window whose whole title matches, by the window manager's comparison; 0 if none.
    virtual WindowHandle FindTopLevelWindow(const std::string& title) = 0;
    // The window's title as the platform's title buffer holds it (255 UTF-16 units on Windows,
    // 255 bytes on X11); empty when the window is gone, untitled or unreadable.
    virtual std::string WindowTitle(WindowHandle window) = 0;
    // The window the user works in now; 0 when there is none.
    virtual WindowHandle ForegroundWindow() = 0;
    // Watches `window` for its end and its title changes, so that the platform can ask the form
    // to check it at once rather than at the next tick; NoWindow ends the watch. A window that is
    // already gone when the watch starts counts as changed. Without events, the tick alone works.
    virtual void Watch(WindowHandle /*window*/) {}
    // While on, also asks for a check when a top-level window appears or is renamed (the wait
    // for a window that is not there yet).
    virtual void WatchNewWindows(bool /*on*/) {}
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

// The user's browser and mail program, message boxes, the busy cursor and the loop's quit.
class Desktop {
  public:
    virtual ~Desktop() = default;
    // Hands a web or mail address to the program the user chose for it; true when it was
    // handed on (whether that program then opened it is not known).
    virtual bool OpenUrl(const std::string& url) = 0;
    // A modal box owned by the main window once it exists; a box with Yes and No that is
    // closed any other way answers No.
    virtual MessageAnswer ShowMessageBox(const std::string& message, const std::string& caption,
                                         MessageButtons buttons) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Asks the message loop to end; returns at once and also works before the loop runs.
    virtual void PostQuitMessage() = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeOfDay LocalTimeOfDay() = 0;
    // A steady count of milliseconds, for time limits; it never goes back and goes on while the
    // machine is suspended.
    virtual std::int64_t MonotonicMilliseconds() = 0;
};

// Everything the form needs from the platform, handed over in one piece.
struct Services {
    WindowSystem& windows;
    CommandLineSource& commandLine;
    HttpClient& http;
    Desktop& desktop;
    Clock& clock;
};

}  // namespace dunmoral
