// The main form as a Win32 window: native controls mirror the core's widget models, and the
// user's input goes back to the models through the application's Dispatch.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "form_builder.h"
#include "main_form.h"
#include "scoped_handle.h"
#include "widgets.h"
#include "window_watch.h"

namespace dunmoral::win32 {

class MainWindow {
  public:
    // Creates the window and its controls and attaches them to the models; throws on failure.
    MainWindow(TApplication& application, TMainForm& form, Win32Desktop& desktop);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Handle() const { return window_; }
    // Shows the window as the form's state asks: minimised without activation, or normally.
    void Show();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void AttachPeers();
    void Detach();
    FunctionPeer& NewPeer();
    void Run(const std::function<void()>& handler);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnActivate(WPARAM wParam);
    bool OnSetCursor(HWND over, WORD hitTest);
    void SetNativeText(HWND window, const std::string& text);
    void SetTimerRunning(bool running);
    void MoveFocusFrom(HWND disabled);
    void FocusForm();
    void RestoreFocus();
    const NativeControl* ControlById(int id) const;
    const NativeControl* ControlByWindow(HWND window) const;

    TApplication& application_;
    TMainForm& form_;
    Win32Desktop& desktop_;
    FormBuilder builder_;
    HWND window_ = nullptr;
    ScopedWindow owner_;
    std::vector<NativeControl> controls_;
    std::vector<std::unique_ptr<FunctionPeer>> peers_;
    HWND savedFocus_ = nullptr;
    bool activatedOnce_ = false;
    bool settingText_ = false;  // our own text changes do not count as typing
    bool mouseDown_ = false;
};

// Runs the message loop until WM_QUIT; keys go through the dialog manager first (Tab, Enter).
// Between messages it serves the watch: `checkNow` runs when the awaited window has changed.
void RunMessageLoop(HWND dialogWindow, WindowWatch& watch, const std::function<void()>& checkNow);

}  // namespace dunmoral::win32
