// The Windows platform: the Win32 services, the locale refresh and the window's message loop.
#pragma once

#include <memory>

#include "clock.h"
#include "command_line_source.h"
#include "console.h"
#include "desktop.h"
#include "http_client.h"
#include "main_window.h"
#include "startup.h"
#include "window_system.h"

namespace dunmoral::win32 {

// Windows paths, the batch example, the Windows option forms and the ANSI code page's upper case.
PlatformFacts Win32Facts();

class Win32Platform : public Platform {
  public:
    explicit Win32Platform(Win32Console& console) : console_(console) {}

    brenutil::LocaleFacts RefreshLocale() override;
    Services& GetServices() override { return services_; }
    PlatformFacts Facts() override { return Win32Facts(); }
    void Run(TApplication& application, TMainForm& form) override;
    // The caller's streams or console, for what the program writes while it runs.
    Console& GetConsole() { return console_; }

  private:
    Win32Console& console_;
    std::unique_ptr<MainWindow> window_;  // lives until the process ends, never torn down
    Win32WindowSystem windows_;
    Win32CommandLine commandLine_;
    WinInetClient http_;
    Win32Desktop desktop_;
    Win32Clock clock_;
    Services services_{windows_, commandLine_, http_, desktop_, clock_, console_};
};

}  // namespace dunmoral::win32
