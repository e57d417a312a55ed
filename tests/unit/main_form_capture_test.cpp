// The main window's capture: the title taken from the window switched to.
#include <gtest/gtest.h>

#include <string>

#include "main_form_harness.h"

namespace dunmoral {
namespace {

using namespace testing;

// Drives capture mode on a form with fake windows. The first click on Capture begins it,
// Deactivate stands for the user switching away, and the second click, on the button now called
// OK, ends it. The form reads the foreground window during Deactivate, so each test calls
// SetForeground first. The tests then compare the field, the handle, the status text and the look
// of the controls.
TEST(MainForm, CaptureTakesTheWindowSwitchedTo) {
    Harness h;
    const WindowHandle other = h.fake.windows.Open("Other");
    // Counts the requests for the focus, which has to come back to the form once after a switch
    // has been captured.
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

    h.fake.windows.SetForeground(other);
    h.application.Deactivate();
    EXPECT_EQ(h.form->AppName.Text(), "Other");
    EXPECT_EQ(h.form->TargetHandle, other);
    EXPECT_EQ(h.form->Hinweis.Text(), "");
    EXPECT_EQ(focus.requests, 1);
    // The switch fills in the target but does not leave capture mode: the button still says OK and
    // Start stays disabled until the second click.
    h.ExpectLook(CapturingLook);
    h.form->PressEnter();
    EXPECT_FALSE(h.form->Timer.Enabled()) << "no wait starts while capturing";

    h.form->Capture.Click();  // OK
    EXPECT_FALSE(h.form->Capturing);
    h.ExpectLook(IdleWithTarget);
}

TEST(MainForm, CaptureTwoWindowsInTurnKeepsTheLast) {
    Harness h;
    const WindowHandle first = h.fake.windows.Open("First");
    const WindowHandle second = h.fake.windows.Open("Second");
    h.StartInteractive();
    h.form->Capture.Click();
    h.fake.windows.SetForeground(first);
    h.application.Deactivate();
    // No click comes between the two switches, so capture mode must still be on after the first
    // one for the second to replace its title and handle.
    h.fake.windows.SetForeground(second);
    h.application.Deactivate();
    h.form->Capture.Click();
    EXPECT_EQ(h.form->AppName.Text(), "Second");
    EXPECT_EQ(h.form->TargetHandle, second);
}

TEST(MainForm, CaptureOutcomes) {
    struct Case {
        const char* name;
        std::string field;  // typed before capture
        bool switchAway;
        std::string captured;
        // The first two are checked before the second click, the third after it.
        std::string fieldAfter, statusAfter, statusAfterOk;
        // Whether Start is enabled at the end. An untitled window enables it though the field
        // stays empty, because a window was captured. With the foreground unknown and the field
        // empty there is no target, and Start stays disabled.
        bool startAfterOk;
        // Some Wayland lists never tell which window is active: the switch captures nothing.
        bool foregroundKnown = true;
    };
    const std::string longTitle(300, 'L');
    // The 300 letters of the title come back as 255, and the window still has to be found by this
    // shorter text.
    const std::string cut(255, 'L');
    const std::vector<Case> cases{
        {"no switch, field names a window", "Other", false, "", "Other",
         "please click on target window", "", true},
        {"untitled window, empty field", "", true, "", "", "please click on target window",
         "please click on target window", true},
        // The field shows the title as the buffer holds it, and that finds the window.
        {"title longer than the buffer", "", true, longTitle, cut, "", "", true},
        {"foreground unknown, field names a window", "Other", true, "Captured", "Other",
         "please click on target window", "", true, false},
        {"foreground unknown, empty field", "", true, "Captured", "",
         "please click on target window", "please click on target window", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.fake.windows.Open("Other");
        const WindowHandle captured = h.fake.windows.Open(c.captured);
        h.StartInteractive();
        h.form->AppName.UserTyped(c.field);
        h.form->Capture.Click();
        if (c.switchAway) {
            // NoWindow plays a session that does not tell the active window. The field must then
            // keep what was typed, even though "Captured" is open.
            h.fake.windows.SetForeground(c.foregroundKnown ? captured : NoWindow);
            h.application.Deactivate();
        }
        EXPECT_EQ(h.form->AppName.Text(), c.fieldAfter);
        EXPECT_EQ(h.form->Hinweis.Text(), c.statusAfter);
        h.form->Capture.Click();
        EXPECT_EQ(h.form->Hinweis.Text(), c.statusAfterOk);
        EXPECT_EQ(h.form->Warten.Enabled(), c.startAfterOk);
    }
}

// An empty title counts as a window that has gone. The wait can be started on the captured handle,
// but its first tick finds no title and posts the quit.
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

// The same switch as in a capture but without the first click: neither the title nor the handle
// may be taken over.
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

TEST(MainForm, WaitEndsCaptureMode) {
    Harness h;
    h.fake.windows.Open("W");
    h.StartInteractive();
    h.form->AppName.UserTyped("W");
    h.form->Capture.Click();
    // Set directly, because Start is disabled while capturing and a click could not lead to this
    // state.
    h.form->Timer.SetEnabled(true);  // as if the wait had been started
    // Capture mode ends here, when the update finds the timer running, and the controls go
    // straight to the waiting look.
    h.form->UpdateControls();
    EXPECT_FALSE(h.form->Capturing);
    h.ExpectLook(WaitingLook("W"));
}

}  // namespace
}  // namespace dunmoral
