// The wait for a moment other than the window's end (--until present, active, inactive): each
// state when it is so already, when it becomes so, when it never does, under a time limit, and
// where the session cannot tell the active window; no window of the program's own is shown.
#include <gtest/gtest.h>

#include "main_form_harness.h"

namespace dunmoral {
namespace {

using testing::Args;
using testing::Harness;

// What happens to the session before the first check, and between checks.
enum class Change { None, Open, Activate, OpenOwn, ActivateOther, CloseActive };

// One row of the table below: already is applied before Start, later between Start and a single
// AwaitedWindowChanged. A code means that quitting must be posted with exactly that exit code;
// nullopt means that no quit may be posted at all.
struct Case {
    const char* name;
    const char* until;
    Change already;           // before the program starts
    Change later;             // after its first check
    std::optional<int> code;  // nullopt: still waiting after the later change
};

// The window "notes" (matching) and "other" (not); the program's own "notes" entry never counts.
void Apply(Harness& h, Change change, WindowHandle& notes) {
    auto& windows = h.fake.windows;
    switch (change) {
        case Change::None:
            break;
        case Change::Open:
            // The handle goes back to the caller, so a later change in the same row acts on this
            // window instead of a second one of the same title.
            notes = windows.Open("notes");
            break;
        case Change::Activate:
            // A row that opened the window before only moves the focus to it; a row that starts
            // with Activate has NoWindow here and gets its window first.
            if (notes == NoWindow) notes = windows.Open("notes");
            windows.SetForeground(notes);
            break;
        case Change::OpenOwn: {
            // The handle stays out of notes, since this is not the window waited for. The entry
            // has the matching title and the focus as well, so it would satisfy both present and
            // active if own windows were not left out.
            const WindowHandle own = windows.Open("notes");
            windows.ownWindows.insert(own);
            windows.SetForeground(own);
            break;
        }
        case Change::ActivateOther:
            // The window "notes" stays open and only loses the focus, so inactive is reached here
            // without anything closing.
            windows.SetForeground(windows.Open("other"));
            break;
        case Change::CloseActive:
            // Needs a handle that an earlier change put into notes. The focus is set to NoWindow
            // too, so that the next check finds no active window rather than another one.
            windows.Close(notes);
            windows.SetForeground(NoWindow);
            break;
    }
}

// Covers both ways to the moment: rows whose later change is None must have been satisfied at the
// start, or never. "active, another one is" shows that an open match is not enough, and that the
// focus of a window that does not match does not count.
TEST(MainFormMoment, EachStateEndsWhenItsMomentComes) {
    const Case cases[] = {
        {"present, there already", "present", Change::Open, Change::None, ExitDone},
        {"present, appears", "present", Change::None, Change::Open, ExitDone},
        {"present, never (only our own)", "present", Change::OpenOwn, Change::None, std::nullopt},
        {"active, already", "active", Change::Activate, Change::None, ExitDone},
        {"active, becomes so", "active", Change::Open, Change::Activate, ExitDone},
        {"active, another one is", "active", Change::Open, Change::ActivateOther, std::nullopt},
        {"active, only our own is", "active", Change::OpenOwn, Change::None, std::nullopt},
        {"inactive, none is active", "inactive", Change::Open, Change::None, ExitDone},
        {"inactive, loses the focus", "inactive", Change::Activate, Change::ActivateOther,
         ExitDone},
        {"inactive, closes", "inactive", Change::Activate, Change::CloseActive, ExitDone},
        {"inactive, keeps the focus", "inactive", Change::Activate, Change::None, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Starts afresh for every row, because Apply decides by this value whether it has to open
        // a window.
        WindowHandle notes = NoWindow;
        Apply(h, c.already, notes);
        h.Start(Args{"dunmoral", "--until", c.until, "notes"});
        EXPECT_EQ(h.form->State(), WindowState::Hidden) << "no window, no taskbar entry";
        Apply(h, c.later, notes);
        // Neither the clock nor the timer moves in this test: the check that sees the later change
        // comes from this notification alone.
        h.form->AwaitedWindowChanged();
        EXPECT_EQ(h.form->QuitPosted(), c.code.has_value());
        // The exit code is compared only where an end is expected; a wait that goes on has none to
        // compare.
        if (c.code) {
            EXPECT_EQ(h.form->ExitCode(), *c.code);
        }
        EXPECT_EQ(h.fake.console.error, "");
    }
}

// The code tells the script how far things got: without any matching window the wait ends as not
// appeared, with a match that never reached the state as timed out.
TEST(MainFormMoment, ATimeLimitEndsTheWaitWithTheCodeOfWhatWasThere) {
    struct Limit {
        const char* name;
        const char* until;
        Change before;
        int code;
    };
    const Limit cases[] = {
        {"present: no window", "present", Change::None, ExitNotAppeared},
        {"active: no window ever matched", "active", Change::None, ExitNotAppeared},
        {"active: one matched, never active", "active", Change::Open, ExitTimedOut},
        {"inactive: still active", "inactive", Change::Activate, ExitTimedOut},
    };
    for (const Limit& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        WindowHandle notes = NoWindow;
        Apply(h, c.before, notes);
        h.Start(Args{"dunmoral", "--until", c.until, "--timeout", "2", "notes"});
        // No time has been added yet, so this tick must leave the wait running. After 2000 more
        // milliseconds, just the 2 seconds of --timeout, the next tick must end it: reaching the
        // limit is enough, it need not be passed.
        h.form->Timer.Tick();
        EXPECT_FALSE(h.form->QuitPosted());
        h.fake.clock.milliseconds += 2000;
        h.form->Timer.Tick();
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.form->ExitCode(), c.code);
    }
}

// The watch must fit the state: present needs news of new windows and none of the focus, active
// needs news of the focus. Both flags must be down again once the moment has come.
TEST(MainFormMoment, WatchesWhatMakesTheMomentAndStopsWatchingAtItsEnd) {
    Harness present;
    present.Start(Args{"dunmoral", "--until", "present", "notes"});
    EXPECT_TRUE(present.fake.windows.watchingNewWindows);
    EXPECT_FALSE(present.fake.windows.watchingForeground);
    present.fake.windows.Open("notes");
    present.form->AwaitedWindowChanged();
    EXPECT_FALSE(present.fake.windows.watchingNewWindows);

    Harness active;
    active.Start(Args{"dunmoral", "--until", "active", "notes"});
    EXPECT_TRUE(active.fake.windows.watchingForeground);
    // Opening alone would not end this wait; the new window must also have the focus before the
    // notification.
    active.fake.windows.SetForeground(active.fake.windows.Open("notes"));
    active.form->AwaitedWindowChanged();
    EXPECT_FALSE(active.fake.windows.watchingForeground);
}

// The handle in the expected line is that of "notes", which these rows open first. In the third
// row "other" has the focus at the end, yet the line names "notes": for inactive it is the window
// that lost the focus that is printed.
TEST(MainFormMoment, PrintNamesTheWindowThatMadeTheMoment) {
    struct PrintCase {
        const char* until;
        Change before, later;
        const char* out;
    };
    const PrintCase cases[] = {
        {"present", Change::None, Change::Open, "0x00000100\t-\t\tnotes\n"},
        {"active", Change::Open, Change::Activate, "0x00000100\t-\t\tnotes\n"},
        {"inactive", Change::Activate, Change::ActivateOther, "0x00000100\t-\t\tnotes\n"},
        {"inactive", Change::Open, Change::None, ""},  // none had the focus: none to name
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.until);
        Harness h;
        WindowHandle notes = NoWindow;
        Apply(h, c.before, notes);
        h.Start(Args{"dunmoral", "--print", "--until", c.until, "notes"});
        Apply(h, c.later, notes);
        h.form->AwaitedWindowChanged();
        // Holds for the last row too: the wait ends although there is no window to print.
        EXPECT_TRUE(h.form->QuitPosted());
        EXPECT_EQ(h.fake.console.out, c.out);
    }
}

// The window is open in both rounds, so the refusal comes from the missing knowledge of the focus
// and not from a missing match.
TEST(MainFormMoment, ASessionThatCannotTellTheActiveWindowEndsWithOne) {
    for (const char* until : {"active", "inactive"}) {
        SCOPED_TRACE(until);
        Harness h;
        h.fake.windows.knowsForeground = false;
        // The name is set because the message quotes it, which tells the user which window system
        // lacks the feature.
        h.fake.windows.name = "ext-list";
        h.fake.windows.Open("notes");
        h.Start(Args{"dunmoral", "--until", until, "notes"});
        EXPECT_EQ(h.form->ExitCode(), ExitUnusable);
        EXPECT_EQ(h.fake.console.error,
                  "dunmoral: the window system 'ext-list' does not tell which window is active, "
                  "so --until active and inactive cannot be used here\n");
    }
    Harness present;
    present.fake.windows.knowsForeground = false;
    present.fake.windows.Open("notes");
    present.Start(Args{"dunmoral", "--until", "present", "notes"});
    EXPECT_EQ(present.form->ExitCode(), ExitDone) << "present needs no foreground";
}

// No "notes" window is ever opened, so the wait is still running when the user closes the form,
// and the code can only come from that.
TEST(MainFormMoment, CancelledByTheUserEndsAsCancelled) {
    Harness h;
    h.Start(Args{"dunmoral", "--until", "present", "notes"});
    h.form->CloseByUser();
    EXPECT_EQ(h.form->ExitCode(), ExitCancelled);
}

// Naming the default keeps the visible form: it is minimized, whereas the other states leave it
// hidden.
TEST(MainFormMoment, GoneIsTheWaitWithoutTheOption) {
    Harness h;
    h.fake.windows.Open("notes");
    h.Start(Args{"dunmoral", "--until", "gone", "notes"});
    EXPECT_EQ(h.form->State(), WindowState::Minimized);
    EXPECT_FALSE(h.form->QuitPosted());
}

}  // namespace
}  // namespace dunmoral
