// The behaviour of the widget models that the handlers rely on.
#include "widgets.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dunmoral {
namespace {

// Drives the widget models without a real window and checks what reaches the native side and the
// event handlers. A setter passes a change on to the attached peer, and this peer only records the
// calls, so a test can count them and see their order. TApplication::Dispatch runs handlers one
// after another and turns an exception into a report.
struct RecordingPeer : ControlPeer {
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    void TextChanged(const std::string& text) override { texts.push_back(text); }
    void EnabledChanged(bool on) override { enabled.push_back(on); }
};

TEST(Widgets, EqualTextOrStateIsNotSetAgain) {
    TLabel label;
    RecordingPeer peer;
    label.AttachPeer(&peer);
    label.SetText("a");
    label.SetText("a");
    // Leaves no record, since a label starts out enabled. The second SetEnabled(false) below
    // leaves none either.
    label.SetEnabled(true);
    label.SetEnabled(false);
    label.SetEnabled(false);
    EXPECT_EQ(peer.texts, std::vector<std::string>{"a"});
    EXPECT_EQ(peer.enabled, std::vector<bool>{false});
}

TEST(Widgets, EditChangeEventRunsInsideTheSetter) {
    TEdit edit;
    RecordingPeer peer;
    edit.AttachPeer(&peer);
    std::vector<std::string> seen;
    // Reads the text back from the control, which shows that the new text is stored before the
    // event fires.
    edit.OnChange = [&] { seen.push_back(edit.Text()); };
    edit.SetText("x");
    EXPECT_EQ(seen, std::vector<std::string>{"x"}) << "before SetText returns";
    edit.SetText("x");
    // Typing fires OnChange as a setter does, but does not tell the peer. Typing the same text
    // again fires nothing.
    edit.UserTyped("xy");
    edit.UserTyped("xy");
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "xy"}));
    EXPECT_EQ(peer.texts, std::vector<std::string>{"x"}) << "typed text is already native";
}

TEST(Widgets, DisabledDefaultButtonIgnoresEnter) {
    TForm form;
    TButton button;
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    form.SetDefaultButton(&button);
    button.SetEnabled(false);
    form.PressEnter();
    // Enter is one way to the button and a direct click is another; a disabled button has to
    // ignore both.
    button.Click();
    EXPECT_EQ(clicks, 0);
    button.SetEnabled(true);
    form.PressEnter();
    EXPECT_EQ(clicks, 1);
}

TEST(Widgets, TimerTicksOnlyWhileEnabled) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    // A new timer is off, so this tick is dropped. Of the three ticks, the one between switching
    // on and off counts.
    timer.Tick();
    timer.SetEnabled(true);
    timer.Tick();
    timer.SetEnabled(false);
    timer.Tick();
    EXPECT_EQ(ticks, 1);
}

TEST(Widgets, RefusedTimerStaysOffAndTheErrorIsReported) {
    struct NoTimersLeft : ControlPeer {
        // Stands for a platform that cannot start the timer. The exception passes out through
        // SetEnabled, after which the timer must not claim to be enabled.
        void EnabledChanged(bool) override { throw std::runtime_error("Not enough timers"); }
    } peer;
    TTimer timer;
    timer.AttachPeer(&peer);
    TApplication application;
    std::vector<std::string> reports;
    application.OnException = [&](const std::string& message) { reports.push_back(message); };
    application.Dispatch([&] { timer.SetEnabled(true); });
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(reports, std::vector<std::string>{"Not enough timers"});
    // A handler that failed must not block the next one or leave its error to be reported again.
    application.Dispatch([] {});
    EXPECT_EQ(reports.size(), 1u) << "the loop goes on";
}

TEST(Widgets, HandlersThatComeWhileOneRunsRunAfterItInOrder) {
    // A loop of the platform inside a handler (the shell's open) delivers two ticks, one of
    // which fails; neither runs inside the handler, and neither is lost.
    TApplication application;
    std::vector<std::string> seen;
    application.OnException = [&](const std::string& message) { seen.push_back(message); };
    application.Dispatch([&] {
        seen.push_back("click begins");
        // Dispatch returns at once here, because the click is still running, and the tick waits.
        // Its exception therefore cannot cut the click short; it goes to OnException when its turn
        // comes.
        application.Dispatch([&] { throw std::runtime_error("first tick fails"); });
        application.Dispatch([&] { seen.push_back("second tick"); });
        seen.push_back("click ends");
    });
    // Waiting handlers run before the outer Dispatch returns, so the locals they refer to still
    // exist. The failed tick does not stop the one behind it.
    EXPECT_EQ(seen, (std::vector<std::string>{"click begins", "click ends", "first tick fails",
                                              "second tick"}));
    // With the queue empty, a handler runs inside its own Dispatch call again, even though one of
    // the earlier ones threw.
    application.Dispatch([&] { seen.push_back("next click"); });
    EXPECT_EQ(seen.back(), "next click") << "runs at once again";
}

}  // namespace
}  // namespace dunmoral
