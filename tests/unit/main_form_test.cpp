// The main window's rules, driven through its handlers with fake services.
#include "main_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes.h"

namespace dunmoral {
namespace {

using testing::FakeServices;
using Args = std::vector<std::string>;

// Plays the user, the window system and the clock against one real form with fake services, and
// checks its texts, enabled controls, timer and posted quits. A command line, a typed title or a
// capture gives the form its TargetHandle; Warten starts the wait, and from then on Timer.Tick and
// AwaitedWindowChanged follow that handle. After changing the fake windows or clock, a test calls
// the handler itself to let the form notice. Start has to come before any use of the form, as it
// creates it.
const std::string Idle = "wait for program terminating";

// One window with its fake desktop, as a test drives it.
struct Harness {
    // The fakes and the application are declared before form: members are destroyed in reverse
    // order, so both outlive the form that was built on them.
    FakeServices fake;
    TApplication application;
    std::unique_ptr<TMainForm> form;
    // Copied into the settings by Start, so a test that needs other facts sets them first.
    PlatformFacts platform;

    // Creates a new form on each call and lets it act on the command line, so a wait may be
    // running or a quit posted when it returns. The first argument is the program's own name.
    void Start(std::optional<Args> shellArguments) {
        fake.commandLine.shellArguments = std::move(shellArguments);
        FormSettings settings;
        settings.contacts = {"Author", "Street", "City",           "+0",
                             "555",    "556",    "me@example.org", "http://www.example.org"};
        // Gives the status line its times in the form 14:05:09.
        settings.timeFormat = {"hh:mm:ss", ":", "am", "pm"};
        settings.downloadHost = "www.example.org";
        settings.platform = platform;
        form = std::make_unique<TMainForm>(fake.services, application, settings);
        form->ReadParam();
    }
    void StartInteractive() { Start(Args{"dunmoral"}); }
    // Enters a wait as a user would, by typing the title and pressing Start. The window must
    // already be open in the fake, or Start stays disabled after the typing and no wait begins.
    void StartWaitingFor(const std::string& title) {
        StartInteractive();
        form->AppName.UserTyped(title);
        form->Warten.Click();
    }
    std::string Caption() const { return form->Text(); }

    // The look of the window, compared as a whole.
    struct Look {
        bool appNameEnabled, captureEnabled;
        std::string captureText;
        bool wartenEnabled;
        std::string wartenText, caption;
        // The defaulted comparison covers each member, so a control added to Look is compared
        // without further code.
        bool operator==(const Look&) const = default;
    };
    // The braces fill Look by position, so the values must keep the order of its members; two
    // swapped flags would still compile.
    Look Now() const {
        return {form->AppName.Enabled(), form->Capture.Enabled(), form->Capture.Text(),
                form->Warten.Enabled(),  form->Warten.Text(),     Caption()};
    }
    void ExpectLook(const Look& expected) const {
        EXPECT_EQ(Now(), expected);
        EXPECT_EQ(application.Text(), Caption()) << "taskbar text follows the caption";
    }
};

// Differs from IdleWithTarget only in the fourth value: Start is enabled once the form holds a
// target.
const Harness::Look IdleNoTarget{true, true, "&Capture", false, "&Start", Idle};
const Harness::Look IdleWithTarget{true, true, "&Capture", true, "&Start", Idle};
// Start is disabled here even when a target has been captured, until OK ends the capture.
const Harness::Look CapturingLook{true, true, "&OK", false, "&Start", Idle};
// Warten serves as both Start and Cancel, so during a wait it is the only one of the three
// controls left enabled.
Harness::Look WaitingLook(const std::string& title) {
    return {false, false, "&Capture", true, "&Cancel", "waiting for " + title};
}

// A title has to be one single argument that is not empty. The words a and b are not joined into a
// title, and an empty argument counts as none.
TEST(MainForm, CommandLinesThatOpenTheInteractiveWindow) {
    const std::vector<Args> commandLines{
        {"dunmoral"}, {"dunmoral", "a", "b"}, {"dunmoral", ""}, {"dunmoral", "a b", "c", "d"}};
    for (const Args& args : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Harness h;
        // Open on purpose: if the first of two arguments were looked up, it would be found and the
        // window would not stay idle.
        h.fake.windows.Open("a");
        h.Start(args);
        h.ExpectLook(IdleNoTarget);
        EXPECT_EQ(h.form->Hinweis.Text(), "waiting for input");
        EXPECT_EQ(h.form->AppName.Text(), "");
        EXPECT_EQ(h.form->MyName.Text(), "dunmoral");
        EXPECT_EQ(h.form->State(), WindowState::Normal);
        EXPECT_EQ(h.fake.desktop.quitPosts, 0);
        EXPECT_TRUE(h.fake.windows.lookups.empty()) << "nothing is looked up";
    }
}

TEST(MainForm, ProgramNameFollowsThePlatformsPathSeparators) {
    struct Case {
        std::string modulePath, separators, name;
    };
    // The name begins after the last separator and loses its .exe. The second row has two
    // separators, the backslash and the colon, and the text after the last backslash,
    // Dunmoral.exe, gives Dunmoral.
    const Case cases[] = {
        {"/usr/local/bin/dunmoral", "/", "dunmoral"},
        {R"(C:\Program Files\Dunmoral\Dunmoral.exe)", "\\:", "Dunmoral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modulePath);
        Harness h;
        h.fake.commandLine.modulePath = c.modulePath;
        // Has to be set before the start, which hands the separators to the form.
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
    // A title that is found clears the status line, and the timed text comes only with the first
    // tick.
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    h.ExpectLook(WaitingLook("Untitled - Editor"));
    EXPECT_EQ(h.fake.desktop.quitPosts, 0);
}

// Without an option to wait for its appearance, a missing window leaves nothing to wait for: one
// quit is posted, no timer runs, and the window is not minimised.
TEST(MainForm, OneArgumentThatNoWindowBearsQuitsAtOnce) {
    Harness h;
    h.Start(Args{"dunmoral", "Nobody"});
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Hinweis.Text(), "Nobody not found");
    EXPECT_EQ(h.form->AppName.Text(), "Nobody");
    EXPECT_EQ(h.form->State(), WindowState::Normal);
    h.ExpectLook(IdleNoTarget);
}

// The wait holds on to the handle. Each tick reads the window's present title and carries it into
// the field, the status line and the caption, until the window is gone.
TEST(MainForm, WaitFollowsTheWindowUntilItIsGone) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Report");
    h.StartWaitingFor("Report");
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Report");

    h.fake.windows.Retitle(target, "Report (saved)");
    // Moves the time by one second, so the new status can only have been written by the next tick.
    h.fake.clock.now = {14, 5, 10};
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "Report (saved)");
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:10 waiting for Report (saved)");
    h.ExpectLook(WaitingLook("Report (saved)"));
    EXPECT_EQ(h.form->TargetHandle, target) << "the wait follows the window, not its title";
    EXPECT_EQ(h.fake.desktop.quitPosts, 0);

    h.fake.windows.Close(target);
    // The tick that finds the window gone stops the timer and posts the quit, but writes no new
    // status.
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:10 waiting for Report (saved)")
        << "kept from last tick";
    // These are the values of IdleWithTarget: Start stays enabled after the wait although the
    // window is closed. Pressing it would look the title up again.
    h.ExpectLook({true, true, "&Capture", true, "&Start", Idle});
}

// The window is still open in the fake. Losing its title is enough to end the wait, with the same
// quit as for a closed window.
TEST(MainForm, WindowWhoseTitleEmptiesCountsAsGone) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Build");
    h.Start(Args{"dunmoral", "Build"});
    h.fake.windows.Retitle(target, "");
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
}

TEST(MainForm, TheWaitWatchesTheAwaitedWindowWhileItRuns) {
    Harness h;
    // A second window comes first, so watching just any window would show up as a wrong handle.
    h.fake.windows.Open("Other");
    const WindowHandle target = h.fake.windows.Open("Viewer");
    h.StartWaitingFor("Viewer");
    // The fake records each watch in order, and NoWindow stands for watching nothing. Two waits,
    // one cancelled and one ended by the window, therefore give target, NoWindow, target,
    // NoWindow: each start is paired with a stop.
    EXPECT_EQ(h.fake.windows.watches, std::vector<WindowHandle>{target});
    h.form->Warten.Click();  // Cancel
    EXPECT_EQ(h.fake.windows.watches, (std::vector<WindowHandle>{target, NoWindow}));
    h.form->Warten.Click();  // Start again
    h.fake.windows.Close(target);
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.fake.windows.watches,
              (std::vector<WindowHandle>{target, NoWindow, target, NoWindow}));
}

// A window event does the work of a tick without waiting for the timer, but outside a wait it must
// change nothing.
TEST(MainForm, AWindowEventChecksAtOnceAndOnlyDuringTheWait) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Mail");
    h.StartInteractive();
    h.form->AppName.UserTyped("Mail");
    h.form->AwaitedWindowChanged();  // not waiting: nothing to check
    // Typing a title that is found left the status empty; a check made by the event would have
    // written a timed text.
    EXPECT_EQ(h.form->Hinweis.Text(), "");

    h.form->Warten.Click();
    h.fake.windows.Retitle(target, "Mail (1)");
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Mail (1)");
    h.ExpectLook(WaitingLook("Mail (1)"));

    h.fake.windows.Close(target);
    h.form->AwaitedWindowChanged();
    // The event alone ends the wait here; no tick has run in this test.
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_TRUE(h.form->QuitPosted());
}

// Covers the change from looking by title to following a handle. Before it, each tick makes a
// lookup and new windows are watched; after it, only the one window is watched and the limit for
// its appearance is over.
TEST(MainForm, AppearWaitsForAWindowThatIsNotThereYet) {
    Harness h;
    h.Start(Args{"dunmoral", "--appear", "5", "Viewer"});
    EXPECT_EQ(h.form->State(), WindowState::Minimized);
    EXPECT_TRUE(h.form->Timer.Enabled());
    EXPECT_TRUE(h.fake.windows.watchingNewWindows);
    // The form shows the title it is looking for before there is any handle, since a minimised
    // window has only its caption to tell the user.
    EXPECT_EQ(h.Caption(), "waiting for Viewer") << "the taskbar names the title while looking";
    EXPECT_EQ(h.application.Text(), "waiting for Viewer");
    EXPECT_FALSE(h.form->QuitPosted());

    h.fake.windows.lookups.clear();
    // Leaves 1 s of the 5 s limit, so this tick has to look again without giving up.
    h.fake.clock.milliseconds += 4000;
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.windows.lookups, std::vector<std::string>{"Viewer"}) << "each tick looks";
    EXPECT_FALSE(h.form->QuitPosted());

    const WindowHandle viewer = h.fake.windows.Open("Viewer");
    // The announcement does not say which window is new, so the form looks the title up itself.
    h.form->AwaitedWindowChanged();  // a new window was announced
    EXPECT_EQ(h.form->TargetHandle, viewer);
    EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    EXPECT_EQ(h.fake.windows.watches, std::vector<WindowHandle>{viewer});
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Viewer");
    h.ExpectLook(WaitingLook("Viewer"));

    // If the limit of 5 s still counted, the next tick would end a wait whose window is open.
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
        // The count leaves out the extra tick made at once for rows that expect 0.
        int ticksBeforeEnd;  // ticks 1 s apart until the program ends
        int exitCode;
    };
    // Ticks come at 1, 2, 3 s and so on. With -a 10 and -t 2 the wait ends at 2 s, and with -a 1
    // and -t 10 at 1 s: the earlier limit wins, and both give 2 because no window was found. With
    // -t alone and no window the start quits by itself with 0, while -a 0 ends after a single look
    // with 2.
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
        // Builds the command line in the order the form expects: program name, options, title
        // last.
        Args args{"dunmoral"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("Job");
        h.Start(args);
        int ticks = 0;
        // The first tick comes at once here, as a window event would make it.
        if (c.ticksBeforeEnd == 0 && !h.form->QuitPosted()) h.form->Timer.Tick();
        // Stops after 20 ticks at the latest, so a wait without end fails the test and does not
        // hang it.
        for (; !h.form->QuitPosted() && ticks < 20; ++ticks) {
            h.fake.clock.milliseconds += 1000;
            h.form->Timer.Tick();
        }
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(ticks, c.ticksBeforeEnd);
        EXPECT_EQ(h.form->ExitCode(), c.exitCode);
        // Whatever ended the wait, neither the timer nor the watch for new windows may go on
        // running.
        EXPECT_FALSE(h.form->Timer.Enabled());
        EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    }
}

TEST(MainForm, CancelEndsTheOptionsLimits) {
    Harness h;
    h.fake.windows.Open("Job");
    h.Start(Args{"dunmoral", "-t", "1", "Job"});
    h.form->Warten.Click();  // Cancel: the window is for interactive use from now on
    h.form->Warten.Click();  // Start
    // 5 s is well past the 1 s given by -t, so a limit still in force would end the wait at the
    // next tick.
    h.fake.clock.milliseconds += 5000;
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->QuitPosted());
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Job");
}

TEST(MainForm, OptionsFormsOfTheCommandLineOpenNoWindowByThemselves) {
    // Help, version and faults are answered before the form exists; should one reach the form,
    // it opens the interactive window rather than taking an option for a title.
    for (const Args& args : {Args{"dunmoral", "--help"}, Args{"dunmoral", "-x", "T"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Harness h;
        // Makes the mistake visible: a form that took --help for a title would find this window.
        h.fake.windows.Open("--help");
        h.Start(args);
        EXPECT_EQ(h.form->AppName.Text(), "");
        EXPECT_TRUE(h.fake.windows.lookups.empty());
        h.ExpectLook(IdleNoTarget);
    }
}

// Writing a new title into the field raises the same change event as typing, which outside a wait
// makes a lookup. During a wait that lookup must not happen, because another window may bear the
// same title and the wait would move to it.
TEST(MainForm, TickDuringTheWaitNeverLooksTheTitleUp) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Old");
    h.StartWaitingFor("Old");
    // The typing and the Start click made lookups of their own; only those of the tick count here.
    h.fake.windows.lookups.clear();
    h.fake.windows.Retitle(target, "New");
    h.form->Timer.Tick();  // sets the field, whose change event runs inside the tick
    EXPECT_TRUE(h.fake.windows.lookups.empty());
    EXPECT_EQ(h.form->TargetHandle, target);
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for New");
}

// Titles are cut on both ways: when typed text is looked up, and when a window's title is read
// back into the field.
TEST(MainForm, LongTitlesAreCutToTheTitleBuffer) {
    Harness h;
    const std::string title255(255, 't');
    const WindowHandle target = h.fake.windows.Open(title255);
    h.StartInteractive();
    // 255 characters and the 4 of the tail make 259; cut to 255, the text equals the open window's
    // title and is found.
    h.form->AppName.UserTyped(title255 + "tail");
    EXPECT_EQ(h.fake.windows.lookups.back(), title255) << "a lookup takes at most 255 bytes";
    EXPECT_EQ(h.form->TargetHandle, target);

    h.form->Warten.Click();
    h.fake.windows.Retitle(target, std::string(300, 'u'));
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), std::string(255, 'u'));
    // Only the title is cut. The words before it in the caption come on top of the 255 characters.
    EXPECT_EQ(h.Caption(), "waiting for " + std::string(255, 'u'));
}

TEST(MainForm, TitlesAreCutToCharactersNotBytes) {
    // 300 Cyrillic letters take 600 bytes of UTF-8; the buffer holds 255 of the characters.
    std::string title300, title255;
    for (int i = 0; i < 300; ++i) title300 += "Я";
    for (int i = 0; i < 255; ++i) title255 += "Я";
    Harness h;
    const WindowHandle target = h.fake.windows.Open(title255);
    h.StartInteractive();
    h.form->AppName.UserTyped(title300);
    EXPECT_EQ(h.fake.windows.lookups.back(), title255);
    EXPECT_EQ(h.form->TargetHandle, target);

    h.form->Warten.Click();
    // A character of 4 bytes in front of 2-byte letters shows whether the cut counts characters; a
    // cut at a fixed byte could also split a letter.
    h.fake.windows.Retitle(target, "😀" + title300);
    h.form->Timer.Tick();
    // The emoji takes one of the 255 places, which leaves 254 letters of 2 bytes each, hence the
    // 508 bytes taken from title255.
    EXPECT_EQ(h.form->AppName.Text(), "😀" + title255.substr(0, 2 * 254));
}

// Each change of the field looks up the whole text. A beginning such as Te does not match Tex, and
// one letter too many loses the target again and disables Start.
TEST(MainForm, TypingLooksEachTitleUp) {
    Harness h;
    h.fake.windows.Open("Tex");
    h.StartInteractive();
    h.form->AppName.UserTyped("T");
    EXPECT_EQ(h.form->Hinweis.Text(), "T not found");
    h.ExpectLook(IdleNoTarget);
    h.form->AppName.UserTyped("Te");
    EXPECT_EQ(h.form->Hinweis.Text(), "Te not found");
    h.form->AppName.UserTyped("Tex");
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    h.ExpectLook(IdleWithTarget);
    h.form->AppName.UserTyped("Texx");
    EXPECT_EQ(h.form->Hinweis.Text(), "Texx not found");
    h.ExpectLook(IdleNoTarget);
}

// An empty field is not looked up and does not count as not found, so the handle from the last
// match stays and Start remains enabled.
TEST(MainForm, EmptiedFieldKeepsTheLastTarget) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Mail");
    h.StartInteractive();
    h.form->AppName.UserTyped("Mail");
    h.form->AppName.UserTyped("");
    EXPECT_EQ(h.form->TargetHandle, target);
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    h.ExpectLook(IdleWithTarget);
    // With no title to look up, Start waits for the handle that is still held.
    h.form->Warten.Click();
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "Mail") << "the first tick writes the window's title back";
}

// Enter acts through the Start button, so it must have no effect while that button is disabled.
TEST(MainForm, EnterPressesStartOnlyWhenEnabled) {
    Harness h;
    h.fake.windows.Open("Term");
    h.StartInteractive();
    // Only the beginning of the title, so no window is found and Start is disabled.
    h.form->AppName.UserTyped("Ter");
    h.form->PressEnter();
    EXPECT_FALSE(h.form->Timer.Enabled());
    h.form->AppName.UserTyped("Term");
    h.form->PressEnter();
    EXPECT_TRUE(h.form->Timer.Enabled());
}

// The handle found while typing may be out of date by the time Start is pressed. Start therefore
// looks the title up again, and a failure disables the button and shows the usual message.
TEST(MainForm, StartAfterTheWindowVanishedDoesNotWait) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Gone");
    h.StartInteractive();
    h.form->AppName.UserTyped("Gone");
    h.fake.windows.Close(target);
    h.form->Warten.Click();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Hinweis.Text(), "Gone not found");
    h.ExpectLook(IdleNoTarget);
}

// The tick before Cancel wrote the window's new title into the field. The next Start must look up
// that title, since no window is called Doc any more.
TEST(MainForm, CancelThenStartLooksTheCurrentTitleUpAgain) {
    Harness h;
    const WindowHandle first = h.fake.windows.Open("Doc");
    h.StartWaitingFor("Doc");
    h.fake.windows.Retitle(first, "Doc 2");
    h.form->Timer.Tick();
    h.form->Warten.Click();  // Cancel
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Hinweis.Text(), "waiting for input");
    h.ExpectLook(IdleWithTarget);

    // Clears the lookup made by typing and the one made by the first Start, so exactly one is left
    // to check.
    h.fake.windows.lookups.clear();
    h.form->Warten.Click();  // Start
    ASSERT_EQ(h.fake.windows.lookups.size(), 1u);
    EXPECT_EQ(h.fake.windows.lookups[0], "Doc 2");
    EXPECT_TRUE(h.form->Timer.Enabled());
}

// A tick that finds the same title must leave the texts alone, or the caption, the field and the
// taskbar would be set anew every 50 ms.
TEST(MainForm, SteadyTitleDoesNotSetTextsAgain) {
    Harness h;
    // Counts the texts that the form passes on to a real control. One is attached to each of the
    // three places that show the title.
    struct CountingPeer : ControlPeer {
        int texts = 0;
        void TextChanged(const std::string&) override { ++texts; }
    } caption, field, taskbar;
    h.fake.windows.Open("Calm");
    h.StartWaitingFor("Calm");
    // The peers are attached after the wait has begun, so the texts set by its start are not
    // counted.
    h.form->AttachPeer(&caption);
    h.form->AppName.AttachPeer(&field);
    h.application.AttachPeer(&taskbar);
    h.form->Timer.Tick();
    h.form->Timer.Tick();
    // The counters only go up, so a sum of 0 means that none of the three was touched.
    EXPECT_EQ(caption.texts + field.texts + taskbar.texts, 0);
}

// Capture works by losing the focus: after the click the user switches to another window, the
// application is deactivated, and the form takes the window that is then in the foreground.
// Capture mode lasts until the button, now showing OK, is pressed again.
TEST(MainForm, CaptureTakesTheWindowSwitchedTo) {
    Harness h;
    const WindowHandle other = h.fake.windows.Open("Other");
    struct FocusPeer : ControlPeer {
        int requests = 0;
        void FocusRequested() override { ++requests; }
    } focus;
    h.StartInteractive();
    h.form->AttachPeer(&focus);
    h.form->Capture.Click();
    EXPECT_TRUE(h.form->Capturing);
    EXPECT_EQ(h.form->Hinweis.Text(), "please click on target window");
    h.ExpectLook(CapturingLook);

    // The foreground window has to be set before Deactivate, because the form reads it while
    // handling that event.
    h.fake.windows.SetForeground(other);
    h.application.Deactivate();
    EXPECT_EQ(h.form->AppName.Text(), "Other");
    EXPECT_EQ(h.form->TargetHandle, other);
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    // Having taken the window, the form asks for the focus back once, so that the user can go on
    // to OK.
    EXPECT_EQ(focus.requests, 1);
    h.ExpectLook(CapturingLook);
    // A target is held by now, but Start is still disabled, and Enter must respect that.
    h.form->PressEnter();
    EXPECT_FALSE(h.form->Timer.Enabled()) << "no wait starts while capturing";

    h.form->Capture.Click();  // OK
    EXPECT_FALSE(h.form->Capturing);
    h.ExpectLook(IdleWithTarget);
}

// Taking a window does not end the capture, so each further switch replaces both the title and the
// handle taken before.
TEST(MainForm, CaptureTwoWindowsInTurnKeepsTheLast) {
    Harness h;
    const WindowHandle first = h.fake.windows.Open("First");
    const WindowHandle second = h.fake.windows.Open("Second");
    h.StartInteractive();
    h.form->Capture.Click();
    h.fake.windows.SetForeground(first);
    h.application.Deactivate();
    h.fake.windows.SetForeground(second);
    h.application.Deactivate();
    h.form->Capture.Click();
    EXPECT_EQ(h.form->AppName.Text(), "Second");
    EXPECT_EQ(h.form->TargetHandle, second);
}

TEST(MainForm, CaptureOutcomes) {
    // Two states are checked in each row: the field and status after the switch, then the status
    // and the Start button after OK.
    struct Case {
        const char* name;
        std::string field;  // typed before capture
        bool switchAway;
        std::string captured;
        std::string fieldAfter, statusAfter, statusAfterOk;
        bool startAfterOk;
    };
    const std::string longTitle(300, 'L');
    const std::string cut(255, 'L');
    // In the first row OK replaces the prompt with the result for the typed title. In the second
    // the untitled window gives a handle but no text, so the prompt stays and Start is enabled. In
    // the third the 300 letters are cut to 255, and no window bears that shorter title, so the
    // lookup fails and Start stays disabled.
    const std::vector<Case> cases{
        {"no switch, field names a window", "Other", false, "", "Other",
         "please click on target window", "", true},
        {"untitled window, empty field", "", true, "", "", "please click on target window",
         "please click on target window", true},
        {"title longer than the buffer", "", true, longTitle, cut, cut + " not found",
         cut + " not found", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.fake.windows.Open("Other");
        // In the first row this opens an untitled window that is never switched to.
        const WindowHandle captured = h.fake.windows.Open(c.captured);
        h.StartInteractive();
        h.form->AppName.UserTyped(c.field);
        h.form->Capture.Click();
        if (c.switchAway) {
            h.fake.windows.SetForeground(captured);
            h.application.Deactivate();
        }
        EXPECT_EQ(h.form->AppName.Text(), c.fieldAfter);
        EXPECT_EQ(h.form->Hinweis.Text(), c.statusAfter);
        h.form->Capture.Click();
        EXPECT_EQ(h.form->Hinweis.Text(), c.statusAfterOk);
        EXPECT_EQ(h.form->Warten.Enabled(), c.startAfterOk);
    }
}

// A window without a title can be captured and a wait for it started, since Start goes by the
// handle. But an empty title counts as gone, so the first tick already posts the quit.
TEST(MainForm, UntitledCapturedWindowEndsTheWaitAtTheFirstTick) {
    Harness h;
    const WindowHandle untitled = h.fake.windows.Open("");
    h.StartInteractive();
    h.form->Capture.Click();
    h.fake.windows.SetForeground(untitled);
    h.application.Deactivate();
    h.form->Capture.Click();
    h.form->Warten.Click();
    EXPECT_TRUE(h.form->Timer.Enabled());
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
}

// The same switch as in a capture, but without the click on Capture before it: the window in the
// foreground must not become the target.
TEST(MainForm, DeactivationWithoutCaptureOnlyUpdatesControls) {
    Harness h;
    const WindowHandle other = h.fake.windows.Open("Other");
    h.StartInteractive();
    h.fake.windows.SetForeground(other);
    h.application.Deactivate();
    EXPECT_EQ(h.form->AppName.Text(), "");
    EXPECT_EQ(h.form->TargetHandle, NoWindow);
    h.ExpectLook(IdleNoTarget);
}

// The running timer is what marks a wait, and it outranks capture mode: when both are on,
// UpdateControls drops the capture and shows the waiting look.
TEST(MainForm, WaitEndsCaptureMode) {
    Harness h;
    h.fake.windows.Open("W");
    h.StartInteractive();
    h.form->AppName.UserTyped("W");
    h.form->Capture.Click();
    // Set directly, because Start is disabled during a capture and a click could not bring about
    // this state.
    h.form->Timer.SetEnabled(true);  // as if the wait had been started
    h.form->UpdateControls();
    EXPECT_FALSE(h.form->Capturing);
    h.ExpectLook(WaitingLook("W"));
}

TEST(MainForm, MailLinkOpensADraftToTheShownAddress) {
    Harness h;
    h.StartInteractive();
    h.form->eMailVal.SetText("a b@example.org");
    h.form->eMailVal.Click();
    ASSERT_EQ(h.fake.desktop.opened.size(), 1u);
    // The address is passed on as the field shows it, with its space kept and not escaped, and the
    // blanks around the question mark belong to the expected text.
    EXPECT_EQ(h.fake.desktop.opened[0], "mailto:a b@example.org ? subject=Dunmoral");
    EXPECT_TRUE(h.fake.desktop.boxes.empty());
}

std::string DownloadPage(const std::string& date, const std::string& target = "Dunmoral.exe") {
    return "<table><tr><td><a href=\"" + target + "\">Dunmoral.exe</a></td><td>" + date +
           "</td><td>180 kB</td></tr></table>";
}

// Each outcome shows one box and then opens one page. The download is opened only if the page is
// newer, the user says Yes and the link can be used; otherwise the web address is opened.
TEST(MainForm, WebLinkReportsTheReleaseCheckAndOpensAPage) {
    const std::string web = "http://www.example.org";
    const std::string download = "http://www.example.org/Dunmoral.exe";
    const std::string newRelease =
        "There is a new release of this program! Would you like to download it now?";
    struct Case {
        const char* name;
        std::optional<std::string> page;
        MessageAnswer answer;
        std::string box;
        MessageButtons buttons;
        std::string opened;
    };
    // The link with odd bytes keeps its dollar sign, while the space becomes %20 and the backtick
    // %60. A link to a local file or one of 140 KB is not followed even after Yes.
    const std::vector<Case> cases{
        {"fetch fails", std::nullopt, MessageAnswer::Yes,
         "Could not check the release of this program.", MessageButtons::Ok, web},
        {"date cannot be split though the day differs", DownloadPage("12.05.2012"),
         MessageAnswer::Yes, "Could not check the release of this program.", MessageButtons::Ok,
         web},
        {"same date", DownloadPage("6. Mai 2012"), MessageAnswer::Yes,
         "This program is the latest release.", MessageButtons::Ok, web},
        {"newer, Yes", DownloadPage("14. Juli 2013"), MessageAnswer::Yes, newRelease,
         MessageButtons::YesNo, download},
        {"newer, No", DownloadPage("14. Juli 2013"), MessageAnswer::No, newRelease,
         MessageButtons::YesNo, web},
        {"newer, link to a folder", DownloadPage("1. Mai 2013", "/files/d.exe"), MessageAnswer::Yes,
         newRelease, MessageButtons::YesNo, "http://www.example.org/files/d.exe"},
        {"newer, link to a local file", DownloadPage("1. Mai 2013", "file:///C:/x.exe"),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo, web},
        {"newer, link with bytes a URL may not hold", DownloadPage("1. Mai 2013", "/a b`$.exe"),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo,
         "http://www.example.org/a%20b%60$.exe"},
        {"newer, link of 140 KB", DownloadPage("1. Mai 2013", "/" + std::string(140 * 1024, 'x')),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo, web},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.fake.http.SetBody(c.page);
        // The box is answered within the click, so the answer has to be ready before it.
        h.fake.desktop.answer = c.answer;
        h.StartInteractive();
        h.form->InternetVal.Click();
        ASSERT_EQ(h.fake.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.fake.desktop.boxes[0].message, c.box);
        EXPECT_EQ(h.fake.desktop.boxes[0].buttons, c.buttons);
        EXPECT_EQ(h.fake.desktop.boxes[0].caption, Idle);
        // The busy cursor stays on while the box is shown and goes off only after the page has
        // been opened.
        EXPECT_TRUE(h.fake.desktop.boxes[0].busyWhileShown);
        EXPECT_FALSE(h.fake.desktop.busy) << "the cursor is back after the shell was asked";
        ASSERT_EQ(h.fake.desktop.opened.size(), 1u);
        EXPECT_EQ(h.fake.desktop.opened[0], c.opened);
        // One click makes exactly one request, whatever the outcome, and a failed fetch is not
        // tried again.
        EXPECT_EQ(h.fake.http.requests,
                  std::vector<std::string>{"http://www.example.org/downl1de.htm GetHtml"});
    }
}

// The box takes the form's caption at the time it is shown, not a fixed text, so during a wait it
// names the awaited window.
TEST(MainForm, BoxCaptionFollowsTheWaitingCaption) {
    Harness h;
    h.fake.windows.Open("Long job");
    h.StartWaitingFor("Long job");
    h.form->InternetVal.Click();
    ASSERT_EQ(h.fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(h.fake.desktop.boxes[0].caption, "waiting for Long job");
}

}  // namespace
}  // namespace dunmoral
