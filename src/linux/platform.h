// The Linux platform: the services, the locale refresh, and the window toolkit loaded to run
// the window.
#pragma once

#include <memory>

#include "clock.h"
#include "command_line_source.h"
#include "modules/toolkit_loader.h"
#include "startup.h"
#include "user_locale.h"
#include "window_system.h"
#include "x11/x11_taskbar_entry.h"

namespace dunmoral::linux_platform {

// POSIX paths; a shell script runs the program by its name and the quoted title, with the
// options written the POSIX way.
PlatformFacts LinuxFacts();

// The process's standard output and error.
class StandardStreams final : public Console {
  public:
    bool WriteOut(const std::string& text) override;
    bool WriteError(const std::string& text) override;
};

class X11WindowSystem;

class LinuxPlatform final : public Platform {
  public:
    // `x11` is the X11 service when it is the one in use, else null.
    LinuxPlatform(int argc, char** argv, LinuxWindowSystem& windows, X11WindowSystem* x11);
    ~LinuxPlatform() override;
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    brenutil::LocaleFacts RefreshLocale() override;
    Services& GetServices() override { return services_; }
    PlatformFacts Facts() override;
    void Run(TApplication& application, TMainForm& form) override;

  private:
    // The minimised batch wait in a taskbar entry of its own, without the toolkit; true once
    // the user has restored it and the toolkit can show the window where the entry stood.
    bool WaitInTaskbarEntry(TApplication& application, TMainForm& form, X11Hooks& hooks);

    const char* programPath_;
    ArgvCommandLine commandLine_;
    LinuxWindowSystem& windows_;
    X11WindowSystem* x11_;
    ToolkitLoader toolkit_;
    LocalClock clock_;
    StandardStreams console_;
    Services services_;
    std::unique_ptr<X11TaskbarEntry> entry_;
};

}  // namespace dunmoral::linux_platform
