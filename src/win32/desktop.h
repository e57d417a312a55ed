// The shell's open, message boxes owned by the main window, the wait cursor and the quit.
#pragma once

#include "win32_api.h"

#include "services.h"

namespace dunmoral::win32 {

class Win32Desktop : public Desktop {
  public:
    bool ShellOpen(WindowHandle owner, const std::string& file, const std::string& parameters,
                   int showCommand) override;
    int ShowMessageBox(const std::string& message, const std::string& caption, int flags) override;
    void SetBusyCursor(bool busy) override;
    void PostQuitMessage() override { ::PostQuitMessage(0); }

    // The main window, once it exists: owner of the message boxes.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    bool Busy() const { return busy_; }

  private:
    HWND mainWindow_ = nullptr;
    bool busy_ = false;
};

}  // namespace dunmoral::win32
