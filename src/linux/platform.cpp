#include "platform.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "wait_loop/wait_loop.h"
#include "window_system_choice.h"
#include "x11/x11_error_trap.h"
#include "x11/x11_taskbar_wait.h"
#include "x11/x11_window_system.h"

namespace dunmoral::linux_platform {

namespace {

// Whole, and at once: a script may read the line while the wait goes on. A stream's error stays
// set once it happened; each write is judged by itself.
bool WriteWhole(std::FILE* stream, const std::string& text) {
    std::clearerr(stream);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    return !std::ferror(stream);
}

}  // namespace

bool StandardStreams::WriteOut(const std::string& text) {
    return WriteWhole(stdout, text);
}

bool StandardStreams::WriteError(const std::string& text) {
    return WriteWhole(stderr, text);
}

PlatformFacts LinuxFacts() {
    return {"/", false, false, zusatz::AsciiUpperCase, WindowSystemNames()};
}

LinuxPlatform::LinuxPlatform(int argc, char** argv, LinuxWindowSystem& windows,
                             X11WindowSystem* x11)
    : programPath_(argc > 0 ? argv[0] : "dunmoral"),
      commandLine_(argc, argv),
      windows_(windows),
      x11_(x11),
      toolkit_(programPath_),
      services_{windows_, commandLine_, toolkit_, toolkit_, clock_, console_} {}

LinuxPlatform::~LinuxPlatform() = default;

brenutil::LocaleFacts LinuxPlatform::RefreshLocale() {
    return RefreshUserLocale();
}

PlatformFacts LinuxPlatform::Facts() {
    return LinuxFacts();
}

// The toolkit is loaded only here, once start-up has decided that there is a window, and a
// minimised batch wait on X11 loads it only when the user restores the wait's taskbar entry.
void LinuxPlatform::Run(TApplication& application, TMainForm& form) {
    X11Hooks x11;
    // X11 keeps a taskbar text apart from the title; on Wayland the taskbar shows the title.
    if (x11_) {
        x11.setIconName = [service = x11_](WindowHandle window, const std::string& name) {
            service->SetIconName(window, name);
        };
        x11.markOwn = [service = x11_](WindowHandle window) { service->MarkOwn(window); };
        x11.lookupConnection = x11_->EventFd();
        x11.reinstallErrorHandlers = &InstallX11ErrorHandlers;
    }
    // A wait for a moment other than the window's end shows nothing: no toolkit.
    if (form.State() == WindowState::Hidden) {
        RunWaitLoop(application, form, windows_);
        return;
    }
    // Only an X11 session: in a Wayland one, X11 is the lookup's and not the taskbar's.
    const bool x11Session = x11_ && static_cast<LinuxWindowSystem*>(x11_) == &windows_;
    if (x11Session && form.State() == WindowState::Minimized &&
        !WaitInTaskbarEntry(application, form, x11))
        return;
    std::string failure;
    if (form.State() == WindowState::Minimized && !toolkit_.TryLoadWindows(failure)) {
        // The wait is the job: it goes on, with nothing to show it.
        std::fprintf(stderr, "dunmoral: the wait goes on without a window (%s)\n", failure.c_str());
        RunWaitLoop(application, form, windows_);
        return;
    }
    toolkit_.Run(application, form, windows_, x11);
}

bool LinuxPlatform::WaitInTaskbarEntry(TApplication& application, TMainForm& form,
                                       X11Hooks& hooks) {
    entry_ = std::make_unique<X11TaskbarEntry>(x11_->Connection(), x11_->WindowManagerRunning(),
                                               programPath_, form.Text(), application.Text());
    for (;;) {
        if (RunTaskbarWait(application, form, *x11_, *entry_) == TaskbarWaitEnd::Quit) return false;
        std::string failure;
        if (toolkit_.TryLoadWindows(failure)) break;
        // Nobody asked to end the wait: it goes on in the entry, back in the taskbar.
        std::fprintf(stderr, "dunmoral: cannot show the window, the wait goes on (%s)\n",
                     failure.c_str());
        entry_->Iconify();
    }
    form.SetState(WindowState::Normal);
    hooks.place = entry_->RestorePlace();
    // Until the window replaces it, the entry is what the user sees: closing it ends the
    // program as closing the window does (its events are read once the toolkit's loop runs).
    x11_->SetEventListener([this, &application, &form](const XEvent& event) {
        if (entry_->Interpret(event) == X11TaskbarEntry::Request::Close)
            application.Dispatch([&form] { form.CloseByUser(); });
    });
    hooks.shown = [this] {
        x11_->SetEventListener(nullptr);
        entry_->Destroy();
    };
    return true;
}

}  // namespace dunmoral::linux_platform
