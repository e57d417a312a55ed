// The shared start-up: order, settings handed to the form, exit code.
#include "startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fakes.h"
#include "options.h"

namespace dunmoral {
namespace {

// Lets RunProgram go through a whole start without a window system. Run does not wait for events:
// it copies what the form shows at that moment into the fields below, delivers a fixed number of
// timer ticks and returns. The form is reachable only during Run, so tests look at these copies
// afterwards.
class FakePlatform : public Platform {
  public:
    testing::FakeServices fake;
    brenutil::LocaleFacts locale;
    // The order in which RunProgram reached the platform. Without "run" in it the program ended
    // before its loop.
    std::vector<std::string> calls;
    // What the form looked like when the loop would have run.
    std::string caption, status, myName, release, label3;
    WindowState state = WindowState::Normal;
    // Stays at -1 if Run is never called, so that case can be told from a loop that began with no
    // quit posted, which gives 0.
    int quitsBeforeRun = -1;
    // Ticks the loop delivers before it would wait for ever; a quit ends it earlier.
    int ticksInLoop = 0;

    brenutil::LocaleFacts RefreshLocale() override {
        calls.push_back("locale");
        return locale;
    }
    // Not owned: the object pointed to must live until RunProgram has returned.
    Services* services = nullptr;  // other services than the fakes, when set
    Services& GetServices() override { return services ? *services : fake.services; }
    PlatformFacts Facts() override { return {}; }
    void Run(TApplication& application, TMainForm& form) override {
        calls.push_back("run");
        // The copies are taken before the first tick, so they show the form as start-up left it,
        // even if a tick then ends the wait.
        caption = application.Text();
        status = form.Hinweis.Text();
        myName = form.MyName.Text();
        release = form.ReleaseVal.Text();
        label3 = form.Label3.Text();
        state = form.State();
        quitsBeforeRun = fake.desktop.quitPosts;
        // With ticksInLoop at 0 the loop returns at once without a check. Otherwise it stops at
        // the first posted quit, so a wait that ends is not ticked again.
        for (int tick = 0; tick < ticksInLoop && !form.QuitPosted(); ++tick)
            application.Dispatch([&] { form.Timer.Tick(); });
    }
};

// The only argument is the program's own path, which leaves no title and so makes an interactive
// start. The name label shows "dunmoral", without the directories before it.
TEST(Startup, InteractiveStartRunsTheLoopWithTheIdleWindow) {
    FakePlatform platform;
    platform.fake.commandLine.shellArguments = std::vector<std::string>{"/opt/x/dunmoral"};
    EXPECT_EQ(RunProgram(platform), 0);
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"locale", "run"}));
    EXPECT_EQ(platform.caption, "wait for program terminating");
    EXPECT_EQ(platform.status, "waiting for input");
    EXPECT_EQ(platform.myName, "dunmoral");
    EXPECT_EQ(platform.release, "May 6th 2012");
    EXPECT_EQ(platform.label3, "");
}

TEST(Startup, TitleNotFoundEndsWithZeroWithoutRunningTheLoop) {
    FakePlatform platform;
    platform.fake.commandLine.shellArguments = std::vector<std::string>{"dunmoral", "None"};
    EXPECT_EQ(RunProgram(platform), 0);
    // The quit is posted although the loop never runs; the end of the program goes the same way as
    // after a wait.
    EXPECT_EQ(platform.fake.desktop.quitPosts, 1);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"locale"}) << "no window is built";
}

// Where only part of the session's windows can be seen, a title not found may still be open: the
// script is told that the program could not see it, never that the window has gone.
TEST(Startup, TitleNotFoundWhereWindowsAreHiddenEndsWithOne) {
    struct Case {
        std::vector<std::string> arguments;
        int code;
    };
    // The first row is the same call that ends with 0 where every window can be seen. With
    // --appear the limit has its own code, which goes before the doubt about hidden windows. A
    // window that was found and then went is a normal end, since its going was seen.
    const Case cases[] = {
        {{"dunmoral", "None"}, ExitUnusable},
        {{"dunmoral", "--match", "prefix", "No"}, ExitUnusable},
        {{"dunmoral", "--appear", "0", "None"}, ExitNotAppeared},
        {{"dunmoral", "Editor"}, ExitDone},  // found, then gone at the first check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        FakePlatform platform;
        platform.fake.windows.seesEveryWindow = false;
        platform.fake.windows.Open("Editor");
        platform.fake.windows.closeAfterLookups = 3;  // once the wait has started
        platform.fake.commandLine.shellArguments = c.arguments;
        // One tick is needed for the row that finds its window: the wait's first check then sees
        // it gone.
        platform.ticksInLoop = 1;
        EXPECT_EQ(RunProgram(platform), c.code);
    }
}

// Help, version and faults are settled from the arguments and the console alone. No code means
// that the request is not answered here and that the start has to go on, as for a title or an
// interactive start.
TEST(Startup, AnswersBeforeAnyWindowSystem) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> code;
        std::string outStart, error;
    };
    const Case cases[] = {
        {{"dunmoral", "--help"}, 0, "Usage: dunmoral TITLE\n", ""},
        {{"dunmoral", "--version"}, 0, "dunmoral ", ""},
        {{"dunmoral", "--bogus", "T"},
         1,
         "",
         "dunmoral: unknown option '--bogus'. Try 'dunmoral --help'.\n"},
        {{"dunmoral", "-t", "5"},
         1,
         "",
         "dunmoral: no window title given. Try 'dunmoral --help'.\n"},
        {{"dunmoral", "Title"}, std::nullopt, "", ""},
        {{"dunmoral"}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        testing::FakeCommandLine commandLine;
        commandLine.shellArguments = c.arguments;
        testing::FakeConsole console;
        EXPECT_EQ(AnswerRequest(commandLine, PlatformFacts{}, console).exitCode, c.code);
        EXPECT_EQ(console.out.substr(0, c.outStart.size()), c.outStart);
        // The comparison above accepts any output if outStart is empty, so this one demands that
        // nothing was written in those rows.
        EXPECT_EQ(console.out.empty(), c.outStart.empty());
        EXPECT_EQ(console.error, c.error);
    }
}

// A script that captures the output must not take an empty answer for a success, so the failure
// changes the exit code and is told on the error stream.
TEST(Startup, AnAnswerThatCannotBeWrittenEndsWithOne) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        testing::FakeCommandLine commandLine;
        commandLine.shellArguments = std::vector<std::string>{"dunmoral", option};
        testing::FakeConsole console;
        console.outFails = true;
        EXPECT_EQ(AnswerRequest(commandLine, PlatformFacts{}, console).exitCode, 1);
        EXPECT_EQ(console.error, "dunmoral: cannot write to standard output\n");
    }
}

// The name is checked against the platform's own list, with its case: "X11" is refused where "x11"
// is known. An empty value gets a message of its own, and an empty list is shown as "(none here)".
TEST(Startup, TheWindowSystemAskedForMustBeOneThePlatformHas) {
    struct Case {
        std::vector<std::string> names, arguments;
        std::optional<int> code;
        std::string error;
    };
    const std::vector<std::string> linux{"wlroots", "x11"};
    const Case cases[] = {
        {linux, {"dunmoral", "--backend", "x11", "T"}, std::nullopt, ""},
        {linux, {"dunmoral", "--backend=wlroots", "--list"}, std::nullopt, ""},
        {linux,
         {"dunmoral", "--backend=X11", "T"},
         1,
         "dunmoral: option '--backend' needs one of: wlroots, x11, not 'X11'. Try 'dunmoral "
         "--help'.\n"},
        {linux,
         {"dunmoral", "--backend=", "T"},
         1,
         "dunmoral: option '--backend' needs the name of a window system, not an empty one. Try "
         "'dunmoral --help'.\n"},
        {{},
         {"dunmoral", "--backend", "x11", "T"},
         1,
         "dunmoral: option '--backend' needs one of: (none here), not 'x11'. Try 'dunmoral "
         "--help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        testing::FakeCommandLine commandLine;
        commandLine.shellArguments = c.arguments;
        testing::FakeConsole console;
        PlatformFacts facts;
        facts.windowSystems = c.names;
        EXPECT_EQ(AnswerRequest(commandLine, facts, console).exitCode, c.code);
        EXPECT_EQ(console.error, c.error);
    }
    // The help names them where there is a choice, and only there.
    EXPECT_NE(UsageText(false, linux).find("--backend NAME"), std::string::npos);
    // The names appear in the order in which the platform gives them.
    EXPECT_NE(UsageText(false, linux).find(": wlroots, x11\n"), std::string::npos);
    EXPECT_EQ(UsageText(true).find("--backend"), std::string::npos);
}

// The window "X" is never opened and the limit is zero, so the wait does start, and the single
// tick in the loop ends it with 2. The form was still minimized and waiting when the loop began.
TEST(Startup, TheOptionsExitCodeIsTheProgramsExitCode) {
    FakePlatform platform;
    platform.fake.commandLine.shellArguments = std::vector<std::string>{"dunmoral", "-a", "0", "X"};
    platform.ticksInLoop = 1;
    EXPECT_EQ(RunProgram(platform), 2) << "the window did not appear";
    EXPECT_EQ(platform.state, WindowState::Minimized);
    EXPECT_EQ(platform.caption, "waiting for X");
}

// The batch start looks the title up once (among thousands of windows a lookup takes its
// time). Wherever the window vanishes, the program ends with 0: the calling script never waits
// for a wait that does not run.
TEST(Startup, WindowVanishingAtAnyStartUpLookupEndsTheProgram) {
    for (std::size_t found = 0; found <= 1; ++found) {
        SCOPED_TRACE("found by " + std::to_string(found) + " lookups");
        FakePlatform platform;
        platform.fake.windows.Open("Editor");
        // With 0 the window is gone before the first lookup can find it, so no wait starts. With 1
        // that lookup still finds it, and the tick in the loop is the first to see it gone.
        platform.fake.windows.closeAfterLookups = found;
        platform.fake.commandLine.shellArguments = std::vector<std::string>{"dunmoral", "Editor"};
        platform.ticksInLoop = 1;
        EXPECT_EQ(RunProgram(platform), 0);
        EXPECT_EQ(platform.fake.desktop.quitPosts, 1);
        // One lookup in both rounds: the check made by the tick must not add a second search
        // through all windows.
        EXPECT_EQ(platform.fake.windows.lookups, 1u);
        // Only a wait that started runs the loop, where its first check sees the window gone.
        const bool waited = found == 1;
        EXPECT_EQ(platform.calls.back(), waited ? "run" : "locale");
        EXPECT_EQ(platform.quitsBeforeRun, waited ? 0 : -1);
    }
}

// The window stays open and no tick is delivered, so this shows the form right after the start,
// before any check of the wait.
TEST(Startup, BatchStartRunsMinimisedAndWaiting) {
    FakePlatform platform;
    platform.fake.windows.Open("Editor");
    platform.fake.commandLine.shellArguments = std::vector<std::string>{"dunmoral", "Editor"};
    EXPECT_EQ(RunProgram(platform), 0);
    EXPECT_EQ(platform.state, WindowState::Minimized);
    EXPECT_EQ(platform.caption, "waiting for Editor");
}

TEST(Startup, ErrorInTheCreationHandlerIsReportedAndTheLoopStillRuns) {
    // Fails only when asked for the module path and otherwise behaves like the fake, so the start
    // gets as far as the form's creation.
    struct BrokenCommandLine : testing::FakeCommandLine {
        std::string ModulePath() override { throw std::runtime_error("no module path"); }
    };
    FakePlatform platform;
    BrokenCommandLine broken;
    // The same fakes as the platform's own, except for the command line, so the message box can
    // still be read from platform.fake afterwards.
    Services services{platform.fake.windows, broken,
                      platform.fake.http,    platform.fake.desktop,
                      platform.fake.clock,   platform.fake.console};
    platform.services = &services;
    EXPECT_EQ(RunProgram(platform), 0);
    ASSERT_EQ(platform.fake.desktop.boxes.size(), 1u);
    // The text of the exception reaches the user unchanged, in a single box.
    EXPECT_EQ(platform.fake.desktop.boxes[0].message, "no module path");
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"locale", "run"}));
    EXPECT_EQ(platform.release, "May 6th 2012") << "the about labels were filled before";
}

}  // namespace
}  // namespace dunmoral
