// The main window's start: which command lines wait, which open the window, and the options'
// limits.
#include <gtest/gtest.h>

#include <string>

#include "main_form_harness.h"
#include "options.h"

namespace dunmoral {
namespace {

using namespace testing;

// Starts the form with different command lines and checks where it lands: idle for input,
// minimised in a wait, or with a quit posted. Harness::Start passes the arguments to the fakes and
// then calls ReadParam, so windows and module path are prepared before it. To let time pass, a
// test moves the fake clock and then calls Timer.Tick itself. Waits that end are told apart by
// exit code: 0 when there is no window left to wait for, 2 or 3 for a limit, ExitCancelled when
// the user ends a wait that options asked for.
TEST(MainForm, CommandLinesThatOpenTheInteractiveWindow) {
    const std::vector<Args> commandLines{
        {"dunmoral"}, {"dunmoral", "a", "b"}, {"dunmoral", ""}, {"dunmoral", "a b", "c", "d"}};
    for (const Args& args : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Harness h;
        // A window with this title is open, so a form that took the first of several arguments for
        // a title would find it and wait.
        h.fake.windows.Open("a");
        h.Start(args);
        h.ExpectLook(IdleNoTarget);
        EXPECT_EQ(h.form->Hinweis.Text(), "waiting for input");
        EXPECT_EQ(h.form->AppName.Text(), "");
        EXPECT_EQ(h.form->MyName.Text(), "dunmoral");
        EXPECT_EQ(h.form->State(), WindowState::Normal);
        EXPECT_EQ(h.fake.desktop.quitPosts, 0);
        EXPECT_EQ(h.fake.windows.lookups, 0u) << "nothing is looked up";
    }
}

TEST(MainForm, ProgramNameFollowsThePlatformsPathSeparators) {
    struct Case {
        std::string modulePath, separators, name;
    };
    const Case cases[] = {
        {"/usr/local/bin/dunmoral", "/", "dunmoral"},
        {R"(C:\Program Files\Dunmoral\Dunmoral.exe)", "\\:", "Dunmoral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modulePath);
        Harness h;
        h.fake.commandLine.modulePath = c.modulePath;
        // Start copies platform into the settings, so a change made after it would not reach the
        // form.
        h.platform.pathSeparators = c.separators;
        h.StartInteractive();
        EXPECT_EQ(h.form->MyName.Text(), c.name);
    }
}

TEST(MainForm, OneArgumentNamingAWindowWaitsMinimised) {
    Harness h;
    const WindowHandle editor = h.fake.windows.Open("Untitled - Editor");
    h.Start(Args{"dunmoral", "Untitled - Editor"});
    EXPECT_EQ(h.form->State(), WindowState::Minimized);
    EXPECT_TRUE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Timer.Interval(), 50);
    EXPECT_EQ(h.form->TargetHandle, editor);
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    h.ExpectLook(WaitingLook("Untitled - Editor"));
    EXPECT_EQ(h.fake.desktop.quitPosts, 0);
}

TEST(MainForm, OneArgumentThatNoWindowBearsQuitsAtOnce) {
    Harness h;
    h.Start(Args{"dunmoral", "Nobody"});
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Hinweis.Text(), "Nobody not found");
    // The title stays in the field although the lookup failed and a quit is posted.
    EXPECT_EQ(h.form->AppName.Text(), "Nobody");
    EXPECT_EQ(h.form->State(), WindowState::Normal);
    h.ExpectLook(IdleNoTarget);
}

// Runs both phases of such a start: looking, under the limit of 5 s, and then following the window
// that was found, to which that limit no longer applies.
TEST(MainForm, AppearWaitsForAWindowThatIsNotThereYet) {
    Harness h;
    h.Start(Args{"dunmoral", "--appear", "5", "Viewer"});
    EXPECT_EQ(h.form->State(), WindowState::Minimized);
    EXPECT_TRUE(h.form->Timer.Enabled());
    EXPECT_TRUE(h.fake.windows.watchingNewWindows);
    EXPECT_EQ(h.Caption(), "waiting for Viewer") << "the taskbar names the title while looking";
    EXPECT_EQ(h.application.Text(), "waiting for Viewer");
    EXPECT_FALSE(h.form->QuitPosted());

    // Drops the lookups made so far, so that the 1 below belongs to this tick alone.
    h.fake.windows.lookups = 0;
    h.fake.clock.milliseconds += 4000;
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.windows.lookups, 1u) << "each tick looks";
    EXPECT_FALSE(h.form->QuitPosted());

    const WindowHandle viewer = h.fake.windows.Open("Viewer");
    h.form->AwaitedWindowChanged();  // a new window was announced
    EXPECT_EQ(h.form->TargetHandle, viewer);
    // Once the window is found, watching for new windows gives way to watching its one handle.
    EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    EXPECT_EQ(h.fake.windows.watches, std::vector<WindowHandle>{viewer});
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Viewer");
    h.ExpectLook(WaitingLook("Viewer"));

    // The clock now stands 64 s after the start, far beyond the 5 s given for appearing.
    h.fake.clock.milliseconds += 60000;  // the appear limit no longer counts
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->QuitPosted());
    h.fake.windows.Close(viewer);
    h.form->Timer.Tick();
    EXPECT_TRUE(h.form->QuitPosted());
    EXPECT_EQ(h.form->ExitCode(), 0);
}

TEST(MainForm, TimeLimitsEndTheWaitWithTheirOwnCodes) {
    struct Case {
        const char* name;
        Args options;
        bool windowThere;
        int ticksBeforeEnd;  // ticks 1 s apart until the program ends
        int exitCode;
    };
    // A limit ends the wait at the first tick at or after it: 2.5 s with ticks at 1, 2 and 3 s
    // ends at the third, and 2 s ends at the second. Code 3 is for a window that is still open at
    // the time-out; while the window has not been found, either limit gives 2.
    const Case cases[] = {
        {"window did not appear", {"-a", "2.5"}, false, 3, 2},
        {"window still open at the time-out", {"-t", "2"}, true, 2, 3},
        {"time-out while still looking", {"-a", "10", "-t", "2"}, false, 2, 2},
        {"appear limit before the time-out", {"-a", "1", "-t", "10"}, false, 1, 2},
        {"no window and no appear: ends at once", {"-t", "5"}, false, 0, 0},
        {"appear of 0: one look", {"-a", "0"}, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.windowThere) h.fake.windows.Open("Job");
        h.StartWithOptions(c.options, "Job");
        int ticks = 0;
        // The first tick comes at once here, as a window event would make it.
        if (c.ticksBeforeEnd == 0 && !h.form->QuitPosted()) h.form->Timer.Tick();
        // The bound of 20 keeps a wait that does not end from hanging the test; ticks would then
        // be 20 and differ from the expected count.
        for (; !h.form->QuitPosted() && ticks < 20; ++ticks) {
            h.fake.clock.milliseconds += 1000;
            h.form->Timer.Tick();
        }
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(ticks, c.ticksBeforeEnd);
        EXPECT_EQ(h.form->ExitCode(), c.exitCode);
        EXPECT_FALSE(h.form->Timer.Enabled());
        EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    }
}

// A script reads the end of a wait by its code: when the user ends a wait that options asked
// for, the script must not take it for a window that has gone.
TEST(MainForm, TheUsersEndOfAWaitAskedForByOptionsIsCancelled) {
    enum class End { Cancel, Close };
    struct Case {
        const char* name;
        Args options;
        bool windowThere;
        End end;
        int exitCode;
    };
    // The last row passes the title alone. Without options, closing the window is an ordinary end
    // and gives ExitDone.
    const Case cases[] = {
        {"Cancel while looking", {"-a", "10"}, false, End::Cancel, ExitCancelled},
        {"close while looking", {"-a", "10"}, false, End::Close, ExitCancelled},
        {"Cancel during a time-limited wait", {"-t", "60"}, true, End::Cancel, ExitCancelled},
        {"close during a time-limited wait", {"-t", "60"}, true, End::Close, ExitCancelled},
        {"close during a wait without options", {}, true, End::Close, ExitDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.windowThere) h.fake.windows.Open("Job");
        h.StartWithOptions(c.options, "Job");
        // Makes sure that the wait is running, or the exit code below would not come from the
        // user's action.
        ASSERT_TRUE(h.form->Timer.Enabled());
        if (c.end == End::Cancel) {
            ASSERT_TRUE(h.form->Warten.Enabled()) << "Cancel works while waiting and looking";
            h.form->Warten.Click();
        } else {
            h.form->CloseByUser();
        }
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), c.exitCode);
        EXPECT_FALSE(h.form->Timer.Enabled());
        EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    }
}

TEST(MainForm, TheStatusLineSaysThatTheWindowIsLookedFor) {
    Harness h;
    // No tick has run when the first status is read, so the start itself makes the first look and
    // writes its time.
    h.Start(Args{"dunmoral", "--appear", "5", "Viewer"});
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 looking for Viewer");
    h.ExpectLook({false, false, "&Capture", true, "&Cancel", "waiting for Viewer"});
    h.fake.clock.now = {14, 5, 10};
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:10 looking for Viewer") << "each look shows its time";
}

TEST(MainForm, CancelWithoutOptionsOpensTheWindowForInput) {
    Harness h;
    h.fake.windows.Open("Job");
    h.Start(Args{"dunmoral", "Job"});
    h.form->Warten.Click();
    EXPECT_FALSE(h.form->QuitPosted());
    EXPECT_EQ(h.form->Hinweis.Text(), "waiting for input");
    // Start stays enabled because the window is still open and still the target.
    h.ExpectLook(IdleWithTarget);
    h.form->CloseByUser();
    EXPECT_EQ(h.form->ExitCode(), ExitDone) << "closing the idle window is no cancelled wait";
}

TEST(MainForm, OptionsFormsOfTheCommandLineOpenNoWindowByThemselves) {
    // Help, version and faults are answered before the form exists; should one reach the form,
    // it opens the interactive window rather than taking an option for a title.
    for (const Args& args : {Args{"dunmoral", "--help"}, Args{"dunmoral", "-x", "T"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Harness h;
        // A window bears the option's own text, so taking the option for a title would show as a
        // lookup and a wait.
        h.fake.windows.Open("--help");
        h.Start(args);
        EXPECT_EQ(h.form->AppName.Text(), "");
        EXPECT_EQ(h.fake.windows.lookups, 0u);
        h.ExpectLook(IdleNoTarget);
    }
}

}  // namespace
}  // namespace dunmoral
