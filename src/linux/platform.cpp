#include "platform.h"

#include <cstdio>

#include "x11_window_system.h"

namespace dunmoral::linux_platform {

void StandardStreams::WriteOut(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);  // a script may read the line while the wait goes on
}

void StandardStreams::WriteError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

PlatformFacts LinuxFacts() {
    return {"/", false, false, zusatz::AsciiUpperCase};
}

LinuxPlatform::LinuxPlatform(int argc, char** argv, LinuxWindowSystem& windows,
                             X11WindowSystem* x11)
    : commandLine_(argc, argv),
      windows_(windows),
      x11_(x11),
      toolkit_(argc > 0 ? argv[0] : "dunmoral"),
      services_{windows_, commandLine_, toolkit_, toolkit_, clock_, console_} {}

brenutil::LocaleFacts LinuxPlatform::RefreshLocale() {
    return RefreshUserLocale();
}

PlatformFacts LinuxPlatform::Facts() {
    return LinuxFacts();
}

// The toolkit is loaded only here, once start-up has decided that there is a window.
void LinuxPlatform::Run(TApplication& application, TMainForm& form) {
    X11Hooks x11;
    // X11 keeps a taskbar text apart from the title; on Wayland the taskbar shows the title.
    if (x11_) {
        x11.setIconName = [service = x11_](WindowHandle window, const std::string& name) {
            service->SetIconName(window, name);
        };
        x11.reinstallErrorHandlers = &X11WindowSystem::InstallErrorHandlers;
    }
    toolkit_.Run(application, form, windows_, x11);
}

}  // namespace dunmoral::linux_platform
