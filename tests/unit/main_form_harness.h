// The main window as a test drives it: one form with fake services, started with a command
// line, and the look of its controls compared as a whole.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "main_form.h"

namespace dunmoral::testing {

using Args = std::vector<std::string>;

inline const std::string Idle = "wait for program terminating";

// One window with its fake desktop, as a test drives it.
struct Harness {
    FakeServices fake;
    TApplication application;
    std::unique_ptr<TMainForm> form;
    PlatformFacts platform;

    void Start(std::optional<Args> shellArguments) {
        fake.commandLine.shellArguments = std::move(shellArguments);
        FormSettings settings;
        settings.contacts = {"Author", "Street", "City",           "+0",
                             "555",    "556",    "me@example.org", "http://www.example.org"};
        settings.timeFormat = {"hh:mm:ss", ":", "am", "pm"};
        settings.downloadHost = "www.example.org";
        settings.platform = platform;
        form = std::make_unique<TMainForm>(fake.services, application, settings);
        form->ReadParam();
    }
    void StartInteractive() { Start(Args{"dunmoral"}); }
    // A batch start: the options, then the title.
    void StartWithOptions(const Args& options, const std::string& title) {
        Args args{"dunmoral"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(title);
        Start(args);
    }
    void StartWaitingFor(const std::string& title) {
        StartInteractive();
        form->AppName.UserTyped(title);
        form->Warten.Click();
    }
    std::string Caption() const { return form->Text(); }
    // A click on the web address whose fetch ends at once and whose box gets `answer`.
    void CheckRelease(MessageAnswer answer) {
        form->InternetVal.Click();
        fake.desktop.FinishJob();
        fake.desktop.Answer(answer);
    }

    // The look of the window, compared as a whole.
    struct Look {
        bool appNameEnabled, captureEnabled;
        std::string captureText;
        bool wartenEnabled;
        std::string wartenText, caption;
        bool operator==(const Look&) const = default;
    };
    Look Now() const {
        return {form->AppName.Enabled(), form->Capture.Enabled(), form->Capture.Text(),
                form->Warten.Enabled(),  form->Warten.Text(),     Caption()};
    }
    void ExpectLook(const Look& expected) const {
        EXPECT_EQ(Now(), expected);
        EXPECT_EQ(application.Text(), Caption()) << "taskbar text follows the caption";
    }
};

// A download page that lists the program with `date`, its link pointing at `target`.
inline std::string DownloadPage(const std::string& date,
                                const std::string& target = "Dunmoral.exe") {
    return "<table><tr><td><a href=\"" + target + "\">Dunmoral.exe</a></td><td>" + date +
           "</td><td>180 kB</td></tr></table>";
}

inline const Harness::Look IdleNoTarget{true, true, "&Capture", false, "&Start", Idle};
inline const Harness::Look IdleWithTarget{true, true, "&Capture", true, "&Start", Idle};
inline const Harness::Look CapturingLook{true, true, "&OK", false, "&Start", Idle};
inline Harness::Look WaitingLook(const std::string& title) {
    return {false, false, "&Capture", true, "&Cancel", "waiting for " + title};
}

}  // namespace dunmoral::testing
