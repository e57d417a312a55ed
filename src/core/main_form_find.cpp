// TMainForm's finding of windows by the criteria a command line gave: the lookup, the list,
// every match of --all and the windows --print names.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "main_form.h"

namespace dunmoral {

namespace {
constexpr unsigned LineFacts = FactClasses | FactProcess;  // what a window's line shows
}  // namespace

// The field's title, found by the criteria that the command line gave (the whole title else).
WindowHandle TMainForm::LookUp() {
    WindowCriteria criteria = criteria_;
    criteria.title = AppName.Text();
    std::string reason;
    const std::string key = criteria.title;
    const auto matcher = WindowMatcher::Make(std::move(criteria), reason);
    if (!matcher) return NoWindow;
    return FirstTitled(services_.windows, lookups_.Find(services_.windows, *matcher, key));
}

// The criteria are the command line's, but for the title: the lookups are told apart by it.
std::vector<FoundWindow> TMainForm::Matches(const WindowCriteria& criteria, unsigned extraFacts) {
    std::string reason;
    const auto matcher = WindowMatcher::Make(criteria, reason);
    if (!matcher) return {};
    return lookups_.Find(services_.windows, *matcher, criteria.title, extraFacts);
}

// The windows that a wait for every match takes on: an empty title ends a wait, so an untitled
// window is none of them.
std::vector<FoundWindow> TMainForm::TitledMatches() {
    std::vector<FoundWindow> matches = Matches(criteria_, printWindows_ ? LineFacts : 0u);
    std::erase_if(matches, [](const FoundWindow& window) { return window.title.empty(); });
    return matches;
}

// A criterion the session cannot tell ends the program: "not found" would be a guess.
bool TMainForm::CriteriaUsable(const WindowCriteria& criteria) {
    if (!criteria.processId || services_.windows.KnowsProcesses()) return true;
    // Named, since the user may pick another with --backend.
    const std::string name = services_.windows.Name();
    services_.console.WriteError(
        "dunmoral: " + (name.empty() ? "this window system" : "the window system '" + name + "'") +
        " does not tell which process a window belongs to, so --pid cannot be used here\n");
    PostQuit(ExitUnusable);
    return false;
}

// The lines go out in one write: started from the desktop, each write is a message box of its
// own, and a list without criteria holds every hidden window of the session.
void TMainForm::ListWindows(const WindowCriteria& criteria) {
    if (!CriteriaUsable(criteria)) return;
    // Which window system sees the windows decides which of them there are: said on the side.
    const WindowSystem& system = services_.windows;
    if (const std::string name = system.Name(); !name.empty())
        services_.console.WriteError(
            "dunmoral: window system: " + name +
            (system.SeesEveryWindow() ? "" : " (it sees only part of this session's windows)") +
            "\n");
    std::string reason;
    const auto matcher = WindowMatcher::Make(criteria, reason);
    const std::vector<FoundWindow> windows =
        matcher ? FindWindows(services_.windows, *matcher, LineFacts) : std::vector<FoundWindow>{};
    std::string lines;
    for (const FoundWindow& window : windows)
        lines += WindowLine(window, format_, services_.windows.Name());
    if (!lines.empty() && !services_.console.WriteOut(lines)) {
        services_.console.WriteError("dunmoral: cannot write the list to standard output\n");
        PostQuit(ExitUnusable);
        return;
    }
    PostQuit(windows.empty() ? ExitNoneListed : ExitDone);
}

// --all: the wait goes on while any window matches; the first of them, kept while it matches,
// is the one shown. Its title, or empty when none is left.
std::string TMainForm::FollowMatches() {
    std::vector<FoundWindow> matches = TitledMatches();
    if (matches.empty()) return {};
    PrintWindows(matches);
    auto shown = std::find_if(matches.begin(), matches.end(),
                              [this](const FoundWindow& w) { return w.handle == TargetHandle; });
    if (shown == matches.end()) {
        shown = matches.begin();
        TargetHandle = shown->handle;
        services_.windows.Watch(TargetHandle);
    }
    return CutTitle(shown->title);
}

// --print: each window the wait takes on, once.
void TMainForm::PrintWaitedFor() {
    if (!printWindows_) return;
    if (waitForAll_) {
        PrintWindows(TitledMatches());
    } else {
        WindowSystem& windows = services_.windows;
        const ListedWindow target{TargetHandle, windows.WindowTitle(TargetHandle)};
        PrintWindows({{target, windows.ReadFacts({TargetHandle}, LineFacts).at(0)}});
    }
}

// `windows` are all that the wait follows now; the new ones go out in one write, as the list's.
// One that has left them is forgotten: a window system hands the id of a closed window to a new
// one (X11 does within moments), and that one is printed as the wait takes it on.
void TMainForm::PrintWindows(const std::vector<FoundWindow>& windows) {
    if (!printWindows_) return;
    std::set<WindowHandle> following;
    std::string lines;
    for (const FoundWindow& window : windows) {
        if (!printed_.contains(window.handle))
            lines += WindowLine(window, format_, services_.windows.Name());
        following.insert(window.handle);
    }
    printed_ = std::move(following);
    if (!lines.empty()) WritePrinted(lines);
}

// A reader that has gone (`| head -n 1`) ends nothing: the wait is the job. It is said once,
// and the wait's end is then no success.
void TMainForm::WritePrinted(const std::string& lines) {
    if (services_.console.WriteOut(lines) || printLost_) return;
    printLost_ = true;
    services_.console.WriteError(
        "dunmoral: cannot write to standard output; the wait goes on, and a window's end then "
        "ends it with code 1\n");
}

}  // namespace dunmoral
