// The wait goes on while the release check runs: its fetch and its box leave the loop free, and a
// wait that ends meanwhile ends the program with its own code, opening nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_form_harness.h"
#include "options.h"

namespace dunmoral {
namespace {

using namespace testing;

// The address expected to be opened once a check's box has been answered with OK.
const std::string Web = "http://www.example.org";
const std::string CheckFailed = "Could not check the release of this program.";

TEST(MainFormBusy, TicksAndWatchEventsRunDuringTheFetchAndTheBox) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Long job");
    // A page with this date leads to the "latest release" box; the later date used further down
    // makes the program offer a newer one.
    h.fake.http.SetBody(DownloadPage("6. Mai 2012"));
    h.StartWaitingFor("Long job");
    h.form->InternetVal.Click();
    // The job stays queued until FinishJob is called, which keeps the fetch in progress for as
    // long as the test needs.
    ASSERT_EQ(h.fake.desktop.jobs.size(), 1u) << "the fetch runs away from the loop";
    EXPECT_TRUE(h.fake.desktop.busy);

    // Between the click and FinishJob the form must still react: the tick picks up the new title
    // while the fetch is pending.
    h.fake.windows.Retitle(target, "Long job, step 2");
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "Long job, step 2");

    h.fake.desktop.FinishJob();
    ASSERT_TRUE(h.fake.desktop.BoxOpen());
    EXPECT_EQ(h.fake.desktop.boxes[0].message, "This program is the latest release.");
    h.fake.windows.Retitle(target, "Long job, step 3");
    // The other way into the wait: a watch event and not a timer tick, this time while the box is
    // open.
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.form->AppName.Text(), "Long job, step 3");
    EXPECT_TRUE(h.fake.desktop.busy) << "busy until an address is handed on";

    h.fake.desktop.Answer(MessageAnswer::Ok);
    EXPECT_EQ(h.fake.desktop.opened, std::vector<std::string>{Web});
    EXPECT_FALSE(h.fake.desktop.busy);
    // The check came to its end and the awaited window is still open, so the program goes on.
    EXPECT_EQ(h.fake.desktop.quitPosts, 0);
}

TEST(MainFormBusy, WaitThatEndsDuringTheCheckEndsTheProgramWithItsCodeAndOpensNothing) {
    struct Case {
        const char* name;
        bool boxOpen;   // the fetch has ended and its box is open; else the fetch still runs
        bool timesOut;  // --timeout runs out; else the window closes
        int code;
    };
    // Two ways for a wait to end, crossed with the two stages of a check, fetch and box. The exit
    // code must depend on the first alone.
    const std::vector<Case> cases{
        {"window closes during the fetch", false, false, ExitDone},
        {"time limit during the fetch", false, true, ExitTimedOut},
        {"window closes while the box is open", true, false, ExitDone},
        {"time limit while the box is open", true, true, ExitTimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const WindowHandle target = h.fake.windows.Open("Long job");
        h.fake.http.SetBody(DownloadPage("14. Juli 2013"));  // a newer release is offered
        h.Start(Args{"dunmoral", "--timeout", "60", "Long job"});
        h.form->InternetVal.Click();
        if (c.boxOpen) h.fake.desktop.FinishJob();

        if (c.timesOut) {
            // The clock counts milliseconds, so this is exactly the 60 seconds given on the
            // command line; reaching the limit is enough to time out.
            h.fake.clock.milliseconds += 60'000;
        } else {
            h.fake.windows.Close(target);
        }
        // Neither moving the clock nor closing the window calls the form; the tick is what finds
        // out that the wait is over.
        h.form->Timer.Tick();
        EXPECT_EQ(h.fake.desktop.quitCode, c.code);
        EXPECT_EQ(h.form->ExitCode(), c.code);

        // Whatever the loop still hands on shows and opens nothing.
        if (!c.boxOpen) h.fake.desktop.FinishJob();
        // A fetch that ends after the wait must not bring up a box, so the count stays 0. With the
        // box already open it stays 1.
        EXPECT_EQ(h.fake.desktop.boxes.size(), c.boxOpen ? 1u : 0u);
        // Yes accepts the offered release, which would normally open an address; after the wait's
        // end it must not.
        if (c.boxOpen) h.fake.desktop.Answer(MessageAnswer::Yes);
        EXPECT_TRUE(h.fake.desktop.opened.empty());
        // The late answer or the finished fetch must not post a second quit.
        EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    }
}

TEST(MainFormBusy, ClickWhileACheckRunsStartsNoSecondOne) {
    Harness h;
    h.StartInteractive();
    h.form->InternetVal.Click();
    // The first fetch is still pending, so this click is ignored and not queued for later.
    h.form->InternetVal.Click();
    EXPECT_EQ(h.fake.desktop.jobs.size(), 1u) << "during the fetch";
    h.fake.desktop.FinishJob();
    h.form->InternetVal.Click();
    EXPECT_TRUE(h.fake.desktop.jobs.empty()) << "while the box is open";
    h.fake.desktop.Answer(MessageAnswer::Ok);
    // One box and one opened address show that the ignored clicks left nothing behind to run
    // afterwards.
    EXPECT_EQ(h.fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(h.fake.desktop.opened, std::vector<std::string>{Web});

    // Answering the box ended the check, so a click works again.
    h.form->InternetVal.Click();
    EXPECT_EQ(h.fake.desktop.jobs.size(), 1u) << "a check after the last one ended";
}

TEST(MainFormBusy, CheckThatCannotFetchReportsAFailure) {
    struct Case {
        const char* name;
        bool threadsLeft, outOfMemory;
    };
    for (const Case& c : {Case{"no thread for the fetch", false, false},
                          Case{"no memory for the page", true, true}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        // The page itself is good and would offer a newer release, so the failure comes from the
        // missing thread or memory alone.
        h.fake.http.SetBody(DownloadPage("14. Juli 2013"));
        h.fake.http.outOfMemory = c.outOfMemory;
        h.fake.desktop.threadsLeft = c.threadsLeft;
        h.StartInteractive();
        h.form->InternetVal.Click();
        // Without a thread no job exists and the click itself leads to the box. With one, the
        // failure appears when the fetch ends.
        if (c.threadsLeft) h.fake.desktop.FinishJob();
        ASSERT_EQ(h.fake.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.fake.desktop.boxes[0].message, CheckFailed);
        EXPECT_TRUE(h.fake.desktop.boxes[0].busyWhileShown);
        h.fake.desktop.Answer(MessageAnswer::Ok);
        // The address is opened after a failed check too, once the message has been confirmed.
        EXPECT_EQ(h.fake.desktop.opened, std::vector<std::string>{Web});
        EXPECT_FALSE(h.fake.desktop.busy);
    }
}

}  // namespace
}  // namespace dunmoral
