// The shell's open and message boxes, both owned by the main window, the wait cursor, work done
// away from the loop and the quit.
#pragma once

#include <windows.h>

#include <functional>

#include "services.h"

namespace dunmoral::win32 {

class Win32Desktop : public Desktop {
  public:
    // Posted to the main window: a task for the loop, `lParam` as PostToLoop made it.
    static constexpr UINT LoopTaskMessage = WM_APP + 2;
    // Runs the task of a LoopTaskMessage; the window procedure calls it.
    static void RunLoopTask(LPARAM task);

    // The shell's verb "Open" on the address, shown normally.
    bool OpenUrl(const std::string& url) override;
    // Shown from a message of the loop, so that no handler waits for the user meanwhile; the
    // box's own loop then delivers the timer's ticks.
    void ShowMessageBox(const std::string& message, const std::string& caption,
                        MessageButtons buttons, MessageAnswered answered) override;
    // `done` comes back as a message to the main window.
    bool RunInBackground(std::function<void()> work, std::function<void()> done) override;
    void SetBusyCursor(bool busy) override;
    // While a box is open, its loop would return to a box's caller: the process ends here.
    void PostQuitMessage(int exitCode) override;

    // The main window, once it exists: owner of the message boxes and the shell's requests.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    bool Busy() const { return busy_; }

  private:
    // Hands `task` to the loop from any thread; false when it cannot be posted.
    bool PostToLoop(std::function<void()> task);
    MessageAnswer ShowBoxNow(const std::string& message, const std::string& caption,
                             MessageButtons buttons);

    HWND mainWindow_ = nullptr;
    bool busy_ = false;
    int openBoxes_ = 0;
};

}  // namespace dunmoral::win32
