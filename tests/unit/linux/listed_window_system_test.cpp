// The window list that the Wayland-side window systems share, driven by a scripted protocol:
// the title rule, the watch and the program's own windows hold whatever the compositor is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "title_rule_table.h"
#include "window_list/listed_window_system.h"
#include "window_lookup.h"

namespace dunmoral::linux_platform {
namespace {

// Reports what a test scripts when the service synchronises, as a compositor's answers arrive.
class ScriptedProtocol final : public WindowListProtocol {
  public:
    // Holds a reference to the queue and no copy, so reports queued after construction are still
    // run. The vector has to outlive this object.
    explicit ScriptedProtocol(std::vector<std::function<void()>>& pending) : pending_(pending) {}
    // No connection stands behind the script, so there is no descriptor to poll. The tests ask the
    // service directly instead.
    int EventFd() const override { return -1; }
    // The script makes no difference between answers that have arrived and a full round trip: both
    // run what is queued.
    void DispatchArrived() override { Synchronise(); }
    void Synchronise() override {
        // Runs the reports in the order they were queued. A report must not queue another one,
        // since growing the vector would invalidate this loop.
        for (auto& report : pending_) report();
        // Emptied so that a report takes effect once. Otherwise a later query would replay it, and
        // a new window or a title would be reported again.
        pending_.clear();
    }
    bool KnowsProcesses() const override { return true; }

  private:
    std::vector<std::function<void()>>& pending_;
};

// A service whose compositor says what `Later` queues at its next round trip.
struct ScriptedSession {
    ScriptedSession() {
        auto list = std::make_unique<WindowList>();
        // Taken before the move below, which leaves `list` null. The tests report through this
        // pointer while the service owns the list.
        reports = list.get();
        windows = std::make_unique<ListedWindowSystem>("scripted", std::move(list),
                                                       std::make_unique<ScriptedProtocol>(pending));
    }
    // Queues a change without applying it, so a test can show that the next query fetches it
    // first. The stored lambda holds `this`, so a session must stay where it was built, neither
    // copied nor moved.
    void Later(std::function<void(WindowList&)> report) {
        pending.push_back([this, report] { report(*reports); });
    }
    // Reports a window at once, without a round trip, and returns the handle of the last entry in
    // the list. That is the right handle only while a new window goes to the end, so the key
    // should not belong to a window still open.
    WindowHandle Open(const std::string& key, const std::string& title,
                      const std::string& appClass = "editor", std::uint32_t process = 4242) {
        reports->Report(key, title, appClass, process);
        return reports->Windows().back().handle;
    }

    std::vector<std::function<void()>> pending;
    // Not owned: the list lives inside `windows`, and this pointer is valid as long as that is.
    WindowList* reports = nullptr;
    // Declared after `pending` and so destroyed before it, which keeps the protocol's reference to
    // the queue valid for its whole life.
    std::unique_ptr<ListedWindowSystem> windows;
};

TEST(ListedWindowSystem, TheSharedTitleTableHolds) {
    const std::vector<testing::TitleRuleCase> cases = testing::ReadTitleRuleTable(TITLE_RULE_TABLE);
    // An unreadable table would leave the loop below without a single case, and the test would
    // pass without checking anything.
    ASSERT_FALSE(cases.empty()) << "cannot read " << TITLE_RULE_TABLE;
    for (const testing::TitleRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session;
        // Listed first, so a lookup that simply took the first window would return the wrong
        // handle.
        session.Open("other", "Another window");
        const WindowHandle window = session.Open("target", c.windowTitle);
        EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, c.lookedUp),
                  c.found ? window : NoWindow);
        // Whatever the row looks up, a window has to be found by its own title in the cut form
        // that CutTitle gives.
        EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, CutTitle(c.windowTitle)), window);
    }
}

TEST(ListedWindowSystem, ALookupSeesWhatTheCompositorSaidBeforeIt) {
    ScriptedSession session;
    const WindowHandle window = session.Open("1", "Report - Editor");
    // Only queued here. The lookup on the next line finds the new title only if it synchronises
    // before it searches.
    session.Later([](WindowList& list) { list.ReportTitle("1", "Report* - Editor"); });
    EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, "Report* - Editor"), window);
    session.Later([](WindowList& list) { list.ReportClosed("1"); });
    // Reading a title has to synchronise too: the closing is still queued when this call is made.
    // A handle whose window is gone gives an empty title and no error.
    EXPECT_EQ(session.windows->WindowTitle(window), "");
    EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, "Report* - Editor"), NoWindow);
}

TEST(ListedWindowSystem, TextsThatAreNotUtf8AreKeptReadable) {
    ScriptedSession session;
    // The byte e9 announces a longer sequence but a space follows, and ff never occurs in UTF-8.
    // Each becomes the replacement character, the bytes ef bf bd, and the text around it stays.
    const WindowHandle window = session.Open("1", "Caf\xe9 - Browser", "br\xffwser");
    EXPECT_EQ(session.windows->WindowTitle(window), "Caf\xef\xbf\xbd - Browser");
    EXPECT_EQ(session.windows->WindowClasses(window),
              std::vector<std::string>{"br\xef\xbf\xbdwser"});
    // The title as shown is also the title that finds the window, here with "browser" in lower
    // case against "Browser".
    EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, "Caf\xef\xbf\xbd - browser"), window);
}

// Either sign is enough by itself: the first window has the program's class but process 1, the
// second a foreign class but this process's id. The third has the same title and is found, so the
// title is not what hides the other two.
TEST(ListedWindowSystem, TheProgramsOwnWindowsAreNeverFound) {
    ScriptedSession session;
    session.Open("ours by app id", "Report - Editor", "dunmoral", 1);
    session.Open("ours by process", "Report - Editor", "anything",
                 static_cast<std::uint32_t>(getpid()));
    EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, "Report - Editor"), NoWindow);
    const WindowHandle theirs = session.Open("theirs", "Report - Editor");
    EXPECT_EQ(zusatz::FindWindowByTitle(*session.windows, "Report - Editor"), theirs);
}

TEST(ListedWindowSystem, HandlesAreNeverGivenTwice) {
    ScriptedSession session;
    const WindowHandle first = session.Open("k", "A");
    session.reports->ReportClosed("k");
    // The same key and title as before, so only the closing in between makes this a different
    // window. A handle kept from the first one must not come to mean the second.
    const WindowHandle second = session.Open("k", "A");
    EXPECT_NE(first, NoWindow);
    EXPECT_NE(second, first) << "a window reported again under an old key is a new window";
}

TEST(ListedWindowSystem, TheForegroundIsTheLastWindowReportedActive) {
    ScriptedSession session;
    const WindowHandle a = session.Open("a", "A");
    const WindowHandle b = session.Open("b", "B");
    // Opening windows makes none of them active. Until a report says so, the foreground is
    // unknown.
    EXPECT_EQ(session.windows->ForegroundWindow(), NoWindow);
    session.Later([](WindowList& list) { list.ReportActive("b"); });
    EXPECT_EQ(session.windows->ForegroundWindow(), b);
    session.Later([](WindowList& list) { list.ReportActive("a"); });
    EXPECT_EQ(session.windows->ForegroundWindow(), a);
    session.Later([](WindowList& list) { list.ReportClosed("a"); });
    // Closing the active window does not bring back "b", though it was active earlier: no guess is
    // made until the next report.
    EXPECT_EQ(session.windows->ForegroundWindow(), NoWindow);
    // A key that names no listed window has to leave the foreground empty.
    session.Later([](WindowList& list) { list.ReportActive("unknown"); });
    EXPECT_EQ(session.windows->ForegroundWindow(), NoWindow);
}

TEST(ListedWindowSystem, AWatchWakesOnWhatCanEndTheWait) {
    struct Case {
        const char* name;
        bool watchNewWindows;
        std::function<void(WindowList&)> report;
        bool wakes;
    };
    // In each row "w" is the watched window, titled "A", and "o" is another one, titled "O". A
    // report wakes the watch only if it changes something: "w" renamed to "B" does, "w" given "A"
    // again does not.
    const Case cases[] = {
        {"the watched window renamed", false, [](WindowList& l) { l.ReportTitle("w", "B"); }, true},
        {"the watched window emptied", false, [](WindowList& l) { l.ReportTitle("w", ""); }, true},
        {"the watched window closed", false, [](WindowList& l) { l.ReportClosed("w"); }, true},
        {"the same title again", false, [](WindowList& l) { l.ReportTitle("w", "A"); }, false},
        {"another window renamed", false, [](WindowList& l) { l.ReportTitle("o", "C"); }, false},
        {"another window closed", false, [](WindowList& l) { l.ReportClosed("o"); }, false},
        {"a new window", false, [](WindowList& l) { l.Report("n", "A", "", {}); }, false},
        {"the focus moved", false, [](WindowList& l) { l.ReportActive("o"); }, false},
        {"a new window, watching new ones", true, [](WindowList& l) { l.Report("n", "A", "", {}); },
         true},
        {"another window renamed, watching new ones", true,
         [](WindowList& l) { l.ReportTitle("o", "C"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session;
        const WindowHandle watched = session.Open("w", "A");
        session.Open("o", "O");
        session.windows->Watch(watched);
        session.windows->WatchNewWindows(c.watchNewWindows);
        // Windows opened before the watch began must not count as events. The check also shows
        // that the wake below comes from the queued report.
        EXPECT_FALSE(session.windows->TakeWatchEvents());
        session.Later(c.report);
        // The report is still queued, so TakeWatchEvents has to fetch it before it answers.
        EXPECT_EQ(session.windows->TakeWatchEvents(), c.wakes);
        EXPECT_FALSE(session.windows->TakeWatchEvents()) << "a change wakes once";
    }
}

// No further report will come for a window that is already closed, so Watch itself has to note
// that it is gone. Without that, a wait begun just after the closing would sleep on.
TEST(ListedWindowSystem, AWindowGoneBeforeItsWatchWakesAtOnce) {
    ScriptedSession session;
    const WindowHandle window = session.Open("w", "A");
    session.reports->ReportClosed("w");
    session.windows->Watch(window);
    EXPECT_TRUE(session.windows->TakeWatchEvents());
    // Watching no window ends the watch, and the new window reported next does not wake anyone.
    session.windows->Watch(NoWindow);
    session.Later([](WindowList& list) { list.Report("x", "X", "", {}); });
    EXPECT_FALSE(session.windows->TakeWatchEvents()) << "no watch, no wake";
}

}  // namespace
}  // namespace dunmoral::linux_platform
