// The Linux/X11 program: Xlib for the window lookup, Qt 6 Widgets for the window, libcurl.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "curl_http_client.h"
#include "posix_locale.h"
#include "posix_services.h"
#include "qt_desktop.h"
#include "qt_main_window.h"
#include "qt_watch_relay.h"
#include "startup.h"
#include "x11_window_system.h"

namespace dunmoral::linux_platform {
namespace {

class LinuxPlatform final : public Platform {
  public:
    LinuxPlatform(int argc, char** argv, X11WindowSystem& windows)
        : programPath_(argc > 0 ? argv[0] : "dunmoral"),
          commandLine_(argc, argv),
          windows_(windows),
          services_{windows_, commandLine_, http_, desktop_, clock_} {}

    brenutil::LocaleFacts RefreshLocale() override { return RefreshUserLocale(); }
    Services& GetServices() override { return services_; }
    // A shell script runs the program by its name and the quoted title.
    bool BatchExample() override { return false; }

    // The toolkit starts only here, once start-up has decided that there is a window to show.
    // The window outlives the loop: the process ends without tearing it down.
    void Run(TApplication& application, TMainForm& form) override {
        EnsureQtApplication(programPath_);
        // The toolkit has set its own handlers for a lost display; the program's go over them.
        X11WindowSystem::InstallErrorHandlers();
        RouteLostDisplayTo(&X11WindowSystem::EndForLostDisplay);
        relay_ = std::make_unique<WatchRelay>(windows_, [&application, &form] {
            application.Dispatch([&form] { form.AwaitedWindowChanged(); });
        });
        window_ = std::make_unique<MainWindow>(application, form, windows_);
        desktop_.SetMainWindow(window_.get());
        desktop_.PostPendingQuit();
        window_->ShowAsDesigned();
        QApplication::exec();
    }

  private:
    const char* programPath_;
    ArgvCommandLine commandLine_;
    X11WindowSystem& windows_;
    CurlHttpClient http_;
    QtDesktop desktop_;
    LocalClock clock_;
    Services services_;
    std::unique_ptr<WatchRelay> relay_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace
}  // namespace dunmoral::linux_platform

int main(int argc, char** argv) {
    using namespace dunmoral::linux_platform;
    auto windows = X11WindowSystem::Open();
    if (!windows) {
        std::fputs("dunmoral: cannot open the X display (is DISPLAY set?)\n", stderr);
        return 1;
    }
    LinuxPlatform platform(argc, argv, *windows);
    const int code = dunmoral::RunProgram(platform);
    // A script waits for this process to end and nothing is left to save: end it now rather
    // than after the toolkit's teardown, which takes longer than one poll interval.
    std::fflush(nullptr);
    _exit(code);
}
