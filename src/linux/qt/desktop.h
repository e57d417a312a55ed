// The opener of addresses, message boxes, the busy cursor and the quit request, for the Qt window.
#pragma once

#include <string>

#include "services.h"

class QWidget;

namespace dunmoral::linux_platform {

class QtDesktop final : public Desktop {
  public:
    // The window that owns the message boxes; null before the window exists.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

    // Hands the address to xdg-open as its one argument; true when xdg-open could be started.
    bool OpenUrl(const std::string& url) override;
    // Shown without a loop of its own: the application's loop serves it and everything else.
    void ShowMessageBox(const std::string& message, const std::string& caption,
                        MessageButtons buttons, MessageAnswered answered) override;
    // `done` is queued to the application's loop from the work's thread.
    bool RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void SetBusyCursor(bool busy) override;
    // Queued in the loop; one posted before the application exists ends the loop at its start.
    // No loop of ours runs inside another, so the loop's end is the program's.
    void PostQuitMessage(int exitCode) override;
    // Hands a quit posted before the application existed to it; call once it exists.
    void PostPendingQuit();

  private:
    bool quitPending_ = false;
    QWidget* mainWindow_ = nullptr;
    bool busy_ = false;
};

}  // namespace dunmoral::linux_platform
