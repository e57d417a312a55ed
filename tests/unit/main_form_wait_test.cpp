// The main window's wait: the checks, the watch, the titles looked up and the buttons' states.
#include <gtest/gtest.h>

#include <string>

#include "main_form_harness.h"

namespace dunmoral {
namespace {

using namespace testing;

// No real time passes in these tests: each one changes the fake windows or the fake clock, fires
// the tick or the window event by hand and reads the form afterwards. Here one tick has to carry a
// new title into the field, the hint and the expected look, while the handle found at the start
// stays the same.
TEST(MainForm, WaitFollowsTheWindowUntilItIsGone) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Report");
    h.StartWaitingFor("Report");
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Report");

    h.fake.windows.Retitle(target, "Report (saved)");
    // One second later, so the new stamp in the hint shows that this tick wrote the line.
    h.fake.clock.now = {14, 5, 10};
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "Report (saved)");
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:10 waiting for Report (saved)");
    h.ExpectLook(WaitingLook("Report (saved)"));
    EXPECT_EQ(h.form->TargetHandle, target) << "the wait follows the window, not its title";
    EXPECT_EQ(h.fake.desktop.quitPosts, 0);

    h.fake.windows.Close(target);
    h.form->Timer.Tick();
    // A tick that finds the window gone stops the timer and posts the quit once; up to here the
    // count was 0.
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:10 waiting for Report (saved)")
        << "kept from last tick";
    h.ExpectLook({true, true, "&Capture", true, "&Start", Idle});
}

// The window is still open in the fake, yet an empty title ends the wait just as closing it does.
// The title comes from the command line here, so the wait begins without typing or a click.
TEST(MainForm, WindowWhoseTitleEmptiesCountsAsGone) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Build");
    h.Start(Args{"dunmoral", "Build"});
    h.fake.windows.Retitle(target, "");
    h.form->Timer.Tick();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
}

// The fake records the watches in order, and NoWindow marks the end of one. Comparing the whole
// list also shows that the window named Other was not watched and that no watch was set twice.
TEST(MainForm, TheWaitWatchesTheAwaitedWindowWhileItRuns) {
    Harness h;
    h.fake.windows.Open("Other");
    const WindowHandle target = h.fake.windows.Open("Viewer");
    h.StartWaitingFor("Viewer");
    EXPECT_EQ(h.fake.windows.watches, std::vector<WindowHandle>{target});
    h.form->Warten.Click();  // Cancel
    EXPECT_EQ(h.fake.windows.watches, (std::vector<WindowHandle>{target, NoWindow}));
    h.form->Warten.Click();  // Start again
    h.fake.windows.Close(target);
    // The end of the wait has to drop the watch on this path too, not just when Cancel is clicked.
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.fake.windows.watches,
              (std::vector<WindowHandle>{target, NoWindow, target, NoWindow}));
}

// No tick is fired in this test, so whatever changes in the form comes from the window event
// alone.
TEST(MainForm, AWindowEventChecksAtOnceAndOnlyDuringTheWait) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Mail");
    h.StartInteractive();
    h.form->AppName.UserTyped("Mail");
    h.form->AwaitedWindowChanged();  // not waiting: nothing to check
    // The typed title was found, which leaves the hint empty; a check run outside the wait would
    // have written a waiting line here.
    EXPECT_EQ(h.form->Hinweis.Text(), "");

    h.form->Warten.Click();
    h.fake.windows.Retitle(target, "Mail (1)");
    h.form->AwaitedWindowChanged();
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for Mail (1)");
    h.ExpectLook(WaitingLook("Mail (1)"));

    h.fake.windows.Close(target);
    h.form->AwaitedWindowChanged();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.fake.desktop.quitPosts, 1);
    EXPECT_TRUE(h.form->QuitPosted());
}

TEST(MainForm, TickDuringTheWaitNeverLooksTheTitleUp) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Old");
    h.StartWaitingFor("Old");
    // Starting the wait may look the title up, so the count begins again just before the part
    // under test.
    h.fake.windows.lookups = 0;
    h.fake.windows.Retitle(target, "New");
    h.form->Timer.Tick();  // sets the field, whose change event runs inside the tick
    // The handle alone could not show this: a lookup of New would find the same window again. The
    // counter tells the two apart.
    EXPECT_EQ(h.fake.windows.lookups, 0u);
    EXPECT_EQ(h.form->TargetHandle, target);
    EXPECT_EQ(h.form->Hinweis.Text(), "14:05:09 waiting for New");
}

TEST(MainForm, LongTitlesAreShownAsTheTitleBufferHoldsThem) {
    // 300 Cyrillic letters take 600 bytes of UTF-8; the buffer holds 255 of the characters.
    std::string title300;
    for (int i = 0; i < 300; ++i) title300 += "Я";
    Harness h;
    const WindowHandle target = h.fake.windows.Open(title300);
    h.StartInteractive();
    h.form->AppName.UserTyped(title300);
    EXPECT_EQ(h.form->TargetHandle, target);

    h.form->Warten.Click();
    // The emoji takes four bytes but counts as one character. With it in front, 254 letters of two
    // bytes each still fit, which makes 255 characters and explains the 2 * 254 bytes below.
    h.fake.windows.Retitle(target, "😀" + title300);
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "😀" + title300.substr(0, 2 * 254));
    EXPECT_EQ(h.Caption(), "waiting for 😀" + title300.substr(0, 2 * 254));
    EXPECT_TRUE(h.form->Timer.Enabled()) << "the window keeps the title it was found by";
}

// The lookup wants the whole title: T and Te find nothing although Tex begins with them.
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
    // One letter too many must take away the target already found, and with it the enabled look.
    h.form->AppName.UserTyped("Texx");
    EXPECT_EQ(h.form->Hinweis.Text(), "Texx not found");
    h.ExpectLook(IdleNoTarget);
}

// An empty field is not treated as a title that was not found: the hint stays empty and Start can
// still be clicked for the window found before.
TEST(MainForm, EmptiedFieldKeepsTheLastTarget) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Mail");
    h.StartInteractive();
    h.form->AppName.UserTyped("Mail");
    h.form->AppName.UserTyped("");
    EXPECT_EQ(h.form->TargetHandle, target);
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    h.ExpectLook(IdleWithTarget);
    h.form->Warten.Click();
    h.form->Timer.Tick();
    EXPECT_EQ(h.form->AppName.Text(), "Mail") << "the first tick writes the window's title back";
}

// Ter matches no window, so Enter must do nothing; with the full title the same key starts the
// timer.
TEST(MainForm, EnterPressesStartOnlyWhenEnabled) {
    Harness h;
    h.fake.windows.Open("Term");
    h.StartInteractive();
    h.form->AppName.UserTyped("Ter");
    h.form->PressEnter();
    EXPECT_FALSE(h.form->Timer.Enabled());
    h.form->AppName.UserTyped("Term");
    h.form->PressEnter();
    EXPECT_TRUE(h.form->Timer.Enabled());
}

TEST(MainForm, StartAfterTheWindowVanishedDoesNotWait) {
    Harness h;
    const WindowHandle target = h.fake.windows.Open("Gone");
    h.StartInteractive();
    h.form->AppName.UserTyped("Gone");
    // Nothing tells the idle form about this, so the click itself has to look the title up again
    // before it waits.
    h.fake.windows.Close(target);
    h.form->Warten.Click();
    EXPECT_FALSE(h.form->Timer.Enabled());
    EXPECT_EQ(h.form->Hinweis.Text(), "Gone not found");
    h.ExpectLook(IdleNoTarget);
}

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

    // If Start used the title first typed, Doc, it would now pick this window instead of the one
    // followed so far.
    const WindowHandle second = h.fake.windows.Open("Doc");  // bears the old title now
    h.fake.windows.lookups = 0;
    h.form->Warten.Click();  // Start
    EXPECT_EQ(h.fake.windows.lookups, 1u);
    EXPECT_EQ(h.form->TargetHandle, first) << "the title in the field, Doc 2, is looked up";
    EXPECT_NE(h.form->TargetHandle, second);
    EXPECT_TRUE(h.form->Timer.Enabled());
}

TEST(MainForm, SteadyTitleDoesNotSetTextsAgain) {
    Harness h;
    struct CountingPeer : ControlPeer {
        int texts = 0;
        void TextChanged(const std::string&) override { ++texts; }
    } caption, field, taskbar;
    h.fake.windows.Open("Calm");
    h.StartWaitingFor("Calm");
    // The counting peers are attached once the wait is running, so the texts set while starting
    // are not counted.
    h.form->AttachPeer(&caption);
    h.form->AppName.AttachPeer(&field);
    h.application.AttachPeer(&taskbar);
    h.form->Timer.Tick();
    h.form->Timer.Tick();
    // No count can fall below zero, so a sum of 0 means that none of the three texts was set
    // during the two ticks.
    EXPECT_EQ(caption.texts + field.texts + taskbar.texts, 0);
}

}  // namespace
}  // namespace dunmoral
