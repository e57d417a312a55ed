// The Linux program: a Wayland compositor's window list or Xlib for the window lookup, Qt 6
// Widgets for the window, libcurl.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "posix_locale.h"
#include "posix_services.h"
#include "startup.h"
#include "toolkit_loader.h"
#include "wayland_window_system.h"
#include "x11_window_system.h"
#include "xwayland_note.h"

namespace dunmoral::linux_platform {
namespace {

// POSIX paths; a shell script runs the program by its name and the quoted title, with the
// options written the POSIX way.
PlatformFacts LinuxFacts() {
    return {"/", false, false, zusatz::AsciiUpperCase};
}

class LinuxPlatform final : public Platform {
  public:
    // `x11` is the X11 service when it is the one in use, else null.
    LinuxPlatform(int argc, char** argv, LinuxWindowSystem& windows, X11WindowSystem* x11)
        : commandLine_(argc, argv),
          windows_(windows),
          x11_(x11),
          toolkit_(argc > 0 ? argv[0] : "dunmoral"),
          services_{windows_, commandLine_, toolkit_, toolkit_, clock_} {}

    brenutil::LocaleFacts RefreshLocale() override { return RefreshUserLocale(); }
    Services& GetServices() override { return services_; }
    PlatformFacts Facts() override { return LinuxFacts(); }

    // The toolkit is loaded only here, once start-up has decided that there is a window.
    void Run(TApplication& application, TMainForm& form) override {
        X11Hooks x11;
        x11.endForLostDisplay = &X11WindowSystem::EndForLostDisplay;
        // X11 keeps a taskbar text apart from the title; on Wayland the taskbar shows the title.
        if (x11_) {
            x11.setIconName = [service = x11_](WindowHandle window, const std::string& name) {
                service->SetIconName(window, name);
            };
            x11.reinstallErrorHandlers = &X11WindowSystem::InstallErrorHandlers;
        }
        toolkit_.Run(application, form, windows_, x11);
    }

  private:
    ArgvCommandLine commandLine_;
    LinuxWindowSystem& windows_;
    X11WindowSystem* x11_;
    ToolkitLoader toolkit_;
    LocalClock clock_;
    Services services_;
};

class StandardStreams final : public Console {
  public:
    void WriteOut(const std::string& text) override { std::fputs(text.c_str(), stdout); }
    void WriteError(const std::string& text) override { std::fputs(text.c_str(), stderr); }
};

// The one place that chooses the window system: the compositor's window list in a Wayland
// session that offers it, else X11 (in a Wayland session only XWayland windows, with a note).
struct WindowSystems {
    std::unique_ptr<WaylandWindowSystem> wayland;
    std::unique_ptr<X11WindowSystem> x11;
    std::unique_ptr<XWaylandNote> note;
    LinuxWindowSystem* chosen = nullptr;
};

bool OpenWindowSystem(WindowSystems& systems) {
    auto availability = WaylandWindowSystem::Availability::NoCompositor;
    systems.wayland = WaylandWindowSystem::Open(availability);
    if (systems.wayland) {
        systems.chosen = systems.wayland.get();
        return true;
    }
    const bool waylandSession = availability == WaylandWindowSystem::Availability::NoWindowList;
    systems.x11 = X11WindowSystem::Open();
    if (!systems.x11) {
        std::fputs(waylandSession
                       ? "dunmoral: this Wayland compositor does not let programs see its windows "
                         "(no zwlr_foreign_toplevel_manager_v1), and there is no X display\n"
                       : "dunmoral: cannot open a Wayland or X display (is WAYLAND_DISPLAY or "
                         "DISPLAY set?)\n",
                   stderr);
        return false;
    }
    systems.chosen = systems.x11.get();
    if (waylandSession) {
        systems.note = std::make_unique<XWaylandNote>(*systems.x11);
        systems.chosen = systems.note.get();
    }
    return true;
}

}  // namespace
}  // namespace dunmoral::linux_platform

int main(int argc, char** argv) {
    using namespace dunmoral::linux_platform;
    {
        ArgvCommandLine commandLine(argc, argv);
        StandardStreams console;
        if (const auto code = dunmoral::AnswerRequest(commandLine, LinuxFacts(), console))
            return *code;
    }
    WindowSystems windows;
    if (!OpenWindowSystem(windows)) return 1;
    LinuxPlatform platform(argc, argv, *windows.chosen, windows.x11.get());
    const int code = dunmoral::RunProgram(platform);
    // A script waits for this process to end and nothing is left to save: end it now rather
    // than after the toolkit's teardown, which takes longer than one poll interval.
    std::fflush(nullptr);
    _exit(code);
}
