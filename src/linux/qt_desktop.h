// The shell, message boxes, the busy cursor and the quit request, for the Qt window.
#pragma once

#include <string>

#include "services.h"

class QWidget;

namespace dunmoral::linux_platform {

class QtDesktop final : public Desktop {
  public:
    // The window that owns the message boxes; null before the window exists.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

    // Hands the URL or file to xdg-open as one argument; true when xdg-open could be started.
    bool ShellOpen(WindowHandle owner, const std::string& file, const std::string& parameters,
                   int showCommand) override;
    int ShowMessageBox(const std::string& message, const std::string& caption, int flags) override;
    void SetBusyCursor(bool busy) override;
    void PostQuitMessage() override;

  private:
    QWidget* mainWindow_ = nullptr;
    bool busy_ = false;
};

}  // namespace dunmoral::linux_platform
