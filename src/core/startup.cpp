#include "startup.h"

#include <algorithm>
#include <utility>

#include "build_config.h"
#include "contacts.h"
#include "options.h"

namespace dunmoral {

namespace {

int Written(Console& console, const std::string& text) {
    if (console.WriteOut(text)) return ExitDone;
    console.WriteError("dunmoral: cannot write to standard output\n");
    return ExitUnusable;
}

std::optional<int> Answer(const CommandRequest& request, const PlatformFacts& facts,
                          Console& console) {
    switch (request.request) {
        case Request::Help:
            return Written(console, UsageText(facts.windowsOptions, facts.windowSystems));
        case Request::Version:
            return Written(console, VersionText());
        case Request::Fault:
            console.WriteError("dunmoral: " + request.fault + ". Try 'dunmoral --help'.\n");
            return ExitUnusable;
        default:
            break;
    }
    const std::vector<std::string>& known = facts.windowSystems;
    if (!request.windowSystem.empty() &&
        std::find(known.begin(), known.end(), request.windowSystem) == known.end()) {
        std::string names;
        for (const std::string& name : known) names += (names.empty() ? "" : ", ") + name;
        console.WriteError("dunmoral: option '--backend' needs one of: " +
                           (names.empty() ? std::string("(none here)") : names) + ", not '" +
                           request.windowSystem + "'. Try 'dunmoral --help'.\n");
        return ExitUnusable;
    }
    return std::nullopt;
}

}  // namespace

EarlyAnswer AnswerRequest(CommandLineSource& commandLine, const PlatformFacts& facts,
                          Console& console) {
    EarlyAnswer answer;
    answer.request = ReadRequest(commandLine, facts.windowsOptions);
    answer.exitCode = Answer(answer.request, facts, console);
    return answer;
}

int RunProgram(Platform& platform) {
    // The locale comes first, so that the contacts and the time text follow the user's locale.
    const brenutil::LocaleFacts locale = platform.RefreshLocale();
    FormSettings settings;
    settings.contacts = copyrite::UnscrambleContacts(copyrite::UiIsGerman(locale.language));
    settings.timeFormat = brenutil::LongTimeFormat(locale);
    settings.downloadHost = std::string(DownloadHost);
    settings.platform = platform.Facts();

    Services& services = platform.GetServices();
    TApplication application;
    application.OnException = [&](const std::string& message) {
        services.desktop.ShowMessageBox(message, application.Text(), MessageButtons::Ok, {});
    };
    TMainForm form(services, application, std::move(settings));
    // An error in the creation handler is reported; start-up goes on with the form as it got.
    application.Dispatch([&] { form.ReadParam(); });
    // Decided before any window exists: no window bears the title, so there is nothing to show.
    if (!form.QuitPosted()) platform.Run(application, form);
    // 0 for every end of the described program (waited, not found, closed); the options' limits
    // have codes of their own.
    return form.ExitCode();
}

}  // namespace dunmoral
