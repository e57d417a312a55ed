// The program's Xlib error handling: a window that vanished between two requests of the lookup
// connection fails only that request, and a lost display ends the program with its own message.
#pragma once

#include <X11/Xlib.h>

namespace dunmoral::linux_platform {

// The connection whose vanished windows are tolerated (null: none).
void SetLookupDisplay(Display* display);
Display* LookupDisplay();

// Makes the program's Xlib handlers the process's: a lost display ends the program with its own
// message, and X errors that are not the lookup connection's go on to the handler replaced; a
// crash once the server has closed the lookup's connection is the lost display too. Call it
// again once the toolkit has started, which installs handlers of its own.
void InstallX11ErrorHandlers();

// While a trap is set, the lookup connection's requests are safe from a vanished window even
// when another library has replaced the program's handler since; that library's handler takes
// every other error meanwhile and is put back afterwards. Traps nest.
class ErrorTrap {
  public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

  private:
    XErrorHandler outerReplaced_;  // taken first, before the handler goes in front
    XErrorHandler outerHandler_;
};

}  // namespace dunmoral::linux_platform
