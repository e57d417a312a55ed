#include "platform.h"

#include "win32_api.h"

#include "main_window.h"
#include "user_locale.h"

namespace dunmoral::win32 {
namespace {

// The caller's show request: a minimised start (such as "start /min") keeps the form
// minimised, a maximised one maximises it.
void ApplyStartupShowRequest(TMainForm& form) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return;
    switch (startup.wShowWindow) {
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_FORCEMINIMIZE:
            form.SetState(WindowState::Minimized);
            break;
        case SW_SHOWMAXIMIZED:
            if (form.State() == WindowState::Normal) form.SetState(WindowState::Maximized);
            break;
        default:
            break;
    }
}

}  // namespace

brenutil::LocaleFacts Win32Platform::RefreshLocale() {
    return win32::RefreshLocale();
}

zusatz::UpperCaseFn Win32Platform::UpperCase() {
    return AnsiUpperCase;
}

void Win32Platform::Run(TApplication& application, TMainForm& form) {
    ApplyStartupShowRequest(form);
    MainWindow window(application, form, desktop_);
    form.SetNativeHandle(ToWindowHandle(window.Handle()));
    desktop_.SetMainWindow(window.Handle());
    window.Show();
    RunMessageLoop(window.Handle());
    desktop_.SetMainWindow(nullptr);
}

}  // namespace dunmoral::win32
