// The Linux platform: the services, the locale refresh, and the window toolkit loaded to run
// the window.
#pragma once

#include "clock.h"
#include "command_line_source.h"
#include "startup.h"
#include "toolkit_loader.h"
#include "user_locale.h"
#include "window_system.h"

namespace dunmoral::linux_platform {

// POSIX paths; a shell script runs the program by its name and the quoted title, with the
// options written the POSIX way.
PlatformFacts LinuxFacts();

// The process's standard output and error.
class StandardStreams final : public Console {
  public:
    void WriteOut(const std::string& text) override;
    void WriteError(const std::string& text) override;
};

class LinuxPlatform final : public Platform {
  public:
    // `x11` is the X11 service when it is the one in use, else null.
    LinuxPlatform(int argc, char** argv, LinuxWindowSystem& windows, X11WindowSystem* x11);

    brenutil::LocaleFacts RefreshLocale() override;
    Services& GetServices() override { return services_; }
    PlatformFacts Facts() override;
    void Run(TApplication& application, TMainForm& form) override;

  private:
    ArgvCommandLine commandLine_;
    LinuxWindowSystem& windows_;
    X11WindowSystem* x11_;
    ToolkitLoader toolkit_;
    LocalClock clock_;
    StandardStreams console_;
    Services services_;
};

}  // namespace dunmoral::linux_platform
