#include "startup.h"

#include <utility>

#include "build_config.h"
#include "contacts.h"

namespace dunmoral {

int RunProgram(Platform& platform) {
    // The locale comes first, so that the contacts and the time text follow the user's locale.
    const brenutil::LocaleFacts locale = platform.RefreshLocale();
    FormSettings settings;
    settings.contacts =
        copyrite::UnscrambleContacts(copyrite::UiIsGerman(brenutil::PrimaryLanguage(locale)));
    settings.timeFormat = brenutil::LongTimeFormat(locale);
    settings.downloadHost = std::string(DownloadHost);
    settings.batchExample = platform.BatchExample();
    settings.upperCase = platform.UpperCase();

    Services& services = platform.GetServices();
    TApplication application;
    application.OnException = [&](const std::string& message) {
        services.desktop.ShowMessageBox(message, application.Text(), MB_OK);
    };
    TMainForm form(services, application, std::move(settings));
    // An error in the creation handler is reported; start-up goes on with the form as it got.
    application.Dispatch([&] { form.ReadParam(); });
    // Decided before any window exists: no window bears the title, so there is nothing to show.
    if (!form.QuitPosted()) platform.Run(application, form);
    return 0;  // every end of the program, waited, not found or closed, gives exit code 0
}

}  // namespace dunmoral
