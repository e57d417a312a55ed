// The main window's batch start with the options that find windows: every match, the list,
// the windows printed, and a criterion the session cannot tell.
#include <gtest/gtest.h>

#include <string>

#include "main_form_harness.h"
#include "options.h"

namespace dunmoral {
namespace {

using namespace testing;

// Drives batch starts whose options pick windows, with a fake desktop, console and clock. Start
// reads the command line and does the first lookup, so windows and their properties have to be set
// up before it. After that a test changes the desktop and calls Timer.Tick or
// AwaitedWindowChanged, the two ways by which the form looks again. The results are read from the
// captured output, the exit code and whether the quit was posted.
TEST(MainForm, AllWaitsUntilNoWindowMatches) {
    // Both orders matter for the title shown. If the first window closes, the field has to move on
    // to the second; if the second closes, it has to stay.
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        Harness h;
        const WindowHandle first = h.fake.windows.Open("notes.txt - Mousepad");
        const WindowHandle second = h.fake.windows.Open("todo.txt - Mousepad");
        h.fake.windows.Open("Terminal");
        // "mousepad" finds "Mousepad", so case does not count. "Terminal" does not match and stays
        // open to the end without holding up the wait.
        h.Start(Args{"dunmoral", "--all", "-m", "substring", "mousepad"});
        ASSERT_TRUE(h.form->Timer.Enabled());
        EXPECT_TRUE(h.fake.windows.watchingNewWindows) << "every window's change wakes the wait";

        h.fake.windows.Close(firstClosesFirst ? first : second);
        h.form->Timer.Tick();
        EXPECT_FALSE(h.form->QuitPosted());
        const std::string left = firstClosesFirst ? "todo.txt - Mousepad" : "notes.txt - Mousepad";
        EXPECT_EQ(h.form->AppName.Text(), left) << "the window shown is one still open";

        // A third window that matches appears meanwhile: it is waited for too.
        const WindowHandle third = h.fake.windows.Open("new.txt - Mousepad");
        h.fake.windows.Close(firstClosesFirst ? second : first);
        // The same check as a tick, reached by a window event. It must find the new window before
        // it decides that nothing is left.
        h.form->AwaitedWindowChanged();
        EXPECT_FALSE(h.form->QuitPosted());
        EXPECT_EQ(h.form->AppName.Text(), "new.txt - Mousepad");

        h.fake.windows.Retitle(third, "");  // an emptied title counts as gone, as ever
        h.form->Timer.Tick();
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), ExitDone);
        EXPECT_FALSE(h.fake.windows.watchingNewWindows);
    }
}

TEST(MainForm, WithoutAllTheFirstMatchIsFollowedThroughRetitles) {
    Harness h;
    const WindowHandle first = h.fake.windows.Open("notes.txt - Mousepad");
    h.fake.windows.Open("todo.txt - Mousepad");
    h.Start(Args{"dunmoral", "-m", "prefix", "notes"});
    EXPECT_EQ(h.form->TargetHandle, first);
    // The new title no longer begins with "notes". A form that searched again by the criterion
    // would find nothing here and end too early.
    h.fake.windows.Retitle(first, "*renamed");
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->QuitPosted()) << "the window, not its title, is waited for";
    h.fake.windows.Close(first);
    h.form->Timer.Tick();
    EXPECT_TRUE(h.form->QuitPosted()) << "the other window never matched";
}

TEST(MainForm, ListPrintsTheMatchingWindowsAndNeedsNoWindowOfItsOwn) {
    struct Case {
        Args arguments;
        // The fields are separated by tabs: the id as eight hex digits, the process or "-", the
        // class and the title. The fake numbers its windows upwards from 0x100 in the order they
        // are opened.
        std::string out;
        int exitCode;
    };
    const Case cases[] = {
        {{"dunmoral", "--list"},
         "0x00000100\t7\tMousepad\tnotes.txt - Mousepad\n0x00000101\t-\t\tTerminal\n",
         ExitDone},
        {{"dunmoral", "--list", "--class", "mousepad"},
         "0x00000100\t7\tMousepad\tnotes.txt - Mousepad\n",
         ExitDone},
        {{"dunmoral", "--list", "-m", "regex", "^x"}, "", ExitNoneListed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Harness h;
        const WindowHandle editor = h.fake.windows.Open("notes.txt - Mousepad");
        h.fake.windows.Open("Terminal");
        // Of the two class texts the last one is printed. "Terminal" gets neither a class nor a
        // process, which gives "-" and an empty field.
        h.fake.windows.classes[editor] = {"mousepad", "Mousepad"};
        h.fake.windows.processes[editor] = 7;
        h.Start(c.arguments);
        EXPECT_EQ(h.fake.console.out, c.out);
        // The whole list goes out in a single write, and an empty list writes nothing.
        EXPECT_EQ(h.fake.console.outWrites, c.out.empty() ? 0u : 1u) << "on Windows, one box";
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), c.exitCode);
        EXPECT_FALSE(h.form->Timer.Enabled());
    }
}

TEST(MainForm, ListAndPrintInJsonKeepEveryTitle) {
    Harness h;
    h.fake.windows.name = "x11";
    // In the plain form this tab would look like the border between two fields. JSON escapes it,
    // and the quotes as well.
    const WindowHandle editor = h.fake.windows.Open("Tab\there \"quoted\"");
    h.fake.windows.classes[editor] = {"mousepad", "Mousepad"};
    h.fake.windows.processes[editor] = 7;
    h.fake.windows.Open("Terminal");
    h.Start(Args{"dunmoral", "--list", "--format", "json"});
    // One object to a line. An unknown process is null, while an unknown class is an empty text.
    EXPECT_EQ(h.fake.console.out,
              "{\"id\":\"0x00000100\",\"pid\":7,\"class\":\"Mousepad\",\"title\":\"Tab\\there "
              "\\\"quoted\\\"\",\"window_system\":\"x11\"}\n"
              "{\"id\":\"0x00000101\",\"pid\":null,\"class\":\"\",\"title\":\"Terminal\","
              "\"window_system\":\"x11\"}\n");

    // A fresh harness leaves the window system's name empty, and the key for it then disappears
    // from the object.
    Harness printing;
    printing.fake.windows.Open("notes");
    printing.Start(Args{"dunmoral", "--print", "--format", "json", "notes"});
    EXPECT_EQ(printing.fake.console.out,
              "{\"id\":\"0x00000100\",\"pid\":null,\"class\":\"\",\"title\":\"notes\"}\n")
        << "no window system named where the platform has one only";
}

TEST(MainForm, ListSaysWhichWindowSystemSawTheWindows) {
    struct Case {
        std::string name;
        bool seesEveryWindow;
        std::string error;
    };
    const Case cases[] = {
        {"", true, ""},  // one window system only: nothing to say
        {"kwin", true, "dunmoral: window system: kwin\n"},
        {"x11", false,
         "dunmoral: window system: x11 (it sees only part of this session's windows)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.fake.windows.name = c.name;
        h.fake.windows.seesEveryWindow = c.seesEveryWindow;
        h.fake.windows.Open("Terminal");
        h.Start(Args{"dunmoral", "--list"});
        // The note goes to the error output, so a script that reads the list from standard output
        // never meets it.
        EXPECT_EQ(h.fake.console.error, c.error);
        EXPECT_EQ(h.fake.console.out, "0x00000100\t-\t\tTerminal\n") << "the list is unchanged";
    }
}

TEST(MainForm, PrintNamesEachWindowWaitedForOnce) {
    Harness h;
    h.fake.windows.Open("notes.txt - Mousepad");
    // Nothing matches yet. With --appear the form keeps waiting for a first window, so the output
    // starts empty.
    h.Start(Args{"dunmoral", "--print", "--all", "--appear", "5", "-m", "prefix", "todo"});
    EXPECT_EQ(h.fake.console.out, "") << "nothing waited for yet";
    const WindowHandle todo = h.fake.windows.Open("todo.txt - Mousepad");
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.fake.console.out, "0x00000101\t-\t\ttodo.txt - Mousepad\n");
    h.fake.windows.Open("todo 2");
    h.form->Timer.Tick();
    // The second tick finds the same two windows again and must not print either of them a second
    // time.
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.console.out,
              "0x00000101\t-\t\ttodo.txt - Mousepad\n0x00000102\t-\t\ttodo 2\n");
    h.fake.windows.Close(todo);
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->QuitPosted());
    h.fake.windows.Reopen(todo, "todo 3");
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.console.out,
              "0x00000101\t-\t\ttodo.txt - Mousepad\n0x00000102\t-\t\ttodo 2\n"
              "0x00000101\t-\t\ttodo 3\n")
        << "a new window under a closed one's id is a window waited for too";

    // Windows found together are written together: on Windows each write may be a box.
    const std::size_t writes = h.fake.console.outWrites;
    h.fake.windows.Open("todo 3");
    h.fake.windows.Open("todo 4");
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.console.outWrites, writes + 1);
    EXPECT_NE(h.fake.console.out.find("todo 3\n0x00000104\t-\t\ttodo 4\n"), std::string::npos);
}

// Output that nobody could read is no success: a list ends with 1; a wait goes on (the wait is
// the job), says so once and ends with 1 where the window's end would have been a 0.
TEST(MainForm, OutputThatCannotBeWrittenIsNoSuccess) {
    {
        Harness h;
        h.fake.console.outFails = true;
        h.fake.windows.Open("Terminal");
        h.Start(Args{"dunmoral", "--list"});
        EXPECT_EQ(h.form->ExitCode(), ExitUnusable);
        EXPECT_EQ(h.fake.console.error, "dunmoral: cannot write the list to standard output\n");
    }
    // The same lost output with two ends: a timeout keeps its own exit code, while the windows'
    // end gives ExitUnusable in place of ExitDone.
    for (const bool timeLimit : {false, true}) {
        SCOPED_TRACE(timeLimit ? "the time limit ends it" : "the window's end ends it");
        Harness h;
        h.fake.console.outFails = true;
        const WindowHandle first = h.fake.windows.Open("todo 1");
        h.Start(Args{"dunmoral", "--print", "--all", "--timeout", "1", "-m", "prefix", "todo"});
        // A second window to print, so a second write fails. The message below must still appear
        // only once.
        h.fake.windows.Open("todo 2");
        h.form->Timer.Tick();
        EXPECT_FALSE(h.form->QuitPosted()) << "the wait goes on";
        EXPECT_EQ(h.fake.console.error,
                  "dunmoral: cannot write to standard output; the wait goes on, and a window's "
                  "end then ends it with code 1\n")
            << "said once, whatever more is lost";
        if (timeLimit) {
            // --timeout 1 means one second, and the fake clock moves only when a test moves it.
            h.fake.clock.milliseconds += 1000;
            h.form->Timer.Tick();
            EXPECT_EQ(h.form->ExitCode(), ExitTimedOut) << "a code of its own stays";
        } else {
            h.fake.windows.Close(first);
            h.fake.windows.Close(first + 1);
            h.form->Timer.Tick();
            EXPECT_EQ(h.form->ExitCode(), ExitUnusable);
        }
        EXPECT_TRUE(h.form->QuitPosted());
    }
}

TEST(MainForm, PrintLeavesOutUntitledWindowsThatTheWaitIgnores) {
    Harness h;
    const WindowHandle titled = h.fake.windows.Open("notes.txt - Mousepad");
    const WindowHandle untitled = h.fake.windows.Open("");
    // Set before Start, which already searches and prints. Both windows match by class, so only
    // the missing title keeps the second one out.
    h.fake.windows.classes[titled] = h.fake.windows.classes[untitled] = {"mousepad"};
    h.Start(Args{"dunmoral", "--print", "--all", "--class", "mousepad"});
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.console.out, "0x00000100\t-\tmousepad\tnotes.txt - Mousepad\n");
    // The class matched all along. The title alone makes the window one that is waited for, and
    // the next tick prints it.
    h.fake.windows.Retitle(untitled, "todo.txt - Mousepad");
    h.form->Timer.Tick();
    EXPECT_EQ(h.fake.console.out,
              "0x00000100\t-\tmousepad\tnotes.txt - Mousepad\n"
              "0x00000101\t-\tmousepad\ttodo.txt - Mousepad\n")
        << "printed once it bears a title, and only then";
}

// Programs keep hidden untitled windows; listed first, such a window would end the wait at once.
TEST(MainForm, AClassOrAProcessAloneWaitsForAWindowThatBearsATitle) {
    for (const Args& args :
         {Args{"dunmoral", "--class", "mousepad"}, Args{"dunmoral", "--pid", "7"},
          Args{"dunmoral", "--print", "--all", "--pid", "7"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Harness h;
        // Opened first and so listed first, with id 0x00000100. Taking the first match without
        // looking at its title would choose this one.
        const WindowHandle hidden = h.fake.windows.Open("");
        const WindowHandle editor = h.fake.windows.Open("notes.txt - Mousepad");
        for (const WindowHandle window : {hidden, editor}) {
            h.fake.windows.classes[window] = {"mousepad", "Mousepad"};
            h.fake.windows.processes[window] = 7;
        }
        h.Start(args);
        h.form->Timer.Tick();
        EXPECT_FALSE(h.form->QuitPosted()) << "the titled window is still open";
        EXPECT_EQ(h.form->TargetHandle, editor);
        EXPECT_EQ(h.form->AppName.Text(), "notes.txt - Mousepad");
        // This matters for the arguments with --print; the other two print nothing at all.
        EXPECT_EQ(h.fake.console.out.find("0x00000100"), std::string::npos)
            << "the untitled window is not printed as waited for";
        h.fake.windows.Close(editor);
        // The hidden window is still open and still matches, even with --all, but without a title
        // it must not keep the wait going.
        h.form->Timer.Tick();
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), ExitDone);
    }
}

TEST(MainForm, AProcessIdWhereTheSessionTellsNoneIsAFault) {
    struct Case {
        std::string system;  // the window system's name; Windows' has none
        std::string says;
    };
    for (const Case& c : {Case{"ext-list", "the window system 'ext-list' does not tell"},
                          Case{"", "this window system does not tell"}}) {
        // The fault has to come from a wait and from a list alike, and the list must not put its
        // note about the window system before it.
        for (const Args& args :
             {Args{"dunmoral", "--pid", "7"}, Args{"dunmoral", "--list", "--pid", "7"}}) {
            SCOPED_TRACE(c.system + ": " + ::testing::PrintToString(args));
            Harness h;
            h.fake.windows.Open("Editor");
            // Set before Start, because the form checks it while it handles the command line.
            h.fake.windows.knowsProcesses = false;
            h.fake.windows.name = c.system;
            h.Start(args);
            EXPECT_TRUE(h.form->QuitPosted());
            EXPECT_EQ(h.form->ExitCode(), ExitUnusable) << "never a silent \"not found\"";
            EXPECT_EQ(h.fake.console.error,
                      "dunmoral: " + c.says +
                          " which process a window belongs to, so --pid cannot be used here\n");
            // The fault is found before any search, so a result that could only be empty never
            // comes up.
            EXPECT_EQ(h.fake.windows.lookups, 0u);
        }
    }
}

}  // namespace
}  // namespace dunmoral
