// Where a GUI program's text goes: the handles its caller redirected, else the caller's console,
// else a message box when someone can see it.
#pragma once

#include <windows.h>

#include <string>

#include "scoped_handle.h"
#include "startup.h"

namespace dunmoral::win32 {

// One per process, alive as long as the program: writes after start-up (during a wait) go to the
// same place as the answers at start. Standard output and standard error are decided apart, as
// a script may redirect only one of them.
class Win32Console final : public Console {
  public:
    Win32Console();

    bool WriteOut(const std::string& text) override;
    // A fault of the command line; a box shows the usage below it.
    bool WriteError(const std::string& text) override;
    // A failure that is no fault of the command line; a box shows it alone.
    void ReportFailure(const std::string& text);

  private:
    bool Write(HANDLE redirected, const std::string& text, const std::string& boxText, UINT icon);
    HANDLE CallerConsole();

    HANDLE out_;    // the redirected standard output, else null; the process owns it
    HANDLE error_;  // the same for standard error
    bool attachTried_ = false;
    ScopedKernelHandle console_;  // the caller's console screen, once attached
};

}  // namespace dunmoral::win32
