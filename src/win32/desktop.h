// The shell's open and message boxes, both owned by the main window, the wait cursor and the
// quit.
#pragma once

#include <windows.h>

#include "services.h"

namespace dunmoral::win32 {

class Win32Desktop : public Desktop {
  public:
    // The shell's verb "Open" on the address, shown normally.
    bool OpenUrl(const std::string& url) override;
    MessageAnswer ShowMessageBox(const std::string& message, const std::string& caption,
                                 MessageButtons buttons) override;
    void SetBusyCursor(bool busy) override;
    void PostQuitMessage() override { ::PostQuitMessage(0); }

    // The main window, once it exists: owner of the message boxes and the shell's requests.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    bool Busy() const { return busy_; }

  private:
    HWND mainWindow_ = nullptr;
    bool busy_ = false;
};

}  // namespace dunmoral::win32
