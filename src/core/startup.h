// The program's start-up, shared by every platform entry.
#pragma once

#include <optional>
#include <string>

#include "main_form.h"
#include "options.h"
#include "platform_facts.h"
#include "services.h"
#include "time_text.h"

namespace dunmoral {

class Platform {
  public:
    virtual ~Platform() = default;
    // Makes the user's default locale the process's locale and reads the time facts.
    virtual brenutil::LocaleFacts RefreshLocale() = 0;
    virtual Services& GetServices() = 0;
    virtual PlatformFacts Facts() = 0;
    // Builds the native window from the form's design, shows it (or only its taskbar entry when
    // the form is minimised) and runs the message loop until a quit message arrives.
    virtual void Run(TApplication& application, TMainForm& form) = 0;
};

// What start-up makes of the command line before any window system is needed.
struct EarlyAnswer {
    std::optional<int> exitCode;  // set when it was answered (--help, --version, a fault)
    CommandRequest request;       // the command line as read, for the program to go on with
};

// Answers --help, --version or an unusable command line before any window system is needed.
EarlyAnswer AnswerRequest(CommandLineSource& commandLine, const PlatformFacts& facts,
                          Console& console);

// Locale refresh, contacts unscrambled, form created (ReadParam), loop run unless ReadParam has
// already ended the program; returns the form's exit code (0 for every end without options).
int RunProgram(Platform& platform);

}  // namespace dunmoral
