#include "platform.h"

#include <windows.h>

#include <commctrl.h>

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

// The form's timer as a thread timer, for a wait that has no window to own one. The timer's
// callback has no context of its own; the program has one such wait.
class ThreadTimer {
  public:
    explicit ThreadTimer(TApplication& application, TMainForm& form)
        : application_(application), form_(form) {
        current = this;
        peer_.onEnabled = [this](bool running) { SetRunning(running); };
        form_.Timer.AttachPeer(&peer_);
        SetRunning(form_.Timer.Enabled());
    }
    ~ThreadTimer() {
        SetRunning(false);
        form_.Timer.AttachPeer(nullptr);
        current = nullptr;
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;

  private:
    void SetRunning(bool running) {
        if (id_) KillTimer(nullptr, id_);
        id_ =
            running ? SetTimer(nullptr, 0, static_cast<UINT>(form_.Timer.Interval()), &OnTick) : 0;
    }
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
        if (current)
            current->application_.Dispatch([form = &current->form_] { form->Timer.Tick(); });
    }

    static inline ThreadTimer* current = nullptr;
    TApplication& application_;
    TMainForm& form_;
    FunctionPeer peer_;
    UINT_PTR id_ = 0;
};

// The manifest asks for common controls 6; the library must be loaded for that to hold. It is
// loaded here, once there is a window to show, not by the loader: a title that no window bears
// ends the program without it (under Wine its load was a tenth of that start).
void InitCommonControls() {
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const HMODULE library = LoadLibraryW(L"comctl32.dll");
    const auto init = library ? reinterpret_cast<Init>(reinterpret_cast<void (*)()>(
                                    GetProcAddress(library, "InitCommonControlsEx")))
                              : nullptr;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    if (init) init(&controls);
}

}  // namespace

brenutil::LocaleFacts Win32Platform::RefreshLocale() {
    return win32::RefreshLocale();
}

PlatformFacts Win32Facts() {
    return {"\\:", true, true, AnsiUpperCase, {}};
}

// The controls come to life only here, once start-up has decided that there is a window.
void Win32Platform::Run(TApplication& application, TMainForm& form) {
    const auto checkNow = [&application, &form] {
        application.Dispatch([&form] { form.AwaitedWindowChanged(); });
    };
    // A wait for a moment other than the window's end shows nothing: a window of ours could
    // take the very focus that is waited for.
    if (form.State() == WindowState::Hidden) {
        const ThreadTimer ticks(application, form);
        RunMessageLoop(nullptr, windows_.CurrentWatch(), checkNow);
        return;
    }
    InitCommonControls();
    ApplyStartupShowRequest(form);
    window_ = std::make_unique<MainWindow>(application, form, desktop_);
    desktop_.SetMainWindow(window_->Handle());
    window_->Show();
    RunMessageLoop(window_->Handle(), windows_.CurrentWatch(), checkNow);
}

}  // namespace dunmoral::win32
